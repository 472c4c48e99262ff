// Everything heard is recorded for the tests to read.
#include "tests/formats/vst3/HostServices.h"

#include "formats/vst3/Utf16Text.h"

using namespace vst3;

// Answers the plug-in's calls to its host with success, except for requests to create an object.
// Edits and restart flags go to the end of their lists, so a test can compare their order too.
tresult PLUGIN_API HostApplication::getName(String128 name) {
    copyUtf16("Marlune test host", name);
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj) {
    // Cleared, so the caller finds no stale pointer after the refusal.
    if (obj) *obj = nullptr;
    return kResultFalse;
}

tresult PLUGIN_API ComponentHandler::beginEdit(ParamID id) {
    // Edit's comparison includes the value, so tests must expect 0.0 here.
    edits.push_back({Edit::Begin, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::performEdit(ParamID id, ParamValue value) {
    edits.push_back({Edit::Perform, id, value});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::endEdit(ParamID id) {
    edits.push_back({Edit::End, id, 0.0});
    return kResultOk;
}

tresult PLUGIN_API ComponentHandler::restartComponent(int32 flags) {
    restarts.push_back(flags);
    return kResultOk;
}
