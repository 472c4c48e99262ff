// `marlune render`: a MIDI file and a modulator through the plug-in into an audio file, offline.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/ParameterAssignment.h"
#include "host/OfflineRenderer.h"
#include "host/PresetFile.h"
#include "io/AudioFileReader.h"
#include "io/MidiFileReader.h"

class RenderCommand : public Command {
public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 384000;
    static constexpr int kMaxBlock = 8192;
    static constexpr double kMaxTempo = 999.0;
    static constexpr double kMinTargetLufs = -70.0;
    static constexpr double kMaxTargetLufs = 0.0;

    // The plug-in is the context's default unless --plugin names another.
    RenderCommand(CLI::App& subcommand, const CommandContext& context);

    // The exit code: 0, 1 for an error, 128 + the signal for an interrupted render.
    int run() override;

private:
    // Everything read from files and the command line before the plug-in is loaded.
    struct Material {
        std::vector<ParameterAssignment> settings;
        std::optional<MidiSequence> sequence;
        std::optional<InputAudio> input;
        std::optional<PresetFile> preset;
    };

    std::string rangeError() const;  // empty when the numbers given are in range
    bool readMaterial(Material& material, std::string& error) const;
    RenderPlan planFor(const Material& material) const;

    CLI::App* command;
    std::string pluginPath;
    std::string demoFolder;
    std::string midiPath;
    std::string inputPath;
    std::string outputPath;
    std::string presetPath;
    std::vector<std::string> assignments;
    int program = 0;
    int rate = 44100;
    int blockSize = 512;
    double tempo = 120.0;
    double tailSeconds = 0.0;
    double targetLufs = 0.0;
    CLI::Option* programOption;
    CLI::Option* tempoOption;
    CLI::Option* tailOption;
    CLI::Option* normalizeOption;
};
