// The modules keep their state private and expose only a few read-only views. Until they offer
// a way to list their state, this reaches the members by name through explicit instantiation,
// where access rules do not apply, so the scan sees each float member and nothing else (a byte
// scan of whole objects would read pointers and integers as denormal floats).
#include "tests/soak/StateScan.h"

#include <bit>
#include <cstring>

#include "engine/Marlune.h"

namespace {

// Counts the denormal and non-finite floats held in the synthesizer's modules after or between
// stretches of audio. Each private member gets an empty tag type; field turns a tag and an object
// into a reference to that member, and scanState walks the modules with these references. A
// Scanner classifies every float it is handed by its bit pattern and adds to the result it was
// built on. Parameter and program values pass through a second Scanner with its own result, so
// that they stay apart from the module figures.
template <class Tag, auto Member>
struct Expose {
    // Each explicit instantiation defines this friend as an ordinary function of the enclosing
    // namespace, and its return value is the member pointer given as template argument. A tag may
    // therefore serve one member only: a second instantiation with the same tag would define
    // member(Tag) twice.
    friend constexpr auto member(Tag) { return Member; }
};

// The friend declaration inside the tag lets argument-dependent lookup find member(Tag); the body
// comes from the instantiation on the last line. The final semicolon is left to the place of use.
#define SOAK_EXPOSE(Tag, pointer)                  \
    struct Tag {                                   \
        friend constexpr auto member(Tag);         \
    };                                             \
    template struct Expose<Tag, pointer>

// The first step of each path: these tags apply to a Marlune and yield the holders of its modules,
// which scanState dereferences before it applies the tags below.
SOAK_EXPOSE(Oscillators, &Marlune::oscillators);
SOAK_EXPOSE(Lfo1, &Marlune::lfo1);
SOAK_EXPOSE(Lfo2, &Marlune::lfo2);
SOAK_EXPOSE(Mixer, &Marlune::mixer);
SOAK_EXPOSE(Filter, &Marlune::filter);
SOAK_EXPOSE(Amplifier, &Marlune::amplifier);
SOAK_EXPOSE(Envelope, &Marlune::envelope);
SOAK_EXPOSE(VoiceSum, &Marlune::voiceSum);
SOAK_EXPOSE(Vocoder, &Marlune::vocoder);
SOAK_EXPOSE(Effects, &Marlune::effects);

// A tag works only on an object of the class named in its pointer. Renaming a member stops the
// build here, but a new float member goes unnoticed until it has both a tag in this list and a
// scan line in scanState.
SOAK_EXPOSE(OscState, &MoOsc::state);
SOAK_EXPOSE(OscDetune, &MoOsc::detuneOffset);
SOAK_EXPOSE(OscAmplitude, &MoOsc::amplitude);

SOAK_EXPOSE(LfoPhase, &MoLfo::cyclePhase);
SOAK_EXPOSE(LfoIncrement, &MoLfo::increment);
SOAK_EXPOSE(LfoK1, &MoLfo::k1);
SOAK_EXPOSE(LfoK2, &MoLfo::k2);
SOAK_EXPOSE(LfoK3, &MoLfo::k3);
SOAK_EXPOSE(LfoK4, &MoLfo::k4);
SOAK_EXPOSE(LfoHeld, &MoLfo::heldValue);
SOAK_EXPOSE(LfoSong, &MoLfo::lastSongPosition);

SOAK_EXPOSE(EnvAttackStep, &MoEgAR::attackStep);
SOAK_EXPOSE(EnvReleaseFactor, &MoEgAR::releaseFactor);

SOAK_EXPOSE(VcaCurrent, &MoVca::currentGain);
SOAK_EXPOSE(VcaTarget, &MoVca::targetGain);

SOAK_EXPOSE(VcfState, &MoVcf::state);
SOAK_EXPOSE(VcfDepth1, &MoVcf::lfo1Depth);
SOAK_EXPOSE(VcfDepth2, &MoVcf::lfo2Depth);

SOAK_EXPOSE(VocFrames, &MoVocoder::frameBlock);
SOAK_EXPOSE(VocRing, &MoVocoder::outRing);
SOAK_EXPOSE(VocModEnv, &MoVocoder::modEnvelope);
SOAK_EXPOSE(VocCarEnv, &MoVocoder::carEnvelope);
SOAK_EXPOSE(VocEq, &MoVocoder::eqCurve);
SOAK_EXPOSE(VocCarMag, &MoVocoder::carrierMagnitude);
SOAK_EXPOSE(VocBands, &MoVocoder::bandTargets);
SOAK_EXPOSE(VocX1, &MoVocoder::x1);
SOAK_EXPOSE(VocX2, &MoVocoder::x2);
SOAK_EXPOSE(VocY1, &MoVocoder::y1);
SOAK_EXPOSE(VocY2, &MoVocoder::y2);
SOAK_EXPOSE(VocB0, &MoVocoder::b0);
SOAK_EXPOSE(VocB1, &MoVocoder::b1);
SOAK_EXPOSE(VocB2, &MoVocoder::b2);
SOAK_EXPOSE(VocA1, &MoVocoder::a1);
SOAK_EXPOSE(VocA2, &MoVocoder::a2);
SOAK_EXPOSE(VocAnalysis, &MoVocoder::analysisWindow);
SOAK_EXPOSE(VocCarrierWindow, &MoVocoder::carrierWindow);

SOAK_EXPOSE(FxStorage, &MoEffect::storage);
SOAK_EXPOSE(FxChorus, &MoEffect::chorus);
SOAK_EXPOSE(FxReverb, &MoEffect::reverb);
// The gains and the spread belong to CombReverb and the lfo values to StereoChorus, so they are
// read from the objects that FxReverb and FxChorus give, not from MoEffect itself.
SOAK_EXPOSE(FxCombGain, &CombReverb::combGain);
SOAK_EXPOSE(FxLfoX, &StereoChorus::lfoX);
SOAK_EXPOSE(FxLfoV, &StereoChorus::lfoV);
SOAK_EXPOSE(FxLfoK, &StereoChorus::lfoK);
SOAK_EXPOSE(FxReverbGain, &CombReverb::reverbGain);
SOAK_EXPOSE(FxReverbSpread, &CombReverb::reverbSpread);

SOAK_EXPOSE(Programs, &SynthCore::programs);

#undef SOAK_EXPOSE

// Returns a reference into the object, not a copy, so the scan reads the live state and sizeof in
// Scanner::object sees the member's true type, arrays included.
template <class Tag, class Object>
auto& field(Object& object) {
    return object.*member(Tag{});
}

class Scanner {
public:
    // Only a reference is kept: the counts appear in the caller's result at once, and that result
    // must outlive the scanner.
    explicit Scanner(StateScanResult& into) : result(into) {}

