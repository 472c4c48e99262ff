/*
 * Puts a Marlune instance under random chunk saves, loads and program changes from a second thread
 * and tallies each answer that breaks what a host expects. The thread waits on stepSignal, then
 * operate() draws one kind of operation. Saves fill slots of two pools, and loads copy a slot into
 * scratch, sometimes spoil it, and hand it back to the synth. stepLock guards the control flags
 * and is held through the thread's operations. Locks are taken in the order stepLock, hostLock,
 * tallyLock.
 */
#include "tests/soak/ChunkTraffic.h"

#include <bit>
#include <chrono>
#include <cstring>

#include "engine/Marlune.h"

namespace {

constexpr int kBankSize = Marlune::kBankChunkSize;
constexpr int kProgramSize = Marlune::kProgramChunkSize;
// Sizes of the two older forms, 301 and 901 four-byte floats. scratch must be able to hold the
// larger one.
constexpr int kOldProgramSize = 1204;
constexpr int kOldBankSize = 3604;

// Values a damaged or hand-edited chunk may hold.
constexpr std::uint32_t kOddBits[] = {
    0x7FC00000u, 0xFFFFFFFFu, 0x7F800001u, 0x7F800000u, 0xFF800000u, 0x00000001u, 0x80000001u,
    0x007FFFFFu, 0x3F800000u, 0x41200000u, 0xC1200000u, 0x7F7FFFFFu, 0xBF800000u, 0x00000000u,
};

bool isHex(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

// The thread starts in the body, after every member has been initialised, because it uses the
// locks, flags and buffers at once.
ChunkTraffic::ChunkTraffic(Marlune& instance, std::mutex& lock, std::uint64_t seed, Mode mode)
    : synth(instance),
      hostLock(lock),
      random(seed),
      runMode(mode),
      banks(std::make_unique<unsigned char[]>(kPool * kBankSize)),
      programs(std::make_unique<unsigned char[]>(kPool * kProgramSize)),
      scratch(std::make_unique<unsigned char[]>(kBankSize)) {
    worker = std::thread([this] { threadMain(); });
}

ChunkTraffic::~ChunkTraffic() { stop(); }

// May be called more than once, as the destructor calls it too: join runs only while the thread is
// joinable. In Free mode the caller must not hold hostLock, since the thread may be waiting for it
// with stepLock taken.
void ChunkTraffic::stop() {
    {
        // Setting the flag under the lock keeps the wake-up from falling between the thread's test
        // of its condition and its sleep.
        std::lock_guard<std::mutex> guard(stepLock);
        stopping = true;
    }
    stepSignal.notify_all();
    if (worker.joinable()) worker.join();
}

void ChunkTraffic::threadMain() {
    if (runMode == Mode::Free) {
        // The pauses have a generator of their own because they are drawn outside the locks, when
        // operateHere() may be using random on another thread.
        SoakRandom pause(random.next());
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(stepLock);
                stepSignal.wait(guard, [this] { return !held || stopping; });
                if (stopping) return;
                std::lock_guard<std::mutex> host(hostLock);
                operate();
            }
            // Sleeps with both locks released, so that the audio loop and holdOff() get their
            // turn.
            std::this_thread::sleep_for(std::chrono::microseconds(pause.between(20, 600)));
        }
    }
    // hostLock is not taken in this mode; the thread works while the caller of step() waits.
    // stepLock is held except inside wait.
    std::unique_lock<std::mutex> guard(stepLock);
    for (;;) {
        stepSignal.wait(guard, [this] { return stepWanted || stopping; });
        if (stopping) return;
        stepWanted = false;
        operate();
        stepDone = true;
        stepSignal.notify_all();
    }
}

void ChunkTraffic::step() {
    if (runMode != Mode::Lockstep) return;
    std::unique_lock<std::mutex> guard(stepLock);
    // Cleared before the request goes out, or the answer to the previous step would end this wait
    // at once. A stop also ends the wait, perhaps with no operation done.
    stepDone = false;
    stepWanted = true;
    stepSignal.notify_all();
    stepSignal.wait(guard, [this] { return stepDone || stopping; });
}

