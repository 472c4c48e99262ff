// Our two classes' identifiers, each written once as four words: the same printed ID on every
// system, laid out in memory as each system expects.
#pragma once

#include "formats/vst3/interfaces/Types.h"

namespace vst3 {

constexpr Uid kProcessorUid = makeUid(0x03599901, 0x14A348A5, 0xB9D77C6A, 0x21AAFFF8);
constexpr Uid kControllerUid = makeUid(0xD8A24EC8, 0xE58C4C0E, 0x95982B2C, 0xA6172A11);

}  // namespace vst3
