// The one audioMaster switch.
#include "formats/common/HostCallback.h"

// Turns the engine's audioMaster calls into calls of virtual hooks on the object held in
// effect->user, with the version settled before that object is looked for.
VstIntPtr HostCallback::answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                               float opt) {
    if (opcode == audioMasterVersion) return kVersion;
    // The effect itself may be null as well as its user field; either way each opcode but the
    // version gets 0.
    auto* self = effect ? static_cast<HostCallback*>(effect->user) : nullptr;
    if (!self) return 0;
    // Asked for at every stretch: answered before the rest.
    if (opcode == audioMasterGetTime) return reinterpret_cast<VstIntPtr>(self->timeNow());
    switch (opcode) {
    case audioMasterAutomate: return self->automated(index, opt);
    case audioMasterBeginEdit: return self->editBegun(index);
    case audioMasterEndEdit: return self->editEnded(index);
    case audioMasterGetSampleRate: return self->rateNow();
    case audioMasterGetBlockSize: return self->blockSizeNow();
    default: return 0;
    }
}
