// Blocks of blockSize frames, the last one shorter where the render ends inside it.
#include "host/OfflineRenderer.h"

#include <algorithm>
#include <cmath>

#include "host/HostedPlugin.h"

namespace {

// A negative count, cast to size_t for the buffer lists, would turn into an enormous size; it
// becomes 0 here, so the plug-in simply gets no channels on that side.
int channelCount(VstInt32 announced) { return std::max<VstInt32>(announced, 0); }

// Rounds to the nearest frame instead of cutting off, so a product just below a whole number does
// not lose a frame.
std::int64_t framesIn(double seconds, int rate) {
    return static_cast<std::int64_t>(std::llround(seconds * rate));
}

}  // namespace

OfflineRenderer::OfflineRenderer(HostedPlugin& plugin, const RenderPlan& plan)
    : host(plugin), job(plan) {}

int OfflineRenderer::outputChannels() const {
    return std::min(channelCount(host.effect()->numOutputs), kMaxOutputChannels);
}

// A given tail fixes the end; otherwise the end moves as sound is found. With 44100 content frames
// at 44100 Hz and no sound yet, the end is 44100 + 44100 = 88200. Sound at frame 100000 moves it
// to 100001 + 44100 = 144101, and sound that never stops is cut at 44100 + 441000 = 485100.
std::int64_t OfflineRenderer::endFrame() const {
    if (job.tailFrames) return job.contentFrames + *job.tailFrames;
    const std::int64_t untilSilent =
        std::max(job.contentFrames, lastSounding + 1) + framesIn(kSilentSeconds, job.sampleRate);
    return std::min(untilSilent, job.contentFrames + framesIn(kMaxTailSeconds, job.sampleRate));
}

// The tempo map is asked in seconds, so the frame is converted first. The flags name just the
// musical position and the tempo as valid besides the running transport; other fields stay zero.
VstTimeInfo OfflineRenderer::timeAt(std::int64_t frame) const {
    const double seconds = static_cast<double>(frame) / job.sampleRate;
    VstTimeInfo info{};
    info.samplePos = static_cast<double>(frame);
    info.sampleRate = job.sampleRate;
    info.ppqPos = job.tempo.quarterNotesAt(seconds);
    info.tempo = job.tempo.bpmAt(seconds);
    info.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid;
    return info;
}

// Stop is asked once per block, before any work on it, so a block once begun is always finished
// and offered to the sink. The error text is left to the sink; stopping sets none.
RenderEnd OfflineRenderer::run(const Sink& sink, const Progress& progress,
                               const std::function<bool()>& stop, std::string& error) {
    const auto block = static_cast<std::size_t>(job.blockSize);
    const int inputs = channelCount(host.effect()->numInputs);
    const int outputs = channelCount(host.effect()->numOutputs);
    const int written = outputChannels();
    std::vector<std::vector<float>> inputBuffers(static_cast<std::size_t>(inputs),
                                                 std::vector<float>(block));
    // Every announced output needs a buffer, since the plug-in is handed one pointer for each,
    // even though at most two are measured for silence.
    std::vector<std::vector<float>> outputBuffers(static_cast<std::size_t>(outputs),
                                                  std::vector<float>(block));
    // The pointers are taken once the buffers have their final size. Resizing a buffer inside the
    // loop would leave them dangling.
    std::vector<float*> inputPointers, outputPointers;
    for (auto& buffer : inputBuffers) inputPointers.push_back(buffer.data());
    for (auto& buffer : outputBuffers) outputPointers.push_back(buffer.data());
    // Channel 0 sets the length for both channels, so channel 1 must hold at least as many frames.
    const std::int64_t inputFrames =
        job.input ? static_cast<std::int64_t>(job.input->channels[0].size()) : 0;

    std::vector<VstMidiEvent> blockEvents;
    auto nextEvent = job.events.begin();
    // Reset here so that a second run on the same object starts from frame 0 with no memory of
    // earlier sound.
    rendered = 0;
    lastSounding = -1;
    for (;;) {
        // Asked anew for each block, because sound in the block before may have moved the end. An
        // end of 88200 with blocks of 512 gives 172 full blocks and a last one of 136 frames.
        const std::int64_t end = endFrame();
        if (rendered >= end) break;
        if (stop()) return RenderEnd::Stopped;
        const auto frames = static_cast<int>(std::min<std::int64_t>(job.blockSize, end - rendered));

        host.setTimeInfo(timeAt(rendered));

        blockEvents.clear();
        // The iterator carries on from block to block, so each event is sent at most once and the
        // list must be in frame order. With blocks of 512, an event at frame 1000 falls into the
        // second block at offset 1000 - 512 = 488.
        for (; nextEvent != job.events.end() && nextEvent->frame < rendered + frames; ++nextEvent) {
            const auto offset = static_cast<int>(nextEvent->frame - rendered);
            blockEvents.push_back(HostedPlugin::midiEvent(
                offset, nextEvent->bytes[0], nextEvent->bytes[1], nextEvent->bytes[2]));
        }
        host.sendEvents(blockEvents);

        // Copied afresh each block: a plug-in may write into its inputs.
        for (int channel = 0; channel < inputs; ++channel) {
            std::vector<float>& buffer = inputBuffers[static_cast<std::size_t>(channel)];
            // Clearing the whole buffer first leaves silence behind the input's last frame, and on
            // every input beyond the second.
            std::fill(buffer.begin(), buffer.end(), 0.0f);
            if (channel < 2 && rendered < inputFrames) {
                const auto count = static_cast<std::size_t>(
                    std::min<std::int64_t>(frames, inputFrames - rendered));
                const float* from =
                    job.input->channels[static_cast<std::size_t>(channel)].data() + rendered;
                std::copy(from, from + count, buffer.begin());
            }
        }
        for (auto& buffer : outputBuffers) std::fill(buffer.begin(), buffer.end(), 0.0f);
        host.process(inputPointers.data(), outputPointers.data(), frames);

        for (int channel = 0; channel < written; ++channel) {
            const float* samples = outputPointers[static_cast<std::size_t>(channel)];
            // Searched from the back, so the first hit is the channel's latest sounding frame and
            // the rest can be skipped. The maximum then keeps the later of the two channels.
            for (int i = frames - 1; i >= 0; --i) {
                if (std::fabs(samples[i]) >= kSilence) {
                    lastSounding = std::max(lastSounding, rendered + i);
                    break;
                }
            }
        }
        // Leaves before the count goes up, so framesRendered() covers just the blocks the sink
        // accepted.
        if (!sink(outputPointers.data(), frames, error)) return RenderEnd::Failed;
        rendered += frames;
        progress(rendered, endFrame());
    }
    return RenderEnd::Complete;
}