    void floats(const std::string& where, const float* data, std::size_t count) {
        result.floatsRead += static_cast<std::int64_t>(count);
        for (std::size_t i = 0; i < count; ++i) {
            // The bits are tested rather than the value, since a processor set to treat denormals
            // as zero would make a float comparison miss them.
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(data[i]);
            const std::uint32_t exponent = bits & 0x7F800000u;
            // An exponent of all ones is an infinity or a NaN. It is counted here and then leaves
            // at the next test, so it never enters the list of first finds.
            if (exponent == 0x7F800000u) ++result.nonFinite;
            // A denormal has a zero exponent and a non-zero fraction: 0x00000001 counts, while
            // 0x00800000, the smallest normal number, and both zeros, 0x00000000 and 0x80000000,
            // do not.
            if (exponent != 0 || (bits & 0x007FFFFFu) == 0) continue;
            ++result.denormals;
            // The list stops at 20 entries while the count goes on. The index is flat within the
            // member: in a float[8][4], element [2][1] is reported as 9.
            if (result.first.size() < 20) result.first.push_back({where, i, data[i]});
        }
    }
    // Any object made of floats only: a float member, an array of them, a struct of arrays.
    template <class T>
    void object(const std::string& where, const T& value) {
        // This checks the size alone, and a pointer or a double would pass it too, so the caller
        // must see to it that T holds nothing but floats. A float[4] has 16 bytes and is read as 4
        // floats.
        static_assert(sizeof(T) % sizeof(float) == 0);
        floats(where, reinterpret_cast<const float*>(&value), sizeof(T) / sizeof(float));
    }

private:
    StateScanResult& result;
};

}  // namespace

