// Audio processing: the host's set-up, the blocks it hands over with their audio, parameter
// changes, events and transport, and what the processor tells it of its lag.
#pragma once

#include <cstddef>

#include "formats/vst3/interfaces/Component.h"

namespace vst3 {

// Declares the records and abstract interfaces through which a host drives audio processing. A
// ProcessSetup given to setupProcessing fixes mode, sample format, largest block and sample rate;
// after that, every process call takes a ProcessData whose pointers lead to bus buffers, parameter
// changes, events and transport. IProcessContextRequirements works the other way round: the
// processor answers with a bit mask of the transport fields it wants. Records and method tables
// are shared across a binary boundary, so the order of fields and of virtual methods is part of
// the contract, and the assertions at the end pin the layouts.
class IEventList;
class IParameterChanges;

using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;
using SampleRate = double;
using TSamples = int64;
using TQuarterNotes = double;

namespace SpeakerArr {
constexpr SpeakerArrangement kEmpty = 0;
// One bit stands for one speaker, so the set bits give the channel count: 0x3 is binary 11, two
// channels, and kEmpty has none.
constexpr SpeakerArrangement kStereo = 0x3;  // left and right
}  // namespace SpeakerArr

enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

constexpr uint32 kNoTail = 0;
// The largest uint32 is reserved as a marker, so a finite tail in samples has to stay below it.
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // Test channels with a 64-bit one: shifting a plain int by 32 or more is undefined.
    uint64 silenceFlags;  // bit n: channel n is all zero
    // ProcessData::symbolicSampleSize tells which member is in use: kSample32 selects
    // channelBuffers32, kSample64 the other.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    // Bits 1 to 3 report what the transport is doing; bits 8 and up say which fields below hold a
    // value, and a field whose bit is clear must not be used. A state of 0x402 is 0x400 + 0x2:
    // playing, with a usable tempo but no usable time signature.
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        // Covers both cycleStartMusic and cycleEndMusic.
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };
    uint32 state;
    SampleRate sampleRate;
    TSamples projectTimeSamples;  // always valid, like sampleRate
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;  // where the last bar began
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;  // quarter notes a minute
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // At most maxSamplesPerBlock, and it may be 0 when the host calls only to deliver parameter
    // changes.
    int32 numSamples;
    int32 numInputs;  // audio busses, not channels
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

class IAudioProcessor : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);

    virtual tresult PLUGIN_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult PLUGIN_API getBusArrangement(BusDirection dir, int32 index,
                                                 SpeakerArrangement& arr) = 0;
    virtual tresult PLUGIN_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 PLUGIN_API getLatencySamples() = 0;
    virtual tresult PLUGIN_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult PLUGIN_API setProcessing(TBool state) = 0;
    virtual tresult PLUGIN_API process(ProcessData& data) = 0;
    virtual uint32 PLUGIN_API getTailSamples() = 0;
};

// Which fields of the process context the processor reads; hosts ask before activating.
class IProcessContextRequirements : public FUnknown {
public:
    using Base = FUnknown;
    static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
    // These bits are numbered apart from ProcessContext's validity bits, so the masks can't be
    // exchanged: tempo is bit 6 here but bit 10 there.
    enum Flags : uint32 {
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedTransportState = 1 << 10,
    };

    virtual uint32 PLUGIN_API getProcessContextRequirements() = 0;
};

static_assert(sizeof(ProcessSetup) == 24 && sizeof(AudioBusBuffers) == 24);
static_assert(sizeof(ProcessContext) == 112 && offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, chord) == 88 && offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);
// Five int32 take 20 bytes, padded to 24 for the first pointer; seven pointers of 8 bytes end at
// 80.
static_assert(sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, processContext) == 72);

}  // namespace vst3
