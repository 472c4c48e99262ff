// `marlune bench --quick` as CI runs it: it ends well and names every figure. No value is held to
// anything: they are timings of a shared machine.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "bench/instrument/ChildProcess.h"

namespace {

// Runs the command once as a child process and checks its captured text against a fixed list of
// figures. read() sorts the lines into two maps, bare measurements and table rows that end in a
// note, and the test then looks up each entry of kFigures. A measurement must carry the listed
// unit; a figure without one passes only if it needs peers and its row's note begins with "not ".
// The lookup goes one way, so a printed figure absent from the list goes unnoticed.
struct Figure {
    const char* name;
    const char* unit;
    bool needsPeers;  // measured only where Debian's lv2file and the peer's package are installed
};

const Figure kFigures[] = {
    {"instrument.program0.cpu", "s/s", false},
    {"instrument.program0.realtime", "x", false},
    {"instrument.costliest.program", "#", false},
    {"instrument.costliest.cpu", "s/s", false},
    {"instrument.costliest.realtime", "x", false},
    {"instrument.block1.cpu", "s/s", false},
    {"instrument.block16.cpu", "s/s", false},
    {"instrument.block64.cpu", "s/s", false},
    {"instrument.block256.cpu", "s/s", false},
    {"instrument.block4096.cpu", "s/s", false},
    {"instrument.rate96000.cpu", "s/s", false},
    {"kernels.module.oscillator", "ns/frame", false},
    {"kernels.module.mixer", "ns/frame", false},
    {"kernels.module.envelope", "ns/frame", false},
    {"kernels.module.amplifier", "ns/frame", false},
    {"kernels.module.filter", "ns/frame", false},
    {"kernels.module.voice_sum", "ns/frame", false},
    {"kernels.module.vocoder", "ns/frame", false},
    {"kernels.module.effects", "ns/frame", false},
    {"kernels.module.lfo", "ns/frame", false},
    {"kernels.vocoder.frame_step", "ns", false},
    {"kernels.vocoder.per_sample", "ns/frame", false},
    {"kernels.voice_loops.vector", "ns/frame", false},
    {"kernels.voice_loops.scalar", "ns/frame", false},
    {"kernels.voice_loops.speedup", "x", false},
    {"kernels.fft512.pair", "ns", false},
    {"kernels.fftw512.pair", "ns", false},
    {"kernels.fft512.vs_fftw", "x", false},
    {"formats.vst2.program0.block64.cpu", "s/s", false},
    {"formats.clap.program0.block64.cpu", "s/s", false},
    {"formats.vst3.program0.block64.cpu", "s/s", false},
    {"formats.lv2.program0.block64.cpu", "s/s", false},
    {"memory.first_instance", "KiB", false},
    {"memory.per_instance", "KiB", false},
    {"peer.calf.passthrough.cpu", "s/s", true},
    {"peer.calf.cpu", "s/s", true},
    {"peer.calf.ratio", "x", true},
    {"peer.mda.passthrough.cpu", "s/s", true},
    {"peer.mda.cpu", "s/s", true},
    {"peer.mda.ratio", "x", true},
};

struct Output {
    std::map<std::string, std::string> tracked;  // name to unit, from the "name value unit" lines
    std::map<std::string, std::string> notes;    // name to note, from the table's rows
};

// stod accepts a numeric prefix, so the whole word must be consumed: "12ms" stops after 2 of 4
// characters and is refused. A word with no number, or one out of range, throws and counts as no
// number.
bool isNumber(const std::string& word) {
    std::size_t used = 0;
    try {
        std::stod(word, &used);
    } catch (const std::exception&) {
        return false;
    }
    return used == word.size();
}

Output read(const std::string& text) {
    Output output;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name, value, unit, note;
        if (!(words >> name >> value >> unit)) continue;
        // The note is everything from the fourth word on; when the line ends at the unit, it stays
        // empty.
        std::getline(words >> std::ws, note);
        // Rebuilding the line with single spaces tells a measurement from a padded table row: "a
        // 1.5 x" has two spaces, differs from "a 1.5 x" and, having no note, lands in neither map.
        if (note.empty() && isNumber(value) && line == name + ' ' + value + ' ' + unit)
            output.tracked[name] = unit;
        else if (!note.empty())
            output.notes[name] = note;
    }
    return output;
}

TEST(BenchQuick, EndsWellAndNamesEveryFigure) {
    const ChildRun run = runChild({MARLUNE_CLI, "bench", "--quick"}, ChildOutput::Capture);
    ASSERT_TRUE(run.started) << run.error;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(run.output.rfind("marlune bench on ", 0), 0u) << run.output;

    const Output output = read(run.output);
    for (const Figure& figure : kFigures) {
        SCOPED_TRACE(figure.name);
        const auto tracked = output.tracked.find(figure.name);
        if (tracked != output.tracked.end()) {
            EXPECT_EQ(tracked->second, figure.unit);
            continue;
        }
        // A missing figure ends the test here, whereas a wrong unit above is reported and the loop
        // goes on.
        ASSERT_TRUE(figure.needsPeers) << "not measured:\n" << run.output;
        const auto note = output.notes.find(figure.name);
        ASSERT_NE(note, output.notes.end()) << run.output;
        EXPECT_EQ(note->second.rfind("not ", 0), 0u) << note->second;
    }
}

}  // namespace
