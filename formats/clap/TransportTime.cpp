// Fields the host does not flag, or that are no finite number, are left out; a tempo that is not
// positive is no tempo. Beats of the timelines are quarter notes, as the engine counts them.
#include "formats/clap/TransportTime.h"

#include "formats/common/TransportCarry.h"

namespace {

bool has(const clap_event_transport_t& transport, std::uint32_t flag) {
    return (transport.flags & flag) != 0;
}

}  // namespace

void TransportTime::begin(const clap_event_transport_t* transport) {
    known = transport != nullptr;
    if (known) state = *transport;
    since = 0;
}

void TransportTime::change(const clap_event_transport_t& transport, std::uint32_t frame) {
    state = transport;
    known = true;
    since = frame;
}

const VstTimeInfo* TransportTime::at(std::uint32_t frame) {
    if (!known) return nullptr;
    info = VstTimeInfo{};
    const bool playing = has(state, CLAP_TRANSPORT_IS_PLAYING);
    // A stopped transport stays where it is.
    const double moved = playing && frame > since ? static_cast<double>(frame - since) : 0.0;
    info.sampleRate = sampleRate;
    info.flags = playing ? kVstTransportPlaying : 0;
    if (has(state, CLAP_TRANSPORT_IS_RECORDING)) info.flags |= kVstTransportRecording;
    if (has(state, CLAP_TRANSPORT_HAS_SECONDS_TIMELINE))
        info.samplePos =
            static_cast<double>(state.song_pos_seconds) / CLAP_SECTIME_FACTOR * sampleRate + moved;

    const bool tempoKnown =
        transport::usableTempo(has(state, CLAP_TRANSPORT_HAS_TEMPO), state.tempo);
    if (tempoKnown) {
        info.tempo = state.tempo;
        info.flags |= kVstTempoValid;
    }
    if (has(state, CLAP_TRANSPORT_HAS_BEATS_TIMELINE)) {
        const double beatsMoved =
            tempoKnown ? transport::quarterNotesOver(moved, state.tempo, sampleRate) : 0.0;
        info.ppqPos = static_cast<double>(state.song_pos_beats) / CLAP_BEATTIME_FACTOR + beatsMoved;
        // The bar the transport stood in: a stretch that crosses a bar line keeps it.
        info.barStartPos = static_cast<double>(state.bar_start) / CLAP_BEATTIME_FACTOR;
        info.flags |= kVstPpqPosValid | kVstBarsValid;
    }
    if (has(state, CLAP_TRANSPORT_HAS_TIME_SIGNATURE) && state.tsig_num > 0 &&
        state.tsig_denom > 0) {
        info.timeSigNumerator = state.tsig_num;
        info.timeSigDenominator = state.tsig_denom;
        info.flags |= kVstTimeSigValid;
    }
    if (has(state, CLAP_TRANSPORT_IS_LOOP_ACTIVE) &&
        has(state, CLAP_TRANSPORT_HAS_BEATS_TIMELINE)) {
        info.cycleStartPos = static_cast<double>(state.loop_start_beats) / CLAP_BEATTIME_FACTOR;
        info.cycleEndPos = static_cast<double>(state.loop_end_beats) / CLAP_BEATTIME_FACTOR;
        info.flags |= kVstCyclePosValid | kVstTransportCycleActive;
    }
    return &info;
}
