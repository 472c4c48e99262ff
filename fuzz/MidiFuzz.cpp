// Hostile MIDI: any event list, any bytes, any offsets; the engine renders finite audio.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/Marlune.h"
#include "host/VstEventList.h"

namespace {
VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? kVstVersion : 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Marlune* synth = [] {
        auto* s = new Marlune(host);
        s->resume();
        return s;
    }();
    // Six bytes an event: offset (two bytes, any sign), type switch, three MIDI bytes.
    std::vector<VstMidiEvent> events;
    for (std::size_t i = 0; i + 6 <= size && events.size() < 700; i += 6) {
        VstMidiEvent e{};
        e.type = (data[i + 2] & 0x80) ? kVstSysExType : kVstMidiType;
        e.byteSize = sizeof(VstMidiEvent);
        e.deltaFrames = static_cast<std::int16_t>(data[i] | data[i + 1] << 8);
        std::memcpy(e.midiData, data + i + 3, 3);
        events.push_back(e);
    }
    VstEventList list(std::move(events));
    synth->processEvents(list.list());

    float in[2][300] = {}, out[2][300];
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    const int frames = size ? 1 + data[size - 1] : 64;
    synth->processReplacing(inputs, outputs, frames);
    for (int c = 0; c < 2; ++c)
        for (int f = 0; f < frames; ++f)
            if (!std::isfinite(out[c][f])) std::abort();
    return 0;
}
