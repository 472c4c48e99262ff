// Hostile input from a host: events with keys, channels or times out of range or out of order,
// velocities and values that are no number or infinite, unknown types and spaces, records too
// short for their type, lists that claim more than they hold, missing or odd buffers, a
// side-chain port given broken buffers. None of it
// crashes or hangs the plug-in, every sample it writes stays finite, and afterwards a chord still
// sounds: nothing leaves the instance silent for good.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/ParamDef.h"
#include "formats/clap/abi/PresetLoad.h"
#include "tests/formats/clap/ClapRig.h"

namespace {

constexpr int kWithCarrier = 3;  // the dry synth underneath: heard without a voice to vocode
// Frames per call, and the length of the shared side-chain samples: a case that hands those over
// must not ask for more frames than this.
constexpr std::uint32_t kBlock = 512;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Any sample that is no number or infinite makes the result infinite, so one upper bound in the
// caller catches it as well as overly loud output. The early return is needed: std::max(peak, NaN)
// compares false and would keep the old peak, losing the NaN.
float peakOf(ClapRig& rig, std::uint32_t frames) {
    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (std::uint32_t i = 0; i < frames; ++i) {
            const float sample = rig.output(c)[i];
            if (!std::isfinite(sample)) return std::numeric_limits<float>::infinity();
            peak = std::max(peak, std::fabs(sample));
        }
    return peak;
}

// A chord, held for half a second: its loudest sample.
float chordPeak(ClapRig& rig) {
    // The note-ons go out with the first block only, as the list is cleared after it. No note-off
    // follows, so the chord is still held on return. 44 blocks of 512 are 22528 frames, about 0.51
    // s at 44100 Hz.
    InputEvents events;
    for (const int key : {48, 55, 60, 64}) events.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, key, 0.9));
    float peak = 0.0f;
    for (int block = 0; block < 44; ++block) {
        rig.process(kBlock, events);
        events.clear();
        peak = std::max(peak, peakOf(rig, kBlock));
    }
    return peak;
}

// One way for a host to misbehave. `events` runs once, before the first block, and its list is
// sent again with every block; `call` runs for each block, on a freshly built record. Both must be
// callable, since an empty std::function throws when called.
struct Hostility {
    const char* name;
    std::function<void(InputEvents&)> events;   // the block's events
    std::function<void(clap_process_t&)> call;  // then the call record, as the host fills it
};

void noCallChange(clap_process_t&) {}

// The size is whatever the caller claims, which need not match the bytes that follow. Time and
// flags are zero. The parameters take type before space, while the record stores space first.
clap_event_header_t header(std::uint32_t size, std::uint16_t type, std::uint16_t space = 0) {
    return {size, 0, space, type, 0};
}

// The call's inputs: the main one as it is, then a side-chain of `channels` channels on these
// pointers, marked constant by `constants`. Static, as the call outlives the change.
void withSideChain(clap_process_t& call, float** pointers, std::uint32_t channels,
                   std::uint64_t constants = 0) {
    static clap_audio_buffer_t inputs[2];
    // A copy of the main input's record: later changes through call.audio_inputs reach this copy,
    // not the caller's own record. The next call overwrites the pair, so only one process call may
    // use it at a time.
    inputs[0] = *call.audio_inputs;
    inputs[1] = {pointers, nullptr, channels, 0, constants};
    call.audio_inputs = inputs;
    call.audio_inputs_count = 2;
}

// Every sample is 0.25, so a constant mark on these is true, and a channel wrongly read as silent
// or loud is not hidden by the mark itself. Static storage keeps the pointer valid after the
// case's lambda returns.
float* sideChainSamples() {
    static std::vector<float> samples(kBlock, 0.25f);
    return samples.data();
}

class HostileHost : public testing::TestWithParam<Hostility> {};

