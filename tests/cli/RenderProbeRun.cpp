// The log is written outside the working folder, so that tests can check what the render left.
#include "tests/cli/RenderProbeRun.h"

#include <sstream>

#include "tests/support/ScratchFolder.h"
#include "tests/host/fixtures/RenderProbe.h"

namespace {

// Runs the render command with the probe plug-in and turns the log it writes into data for tests.
// renderWithProbe collects the log's lines; events, blocks and calls then each pick out their own,
// so they can be called in any order and repeatedly. A line's first word gives its kind, and the
// space added to the word here keeps "event" from matching "events".
bool startsWith(const std::string& line, const std::string& word) {
    return line.rfind(word + " ", 0) == 0;
}

}  // namespace

std::vector<ProbeEvent> RenderProbeRun::events() const {
    std::vector<ProbeEvent> found;
    for (const std::string& line : log) {
        if (!startsWith(line, "event")) continue;
        // Skips "event " and reads the numbers in the order the probe logs them.
        std::istringstream words(line.substr(6));
        ProbeEvent event{};
        words >> event.delta >> event.frame >> event.status >> event.data1 >> event.data2;
        found.push_back(event);
    }
    return found;
}

std::vector<ProbeBlock> RenderProbeRun::blocks() const {
    std::vector<ProbeBlock> found;
    for (const std::string& line : log) {
        if (!startsWith(line, "process")) continue;
        std::istringstream words(line.substr(8));
        ProbeBlock block{};
        words >> block.frames;
        // A line with "none" comes from a block without time information; its time fields then
        // stay zero.
        block.hasTime = line.find(" none") == std::string::npos;
        if (block.hasTime)
            words >> block.samplePos >> block.sampleRate >> block.ppqPos >> block.tempo >>
                block.flags;
        found.push_back(block);
    }
    return found;
}

std::vector<std::string> RenderProbeRun::calls() const {
    std::vector<std::string> found;
    for (const std::string& line : log)
        if (!startsWith(line, "event") && !startsWith(line, "events") &&
            !startsWith(line, "process"))
            found.push_back(line);
    return found;
}

RenderProbeRun renderWithProbe(const std::filesystem::path& workingFolder,
                               const std::string& arguments) {
    // Has to live until the log has been read, at the end of this function.
    const ScratchFolder logFolder;
    const std::filesystem::path logFile = logFolder.path() / "probe.log";
    RenderProbeRun run;
    // The log's path reaches the probe through an environment variable, as it is no option of the
    // render command.
    run.cli = runMarlune("render --plugin " + quoted(RENDER_PROBE_FIXTURE) + " " + arguments,
                         workingFolder,
                         std::string(kRenderProbeLogVariable) + "=" + quoted(logFile.string()));
    std::istringstream lines(readTextFile(logFile));
    for (std::string line; std::getline(lines, line);) run.log.push_back(line);
    return run;
}
