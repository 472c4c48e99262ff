// The sound marlune play keeps: where it is kept, the bank and the current program going out and
// coming back, marlune render playing it, files that are not such a state and setting them aside,
// and a disk that fills up while it is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "cli/play/StateFile.h"
#include "host/HostedPlugin.h"
#include "host/PresetFileIo.h"
#include "host/PresetTransfer.h"
#include "io/BigEndian.h"
#include "tests/cli/DemoRender.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SmallDisk.h"

namespace {

namespace fs = std::filesystem;

// Null when the plug-in does not load; the reason is dropped, so callers assert on the pointer
// before using it.
std::unique_ptr<HostedPlugin> freshPlugin() {
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = HostedPlugin::load(MARLUNE_PLUGIN, error);
    if (plugin) plugin->open();
    return plugin;
}

// Compares the names one by one and gives the first index that matches, or -1 when none does.
int parameterNamed(HostedPlugin& plugin, const std::string& name) {
    for (int i = 0; i < plugin.effect()->numParams; ++i)
        if (plugin.paramName(i) == name) return i;
    return -1;
}

// The environment variables as the test sets them, put back afterwards.
class Environment {
public:
    // The values are copied into strings, because setenv and unsetenv may invalidate what getenv
    // returned. A variable that is not set gets no entry in saved.
    Environment() {
        for (const char* name : kNames)
            if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    }
    // Unsetting all the names first matters for a variable that was not set before the test: it
    // has no entry in saved, so the second loop would leave the test's value in place.
    ~Environment() {
        for (const char* name : kNames) unsetenv(name);
        for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
        tzset();
    }
    // A null value removes the variable, which is not the same as setting it to an empty string.
    // tzset makes the C library take up a changed TZ.
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
        tzset();
    }

private:
    static constexpr const char* kNames[] = {"XDG_CONFIG_HOME", "HOME", "TZ"};
    std::vector<std::pair<std::string, std::string>> saved;
};

TEST(StateFile, IsKeptInTheUsersConfigurationFolder) {
    // Must be made before the first set, as it records the values to put back; its destructor runs
    // even when the test leaves early.
    const Environment environment;
    Environment::set("HOME", "/home/someone");
    Environment::set("XDG_CONFIG_HOME", "/elsewhere/config");
    EXPECT_EQ(standaloneStatePath(), "/elsewhere/config/marlune/standalone.fxb");
    Environment::set("XDG_CONFIG_HOME", "relative/config");  // not absolute: not to be used
    EXPECT_EQ(standaloneStatePath(), "/home/someone/.config/marlune/standalone.fxb");
    Environment::set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(standaloneStatePath(), "/home/someone/.config/marlune/standalone.fxb");
    // XDG_CONFIG_HOME is still unset from the step before, so neither variable names a folder now
    // and the path comes back empty.
    Environment::set("HOME", nullptr);
    EXPECT_EQ(standaloneStatePath(), "");
}

TEST(StateFile, BringsBackTheBankAndTheCurrentProgram) {
    const ScratchFolder folder;
    const fs::path path = folder.path() / "config" / "marlune" / "standalone.fxb";
    std::string error;
    {
        // This plug-in is gone at the end of the block, so what the second one shows below has
        // come through the file.
        std::unique_ptr<HostedPlugin> plugin = freshPlugin();
        ASSERT_TRUE(plugin);
        // The program is chosen before the parameter, so that the lowered Cutoff belongs to
        // program 7.
        plugin->setProgram(7);
        plugin->setParameter(parameterNamed(*plugin, "Cutoff"), 0.25f);
        ASSERT_TRUE(saveState(*plugin, path.string(), error)) << error;  // the folders made too
    }
    // A bank of format version 2, with the current program in its first reserved word.
    const std::vector<unsigned char> bytes = ScratchFolder::read(path);
    // The last word read below starts at byte 28 and ends at byte 31, so 32 bytes must be there.
    ASSERT_GE(bytes.size(), 32u);
    EXPECT_EQ(bigEndian::wordAt(bytes, 8), fourCharCode('F', 'B', 'C', 'h'));
    EXPECT_EQ(bigEndian::wordAt(bytes, 12), 2u);
    EXPECT_EQ(bigEndian::wordAt(bytes, 28), 7u);

    std::unique_ptr<HostedPlugin> plugin = freshPlugin();
    ASSERT_TRUE(plugin);
    ASSERT_TRUE(restoreState(*plugin, path.string(), error)) << error;
    EXPECT_EQ(plugin->program(), 7);
    // 0.25 has an exact float value, so plain equality will do.
    EXPECT_EQ(plugin->getParameter(parameterNamed(*plugin, "Cutoff")), 0.25f);
}

