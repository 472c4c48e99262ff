// Beats are quarter notes; a bar of n/d holds n * 4 / d of them.
#include "tests/formats/clap/validator/FuzzTransport.h"

#include <cmath>
#include <limits>

namespace {

// Keeps a host transport whose position, tempo and metre may each be missing, and writes it out as
// a CLAP event. mutate changes it at random, advance moves it on by a number of frames, and event
// only reads it. An empty optional clears the matching flag in the event and puts a filler in its
// field.
constexpr double kChange = 0.2;

// CLAP positions are integers scaled by 2^31, so 1.5 beats becomes 3221225472. A missing value
// becomes the lowest integer.
std::int64_t fixedPoint(const std::optional<double>& value, double factor) {
    return value ? static_cast<std::int64_t>(std::llround(*value * factor))
                 : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

FuzzTransport::FuzzTransport()
    : samplePosition(0), tempo(Tempo{120.0, 0.0}), metre(Metre{4, 4}), beats(0.0), seconds(0.0) {}

void FuzzTransport::mutate(SoakRandom& random) {
    if (random.chance(kChange)) playing = !playing;
    if (random.chance(kChange)) recording = !recording;
    if (random.chance(kChange)) {
        if (random.chance(0.5))
            metre.reset();
        else
            metre = Metre{static_cast<std::uint16_t>(random.between(1, 16)),
                          static_cast<std::uint16_t>(random.between(1, 4))};
    }
    if (random.chance(kChange)) {
        if (random.chance(0.5))
            tempo.reset();
        else
            tempo = Tempo{random.uniform(40.0, 480.0), 0.0};
    }
    if (tempo && random.chance(kChange)) {
        // A falling ramp can have carried the tempo below 40 in advance; it is lifted back before
        // a new ramp starts.
        if (tempo->bpm < 40.0) tempo->bpm = 40.0;
        tempo->increment = random.uniform(-0.01, 0.01);
    }
    // One draw decides for all three positions, yet each then goes missing or moves on its own.
    if (random.chance(kChange)) {
        seconds =
            random.chance(0.5) ? std::nullopt : std::optional<double>(random.uniform(0.0, 60.0));
        beats =
            random.chance(0.5) ? std::nullopt : std::optional<double>(random.uniform(0.0, 240.0));
        if (random.chance(0.5))
            samplePosition.reset();
        else  // only forward
            samplePosition =
                samplePosition.value_or(0) + static_cast<std::uint64_t>(random.between(0, 100000));
    }
    // Beats cannot move without a tempo. This comes last because the seek above may just have set
    // them.
    if (!tempo) beats.reset();
}

void FuzzTransport::advance(std::int64_t frames, double sampleRate) {
    if (samplePosition) samplePosition = *samplePosition + static_cast<std::uint64_t>(frames);
    if (playing && seconds) *seconds += static_cast<double>(frames) / sampleRate;
    if (!tempo) return;
    const double start = tempo->bpm;
    const double end = start + tempo->increment * static_cast<double>(frames);
    // The tempo ramps even while stopped; only the positions wait for play.
    tempo->bpm = end;
    if (playing && beats)
        *beats += static_cast<double>(frames) * (start + end) / 120.0 / sampleRate;
}

clap_event_transport_t FuzzTransport::event(std::uint32_t time) const {
    clap_event_transport_t transport{};
    transport.header = {sizeof transport, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags =
        (playing ? CLAP_TRANSPORT_IS_PLAYING : 0) | (recording ? CLAP_TRANSPORT_IS_RECORDING : 0) |
        (beats ? CLAP_TRANSPORT_HAS_BEATS_TIMELINE : 0) |
        (seconds ? CLAP_TRANSPORT_HAS_SECONDS_TIMELINE : 0) |
        (tempo ? CLAP_TRANSPORT_HAS_TEMPO : 0) | (metre ? CLAP_TRANSPORT_HAS_TIME_SIGNATURE : 0);
    transport.song_pos_beats = fixedPoint(beats, CLAP_BEATTIME_FACTOR);
    transport.song_pos_seconds = fixedPoint(seconds, CLAP_SECTIME_FACTOR);
    transport.tempo = tempo ? tempo->bpm : std::nan("");
    transport.tempo_inc = tempo ? tempo->increment : std::nan("");
    transport.loop_start_beats = transport.loop_start_seconds =
        std::numeric_limits<std::int64_t>::max();
    transport.loop_end_beats = transport.loop_end_seconds =
        std::numeric_limits<std::int64_t>::min();
    if (beats && metre) {
        // In 3/4 a bar holds 3 beats, so beat 7.5 lies in bar 2, which starts at beat 6. Without
        // beats or metre both bar fields stay 0.
        const double perBar = metre->numerator * 4.0 / metre->denominator;
        const double bar = std::floor(*beats / perBar);
        transport.bar_start =
            static_cast<std::int64_t>(std::llround(bar * perBar * CLAP_BEATTIME_FACTOR));
        transport.bar_number = static_cast<std::int32_t>(bar);
    }
    transport.tsig_num = metre ? metre->numerator : std::numeric_limits<std::uint16_t>::max();
    transport.tsig_denom = metre ? metre->denominator : 0;
    return transport;
}
