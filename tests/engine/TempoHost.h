// A test host that answers time information at a tempo of the test's choosing, or none.
#pragma once

#include "platform/vst/AEffect.h"
#include "rigs/RecordingHost.h"

struct TempoHost {
    static inline double tempo = 0.0;  // beats per minute; 0 answers no time information
    static inline VstTimeInfo timeInfo{};

    static VstIntPtr callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                              void* ptr, float opt) {
        if (opcode != audioMasterGetTime)
            return RecordingHost::callback(effect, opcode, index, value, ptr, opt);
        if (tempo == 0.0) return 0;
        timeInfo = {};
        timeInfo.tempo = tempo;
        timeInfo.flags = kVstTempoValid | kVstPpqPosValid;
        return reinterpret_cast<VstIntPtr>(&timeInfo);
    }
};
