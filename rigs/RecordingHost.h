// A host callback for engine tests that links the engine directly: it answers the version query
// and records what the engine tells the host.
#pragma once

#include <vector>

#include "platform/vst/AEffect.h"

struct RecordingHost {
    struct Automation {
        VstInt32 index;
        float value;
    };
    // Automation and the edit brackets around it, in the order the host heard them.
    struct Call {
        VstInt32 opcode;
        VstInt32 index;
        float value;
        bool operator==(const Call&) const = default;
    };
    static inline std::vector<Automation> automations;
    static inline std::vector<Call> editCalls;
    static inline int wantMidiRequests = 0;

    static void reset() {
        automations.clear();
        editCalls.clear();
        wantMidiRequests = 0;
    }

    static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                              float opt) {
        switch (opcode) {
        case audioMasterVersion: return kVstVersion;
        case audioMasterAutomate:
            automations.push_back({index, opt});
            editCalls.push_back({opcode, index, opt});
            return 1;
        case audioMasterBeginEdit:
        case audioMasterEndEdit: editCalls.push_back({opcode, index, 0.0f}); return 1;
        case audioMasterWantMidi: ++wantMidiRequests; return 1;
        default: return 0;
        }
    }
};
