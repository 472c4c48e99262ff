// Qt keeps the settings of organization "clap", application "Clap Host" in
// $XDG_CONFIG_HOME/clap/Clap Host.conf; RtAudio finds the JACK server by JACK_DEFAULT_SERVER.
#include "tests/claphost/ClapHostRun.h"

#include <vector>

namespace {

// Audio out through JACK, and the MIDI input on JACK too (its default is the ALSA sequencer).
constexpr const char* kSettings =
    "[Audio]\n"
    "API=jack\n"
    "SampleRate=44100\n"
    "BufferSize=256\n"
    "\n"
    "[MIDI]\n"
    "API=jack\n"
    "\n"
    "[Midi]\n"
    "DeviceIndex=0\n";

}  // namespace

ClapHostRun::ClapHostRun(const std::filesystem::path& host, const std::filesystem::path& plugin,
                         const std::string& jackServer) {
    const std::filesystem::path config = home.path() / ".config";
    const std::filesystem::path runtime = home.path() / "runtime";
    std::filesystem::create_directories(config / "clap");
    // Qt wants its runtime folder private.
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    home.write(".config/clap/Clap Host.conf", std::string(kSettings));
    const std::filesystem::path ownPlugin = home.path() / plugin.filename();
    std::filesystem::copy_file(plugin, ownPlugin);
    run = std::make_unique<BackgroundRun>(
        "/usr/bin/env",
        std::vector<std::string>{"HOME=" + home.path().string(),
                                 "XDG_CONFIG_HOME=" + config.string(),
                                 "XDG_RUNTIME_DIR=" + runtime.string(),
                                 "JACK_DEFAULT_SERVER=" + jackServer, host.string(), "-p",
                                 ownPlugin.string()});
}

std::string ClapHostRun::log() const { return run ? run->out() + run->err() : ""; }