void ChunkTraffic::holdOff() {
    // Getting the lock proves that no operation of the free thread is running, and the flag stops
    // the next one. The caller must not hold hostLock, or the two threads could wait for each
    // other.
    std::lock_guard<std::mutex> guard(stepLock);  // taken by the thread around each operation
    held = true;
}

void ChunkTraffic::carryOn() {
    {
        std::lock_guard<std::mutex> guard(stepLock);
        held = false;
    }
    stepSignal.notify_all();
}

void ChunkTraffic::operateHere() { operate(); }

ChunkCounts ChunkTraffic::counts() const {
    // operate() holds this lock throughout, so the copy never shows a half-counted operation, but
    // it may have to wait for one to end.
    std::lock_guard<std::mutex> guard(tallyLock);
    return tally;
}

void ChunkTraffic::operate() {
    std::lock_guard<std::mutex> guard(tallyLock);
    // One draw against rising limits, so a branch's share is the gap to the limit before it: 0.22
    // for bank saves, 0.18 for program saves, 0.02 for program changes at the end. A draw of 0.86
    // is a program round trip.
    const double pick = random.uniform();
    if (pick < 0.22)
        saveInto(false);
    else if (pick < 0.40)
        saveInto(true);
    else if (pick < 0.60)
        load(false);
    else if (pick < 0.78)
        load(true);
    else if (pick < 0.83)
        roundTrip(false);
    else if (pick < 0.88)
        roundTrip(true);
    else if (pick < 0.92)
        loadFloatForm(true);
    else if (pick < 0.95)
        loadFloatForm(false);
    else if (pick < 0.98)
        loadNonsense();
    else {
        synth.setProgram(random.between(0, Marlune::kNumPrograms - 1));
        ++tally.programSets;
    }
}

void ChunkTraffic::saveInto(bool preset) {
    void* data = nullptr;
    const VstInt32 size = synth.getChunk(&data, preset);
    const int expected = preset ? kProgramSize : kBankSize;
    // On a wrong size or missing data the slot keeps its old content, so the pools hold only whole
    // chunks.
    if (size != expected || !data) {
        ++tally.wrongSizes;
        return;
    }
    const int slot = random.between(0, kPool - 1);
    if (preset) {
        std::memcpy(programs.get() + slot * kProgramSize, data, kProgramSize);
        programFilled[slot] = true;
        ++tally.programSaves;
    } else {
        std::memcpy(banks.get() + slot * kBankSize, data, kBankSize);
        bankFilled[slot] = true;
        ++tally.bankSaves;
    }
}

// Rewrites some hexadecimal values after '=' to odd bit patterns; the names stay, so every
// entry still finds its parameter.
void ChunkTraffic::damage(unsigned char* bytes, int size) {
    const int edits = random.between(1, 24);
    for (int e = 0; e < edits; ++e) {
        // Starts past the first word, so the chunk's ID stays whole. The scan stops at size - 10
        // at the latest, which keeps the eight digits after '=' inside the buffer. An edit that
        // finds no value is dropped.
        int at = random.between(4, size - 10);
        while (at < size - 9 && !(bytes[at] == '=' && isHex(bytes[at + 1]))) ++at;
        if (at >= size - 9) continue;
        const std::uint32_t bits =
            random.chance(0.7) ? kOddBits[random.between(0, sizeof kOddBits / 4 - 1)] : random.bits32();
        static const char kDigits[] = "0123456789abcdef";
        int digits = 0;
        while (digits < 8 && isHex(bytes[at + 1 + digits])) ++digits;
        if (digits != 8) continue;
        // Writes the highest four bits first: 0x3F800000 becomes "3f800000".
        for (int d = 0; d < 8; ++d)
            bytes[at + 1 + d] = static_cast<unsigned char>(kDigits[(bits >> (28 - 4 * d)) & 0xF]);
    }
}

