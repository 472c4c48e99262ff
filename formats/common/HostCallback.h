// The one host callback every wrapper hands the engine: its audioMaster calls answered as a VST
// 2.4 host answers them. A format answers what it serves by overriding a hook; every other call,
// and every call made before the instance knows who hosts it (while the entry point builds it),
// is answered 0 as a host without that service answers, the version alone excepted.
#pragma once

#include "platform/vst/AEffect.h"

class HostCallback {
public:
    // What we answer audioMasterVersion: a VST 2.4 host.
    static constexpr VstIntPtr kVersion = 2400;

    // The callback the engine is made with; effect->user is the HostCallback answering, or null
    // where only the version is answered (an instance asked for its name and let go).
    static VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                            void* ptr, float opt);

    HostCallback(const HostCallback&) = delete;
    HostCallback& operator=(const HostCallback&) = delete;

protected:
    HostCallback() = default;
    virtual ~HostCallback() = default;

    // audioMasterGetTime: the time of the stretch being run, null for none.
    virtual const VstTimeInfo* timeNow() { return nullptr; }
    // audioMasterAutomate, audioMasterBeginEdit, audioMasterEndEdit: the engine set parameter
    // `index` (to `value`), or the user took hold of it or let it go.
    virtual VstIntPtr automated(VstInt32 /*index*/, float /*value*/) { return 0; }
    virtual VstIntPtr editBegun(VstInt32 /*index*/) { return 0; }
    virtual VstIntPtr editEnded(VstInt32 /*index*/) { return 0; }
    // audioMasterGetSampleRate, audioMasterGetBlockSize.
    virtual VstIntPtr rateNow() { return 0; }
    virtual VstIntPtr blockSizeNow() { return 0; }
};
