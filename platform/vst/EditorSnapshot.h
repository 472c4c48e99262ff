// A vendor-specific call of ours: the host asks for the open editor's pixels as they are shown,
// for pictures of the window without a window system. Hosts that do not know it never send it.
#pragma once

#include <cstdint>

#include "platform/vst/AEffect.h"

// effVendorSpecific with this index and a pointer to an EditorSnapshot; answers 1 when the
// pixels were copied, 0 when the editor is not open or the sizes differ.
constexpr VstInt32 kEditorSnapshotCode = fourCharCode('M', 'l', 'S', 'n');

struct EditorSnapshot {
    VstInt32 width;  // the editor's size, as effEditGetRect gave it
    VstInt32 height;
    std::uint32_t* pixels;  // width x height of 0xAARRGGBB, top row first; filled by the call
};
