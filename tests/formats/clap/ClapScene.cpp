// Both hosts copy the modulator in afresh each block and give each block the time at its start.
#include "tests/formats/clap/ClapScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "formats/clap/abi/PresetLoad.h"
#include "host/HostedPlugin.h"
#include "tests/support/VoiceCopy.h"

namespace {

// Renders one plan by two routes, so that tests can compare the samples. The CLAP route gathers a
// block's notes, changes and transport points into one event list, timed from the block's start,
// and makes a single process call. The VST route cuts the block at the changes instead, setting
// parameters and time between shorter calls. Both walk the plan's events and the changes with
// indexes that only move forward, so both lists must be in frame order.
void copyModulator(const RenderPlan& plan, std::int64_t start, int frames, float* left,
                   float* right) {
    // A plan without input counts as zero frames long, which leaves both channels silent.
    const std::int64_t inputFrames =
        plan.input ? static_cast<std::int64_t>(plan.input->channels[0].size()) : 0;
    float* channels[2] = {left, right};
    for (std::size_t c = 0; c < 2; ++c) {
        // The buffers still hold the previous block. With 1000 input frames, a block of 512 from
        // 768 gets 232 copied frames and keeps 280 zeros.
        std::fill(channels[c], channels[c] + frames, 0.0f);
        for (int f = 0; f < frames && start + f < inputFrames; ++f)
            channels[c][f] = plan.input->channels[c][static_cast<std::size_t>(start + f)];
    }
}

bool isNoteOn(const RenderEvent& event) {
    // The mask drops the channel. A 0x90 message with velocity 0 is a note-off in MIDI, so it is
    // left to isNoteOff.
    return (event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] != 0;
}

bool isNoteOff(const RenderEvent& event) {
    return (event.bytes[0] & 0xF0) == 0x80 ||
           ((event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] == 0);
}

// Only the Clap dialect turns notes into note events; other messages, and notes in the Midi
// dialect, go through as raw MIDI bytes. For example 0x93, 60, 100 becomes a note-on for key 60 on
// channel 3 with velocity 100 / 127, about 0.79.
void addMessage(InputEvents& events, std::uint32_t time, const RenderEvent& event,
                NoteDialect dialect) {
    const int channel = event.bytes[0] & 0x0F;
    if (dialect == NoteDialect::Clap && isNoteOn(event))
        events.add(
            noteEvent(CLAP_EVENT_NOTE_ON, time, event.bytes[1], event.bytes[2] / 127.0, channel));
    else if (dialect == NoteDialect::Clap && isNoteOff(event))
        events.add(
            noteEvent(CLAP_EVENT_NOTE_OFF, time, event.bytes[1], event.bytes[2] / 127.0, channel));
    else
        events.add(midiEvent(time, event.bytes[0], event.bytes[1], event.bytes[2]));
}

// Both routes take tempo and position from here, so they agree at the same frame. Frame 22050 at
// 44100 Hz is 0.5 seconds, which at a steady 120 bpm is one quarter note.
VstTimeInfo timeAt(const RenderPlan& plan, std::int64_t frame) {
    const double seconds = static_cast<double>(frame) / plan.sampleRate;
    VstTimeInfo info{};
    info.samplePos = static_cast<double>(frame);
    info.sampleRate = plan.sampleRate;
    info.ppqPos = plan.tempo.quarterNotesAt(seconds);
    info.tempo = plan.tempo.bpmAt(seconds);
    info.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    return info;
}

}  // namespace

Channels renderWithClap(ClapRig& rig, const RenderPlan& plan, std::int64_t frames,
                        const ClapPlay& play) {
    Channels out(2);
    InputEvents events;
    // The side-chain buffers, like the rig's, hold kMaxBlock frames, so play.block must not exceed
    // that.
    std::vector<float> side[2] = {std::vector<float>(ClapRig::kMaxBlock),
                                  std::vector<float>(ClapRig::kMaxBlock)};
    float* sideChannels[2] = {side[0].data(), side[1].data()};
    std::size_t nextEvent = 0, nextChange = 0;
    for (std::int64_t done = 0; done < frames;) {
        // The last block is cut to what remains: 1000 frames in blocks of 512 are rendered as 512
        // and 488.
        const int n = static_cast<int>(std::min<std::int64_t>(play.block, frames - done));
        const std::int64_t end = done + n;
        events.clear();
        // The first multiple of transportEvery strictly after the block's start, as the start has
        // its own transport record: from 512 with a step of 200 it is 600. Without a step, `end`
        // turns these events off.
        std::int64_t position =
            play.transportEvery > 0 ? (done / play.transportEvery + 1) * play.transportEvery : end;
        // Transport and changes first where they fall on a note's frame: they cut the block
        // there, as a VST host sets values and time between its calls.
        for (;;) {
            // `end` stands for nothing due in this block; whatever falls on or after it keeps its
            // index for a later block.
            const std::int64_t changeAt =
                nextChange < play.changes.size() ? play.changes[nextChange].frame : end;
            const std::int64_t eventAt =
                nextEvent < plan.events.size() ? plan.events[nextEvent].frame : end;
            // A three-way merge that takes the earliest item each time, which keeps the list in
            // time order as CLAP requires. On a tie the transport goes first, then the change,
            // then the note.
            if (position < end && position <= changeAt && position <= eventAt) {
                const VstTimeInfo time = timeAt(plan, position);
                events.add(transportEvent(static_cast<std::uint32_t>(position - done), time.tempo,
                                          time.ppqPos));
                position += play.transportEvery;
            } else if (changeAt < end && changeAt <= eventAt) {
                const Change& change = play.changes[nextChange++];
                // Earlier blocks took everything before `done`, so with sorted lists this
                // difference is not negative and survives the unsigned cast.
                const auto time = static_cast<std::uint32_t>(change.frame - done);
                // A program change has no parameter id; it travels as a MIDI message on channel 0
                // with clapValue as the program number.
                if (change.param == Change::kProgramChange)
                    events.add(
                        midiEvent(time, 0xC0, static_cast<std::uint8_t>(change.clapValue), 0));
                else
                    events.add(
                        paramEvent(time, static_cast<clap_id>(change.param), change.clapValue));
            } else if (eventAt < end) {
                const RenderEvent& event = plan.events[nextEvent++];
                addMessage(events, static_cast<std::uint32_t>(event.frame - done), event,
                           play.notes);
            } else {
                break;
            }
        }
        const VstTimeInfo time = timeAt(plan, done);
        const clap_event_transport_t transport = transportEvent(0, time.tempo, time.ppqPos);
        copyModulator(plan, done, n, rig.input(0), rig.input(1));
        // After the render the rig therefore holds only what the last block pushed.
        rig.outputEvents().clear();
        // Without a side-chain the plug-in is given one input port rather than a silent second
        // one.
        if (play.feedsSideChain) {
            copyVoice(play.sideChainVoice, done, n, side[0].data(), side[1].data());
            rig.process(static_cast<std::uint32_t>(n), events,
                        play.transport ? &transport : nullptr, sideChannels,
                        play.sideChainConstants);
        } else {
            rig.process(static_cast<std::uint32_t>(n), events,
                        play.transport ? &transport : nullptr);
        }
        for (std::size_t c = 0; c < 2; ++c)
            out[c].insert(out[c].end(), rig.output(static_cast<int>(c)),
                          rig.output(static_cast<int>(c)) + n);
        done = end;
    }
    return out;
}

