// lv2file reads the material, runs the plug-in and writes its output: the pass-through run costs
// all of that but the vocoding, so the difference is the vocoder's own cost.
#include "bench/instrument/PeerBench.h"

#include <algorithm>
#include <vector>

#include "bench/instrument/ChildProcess.h"
#include "bench/instrument/PeerMaterial.h"

namespace {

// Prices each peer vocoder by running lv2file as a child process on one shared material file and
// subtracting the CPU time of a pass-through plug-in. benchPeers checks that lv2file starts and
// writes the material, and a failure there marks every peer as not measured. After that each peer
// stands alone: its plug-ins are looked up, the pass-through is timed, then the vocoder. Whatever
// fails, each peer still gets its three figures, measured or with a reason.
constexpr const char* kLv2File = "lv2file";

struct Lv2Plugin {
    const char* title;
    const char* uri;
    // Flags and values alternate, and installed() walks them in twos, so a new entry must be a
    // whole pair. After "-c" comes channel:port, after "-p" comes port:value.
    std::vector<std::string> settings;  // lv2file's port connections and control values
};

// A vocoder, and a cheap stereo plug-in of the same package: loading its binary costs the same.
struct Peer {
    // Part of the reported names, so "calf" gives peer.calf.cpu.
    const char* figure;   // peer.<figure>.*
    const char* package;  // Debian's
    Lv2Plugin vocoder;
    Lv2Plugin passThrough;
};

// The material's channel 1 is the carrier, channel 2 the voice.
const std::vector<Peer>& peers() {
    static const std::vector<Peer> list = {
        {"calf",
         "calf-plugins",
         {"Calf Vocoder (16 bands)",
          "http://calf.sourceforge.net/plugins/Vocoder",
          {"-c", "1:in_l", "-c", "1:in_r", "-c", "2:sidechain", "-p", "bands:2"}},
         {"Calf Stereo Tools (bypassed)",
          "http://calf.sourceforge.net/plugins/StereoTools",
          {"-c", "1:in_l", "-c", "2:in_r", "-p", "bypass:1"}}},
        {"mda",
         "mda-lv2",
         {"mda Vocoder (16 bands)",
          "http://drobilla.net/plugins/mda/Vocoder",
          {"-c", "2:left_in", "-c", "1:right_in", "-p", "mod_in:0", "-p", "quality:1"}},
         {"mda Image",
          "http://drobilla.net/plugins/mda/Image",
          {"-c", "1:left_in", "-c", "2:right_in"}}},
    };
    return list;
}

// lv2file lists the plug-in's ports when it has it; every port connected must be among them.
bool installed(const Lv2Plugin& plugin) {
    const std::string ports =
        runChild({kLv2File, "-n", plugin.uri}, ChildOutput::CaptureQuietly).output;
    // The heading of the port list is the sign that lv2file found the plug-in; the exit code is
    // not looked at.
    if (ports.find("==Audio Ports==") == std::string::npos) return false;
    // Starts at 1 to land on the values, with each one's flag just before it.
    for (std::size_t i = 1; i < plugin.settings.size(); i += 2) {
        const std::string& setting = plugin.settings[i];
        const std::size_t colon = setting.find(':');
        // The port is on the other side of the colon for each flag: "2:sidechain" gives sidechain,
        // "bands:2" gives bands.
        const std::string port =
            plugin.settings[i - 1] == "-c" ? setting.substr(colon + 1) : setting.substr(0, colon);
        // The line break before and the colon after make this match a whole name at the start of a
        // line, so in_l is not found inside in_left.
        if (ports.find("\n" + port + ":") == std::string::npos) return false;
    }
    return true;
}

// The least CPU time of the runs; none with why in error when one fails.
std::optional<double> cpuOf(const Lv2Plugin& plugin, const PeerBenchSetup& setup,
                            const std::filesystem::path& material,
                            const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path output = folder / "peer-output.wav";
    std::vector<std::string> command = {
        kLv2File, "--ignore-clipping", "-b", std::to_string(setup.blockSize),
        "-i",     material.string(),   "-o", output.string()};
    // The plug-in's own options go in after the common ones, and its URI closes the command.
    command.insert(command.end(), plugin.settings.begin(), plugin.settings.end());
    command.push_back(plugin.uri);
    std::optional<double> least;
    for (int run = 0; run < setup.repeats; ++run) {
        std::error_code ignored;
        // Each run writes its output afresh instead of over the last one's. The file is not there
        // before the first run, so the result is ignored.
        std::filesystem::remove(output, ignored);
        const ChildRun child = runChild(command, ChildOutput::Discard);
        // One failed run voids the whole figure, including the runs that went well before it.
        if (child.exitCode != 0) {
            error = child.error;
            return std::nullopt;
        }
        least = std::min(least.value_or(child.cpuSeconds), child.cpuSeconds);
    }
    return least;
}

void notMeasured(BenchReport& report, const Peer& peer, const std::string& why) {
    const std::string name = std::string("peer.") + peer.figure;
    report.notMeasured(name + ".passthrough.cpu", "s/s", why);
    report.notMeasured(name + ".cpu", "s/s", why);
    report.notMeasured(name + ".ratio", "x", why);
}

// Adds the peer's three figures, or says why they are missing.
void benchPeer(const Peer& peer, const PeerBenchSetup& setup, const std::filesystem::path& material,
               const std::filesystem::path& folder, BenchReport& report) {
    // Both plug-ins are looked up before either is timed, so no time goes into a peer that lacks
    // one half of the pair.
    for (const Lv2Plugin* plugin : {&peer.vocoder, &peer.passThrough})
        if (!installed(*plugin))
            return notMeasured(report, peer,
                               std::string("not measured: ") + plugin->title +
                                   " is not installed (Debian's " + peer.package +
                                   "), or lacks the ports used here");
    std::string error;
    // The vocoder runs only once the pass-through has a figure, so error tells of whichever failed
    // first.
    const std::optional<double> base = cpuOf(peer.passThrough, setup, material, folder, error);
    const std::optional<double> cpu =
        base ? cpuOf(peer.vocoder, setup, material, folder, error) : std::nullopt;
    if (!cpu) return notMeasured(report, peer, "not measured: " + error);

    const std::string name = std::string("peer.") + peer.figure;
    const std::string length = secondsText(setup.seconds);
    report.measured(name + ".passthrough.cpu", *base / setup.seconds, "s/s",
                    std::string("lv2file with ") + peer.passThrough.title + ", " + length +
                        ": reading, loading, hosting and writing alone");
    // CPU seconds over the whole material become seconds per second of audio: 3.0 s against 1.2 s
    // over 60 s gives 0.03.
    const double net = (*cpu - *base) / setup.seconds;
    // Noise in the timings can bring a cheap vocoder down to the pass-through or below it. A ratio
    // over zero or a negative cost would mean nothing, so only the pass-through figure stands.
    if (net <= 0.0) {
        const std::string why = "not resolved: no dearer than the pass-through over " + length;
        report.notMeasured(name + ".cpu", "s/s", why);
        report.notMeasured(name + ".ratio", "x", why);
        return;
    }
    report.measured(name + ".cpu", net, "s/s",
                    std::string(peer.vocoder.title) + ", " + length + ", net of the pass-through");
    // Below 1 ours is the cheaper: 0.015 against a net 0.03 gives 0.5.
    if (setup.ourCpuPerSecond)
        report.measured(name + ".ratio", *setup.ourCpuPerSecond / net, "x",
                        setup.ourName + " / " + peer.vocoder.title);
    else
        report.notMeasured(name + ".ratio", "x", "not measured: our own figure is missing");
}

}  // namespace

void benchPeers(const PeerBenchSetup& setup, const NoiseLoop& voice,
                const std::filesystem::path& folder, BenchReport& report) {
    const auto allMissing = [&](const std::string& why) {
        for (const Peer& peer : peers()) notMeasured(report, peer, why);
    };
    // Only whether the program started counts here; lv2file need not know the URI it is asked
    // about.
    if (!runChild({kLv2File, "-n", "urn:marlune:none"}, ChildOutput::Discard).started)
        return allMissing("not measured: lv2file is not installed (Debian's lv2file)");
    std::string error;
    // Written once and read by every run, so all plug-ins get the same samples.
    const std::filesystem::path material = folder / "peer-material.wav";
    if (!writePeerMaterial(material.string(), setup.seconds, setup.sampleRate, voice, error))
        return allMissing("not measured: " + error);
    for (const Peer& peer : peers()) benchPeer(peer, setup, material, folder, report);
}
