// The block loop of OfflineRenderer, with the cuts a host makes for changes inside a block.
#include "tests/formats/vst3/VstReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/HostedPlugin.h"
#include "tests/plugin/LoadedPlugin.h"

namespace {

// Plays a render plan through the VST plug-in one host block at a time and returns two channels of
// output. The option's changes are first split in two: those with a MIDI form join the plan's
// events, and the rest become cuts, at which a block is divided so that a value is set between two
// process calls. Both lists are then sorted by frame, because the render loop walks each with a
// cursor that only moves forward. Every part of a block gets its cuts, its events and its time
// before its audio is processed.
struct TimedMessage {
    std::int64_t frame;
    std::array<unsigned char, 3> bytes;
};

// The message a mapped controller's change stands for; false for any other change.
bool controllerMessage(const TimedChange& change, TimedMessage& message) {
    // Ids outside the mapped range are left as cuts. The lower bound also keeps the subtraction
    // further down from wrapping below zero.
    if (change.id < kFirstControllerParam || change.id > kPitchBendParam) return false;
    if (change.id == kPitchBendParam) {
        // The value becomes a 14-bit bend, low seven bits first: 0.5 gives 8191.5, rounded to
        // 8192, so the data bytes are 0 and 64, the centre. 1.0 gives 16383, bytes 127 and 127.
        const auto bend = static_cast<int>(std::lround(change.value * 16383));
        message = {
            change.frame,
            {0xE0, static_cast<unsigned char>(bend & 0x7F), static_cast<unsigned char>(bend >> 7)}};
        return true;
    }
    const vst3::ParamID controller = change.id - kFirstControllerParam;
    // A MIDI data byte holds seven bits, so an offset of 128 or more has no controller message.
    if (controller >= 128) return false;
    message = {change.frame,
               {0xB0, static_cast<unsigned char>(controller),
                static_cast<unsigned char>(std::lround(change.value * 127))}};
    return true;
}

// Tempo and song position are read at the start of the host block and carried on at that one
// tempo, so a tempo change inside a block shows only from the next block on.
VstTimeInfo timeAt(const RenderPlan& plan, std::int64_t blockStart, std::int64_t frame) {
    const double seconds = static_cast<double>(blockStart) / plan.sampleRate;
    const double tempo = plan.tempo.bpmAt(seconds);
    const double moved = static_cast<double>(frame - blockStart);
    VstTimeInfo info{};
    info.samplePos = static_cast<double>(blockStart) + moved;
    info.sampleRate = plan.sampleRate;
    // Frames to quarter notes: 441 frames at 44100 Hz and 120 bpm are 441 * 120 / (60 * 44100) =
    // 0.02 quarter notes.
    info.ppqPos = plan.tempo.quarterNotesAt(seconds) + moved * tempo / (60.0 * plan.sampleRate);
    info.tempo = tempo;
    info.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    return info;
}

}  // namespace

