// Fields the host does not flag, or that are no finite number, are left out; a tempo that is not
// positive is no tempo. Beats of the timelines are quarter notes, as the engine counts them.
#include "formats/clap/TransportTime.h"

namespace {

// Translates the host's transport into the engine's time record and avoids rebuilding it when it
// can. Both begin and change end in take, which compares the transport with the last one built
// from: if only the song positions differ, the record is moved, otherwise build fills it anew. A
// new sample rate or a block without transport clears built, which forces a full build next time.
bool has(const clap_event_transport_t& transport, std::uint32_t flag) {
    return (transport.flags & flag) != 0;
}

double beatsOf(clap_beattime beats) {
    // Beat times are fixed-point integers: a raw value of one and a half times the factor gives
    // 1.5 quarter notes.
    return static_cast<double>(beats) / CLAP_BEATTIME_FACTOR;
}

double ppqPosOf(const clap_event_transport_t& transport) {
    return has(transport, CLAP_TRANSPORT_HAS_BEATS_TIMELINE) ? beatsOf(transport.song_pos_beats)
                                                             : 0.0;
}

}  // namespace

void TransportTime::change(const clap_event_transport_t& transport, std::uint32_t frame) {
    take(transport, frame);
}

void TransportTime::take(const clap_event_transport_t& transport, std::uint32_t frame) {
    // built is tested first, because before the first build last is merely cleared and a transport
    // with empty fields could match it.
    if (built && movedOnly(transport)) {
        time.move(frame, samplePosOf(transport), ppqPosOf(transport));
        return;
    }
    build(transport, frame);
    last = transport;
    built = true;
}

bool TransportTime::movedOnly(const clap_event_transport_t& transport) const {
    // The song positions are left out, as move takes those. A new bar start counts as a change, so
    // crossing into another bar rebuilds the record.
    return transport.flags == last.flags && sameBits(transport.tempo, last.tempo) &&
           transport.bar_start == last.bar_start && transport.tsig_num == last.tsig_num &&
           transport.tsig_denom == last.tsig_denom &&
           transport.loop_start_beats == last.loop_start_beats &&
           transport.loop_end_beats == last.loop_end_beats;
}

double TransportTime::samplePosOf(const clap_event_transport_t& transport) const {
    // Seconds are fixed-point too: a position of 2 s at 44100 Hz becomes sample 88200.
    return has(transport, CLAP_TRANSPORT_HAS_SECONDS_TIMELINE)
               ? static_cast<double>(transport.song_pos_seconds) / CLAP_SECTIME_FACTOR * sampleRate
               : 0.0;
}

void TransportTime::build(const clap_event_transport_t& transport, std::uint32_t frame) {
    VstTimeInfo& info = time.state(frame);
    info.sampleRate = sampleRate;
    // Assigned rather than added, so flags of an earlier build vanish; the steps below only add
    // theirs.
    info.flags = has(transport, CLAP_TRANSPORT_IS_PLAYING) ? kVstTransportPlaying : 0;
    if (has(transport, CLAP_TRANSPORT_IS_RECORDING)) info.flags |= kVstTransportRecording;
    info.samplePos = samplePosOf(transport);
    info.ppqPos = ppqPosOf(transport);

    if (transport::usableTempo(has(transport, CLAP_TRANSPORT_HAS_TEMPO), transport.tempo)) {
        info.tempo = transport.tempo;
        info.flags |= kVstTempoValid;
    }
    if (has(transport, CLAP_TRANSPORT_HAS_BEATS_TIMELINE)) {
        // The bar the transport stood in: a stretch that crosses a bar line keeps it.
        info.barStartPos = beatsOf(transport.bar_start);
        info.flags |= kVstPpqPosValid | kVstBarsValid;
    }
    if (has(transport, CLAP_TRANSPORT_HAS_TIME_SIGNATURE) && transport.tsig_num > 0 &&
        transport.tsig_denom > 0) {
        info.timeSigNumerator = transport.tsig_num;
        info.timeSigDenominator = transport.tsig_denom;
        info.flags |= kVstTimeSigValid;
    }
    // The loop's ends are given in beats, so without the beats timeline an active loop is not
    // reported.
    if (has(transport, CLAP_TRANSPORT_IS_LOOP_ACTIVE) &&
        has(transport, CLAP_TRANSPORT_HAS_BEATS_TIMELINE)) {
        info.cycleStartPos = beatsOf(transport.loop_start_beats);
        info.cycleEndPos = beatsOf(transport.loop_end_beats);
        info.flags |= kVstCyclePosValid | kVstTransportCycleActive;
    }
    time.settle(has(transport, CLAP_TRANSPORT_HAS_SECONDS_TIMELINE));
}
