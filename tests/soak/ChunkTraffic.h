// The second thread of the soak: program and bank chunks saved and loaded while the audio thread
// runs, as a host saves a project or loads a preset during playback.
//
// Free: the thread works on its own, a few hundred microseconds apart, so its calls land at
// any point of the audio thread's processing. Lockstep: it works only when the audio loop asks,
// and the loop waits for it, so a run is the same every time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/soak/SoakRandom.h"

class Marlune;

struct ChunkCounts {
    std::int64_t bankSaves = 0;
    std::int64_t programSaves = 0;
    std::int64_t bankLoads = 0;
    std::int64_t programLoads = 0;
    std::int64_t damagedLoads = 0;  // values rewritten to NaN, infinities, out of range
    std::int64_t cutLoads = 0;      // a size short of the whole chunk
    std::int64_t floatLoads = 0;    // the two older float forms
    std::int64_t rejectedLoads = 0;
    std::int64_t roundTrips = 0;
    std::int64_t programSets = 0;
    // Failures of what a host relies on.
    std::int64_t roundTripMismatches = 0;  // save, load, save gave other bytes (lockstep only)
    std::int64_t wrongSizes = 0;           // getChunk returned another size or no data
    std::int64_t wrongAnswers = 0;         // a chunk that is none was accepted
};

class ChunkTraffic {
public:
    enum class Mode { Free, Lockstep };

    // hostLock is the host's main-thread lock: held here around each operation, and by the
    // audio loop from suspend to resume.
    ChunkTraffic(Marlune& synth, std::mutex& hostLock, std::uint64_t seed, Mode mode);
    ~ChunkTraffic();
    ChunkTraffic(const ChunkTraffic&) = delete;
    ChunkTraffic& operator=(const ChunkTraffic&) = delete;

    // Lockstep: one operation on the second thread, returning when it is done. Free: nothing.
    void step();
    // Free: the thread holds off from the next operation until carryOn (an idle host saves
    // nothing); returns once no operation is under way.
    void holdOff();
    void carryOn();
    // One operation on the caller's thread, which holds hostLock (the host loading a project
    // while the plug-in is suspended).
    void operateHere();
    void stop();

    ChunkCounts counts() const;
    Mode mode() const { return runMode; }

private:
    static constexpr int kPool = 8;
    void threadMain();
    void operate();
    void saveInto(bool preset);
    void load(bool preset);
    void roundTrip(bool preset);
    void loadFloatForm(bool preset);
    void loadNonsense();
    void damage(unsigned char* bytes, int size);

    Marlune& synth;
    std::mutex& hostLock;
    SoakRandom random;
    Mode runMode;
    ChunkCounts tally;
    mutable std::mutex tallyLock;

    std::unique_ptr<unsigned char[]> banks;     // kPool whole bank chunks
    std::unique_ptr<unsigned char[]> programs;  // kPool program chunks
    bool bankFilled[kPool] = {};
    bool programFilled[kPool] = {};
    std::unique_ptr<unsigned char[]> scratch;

    std::mutex stepLock;
    std::condition_variable stepSignal;
    bool stepWanted = false;
    bool stepDone = false;
    bool stopping = false;
    bool held = false;
    std::thread worker;
};