// Each case gets its own instance, with a preset that sounds without a voice. Four hostile blocks
// come first, then a look at every parameter, then a release of all notes and a chord that must be
// heard. Any damage that lasts beyond the hostile blocks shows in the last two steps.
TEST_P(HostileHost, NeverCrashesNorSilencesTheInstance) {
    const Hostility& hostility = GetParam();
    ClapRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_TRUE(rig.activate());
    const auto* presets = rig.extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    ASSERT_TRUE(presets->from_location(rig.instance(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                       nullptr, "3"));
    // The preset's key above is a string literal, so the constant cannot feed it; this stops the
    // build if the constant alone is changed.
    static_assert(kWithCarrier == 3);

    InputEvents events(4);  // packed as Qtractor packs them
    hostility.events(events);
    for (int block = 0; block < 4; ++block) {
        // Built anew for each block because the cases write into these arrays and records: a null
        // put into outputs[1] must not carry over before the case sets it again.
        float* inputs[2] = {rig.input(0), rig.input(1)};
        float* outputs[2] = {rig.output(0), rig.output(1)};
        clap_audio_buffer_t in{inputs, nullptr, 2, 0, 0};
        clap_audio_buffer_t out{outputs, nullptr, 2, 0, 0};
        // A steady time of -1 says the host has none, and the null transport says it is
        // free-running, unless the case sets one.
        clap_process_t call{
            -1, kBlock, nullptr, &in, &out, 1, 1, events.list(), rig.outputEvents().list()};
        hostility.call(call);
        rig.process(call);
        // Reads the rig's own output buffers, even where the case passed the plug-in none.
        // Infinity, the answer for a sample that is not finite, fails this bound too.
        EXPECT_LE(peakOf(rig, kBlock), 1.0f) << "block " << block;
        rig.outputEvents().clear();
    }
    for (clap_id i = 0; i < 68; ++i) {
        // Catches a bad value that was stored without being heard. There is no upper bound of 1,
        // as stepped parameters use their position as value, such as 3.0.
        const double value = rig.value(i);
        EXPECT_TRUE(std::isfinite(value) && value >= 0.0) << i;
    }
    // Still playing; every voice may be held by now, so all notes go first.
    InputEvents release;
    // Controller 123 is all notes off; controller 64 at 0 lifts the sustain pedal, which would
    // otherwise keep released notes sounding. They get a block of their own, so that they cannot
    // touch the chord that follows.
    release.add(midiEvent(0, 0xB0, 123, 0));
    release.add(midiEvent(0, 0xB0, 64, 0));
    rig.process(kBlock, release);
    EXPECT_GT(chordPeak(rig), 1e-3f);  // -60 dB: sounding, not silent
}

INSTANTIATE_TEST_SUITE_P(
    Clap, HostileHost,
    testing::Values(
        Hostility{"NothingAtAll", [](InputEvents&) {}, noCallChange},
        Hostility{"KeysOutOfRange",
                  [](InputEvents& e) {
                      // Keys run from 0 to 127. 128 is the first past the end, 300 would turn into
                      // key 44 if cut to a byte, and -1 is CLAP's wildcard, which names no key to
                      // start.
                      for (const int key : {128, -5, 300, 32767, -1})
                          e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, key, 1.0));
                  },
                  noCallChange},
        Hostility{"ChannelsOutOfRange",
                  [](InputEvents& e) {
                      // Channels run from 0 to 15. Masked to four bits, 16 would pass for channel
                      // 0; -32768 is the lowest value the 16-bit field holds.
                      for (const int channel : {16, -2, 255, -32768})
                          e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0, channel));
                  },
                  noCallChange},
        Hostility{"TimesPastTheBlockAndBackwards",
                  [](InputEvents& e) {
                      // Read as a signed 32-bit number this time is -294967296, so a check against
                      // the block's end alone would let it through.
                      e.add(noteEvent(CLAP_EVENT_NOTE_ON, 4000000000u, 60, 0.5));
                      // One past the last frame, 511. The events at 0 that follow break the rising
                      // order CLAP asks of a list.
                      e.add(paramEvent(kBlock, param::Cutoff, 0.2));
                      e.add(noteEvent(CLAP_EVENT_NOTE_OFF, 0, 60, 0.5));
                      e.add(paramEvent(0, param::Cutoff, 0.9));
                      e.add(midiEvent(0xFFFFFFFFu, 0x90, 62, 90));
                  },
                  noCallChange},
        Hostility{
            "VelocitiesThatAreNoNumberOrInfinite",
            [](InputEvents& e) {
                // 1e300 is finite as a double but beyond a float's range, so a finiteness check
                // made before narrowing does not catch it.
                for (const double velocity : {std::nan(""), kInfinity, -kInfinity, 1e300, -3.0})
                    e.add(noteEvent(CLAP_EVENT_NOTE_ON, 10, 60, velocity));
                e.add(noteEvent(CLAP_EVENT_NOTE_OFF, 20, 60, std::nan("")));
            },
            noCallChange},
        Hostility{"ValuesThatAreNoNumberOrInfinite",
                  [](InputEvents& e) {
                      // Four bad values for each of the 68 parameters. The ids stay below 512, so
                      // the times rise from 0 to 67 and only the values are at fault.
                      for (clap_id param = 0; param < 68; ++param)
                          for (const double value : {std::nan(""), kInfinity, -kInfinity, 1e300})
                              e.add(paramEvent(param % kBlock, param, value));
                      // The first id past the last parameter, then CLAP's invalid id. Both also
                      // step back in time, from frame 67 to 5.
                      e.add(paramEvent(5, 68, 0.5));
                      e.add(paramEvent(5, CLAP_INVALID_ID, 0.5));
                  },
                  noCallChange},
        Hostility{"UnknownTypesAndSpaces",
                  [](InputEvents& e) {
                      clap_event_note_t note = noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0);
                      // A complete note-on but for its space: type numbers have CLAP's meaning
                      // only in the core space, 0, so the type alone must not decide.
                      note.header.space_id = 7;
                      e.add(note);
                      clap_event_note_t odd = noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0);
                      odd.header.type = 99;
                      e.add(odd);
                      for (const std::uint16_t type :
                           {CLAP_EVENT_NOTE_EXPRESSION, CLAP_EVENT_PARAM_MOD, CLAP_EVENT_NOTE_END,
                            CLAP_EVENT_PARAM_GESTURE_BEGIN, CLAP_EVENT_MIDI_SYSEX,
                            CLAP_EVENT_MIDI2}) {
                          // Room for a header and 48 zero bytes, so whatever a type keeps after
                          // its header, a pointer included, reads as zero. The header is copied in
                          // with memcpy, as a byte array is not promised to be aligned for it.
                          std::uint8_t blob[64] = {};
                          const clap_event_header_t h = header(sizeof blob, type);
                          std::memcpy(blob, &h, sizeof h);
                          e.add(blob, sizeof blob);
                      }
                  },
                  noCallChange},
        Hostility{"RecordsTooShortForTheirType",
                  [](InputEvents& e) {
                      for (const std::uint16_t type : {CLAP_EVENT_NOTE_ON, CLAP_EVENT_PARAM_VALUE,
                                                       CLAP_EVENT_TRANSPORT, CLAP_EVENT_MIDI}) {
                          // The stated size is honest: a header and nothing more. Reading a key,
                          // value or tempo by type alone would run into the next record or past
                          // the list's end.
                          const clap_event_header_t h = header(sizeof h, type);
                          e.add(h);
                      }
                      // Claims fewer bytes than the header itself takes.
                      const clap_event_header_t tiny = header(3, CLAP_EVENT_NOTE_ON);
                      e.add(tiny);
                  },
                  noCallChange},
        Hostility{"MidiBytesOfEveryKind",
                  [](InputEvents& e) {
                      // 37 status bytes from 0 to 252, including ones below 0x80, which are no
                      // status at all. Both data bytes are 0xFF, past MIDI's limit of 127. The
                      // status doubles as the time, which keeps the order and stays inside the
                      // block.
                      for (int status = 0; status < 256; status += 7)
                          e.add(midiEvent(static_cast<std::uint32_t>(status),
                                          static_cast<std::uint8_t>(status), 0xFF, 0xFF));
                      clap_event_midi_t otherPort = midiEvent(0, 0x90, 60, 100);
                      otherPort.port_index = 3;
                      e.add(otherPort);
                  },
                  noCallChange},
        Hostility{"TransportsOfNoTempoOrPosition",
                  [](InputEvents& e) {
                      // 1e308 passes a finiteness check, yet multiplying it by as little as 2
                      // overflows to infinity.
                      for (const double bpm : {std::nan(""), 0.0, -120.0, kInfinity, 1e308}) {
                          clap_event_transport_t transport = transportEvent(100, bpm, 0.0);
                          // The ends of the 64-bit range: subtracting one from the other, or
                          // negating the minimum, overflows.
                          transport.song_pos_beats = INT64_MIN;
                          transport.bar_start = INT64_MAX;
                          transport.tempo_inc = std::nan("");
                          // A zero denominator, for anything that divides by the time signature.
                          transport.tsig_denom = 0;
                          e.add(transport);
                      }
                  },
                  [](clap_process_t& call) {
                      // Static, since the call record keeps the pointer after this lambda returns.
                      static clap_event_transport_t start = transportEvent(0, 0.0, -1e12);
                      // All flag bits set, so the record claims that its tempo, positions and time
                      // signature are all valid.
                      start.flags = 0xFFFFFFFFu;
                      call.transport = &start;
                  }},
        Hostility{"AListClaimingMoreThanItHolds",
                  [](InputEvents& e) {
                      e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0));
                      // One event held, 4294967295 claimed: walking the claimed count is what
                      // could hang the block, and as a signed int it reads as -1.
                      e.claimCount(0xFFFFFFFFu);
                  },
                  noCallChange},
        Hostility{"NoListsAtAll", [](InputEvents&) {},
                  [](clap_process_t& call) {
                      call.in_events = nullptr;
                      call.out_events = nullptr;
                  }},
        Hostility{"NoBuffers",
                  [](InputEvents& e) { e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0)); },
                  [](clap_process_t& call) {
                      call.audio_inputs = nullptr;
                      call.audio_outputs = nullptr;
                      // The counts agree with the null pointers; the record is odd but consistent.
                      call.audio_inputs_count = call.audio_outputs_count = 0;
                  }},
        Hostility{"OneChannelAndNullChannels",
                  [](InputEvents& e) { e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0)); },
                  [](clap_process_t& call) {
                      // CLAP declares the inputs const; the record behind this pointer is the
                      // test's own and is not, so writing to it is allowed.
                      const_cast<clap_audio_buffer_t*>(call.audio_inputs)->channel_count = 1;
                      // The count still says two channels, so the pointer has to be checked for
                      // each channel, not just for the port.
                      call.audio_outputs->data32[1] = nullptr;
                  }},
        Hostility{"MoreFramesThanActivatedForWithoutBuffers", [](InputEvents&) {},
                  [](clap_process_t& call) {
                      call.audio_outputs = nullptr;
                      call.audio_outputs_count = 0;
                      // 1048576 frames instead of 512, with the outputs taken away so that there
                      // is nowhere to write that many samples.
                      call.frames_count = 1u << 20;
                  }},
        Hostility{"ASideChainWithoutPointers",
                  [](InputEvents& e) { e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0)); },
                  [](clap_process_t& call) { withSideChain(call, nullptr, 2, ~0ull); }},
        Hostility{"ASideChainOfNullChannelsMarkedConstant",
                  [](InputEvents& e) { e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0)); },
                  [](clap_process_t& call) {
                      // Constant channels are read by their first sample alone, which still needs
                      // a pointer. The mask of all ones also marks channels beyond the two that
                      // exist.
                      static float* none[2] = {};
                      withSideChain(call, none, 2, ~0ull);
                  }},
        // A pointer array of one entry, on the heap: a second channel's pointer is past it.
        Hostility{"ASideChainOfOneChannel",
                  [](InputEvents& e) { e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0)); },
                  [](clap_process_t& call) {
                      static std::vector<float*> one(1);
                      one[0] = sideChainSamples();
                      withSideChain(call, one.data(), 1, ~0ull);
                  }},
        Hostility{"ASideChainBesideNoMainChannels",
                  [](InputEvents& e) { e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0)); },
                  [](clap_process_t& call) {
                      static float* two[2];
                      // Both channels share one buffer, as a host may pass a mono source.
                      two[0] = two[1] = sideChainSamples();
                      withSideChain(call, two, 2);
                      // The inputs are now the static pair, so this empties the main entry only:
                      // it still claims two channels, while the side-chain beside it stays
                      // readable.
                      const_cast<clap_audio_buffer_t*>(call.audio_inputs)->data32 = nullptr;
                  }},
        Hostility{"NoFramesWithInputAsOutput",
                  [](InputEvents& e) {
                      e.add(paramEvent(0, param::Cutoff, 0.4));
                      e.add(noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 1.0));
                  },
                  [](clap_process_t& call) {
                      // Even an event at time 0 lies past the end of a block without frames.
                      call.frames_count = 0;
                      // Input and output become the same record, as in processing in place.
                      call.audio_outputs = const_cast<clap_audio_buffer_t*>(call.audio_inputs);
                  }}),
    [](const testing::TestParamInfo<Hostility>& hostility) {
        // GoogleTest builds the test's name from this, so each name must be unique and hold only
        // letters, digits and underscores.
        return std::string(hostility.param.name);
    });

}  // namespace
