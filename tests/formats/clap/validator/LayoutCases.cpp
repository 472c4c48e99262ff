// Audio-port layouts a host may choose among or switch on and off. Marlune has one fixed layout
// (stereo modulator in, stereo out) and offers none of the extensions these cases drive: each
// case checks the extension is not offered under any of its names, then does not apply.
#include <string>

#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

CaseOutcome notOffered(std::initializer_list<const char*> ids, const char* extension) {
    ClapRig rig;
    if (!rig.ready()) return CaseOutcome::failed("no instance");
    for (const char* id : ids)
        if (rig.instance()->get_extension(rig.instance(), id))
            return CaseOutcome::failed(std::string(id) + " is offered, and no case here drives it");
    return CaseOutcome::skipped(std::string("one fixed layout: no '") + extension + "' extension");
}

CaseOutcome portsConfig() {
    return notOffered({"clap.audio-ports-config", "clap.audio-ports-config-info/1",
                       "clap.audio-ports-config-info/draft-0"},
                      "audio-ports-config");
}

CaseOutcome portsActivation() {
    return notOffered({"clap.audio-ports-activation/2", "clap.audio-ports-activation/draft-2"},
                      "audio-ports-activation");
}

CaseOutcome configurablePorts() {
    return notOffered({"clap.configurable-audio-ports/1", "clap.configurable-audio-ports.draft1"},
                      "configurable-audio-ports");
}

const CaseTable cases{
    {"layout-audio-ports-config", "each layout the plug-in offers, selected and processed",
     portsConfig},
    {"layout-audio-ports-activation", "ports switched on and off between and during blocks",
     portsActivation},
    {"layout-configurable-audio-ports", "random layouts requested, applied and processed",
     configurablePorts},
};

}  // namespace
