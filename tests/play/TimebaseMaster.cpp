// JACK asks its master for bar, beat and tick every period the transport rolls.
#include "tests/play/TimebaseMaster.h"

#include "tests/play/JackServer.h"

namespace {

// A client that takes part in the server's periods: the timebase callback runs in them.
int idlePeriod(jack_nframes_t, void*) { return 0; }

}  // namespace

TimebaseMaster::TimebaseMaster(const JackServer& server, double beatsPerMinute)
    : tempo(beatsPerMinute) {
    client = server.openClient("conductor");
    if (!client) return;
    if (jack_set_process_callback(client, idlePeriod, nullptr) != 0 ||
        jack_set_timebase_callback(client, 0, fill, this) != 0 || jack_activate(client) != 0) {
        close();
        return;
    }
    jack_transport_start(client);
}

TimebaseMaster::~TimebaseMaster() { close(); }

void TimebaseMaster::close() {
    if (!client) return;
    jack_release_timebase(client);
    jack_client_close(client);
    client = nullptr;
}

// The position stays at bar 1, beat 1, tick 0, so no backward jump restarts a synced LFO.
void TimebaseMaster::fill(jack_transport_state_t, jack_nframes_t, jack_position_t* position, int,
                          void* self) {
    position->valid = JackPositionBBT;
    position->bar = 1;
    position->beat = 1;
    position->tick = 0;
    position->bar_start_tick = 0.0;
    position->beats_per_bar = 4.0f;
    position->beat_type = 4.0f;
    position->ticks_per_beat = 1920.0;
    position->beats_per_minute = static_cast<TimebaseMaster*>(self)->tempo;
}
