// What the Linux build's CTest tells the Windows test program on its command line.
#pragma once

#include <string>

class WineTestOptions {
public:
    // Takes --plugin=PATH, --vst3=BUNDLE, --clap=PATH, --fixtures=FOLDER, --renders=FOLDER,
    // --drawing=FILE and --expect-no-tests from what GoogleTest left of the arguments; false with
    // the reason on anything else.
    static bool parse(int argc, char** argv, std::string& error);

    static const std::string& plugin() { return get().pluginPath; }
    // The Marlune.vst3 folder and the Marlune.clap file of the 64-bit build.
    static const std::string& vst3() { return get().vst3Bundle; }
    static const std::string& clap() { return get().clapPath; }
    // The folder of the loader's fixture DLLs.
    static const std::string& fixtures() { return get().fixtureFolder; }
    static const std::string& renders() { return get().renderFolder; }
    static const std::string& drawing() { return get().drawingFile; }
    // For the check that CTest runs every suite: the filter must select nothing.
    static bool expectNoTests() { return get().noTestsExpected; }

private:
    static WineTestOptions& get();

    std::string pluginPath;
    std::string vst3Bundle;
    std::string clapPath;
    std::string fixtureFolder;
    std::string renderFolder;
    std::string drawingFile;
    bool noTestsExpected = false;
};
