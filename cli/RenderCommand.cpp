// Every input is read and checked before the output file is opened, and the plug-in is driven as
// a DAW drives it: sample rate, block size, resume, program or preset, parameters, blocks, suspend.
#include "cli/RenderCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <utility>

#include "cli/PluginOption.h"
#include "cli/ProgramSettings.h"
#include "cli/ProgressBar.h"
#include "cli/StopSignals.h"
#include "host/HostedPlugin.h"
#include "host/PresetFileIo.h"
#include "host/PresetTransfer.h"
#include "io/AudioFileWriter.h"
#include "io/LevelMeter.h"
#include "io/LoudnessNormalizer.h"

namespace {

// Renders MIDI, audio or both through the plug-in into a sound file, or plays a built-in demo when
// neither is given. Options are checked first, the material is read into memory, and a plan in
// frames is made from it for the renderer. Each rendered block goes through the level meter and
// then either to the writer or, when a loudness target is set, to the normalizer, which holds it
// until the gain is known. The output file is committed last, after rendering and scaling have
// both succeeded.
constexpr const char* kRenderName = "marlune-render.wav";
constexpr const char* kDemoName = "marlune-demo.wav";
constexpr const char* kDemoMidi = "demo-chords.mid";
constexpr const char* kDemoVoice = "demo-voice.wav";
// "Analog": the table's own defaults (program 0) drive the output stage into its clip.
constexpr int kDemoProgram = 1;

std::string levelText(double level, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f %s", level, unit);
    return text;
}

// "out.wav: 1.000 s at 44100 Hz, peak -6.0 dBFS, true peak -6.0 dBTP, -9.0 LUFS, RMS -9.0 dBFS,
// 0 samples at full scale, 212.4x realtime"
std::string summaryLine(const std::string& path, std::int64_t frames, int rate,
                        const LevelMeter& meter, double wallSeconds) {
    // The cast keeps the fraction: 66150 frames at 44100 Hz are 1.5 s, where integer division
    // would give 1.
    const double seconds = static_cast<double>(frames) / rate;
    char text[256];
    // The floor of 1e-9 s keeps the speed finite if no wall time was measured. One second of sound
    // rendered in 0.005 s reads 200.0x.
    std::snprintf(text, sizeof(text),
                  "%.3f s at %d Hz, peak %s, true peak %s, %s, RMS %s, %lld samples at full "
                  "scale, %.1fx realtime",
                  seconds, rate, levelText(meter.peakDbfs(), "dBFS").c_str(),
                  levelText(meter.truePeakDbtp(), "dBTP").c_str(),
                  levelText(meter.loudnessLufs(), "LUFS").c_str(),
                  levelText(meter.rmsDbfs(), "dBFS").c_str(),
                  static_cast<long long>(meter.fullScaleSamples()),
                  seconds / std::max(wallSeconds, 1e-9));
    // The path is joined outside the fixed buffer, so a long one can't push the figures out of it.
    return path + ": " + text;
}

// The plug-in's own output reached full scale: where, and what to turn down.
std::string saturationLine(const LevelMeter& meter, int rate) {
    char text[200];
    std::snprintf(text, sizeof(text),
                  "marlune: the output saturated: %lld samples at full scale, the first at "
                  "%.3f s; turn down Volume or the input level",
                  static_cast<long long>(meter.fullScaleSamples()),
                  static_cast<double>(meter.firstFullScaleFrame()) / rate);
    return text;
}

// Times are rounded to the nearest frame, so 0.5 s at 44100 Hz becomes frame 22050. The order of
// the messages is kept, including those that land on the same frame.
std::vector<RenderEvent> eventsAt(const MidiSequence& sequence, int rate) {
    std::vector<RenderEvent> events;
    events.reserve(sequence.messages.size());
    for (const MidiMessage& message : sequence.messages)
        events.push_back({std::llround(message.seconds * rate), message.bytes});
    return events;
}

}  // namespace

