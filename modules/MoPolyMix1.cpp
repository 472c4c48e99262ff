// The voice summer: s = 0.5 ((p0 + p1) + (p2 + p3)) with the pair sums p_k = v_k + v_(k+4).
#include "modules/MoPolyMix1.h"

#include "modules/ModuleOwner.h"
#include "modules/ModuleRack.h"
#include "modules/Quad.h"

MoPolyMix1::MoPolyMix1(ModuleOwner* synth) {
    in.bind(nullptr);
    owner = synth;
    owner->rack().addModule(this);
}

void MoPolyMix1::process(std::int32_t frames, bool) {
    const VoiceBuffer& source = in.buffer();
    const Quad half(0.5f);
    int f = 0;
    // Four frames at a time: their pair sums turned so that each Quad holds one pair of all
    // four frames, then the same two additions and the product lane by lane.
    for (; f + 4 <= frames; f += 4) {
        const auto pairsOf = [&](int k) {
            const float* frame = source.frame(f + k);
            return (Quad::load(frame) + Quad::load(frame + 4)).v;
        };
        __m128 p0 = pairsOf(0), p1 = pairsOf(1), p2 = pairsOf(2), p3 = pairsOf(3);
        _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
        const Quad total = ((Quad(p0) + Quad(p1)) + (Quad(p2) + Quad(p3))) * half;
        _mm_store_ps(&out.left(f), _mm_unpacklo_ps(total.v, total.v));
        _mm_store_ps(&out.left(f + 2), _mm_unpackhi_ps(total.v, total.v));
    }
    for (; f < frames; ++f) {
        const float* frame = source.frame(f);
        // Lanes of the two halves added: [p0 p1 p2 p3].
        const Quad pairs = Quad::load(frame) + Quad::load(frame + 4);
        // Swapping neighbours gives [p1 p0 p3 p2]; the sum holds p0 + p1 in lane 0 and p2 + p3 in
        // lane 2, which the moved-down high half then adds in that order.
        const Quad neighbours = _mm_shuffle_ps(pairs.v, pairs.v, _MM_SHUFFLE(2, 3, 0, 1));
        const Quad halves = pairs + neighbours;
        const Quad total = Quad(_mm_add_ss(halves.v, _mm_movehl_ps(halves.v, halves.v))) * half;
        const float s = _mm_cvtss_f32(total.v);
        out.left(f) = s;
        out.right(f) = s;
    }
}