// What `marlune render --preset` makes of it: the bank, with Cutoff lowered in program 7, then
// program 7.
TEST(StateFile, RendersAsItsSound) {
    const ScratchFolder scratch;
    {
        std::unique_ptr<HostedPlugin> plugin = freshPlugin();
        ASSERT_TRUE(plugin);
        plugin->setProgram(7);
        plugin->setParameter(parameterNamed(*plugin, "Cutoff"), 0.25f);
        std::string error;
        ASSERT_TRUE(saveState(*plugin, (scratch.path() / "standalone.fxb").string(), error))
            << error;
    }
    expectDemoOf(scratch, "standalone.fxb", "--program 7 --set Cutoff=0.25",
                 "program 7 \"Rough\"");
}

// The bank is written while program 3 is current, but restoring it must leave the other plug-in on
// program 2. Program 3 is then selected there to see that its Cutoff of 0.5 arrived.
TEST(StateFile, TakesAVersion1BankAndKeepsTheProgram) {
    const ScratchFolder folder;
    const std::string path = (folder.path() / "bank.fxb").string();
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = freshPlugin();
    ASSERT_TRUE(plugin);
    plugin->setProgram(3);
    plugin->setParameter(parameterNamed(*plugin, "Cutoff"), 0.5f);
    const std::optional<PresetFile> bank = presetFromBank(*plugin, error);
    ASSERT_TRUE(bank && writePresetFile(*bank, path, error)) << error;

    std::unique_ptr<HostedPlugin> other = freshPlugin();
    ASSERT_TRUE(other);
    other->setProgram(2);
    ASSERT_TRUE(restoreState(*other, path, error)) << error;
    EXPECT_EQ(other->program(), 2);
    other->setProgram(3);
    EXPECT_EQ(other->getParameter(parameterNamed(*other, "Cutoff")), 0.5f);
}