// The option pointers are kept for options whose absence means something else than their default
// value; count() tells the two apart later. The others are read from their members directly.
RenderCommand::RenderCommand(CLI::App& subcommand, const CommandContext& context)
    : command(&subcommand), pluginPath(context.defaultPlugin), demoFolder(context.demoFolder) {
    command->add_option("--midi", midiPath, "Standard MIDI File (type 0 or 1) to play");
    command->add_option("--input", inputPath, "Audio file fed to the plug-in's inputs");
    command->add_option("-o,--output", outputPath,
                        "Audio file to write, in the format of its extension (default "
                        "marlune-render.wav, 32-bit float; the demo's marlune-demo.wav)");
    programOption = command->add_option("--program", program, "Program to select");
    command->add_option("--preset", presetPath, "Preset (.fxp or .fxb) to load")
        ->excludes(programOption);
    command->add_option("--set", assignments,
                        "Parameter NAME=VALUE, VALUE in 0..1, NAME as the plug-in names it "
                        "(any case); may be repeated");
    command->add_option("--rate", rate, "Sample rate in Hz")->capture_default_str();
    command->add_option("--block", blockSize, "Block size in frames")->capture_default_str();
    tempoOption = command->add_option(
        "--tempo", tempo,
        "Tempo in BPM the plug-in is told, with the song position from it (default: the MIDI "
        "file's tempo map, 120 without one)");
    normalizeOption = command->add_option(
        "--normalize", targetLufs,
        "Scale the written file to this integrated loudness in LUFS (true peak at most -1 dBTP); "
        "the plug-in's output is not changed");
    tailOption = command->add_option(
        "--tail", tailSeconds,
        "Seconds rendered after the MIDI and the input end (default: until the output has been "
        "silent for a second, at most 10)");
    addPluginOption(*command, pluginPath);
}

// Gives the first option found out of range, or an empty string when all pass. It has to run
// before the material is read, because the rate is used for reading the audio and for turning
// seconds into frames.
std::string RenderCommand::rangeError() const {
    if (rate < kMinRate || rate > kMaxRate)
        return "--rate " + std::to_string(rate) + " is out of range: " + std::to_string(kMinRate) +
               " to " + std::to_string(kMaxRate) + " Hz";
    if (blockSize < 1 || blockSize > kMaxBlock)
        return "--block " + std::to_string(blockSize) + " is out of range: 1 to " +
               std::to_string(kMaxBlock) + " frames";
    // The condition is written as "not inside the range" so that NaN is refused too: each
    // comparison with NaN is false. The message quotes the option's own text instead of a
    // reformatted number.
    if (tempoOption->count() && !(tempo > 0.0 && tempo <= kMaxTempo))
        return "--tempo " + tempoOption->as<std::string>() + " is out of range: above 0 up to " +
               std::to_string(static_cast<int>(kMaxTempo)) + " BPM";
    if (normalizeOption->count() && !(targetLufs >= kMinTargetLufs && targetLufs <= kMaxTargetLufs))
        return "--normalize " + normalizeOption->as<std::string>() +
               " is out of range: -70 to 0 LUFS";
    // Zero is allowed here and means no tail at all, which differs from leaving the option out.
    if (tailOption->count() &&
        !(tailSeconds >= 0.0 && tailSeconds <= MidiFileReader::kMaxLengthSeconds))
        return "--tail " + tailOption->as<std::string>() +
               " is out of range: 0 seconds or more, up to a day";
    return {};
}

// Stops at the first input that fails, with its reason in error. Nothing here needs the plug-in:
// assignments are parsed but their names not yet looked up, and the preset is read but not
// applied. Parts that were not asked for stay empty in material.
bool RenderCommand::readMaterial(Material& material, std::string& error) const {
    for (const std::string& text : assignments) {
        std::optional<ParameterAssignment> setting = ParameterAssignment::parse(text, error);
        if (!setting) return false;
        material.settings.push_back(*setting);
    }
    if (!midiPath.empty()) {
        material.sequence = MidiFileReader::read(midiPath, error);
        if (!material.sequence) return false;
    }
    if (!inputPath.empty()) {
        material.input = AudioFileReader::read(inputPath, rate, error);
        if (!material.input) return false;
    }
    if (!presetPath.empty()) {
        material.preset = readPresetFile(presetPath, error);
        if (!material.preset) return false;
    }
    return true;
}