// Module floats are read without atomics or a lock, so no other thread may be processing audio on
// this instance during the call.
StateScanResult scanState(Marlune& synth) {
    StateScanResult result;
    Scanner scan(result);

    auto& oscillators = field<Oscillators>(synth);
    for (int n = 0; n < Marlune::kOscillators; ++n) {
        MoOsc& osc = *oscillators[n];
        const std::string name = "MoOsc" + std::to_string(n + 1);
        scan.object(name + ".out", osc.out);
        scan.object(name + ".state", field<OscState>(osc));
        scan.object(name + ".detuneOffset", field<OscDetune>(osc));
        scan.object(name + ".amplitude", field<OscAmplitude>(osc));
    }
    MoLfo* lfos[] = {field<Lfo1>(synth).get(), field<Lfo2>(synth).get()};
    for (int n = 0; n < 2; ++n) {
        MoLfo& lfo = *lfos[n];
        const std::string name = "MoLfo" + std::to_string(n + 1);
        scan.object(name + ".out", lfo.out);
        scan.object(name + ".cyclePhase", field<LfoPhase>(lfo));
        scan.object(name + ".increment", field<LfoIncrement>(lfo));
        scan.object(name + ".k1", field<LfoK1>(lfo));
        scan.object(name + ".k2", field<LfoK2>(lfo));
        scan.object(name + ".k3", field<LfoK3>(lfo));
        scan.object(name + ".k4", field<LfoK4>(lfo));
        scan.object(name + ".heldValue", field<LfoHeld>(lfo));
        scan.object(name + ".lastSongPosition", field<LfoSong>(lfo));
    }

    scan.object("MoMix.out", field<Mixer>(synth)->out);

    MoEgAR& envelope = *field<Envelope>(synth);
    scan.object("MoEgAR.level", envelope.level);
    scan.object("MoEgAR.attackStep", field<EnvAttackStep>(envelope));
    scan.object("MoEgAR.releaseFactor", field<EnvReleaseFactor>(envelope));

    MoVca& amplifier = *field<Amplifier>(synth);
    scan.object("MoVca.out", amplifier.out);
    scan.object("MoVca.currentGain", field<VcaCurrent>(amplifier));
    scan.object("MoVca.targetGain", field<VcaTarget>(amplifier));

    MoVcf& filter = *field<Filter>(synth);
    scan.object("MoVcf.out", filter.out);
    scan.object("MoVcf.state", field<VcfState>(filter));
    scan.object("MoVcf.lfo1Depth", field<VcfDepth1>(filter));
    scan.object("MoVcf.lfo2Depth", field<VcfDepth2>(filter));

    scan.object("MoPolyMix1.out", field<VoiceSum>(synth)->out);

    MoVocoder& vocoder = *field<Vocoder>(synth);
    scan.object("MoVocoder.out", vocoder.out);
    // The length is given by hand instead of taken from sizeof, so it must change along with the
    // size of the frame block.
    scan.floats("MoVocoder.frames", field<VocFrames>(vocoder), 4 * MoVocoder::kFrameSize);
    scan.object("MoVocoder.outRing", field<VocRing>(vocoder));
    scan.object("MoVocoder.modEnvelope", field<VocModEnv>(vocoder));
    scan.object("MoVocoder.carEnvelope", field<VocCarEnv>(vocoder));
    scan.object("MoVocoder.eqCurve", field<VocEq>(vocoder));
    scan.object("MoVocoder.carrierMagnitude", field<VocCarMag>(vocoder));
    scan.object("MoVocoder.bandTargets", field<VocBands>(vocoder));
    scan.object("MoVocoder.x1", field<VocX1>(vocoder));
    scan.object("MoVocoder.x2", field<VocX2>(vocoder));
    scan.object("MoVocoder.y1", field<VocY1>(vocoder));
    scan.object("MoVocoder.y2", field<VocY2>(vocoder));
    scan.object("MoVocoder.b0", field<VocB0>(vocoder));
    scan.object("MoVocoder.b1", field<VocB1>(vocoder));
    scan.object("MoVocoder.b2", field<VocB2>(vocoder));
    scan.object("MoVocoder.a1", field<VocA1>(vocoder));
    scan.object("MoVocoder.a2", field<VocA2>(vocoder));
    scan.object("MoVocoder.analysisWindow", field<VocAnalysis>(vocoder));
    scan.object("MoVocoder.carrierWindow", field<VocCarrierWindow>(vocoder));

    MoEffect& effects = *field<Effects>(synth);
    StereoChorus& chorus = field<FxChorus>(effects);
    CombReverb& reverb = field<FxReverb>(effects);
    scan.object("MoEffect.out", effects.out);
    // The soak test expects more than 2000000 floats read in each scan, and its message names the
    // delay lines as what a smaller count has missed.
    scan.floats("MoEffect.lines", field<FxStorage>(effects), MoEffect::kStorageFloats);
    scan.object("MoEffect.combGain", field<FxCombGain>(reverb));
    scan.object("MoEffect.lfoX", field<FxLfoX>(chorus));
    scan.object("MoEffect.lfoV", field<FxLfoV>(chorus));
    scan.object("MoEffect.lfoK", field<FxLfoK>(chorus));
    scan.object("MoEffect.reverbGain", field<FxReverbGain>(reverb));
    scan.object("MoEffect.reverbSpread", field<FxReverbSpread>(reverb));

    // The allocator's and the rack's members are reached directly, without tags.
    VoiceAllocator& voices = synth.allocator();
    scan.object("VoiceAllocator.targetPitch", voices.targetPitch);
    scan.object("VoiceAllocator.glidedPitch", voices.glidedPitch);
    scan.object("VoiceAllocator.bend", voices.bend);
    scan.object("VoiceAllocator.heldVelocity", voices.heldVelocity);
    scan.object("VoiceAllocator.pitchOut", voices.pitchOut);
    scan.object("VoiceAllocator.gateOut", voices.gateOut);
    scan.object("ModuleRack.hostInput", synth.rack().hostInput);

    // The parameter records and the programs are no module state: counted on their own.
    StateScanResult parameters;
    Scanner parameterScan(parameters);
    for (int i = 0; i < kParamCount; ++i) {
        // The value is copied out of its atomic to give the scanner a plain float to point at.
        // Each load is whole, but the values together are no snapshot if another thread is
        // changing them.
        const float live = synth.paramInfo(i).value.load(std::memory_order_relaxed);
        parameterScan.floats("parameter", &live, 1);
    }
    auto& programs = field<Programs>(static_cast<SynthCore&>(synth));
    for (const auto& program : programs)
        for (int i = 0; i < program->valueCount; ++i) {
            const float stored = program->values[i].load(std::memory_order_relaxed);
            parameterScan.floats("program", &stored, 1);
        }
    // Only the denormal count is carried over. The soak test requires zero in result.denormals,
    // and parameter values do not enter that figure.
    result.parameterDenormals = parameters.denormals;
    return result;
}