TEST(StateFile, RefusesWhatIsNoStateOfThisPlugin) {
    const ScratchFolder folder;
    std::string error;
    std::unique_ptr<HostedPlugin> plugin = freshPlugin();
    ASSERT_TRUE(plugin);
    const std::string saved = (folder.path() / "standalone.fxb").string();
    ASSERT_TRUE(saveState(*plugin, saved, error)) << error;
    std::vector<unsigned char> outOfRange = ScratchFolder::read(saved);
    // Byte 31 is the lowest byte of the big-endian word at 28; the bytes above it are zero for a
    // program below 16, so the word now reads 99.
    outOfRange[31] = 99;  // the current program
    std::vector<unsigned char> pastTheLast = outOfRange;
    // The first number past the last program, which a check that is off by one would let through.
    pastTheLast[31] = 16;  // of programs 0 to 15

    const std::optional<PresetFile> program = presetFromProgram(*plugin, error);
    ASSERT_TRUE(program);
    const std::string programPath = (folder.path() / "one.fxp").string();
    ASSERT_TRUE(writePresetFile(*program, programPath, error)) << error;

    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder.write("garbage.fxb", "not a preset at all").string(), "not a preset"},
        {programPath, "holds one program, not a bank"},
        {folder.write("range.fxb", outOfRange).string(), "current program 99 is out of range"},
        {folder.write("sixteen.fxb", pastTheLast).string(),
         "current program 16 is out of range"},
        {(folder.path() / "missing.fxb").string(), "no such file"},
    };
    for (const auto& c : cases) {
        // Chosen anew for each case, so that a refused file that still switched the program shows
        // up in the last check.
        plugin->setProgram(4);
        EXPECT_FALSE(restoreState(*plugin, c.path, error)) << c.path;
        // rfind from position 0 can match only at the start, so the message has to begin with the
        // path.
        EXPECT_EQ(error.rfind(c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(plugin->program(), 4);
    }
}

// Set aside under the local time it was found (here in UTC), the file stays byte for byte; set
// aside again within that second, it takes the next free name and replaces none set aside before.
TEST(StateFile, SetsADamagedFileAsideWithoutReplacingOneSetAsideBefore) {
    const Environment environment;
    // Set after environment has saved the old zone; the names expected below hold in UTC alone.
    Environment::set("TZ", "UTC0");
    const ScratchFolder folder;
    const std::string path = (folder.path() / "standalone.fxb").string();
    constexpr std::time_t kFound = 1706711459;  // 2024-01-31 14:30:59 UTC
    const struct {
        std::string bytes;
        std::time_t found;
        std::string name;
    } cases[] = {
        {"cut short by a crash", kFound, "standalone.fxb.damaged-20240131-143059"},
        {"damaged again in the same second", kFound, "standalone.fxb.damaged-20240131-143059-2"},
        {"and once more", kFound, "standalone.fxb.damaged-20240131-143059-3"},
        {"a second later", kFound + 1, "standalone.fxb.damaged-20240131-143100"},
    };
    std::vector<std::string> names;
    std::string aside, error;
    // The order matters, as each case meets the files the earlier ones left. The second finds the
    // plain name taken and gets -2, the third gets -3, and the fourth, at 14:31:00, has a free
    // name without a number.
    for (const auto& c : cases) {
        folder.write("standalone.fxb", c.bytes);
        ASSERT_TRUE(setStateAside(path, c.found, aside, error)) << error;
        EXPECT_EQ(aside, (folder.path() / c.name).string());
        names.push_back(c.name);
    }
    EXPECT_EQ(folder.names(), names);  // in the order of the cases, and nothing left at path
    // Read back after all four moves, so that a later one overwriting an earlier file would be
    // noticed.
    for (const auto& c : cases)
        EXPECT_EQ(ScratchFolder::read(folder.path() / c.name),
                  std::vector<unsigned char>(c.bytes.begin(), c.bytes.end()))
            << c.name;

    // No file there: nothing to set aside, and nothing made.
    EXPECT_FALSE(setStateAside(path, kFound, aside, error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_EQ(folder.names(), names);
}

class StateOnAFullDisk : public testing::TestWithParam<DiskFault> {};

// A first save succeeds while there is room; the second, with the space cut down, must fail with
// the reason for the fault and leave the first file as it was. Runs once for each fault listed at
// the end.
TEST_P(StateOnAFullDisk, SaysSoAndKeepsTheOldFile) {
    std::string problem;
    const std::unique_ptr<SmallDisk> disk = SmallDisk::make(GetParam(), 64 * 1024, problem);
    // A fault that cannot be set up on this machine skips the test instead of failing it.
    if (!disk) GTEST_SKIP() << faultName(GetParam()) << " cannot be set up here: " << problem;
    const fs::path path = disk->path() / "standalone.fxb";
    std::unique_ptr<HostedPlugin> plugin = freshPlugin();
    ASSERT_TRUE(plugin);
    std::string error;
    ASSERT_TRUE(saveState(*plugin, path.string(), error)) << error;
    const std::vector<unsigned char> before = ScratchFolder::read(path);
    // Room is taken away after the first save, which needs more than these 4096 bytes.
    ASSERT_TRUE(disk->leaveRoom(4096, problem)) << problem;  // the bank is several times that

    // Makes the second state differ from the first, so that a file replaced after all would not
    // match before.
    plugin->setProgram(9);
    bool saved = true;
    {
        // Lives until the closing brace, so the result is kept in saved and checked once this
        // object is gone.
        const SmallDisk::Imposed limit(*disk);
        saved = saveState(*plugin, path.string(), error);
    }
    EXPECT_FALSE(saved);
    EXPECT_NE(error.find("cannot write " + path.string() + ": " + faultReason(GetParam())),
              std::string::npos)
        << error;
    EXPECT_EQ(ScratchFolder::read(path), before);
    // The old file must be the one name on the disk, so a partly written file left beside it fails
    // the test too.
    EXPECT_EQ(disk->names(), std::vector<std::string>{"standalone.fxb"});
}

INSTANTIATE_TEST_SUITE_P(Faults, StateOnAFullDisk,
                         testing::Values(DiskFault::FullFileSystem, DiskFault::FileSizeLimit),
                         [](const testing::TestParamInfo<DiskFault>& row) {
                             // Puts the fault's name in the test's name in place of an index;
                             // GoogleTest takes only letters, digits and underscores there.
                             return std::string(faultName(row.param));
                         });

}  // namespace