Channels renderWithVstBuild(const RenderPlan& plan, std::int64_t frames,
                            const RenderOptions& options) {
    std::unique_ptr<HostedPlugin> plugin = loadMarlune();
    // No plug-in gives an empty result without channels, whereas zero frames give two empty
    // channels.
    if (!plugin) return {};
    plugin->open();
    plugin->setSampleRate(static_cast<float>(plan.sampleRate));
    plugin->setBlockSize(options.blockSize);
    plugin->resume();

    // The controllers go first in their frame, as our VST3 host's mapping sends them.
    std::vector<TimedMessage> midi;
    std::vector<TimedChange> cuts;
    for (const TimedChange& change : options.changes) {
        TimedMessage message{};
        if (controllerMessage(change, message))
            midi.push_back(message);
        else
            cuts.push_back(change);
    }
    // Appended after the controllers, so the stable sort by frame keeps a controller ahead of a
    // note in the same frame.
    for (const RenderEvent& event : plan.events) midi.push_back({event.frame, event.bytes});
    // In one frame the program first, then the parameters set with it.
    std::stable_sort(cuts.begin(), cuts.end(), [](const TimedChange& a, const TimedChange& b) {
        // A parameter set before the program of its frame would land in the program being left.
        // Other changes of one frame keep their given order, so the last one to a parameter wins.
        return a.frame != b.frame ? a.frame < b.frame
                                  : (a.id == kProgramParam && b.id != kProgramParam);
    });
    std::stable_sort(midi.begin(), midi.end(), [](const TimedMessage& a, const TimedMessage& b) {
        return a.frame < b.frame;
    });

    const auto block = static_cast<std::size_t>(options.blockSize);
    // Buffers 0 and 1 hold the input, 2 and 3 the output. In place, the input is copied into 2 and
    // 3 and the plug-in gets the same pointers for both.
    std::vector<float> buffers[4];
    for (auto& buffer : buffers) buffer.assign(block, 0.0f);
    const std::int64_t inputFrames =
        plan.input ? static_cast<std::int64_t>(plan.input->channels[0].size()) : 0;
    Channels out(2);
    std::size_t nextMessage = 0, nextCut = 0;
    for (std::int64_t done = 0; done < frames;) {
        const std::int64_t end = std::min<std::int64_t>(done + options.blockSize, frames);
        for (std::size_t c = 0; c < 2; ++c) {
            // The buffers are used again for each block, so without this the previous block's
            // input would sound on after the plan's input ends.
            std::fill(buffers[c].begin(), buffers[c].end(), 0.0f);
            for (std::int64_t f = done; f < end && f < inputFrames; ++f)
                buffers[c][static_cast<std::size_t>(f - done)] =
                    plan.input->channels[c][static_cast<std::size_t>(f)];
            if (options.inPlace) buffers[2 + c] = buffers[c];
        }
        for (std::int64_t from = done; from < end;) {
            // Takes every cut up to and including this frame. The next one left lies beyond it, so
            // each part has at least one frame and the loop moves on.
            for (; nextCut < cuts.size() && cuts[nextCut].frame <= from; ++nextCut) {
                const TimedChange& change = cuts[nextCut];
                // Sixteen equal steps: 0.2 gives 3.2, program 3, and 1.0 gives 16, held to 15.
                if (change.id == kProgramParam)
                    plugin->setProgram(std::min(15, static_cast<int>(change.value * 16)));
                else
                    plugin->setParameter(static_cast<int>(change.id),
                                         static_cast<float>(change.value));
            }
            // With blocks of 512, a cut at frame 700 divides the second block into 512 to 700 and
            // 700 to 1024. A cut exactly at the end waits for the next block.
            const std::int64_t to =
                nextCut < cuts.size() ? std::min(end, cuts[nextCut].frame) : end;
            std::vector<VstMidiEvent> events;
            // A message in the frame of a cut falls to the part after it, at delta 0, once the new
            // value is set. Deltas count from the part's start, not the block's.
            for (; nextMessage < midi.size() && midi[nextMessage].frame < to; ++nextMessage) {
                const auto& bytes = midi[nextMessage].bytes;
                events.push_back(
                    HostedPlugin::midiEvent(static_cast<int>(midi[nextMessage].frame - from),
                                            bytes[0], bytes[1], bytes[2]));
            }
            if (options.transport)
                plugin->setTimeInfo(timeAt(plan, done, from));
            else
                plugin->setTimeInfo(std::nullopt);
            plugin->sendEvents(events);
            const auto offset = static_cast<std::size_t>(from - done);
            const std::size_t inputChannel = options.inPlace ? 2 : 0;
            float* inputs[2] = {buffers[inputChannel].data() + offset,
                                buffers[inputChannel + 1].data() + offset};
            float* outputs[2] = {buffers[2].data() + offset, buffers[3].data() + offset};
            plugin->process(inputs, outputs, static_cast<int>(to - from));
            from = to;
        }
        // The last block may be short: 1000 frames in blocks of 512 leave 488 to copy.
        for (std::size_t c = 0; c < 2; ++c)
            out[c].insert(out[c].end(), buffers[2 + c].begin(),
                          buffers[2 + c].begin() + (end - done));
        done = end;
    }
    plugin->suspend();
    return out;
}
