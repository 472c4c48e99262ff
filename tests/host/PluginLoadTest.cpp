// Loading plug-in binaries: each way of failing gives its own reason, and the entry point
// is found under either name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "host/HostedPlugin.h"
#include "host/PluginLibrary.h"
#include "tests/support/ScratchFolder.h"
#include "tests/host/fixtures/ProbeProtocol.h"

namespace {

// RTLD_NOLOAD makes dlopen give a handle only when the object is already in the process, so asking
// never loads it. A handle obtained this way counts as one more reference, so it is closed at
// once; kept open, it would itself hold the binary in memory and spoil later checks.
bool stillLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

struct LoadFailure {
    const char* name;
    // A function rather than a path, because the scratch folder exists only while a test runs.
    std::filesystem::path (*makePath)(const ScratchFolder& scratch);
    // Part of the expected message; the test searches for it and does not compare the whole text.
    const char* reason;
};

// TruncatedElf holds just seven bytes, the ELF magic and three more, which is enough to get past
// the "not a shared object" answer and fail later. Its literal is split after \x7f because the E
// that follows is a hex digit and would be read into the escape.
const LoadFailure kLoadFailures[] = {
    {"MissingFile", [](const ScratchFolder& s) { return s.path() / "Missing.so"; },
     "no such file"},
    {"Folder", [](const ScratchFolder& s) { return s.path(); }, "not a regular file"},
    {"TextFile", [](const ScratchFolder& s) { return s.write("notes.so", "not a plug-in\n"); },
     "not a shared object"},
    {"EmptyFile", [](const ScratchFolder& s) { return s.write("empty.so", ""); },
     "not a shared object"},
    {"TruncatedElf",
     [](const ScratchFolder& s) { return s.write("cut.so", std::string("\x7f" "ELF\2\1\1", 7)); },
     "cannot be loaded"},
    {"NoEntrySymbols", [](const ScratchFolder&) { return std::filesystem::path(NO_ENTRY_FIXTURE); },
     "exports neither VSTPluginMain nor main"},
    {"NullInstance",
     [](const ScratchFolder&) { return std::filesystem::path(NULL_INSTANCE_FIXTURE); },
     "the plug-in created no instance"},
    {"WrongMagic", [](const ScratchFolder&) { return std::filesystem::path(BAD_MAGIC_FIXTURE); },
     "wrong magic"},
};

class HostLoadFailure : public ::testing::TestWithParam<LoadFailure> {};

TEST_P(HostLoadFailure, NamesThePathAndTheReasonAndLeavesNothingLoaded) {
    const ScratchFolder scratch;
    const std::string path = GetParam().makePath(scratch).string();
    std::string error;

    EXPECT_EQ(HostedPlugin::load(path, error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    // Matters for the rows refused after the binary was opened, such as a wrong magic: the failure
    // path must give its handle back.
    EXPECT_FALSE(stillLoaded(path));
}

INSTANTIATE_TEST_SUITE_P(Host, HostLoadFailure, ::testing::ValuesIn(kLoadFailures),
                         [](const auto& row) { return std::string(row.param.name); });

struct EntryCase {
    const char* name;
    const char* path;
    const char* entryName;
};

const EntryCase kEntryCases[] = {
    {"ProbeWithBothNames", PROBE_FIXTURE, "VSTPluginMain"},
    {"ProbeWithMainOnly", PROBE_MAIN_ONLY_FIXTURE, "main"},
    {"Marlune", MARLUNE_PLUGIN, "VSTPluginMain"},
};

class HostEntryPoint : public ::testing::TestWithParam<EntryCase> {};

TEST_P(HostEntryPoint, PrefersVstPluginMainAndFallsBackToMain) {
    std::string error;
    const auto library = PluginLibrary::open(GetParam().path, error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_EQ(library->entryName(), GetParam().entryName);
    EXPECT_EQ(library->path(), GetParam().path);
    EXPECT_NE(library->entryPoint(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Host, HostEntryPoint, ::testing::ValuesIn(kEntryCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(HostLoad, MainOnlyBinaryGivesAWorkingInstance) {
    std::string error;
    const auto plugin = HostedPlugin::load(PROBE_MAIN_ONLY_FIXTURE, error);
    ASSERT_NE(plugin, nullptr) << error;
    EXPECT_EQ(plugin->effectName(), "Probe");
}

TEST(HostLoad, DestructionClosesTheInstanceThenUnloadsTheBinary) {
    std::string error;
    auto plugin = HostedPlugin::load(PROBE_FIXTURE, error);
    ASSERT_NE(plugin, nullptr) << error;
    // Without this check the last expectation would also hold if the binary had never been loaded
    // under this path.
    ASSERT_TRUE(stillLoaded(PROBE_FIXTURE));
    int closed = 0;
    // The plug-in keeps the address of closed and writes to it while closing, so the reset has to
    // come before closed goes out of scope.
    plugin->dispatch(kProbeWatchClose, 0, 0, &closed);

    plugin.reset();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(stillLoaded(PROBE_FIXTURE));
}

}  // namespace
