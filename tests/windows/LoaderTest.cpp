// Our host's Win32 loader: a reason for each failure, and no DLL left loaded.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/HostedPlugin.h"
#include "host/PluginLibrary.h"
#include "tests/windows/PluginCopy.h"
#include "tests/windows/WineTestOptions.h"

namespace {

namespace fs = std::filesystem;

// Drives the loader through files it must refuse, then through one it must accept. Each refused
// case says how its file comes about: not made at all, written into a scratch folder, or taken
// from the prebuilt fixtures. The error must name both the path and the reason, and Windows is
// then asked whether the module stayed loaded. The last test holds two handles on one copy to show
// that the DLL goes only with the second.
enum class Made { Nothing, File, Fixture };

struct LoadFailure {
    const char* name;
    Made made;
    const char* file;      // in the scratch folder, or the fixture DLL's name
    const char* contents;  // of a made file
    const char* reason;
};

// The two bytes "MZ" open every DLL, so a file that has them but nothing useful after them fails
// with a different reason from one without them.
const LoadFailure kLoadFailures[] = {
    {"MissingFile", Made::Nothing, "Missing.dll", nullptr, "no such file"},
    {"Folder", Made::Nothing, ".", nullptr, "not a regular file"},
    {"TextFile", Made::File, "notes.dll", "not a plug-in\r\n", "not a DLL"},
    {"EmptyFile", Made::File, "empty.dll", "", "not a DLL"},
    {"TruncatedImage", Made::File, "cut.dll", "MZ\x90", "cannot be loaded"},
    {"NoEntryPoint", Made::Fixture, "no_entry_fixture.dll", nullptr,
     "exports neither VSTPluginMain nor main"},
};

class WinLoader : public testing::TestWithParam<LoadFailure> {};

TEST_P(WinLoader, NamesThePathAndTheReason) {
    const LoadFailure& failure = GetParam();
    PluginCopy scratch(WineTestOptions::plugin());
    fs::path file = scratch.folder() / failure.file;
    if (failure.made == Made::File) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the loader sees it. Empty contents still create the file.
        std::ofstream(file, std::ios::binary) << failure.contents;
    } else if (failure.made == Made::Fixture) {
        file = fs::path(WineTestOptions::fixtures()) / failure.file;
        // Without this a missing fixture would look like a fault in the loader.
        ASSERT_TRUE(fs::exists(file)) << file.string();
    }
    std::string error;
    EXPECT_EQ(HostedPlugin::load(file.string(), error), nullptr);
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_NE(error.find(failure.reason), std::string::npos) << error;
    EXPECT_EQ(GetModuleHandleA(file.string().c_str()), nullptr) << "left loaded";
}

INSTANTIATE_TEST_SUITE_P(Cases, WinLoader, testing::ValuesIn(kLoadFailures),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WinLoaderMarlune, FindsVstPluginMainAndUnloadsWithTheLastInstance) {
    PluginCopy copy(WineTestOptions::plugin());
    std::string error;
    // This handle is taken first, so it outlives the plug-in's own: two holders, then one after
    // plugin.reset(), then none.
    auto library = PluginLibrary::open(copy.binary().string(), error);
    ASSERT_TRUE(library) << error;
    EXPECT_EQ(library->entryName(), "VSTPluginMain");
    EXPECT_NE(library->entryPoint(), nullptr);

    auto plugin = copy.load();
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->libraryPath(), copy.binary().string());
    const std::string path = copy.binary().string();
    EXPECT_NE(GetModuleHandleA(path.c_str()), nullptr);
    plugin.reset();
    EXPECT_NE(GetModuleHandleA(path.c_str()), nullptr) << "the other handle still holds it";
    library.reset();
    EXPECT_EQ(GetModuleHandleA(path.c_str()), nullptr);
}

}  // namespace