Channels renderWithVstChanges(const RenderPlan& plan, int program, std::int64_t frames,
                              const std::vector<Change>& changes) {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN_PATH, error);
    // The test is marked failed and gets empty channels back, so it can go on to its own checks.
    if (!plugin) {
        ADD_FAILURE() << error;
        return {};
    }
    plugin->open();
    // Rate and block size are set before resume, since a VST plug-in expects them while it is
    // suspended.
    plugin->setSampleRate(static_cast<float>(plan.sampleRate));
    plugin->setBlockSize(plan.blockSize);
    plugin->resume();
    plugin->setProgram(program);
    std::vector<float> buffers[4];
    for (auto& buffer : buffers) buffer.assign(static_cast<std::size_t>(plan.blockSize), 0.0f);
    float* inputs[2] = {buffers[0].data(), buffers[1].data()};
    float* outputs[2] = {buffers[2].data(), buffers[3].data()};
    Channels out(2);
    std::size_t nextEvent = 0, nextChange = 0;
    for (std::int64_t blockStart = 0; blockStart < frames; blockStart += plan.blockSize) {
        const std::int64_t blockEnd = std::min<std::int64_t>(blockStart + plan.blockSize, frames);
        copyModulator(plan, blockStart, static_cast<int>(blockEnd - blockStart), inputs[0],
                      inputs[1]);
        // One pass for each stretch between changes: a change at 200 in a block from 0 to 512
        // gives calls for 0 to 200 and 200 to 512.
        for (std::int64_t from = blockStart; from < blockEnd;) {
            // Takes every change due by `from`, several on one frame included. The next one then
            // lies beyond `from`, so `to` does too and the loop always advances.
            for (; nextChange < changes.size() && changes[nextChange].frame <= from; ++nextChange) {
                const Change& change = changes[nextChange];
                if (change.param == Change::kProgramChange)
                    plugin->setProgram(static_cast<int>(change.clapValue));
                else
                    plugin->setParameter(change.param, change.vstValue);
            }
            const std::int64_t to = nextChange < changes.size()
                                        ? std::min(blockEnd, changes[nextChange].frame)
                                        : blockEnd;
            plugin->setTimeInfo(timeAt(plan, from));  // each call its own start, as hosts do
            std::vector<VstMidiEvent> midi;
            // A note on the frame of the next change is left for the next piece, so the change is
            // applied before it, as in the CLAP event order.
            for (; nextEvent < plan.events.size() && plan.events[nextEvent].frame < to;
                 ++nextEvent) {
                const RenderEvent& event = plan.events[nextEvent];
                midi.push_back(HostedPlugin::midiEvent(static_cast<int>(event.frame - from),
                                                       event.bytes[0], event.bytes[1],
                                                       event.bytes[2]));
            }
            plugin->sendEvents(midi);
            // The pieces read and write at their own offsets in the block's buffers, so together
            // they fill it without gaps.
            float* in[2] = {inputs[0] + (from - blockStart), inputs[1] + (from - blockStart)};
            float* outPieces[2] = {outputs[0] + (from - blockStart),
                                   outputs[1] + (from - blockStart)};
            plugin->process(in, outPieces, static_cast<int>(to - from));
            from = to;
        }
        for (std::size_t c = 0; c < 2; ++c)
            out[c].insert(out[c].end(), outputs[c], outputs[c] + (blockEnd - blockStart));
    }
    plugin->suspend();
    return out;
}

// The key is the program number in decimal, and the location is null because the preset lies
// inside the plug-in. A plug-in without the extension gives false.
bool loadFactoryPreset(ClapRig& rig, int program) {
    const auto* presets = rig.extension<clap_plugin_preset_load_t>(CLAP_EXT_PRESET_LOAD);
    const std::string key = std::to_string(program);
    return presets && presets->from_location(rig.instance(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                             nullptr, key.c_str());
}
