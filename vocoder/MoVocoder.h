// The vocoder module: the modulator's spectral envelope imposed on the carrier, frame by frame.
#pragma once

#include <cstdint>

#include "modules/Buffers.h"
#include "modules/Module.h"
#include "modules/SignalInput.h"

class ModuleOwner;

class MoVocoder final : public Module {
public:
    static constexpr int kFrameSize = 512;
    static constexpr int kHopSize = 256;  // a new frame every 256 samples: frames overlap by half
    static constexpr int kRingSize = 1024;
    static constexpr int kBins = 257;  // 0..256; bins 1..255 carry the envelopes

    // Takes the owner's sample rate once, registers with its rack, computes the derived settings.
    explicit MoVocoder(ModuleOwner* owner);
    ~MoVocoder();
    MoVocoder(const MoVocoder&) = delete;
    MoVocoder& operator=(const MoVocoder&) = delete;

    // The rate taken at construction stays: cutoff and equaliser bins keep it.
    void setSampleRate(std::int32_t rate) override;
    // Recomputes the high-pass, shift, mangle and equaliser settings from the inputs.
    void paramChanged(std::int32_t index, float value) override;
    // Frames 0..frames-1 of both inputs to frames 0..frames-1 of out; controlTick is not used.
    void process(std::int32_t frames, bool controlTick) override;

    // Read-only views of the derived settings and of the state the last frame left.
    const float* getModEnvelope() const { return modEnvelope; }
    const float* getCarEnvelope() const { return carEnvelope; }
    const float* getEqCurve() const { return eqCurve; }
    const float* getBandTargets() const { return bandTargets; }  // entries 1..255
    std::int32_t getShiftBins() const { return shiftBins; }
    std::int32_t getMangleSize() const { return mangleSize; }
    std::int32_t getSampleRate() const { return sampleRate; }

    StereoInput carrier;    // only the left sample is read
    StereoInput modulator;  // the mean of left and right
    ScalarInput follow;
    ScalarInput shift;
    ScalarInput mangle;
    ScalarInput eq1;
    ScalarInput eq2;
    ScalarInput eq3;
    ScalarInput eq4;
    ScalarInput eq5;
    ScalarInput eq6;
    ScalarInput carrierLevel;
    ScalarInput modulatorLevel;
    ScalarInput vocodedLevel;
    ScalarInput monitorCarrier;    // on when non-zero
    ScalarInput monitorModulator;  // on when non-zero
    ScalarInput hpf;
    ScalarInput intensity;

    StereoBuffer out;  // the same mono signal on both channels

private:
    void updateHighPass();
    void updateEqCurve();
    void updateLevels();
    // The frame step: both spectra, the envelopes, the gains, the inverse and the overlap-add.
    void processFrame();
    void computeBandTargets(float intensityValue);

    ModuleOwner* owner;
    float* frameBlock;  // the four frame buffers below, one 16-byte-aligned block
    float* carrierFrame;
    float* carrierNext;
    float* modulatorFrame;
    float* modulatorNext;
    alignas(16) float outRing[kRingSize] = {};
    alignas(16) float modEnvelope[kBins] = {};
    alignas(16) float carEnvelope[kBins] = {};
    alignas(16) float eqCurve[kFrameSize];
    alignas(16) float carrierMagnitude[kBins] = {};
    alignas(16) float bandTargets[kBins] = {};
    std::int32_t framePos = 0;
    std::int32_t readPos = 0;
    std::int32_t writePos = kFrameSize;  // 512 ahead of readPos: the vocoded signal's lag
    std::int32_t shiftBins = 0;
    std::int32_t mangleSize = 0;
    // The inputs' envelope follow and the output's mix levels, as updateLevels last took them.
    float followFactor = 0.0f;
    float levelVocoded = 0.0f;
    float levelModulator = 0.0f;
    float levelCarrier = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
    float b0 = 0.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    alignas(16) float analysisWindow[kFrameSize];
    alignas(16) float carrierWindow[kFrameSize];
};