void ChunkTraffic::load(bool preset) {
    const bool* filled = preset ? programFilled : bankFilled;
    const int size = preset ? kProgramSize : kBankSize;
    unsigned char* pool = preset ? programs.get() : banks.get();
    const int slot = random.between(0, kPool - 1);
    // An empty slot turns the load into a save, so early in a run the pools fill up and the tally
    // shows more saves than the shares in operate() suggest.
    if (!filled[slot]) {
        saveInto(preset);
        return;
    }
    // Damage is done to a copy, so the pool keeps the bytes as they were saved.
    std::memcpy(scratch.get(), pool + slot * size, static_cast<std::size_t>(size));
    int byteSize = size;
    if (random.chance(0.25)) {
        damage(scratch.get(), size);
        ++tally.damagedLoads;
    }
    if (random.chance(0.1)) {
        // At least the four bytes of the ID remain. Even a cut or damaged chunk must be accepted
        // with 1.
        byteSize = random.between(4, size - 1);
        ++tally.cutLoads;
    }
    if (synth.setChunk(scratch.get(), byteSize, preset) != 1) ++tally.wrongAnswers;
    ++(preset ? tally.programLoads : tally.bankLoads);
}

// Save, load what was saved, save again: a host's undo or project reload relies on the bytes
// coming back. Only in lockstep, where nothing else moves the parameters in between.
void ChunkTraffic::roundTrip(bool preset) {
    ++tally.roundTrips;
    void* data = nullptr;
    const VstInt32 size = synth.getChunk(&data, preset);
    if (!data || size != (preset ? kProgramSize : kBankSize)) {
        ++tally.wrongSizes;
        return;
    }
    // Keeps the first save apart from the synth's memory: if the second getChunk hands out the
    // same buffer, a comparison through data would compare it with itself.
    std::memcpy(scratch.get(), data, static_cast<std::size_t>(size));
    if (synth.setChunk(scratch.get(), size, preset) != 1) ++tally.wrongAnswers;
    void* again = nullptr;
    const VstInt32 againSize = synth.getChunk(&again, preset);
    if (runMode == Mode::Lockstep &&
        (againSize != size || std::memcmp(again, scratch.get(), static_cast<std::size_t>(size)) != 0))
        ++tally.roundTripMismatches;
}

void ChunkTraffic::loadFloatForm(bool preset) {
    const int size = preset ? kOldProgramSize : kOldBankSize;
    unsigned char* bytes = scratch.get();
    for (int i = 0; i < size; i += 4) {
        float value = static_cast<float>(random.uniform());
        if (random.chance(0.05))
            value = std::bit_cast<float>(kOddBits[random.between(0, sizeof kOddBits / 4 - 1)]);
        std::memcpy(bytes + i, &value, 4);
    }
    // Any first word but our ID: the older forms are known by their size.
    const std::uint32_t notOurId = 0x01020304u;
    // Written after the loop, so no random float can leave our ID in the first word.
    std::memcpy(bytes, &notOurId, 4);
    if (synth.setChunk(bytes, size, preset) != 1) ++tally.wrongAnswers;
    ++tally.floatLoads;
}

void ChunkTraffic::loadNonsense() {
    // Neither our ID nor an older form's size: refused, nothing changes.
    int size = random.between(0, 3000);
    // A length that would pass for an older form is moved on by one, 1204 to 1205, because such
    // data would be accepted.
    if (size == kOldProgramSize || size == kOldBankSize) ++size;
    unsigned char* bytes = scratch.get();
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(random.bits32());
    if (size >= 4) {
        std::uint32_t first;
        std::memcpy(&first, bytes, 4);
        // Flipping one bit is enough to make an accidental match with our ID fail.
        if (first == static_cast<std::uint32_t>(Marlune::kUniqueId)) bytes[0] ^= 1;
    }
    if (synth.setChunk(size == 0 ? nullptr : bytes, size, random.chance(0.5)) != 0)
        ++tally.wrongAnswers;
    ++tally.rejectedLoads;
}
