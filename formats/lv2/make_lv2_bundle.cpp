// Writes the bundle's descriptions from a live engine instance, at build time:
//   make_lv2_bundle FOLDER PLUGIN_BINARY EDITOR_BINARY
#include <iostream>

#include "engine/Marlune.h"
#include "formats/lv2/BundleWriter.h"
#include "formats/common/EngineInstance.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: make_lv2_bundle FOLDER PLUGIN_BINARY EDITOR_BINARY\n";
        return 2;
    }
    // The instrument as the entry point makes it; the entry point itself is the modules'.
    const EngineInstance engine((new Marlune(HostCallback::answer))->getAeffect(), nullptr);
    std::string error;
    if (!writeBundle(argv[1], {argv[2], argv[3]}, describeInstrument(engine), error)) {
        std::cerr << "make_lv2_bundle: " << error << '\n';
        return 1;
    }
    return 0;
}