// The plan points into material for its audio input, so material has to outlive the plan and must
// not have its input replaced while the plan is in use.
RenderPlan RenderCommand::planFor(const Material& material) const {
    RenderPlan plan;
    plan.sampleRate = rate;
    plan.blockSize = blockSize;
    const std::optional<MidiSequence>& sequence = material.sequence;
    if (sequence) plan.events = eventsAt(*sequence, rate);
    plan.input = material.input ? &*material.input : nullptr;
    // The longer of the two sources decides: 2 s of audio and 3 s of MIDI at 44100 Hz give 132300
    // frames. A source that is missing counts as 0.
    plan.contentFrames = std::max<std::int64_t>(
        material.input ? static_cast<std::int64_t>(material.input->channels[0].size()) : 0,
        sequence ? std::llround(sequence->lengthSeconds * rate) : 0);
    // Without --tail, tailFrames keeps the plan's own initial value.
    if (tailOption->count()) plan.tailFrames = std::llround(tailSeconds * rate);
    // --tempo outranks the MIDI file's tempo map.
    if (tempoOption->count())
        plan.tempo = TempoMap(tempo);
    else if (sequence)
        plan.tempo = sequence->tempo;
    return plan;
}

// Nearly all failures return at once, but between resume() and suspend() they are kept in
// presetApplied and end instead, so that the plug-in is suspended on those paths as well.
int RenderCommand::run() {
    if (const std::string error = rangeError(); !error.empty()) return fail(error);

    const bool demo = midiPath.empty() && inputPath.empty();
    // The demo fills in the same members the options would, so everything from here on reads its
    // material in the ordinary way.
    if (demo) {
        midiPath = demoFolder + "/" + kDemoMidi;
        inputPath = demoFolder + "/" + kDemoVoice;
    }
    if (outputPath.empty()) outputPath = demo ? kDemoName : kRenderName;
    // A demo with --preset keeps the sound of that preset: the demo's program number is still
    // stored below, but it is neither checked nor selected.
    const bool selectsProgram = programOption->count() || (demo && presetPath.empty());
    if (demo && !programOption->count()) program = kDemoProgram;

    std::string error;
    Material material;
    if (!readMaterial(material, error)) return fail(error);

    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(pluginPath, error);
    if (!plugin) return fail(error);
    plugin->open();
    const VstInt32 programs = plugin->effect()->numPrograms;
    if (selectsProgram && (program < 0 || program >= programs))
        return fail(programRangeError(program, programs));
    // The indices run parallel to material.settings, entry for entry. Looking the names up here
    // makes an unknown one fail before an output file is created.
    std::vector<int> indices;
    for (const ParameterAssignment& setting : material.settings) {
        const std::optional<int> index = setting.findIn(*plugin, error);
        if (!index) return fail(error);
        indices.push_back(*index);
    }

    const RenderPlan plan = planFor(material);
    OfflineRenderer renderer(*plugin, plan);
    if (renderer.outputChannels() == 0) return fail(pluginPath + ": the plug-in has no outputs");

    const StopSignals stopSignals;  // from the moment a temporary file exists
    // The channel count comes from the renderer, so the writer can't be created before the plan
    // and the renderer exist.
    std::unique_ptr<AudioFileWriter> writer =
        AudioFileWriter::create(outputPath, rate, renderer.outputChannels(), error);
    if (!writer) return fail(error);

    plugin->setSampleRate(static_cast<float>(rate));
    plugin->setBlockSize(blockSize);
    LevelMeter meter(renderer.outputChannels(), rate);
    std::optional<LoudnessNormalizer> normalizer;
    if (normalizeOption->count()) normalizer.emplace(renderer.outputChannels());
    std::chrono::steady_clock::duration elapsed{};
    RenderEnd end = RenderEnd::Complete;
    // Rate and block size are set above, while the plug-in is not yet resumed, as the VST
    // interface expects.
    plugin->resume();
    // No preset counts as applied; the render is skipped just when a given one is refused.
    const bool presetApplied = !material.preset || applyPreset(*material.preset, *plugin, error);
    if (presetApplied) {
        // The sound is chosen first and the single parameters are set on top of it. In the other
        // order the program would replace them.
        if (selectsProgram) plugin->setProgram(program);
        if (demo)
            std::cout << "The built-in demo: program " << plugin->program() << " \""
                      << plugin->programName() << "\" plays demo-chords.mid, vocoded by "
                      << "demo-voice.wav\n";
        for (std::size_t i = 0; i < indices.size(); ++i)
            plugin->setParameter(indices[i], material.settings[i].value);

        // The bar goes to standard error, which keeps it out of the summary on standard output.
        ProgressBar bar(stderr);
        const auto start = std::chrono::steady_clock::now();
        // The three callbacks take the rendered blocks, the progress in frames, and the question
        // whether a signal has asked to stop.
        end = renderer.run(
            [&](const float* const* channels, int frames, std::string& sinkError) {
                // The meter sees the blocks before any gain, so its figures describe the plug-in's
                // own output.
                meter.add(channels, frames);
                // The gain depends on the loudness of the whole render, so with a target nothing
                // can be written yet. Such a run holds its output back until the end.
                if (normalizer) {
                    normalizer->add(channels, frames);
                    return true;
                }
                return writer->write(channels, frames, sinkError);
            },
            [&](std::int64_t done, std::int64_t expected) {
                bar.update(static_cast<double>(done) / rate, static_cast<double>(expected) / rate);
            },
            [] { return StopSignals::received() != 0; }, error);
        elapsed = std::chrono::steady_clock::now() - start;
        // Clears the bar before messages are printed, so they don't start on its line.
        bar.clear();
    }
    plugin->suspend();
    if (!presetApplied) return fail(presetPath + ": " + error);
    if (end == RenderEnd::Stopped) {
        std::cerr << "marlune: interrupted: " << outputPath << " was not written\n";
        // The shell's convention for a run ended by a signal: SIGINT is 2, which gives 130.
        return 128 + StopSignals::received();
    }
    if (end == RenderEnd::Failed) return fail(error);
    double gain = 0.0;
    // The gain is worked out from the loudness and true peak of the full render, then the held
    // frames go to the writer scaled by it. This has to come before commit().
    if (normalizer) {
        gain = LoudnessNormalizer::gainDb(meter.loudnessLufs(), meter.truePeakDbtp(), targetLufs);
        if (!normalizer->writeScaled(*writer, gain, error)) return fail(error);
    }
    if (!writer->commit(error)) return fail(error);

    std::cout << summaryLine(outputPath, renderer.framesRendered(), rate, meter,
                             std::chrono::duration<double>(elapsed).count())
              << '\n';
    if (normalizer) {
        // A gain in dB moves loudness and true peak by the same amount, so the new levels are sums
        // and need no second measurement: -20.0 LUFS with +4.0 dB is -16.0 LUFS. A loudness that
        // is not finite has no such sum and gets its own message.
        if (std::isfinite(meter.loudnessLufs()))
            std::cout << outputPath << ": written at " << levelText(meter.loudnessLufs() + gain, "LUFS")
                      << ", true peak " << levelText(meter.truePeakDbtp() + gain, "dBTP")
                      << " (gain " << (gain >= 0 ? "+" : "") << levelText(gain, "dB") << ")\n";
        else
            std::cout << outputPath << ": too quiet to measure, written as rendered\n";
    }
    // The count was taken before the gain, so this can appear even when the written file was
    // scaled down below full scale.
    if (meter.fullScaleSamples() > 0) std::cerr << saturationLine(meter, rate) << '\n';
    return std::cout.flush() ? 0 : 1;
}
