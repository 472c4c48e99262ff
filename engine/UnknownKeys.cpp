// One message for all the unknown keys of a chunk.
#include "engine/UnknownKeys.h"

#include <cstdio>
#include <cstring>

#include "platform/os/MessageBox.h"

void UnknownKeys::add(std::string_view key) {
    // Later keys are only counted; the text of the first one stays.
    if (count++ > 0) return;
    const std::size_t length = key.size() < kMaxKeyLength ? key.size() : kMaxKeyLength;
    std::memcpy(first, key.data(), length);
    first[length] = 0;
}

void UnknownKeys::report() const {
    if (count == 0) return;
    if (count == 1) {
        showMessageBox(first, "NotFound");
        return;
    }
    // The sample ending carries the largest 64-bit count, so every count fits, null included.
    // Three keys give the first and "(and 2 more)".
    char text[kMaxKeyLength + sizeof(" (and 18446744073709551615 more)")];
    std::snprintf(text, sizeof(text), "%s (and %zu more)", first, count - 1);
    showMessageBox(text, "NotFound");
}
