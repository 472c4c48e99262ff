// The validator's state tests: a stream that holds no state is refused, and a saved state brings
// back the same values in a fresh instance, through whole or buffered streams, and saves again
// to the same bytes. Beyond the validator: a refused load leaves every value as it was, random
// bytes behind a header of ours leave the values in their ranges and the output clean, and an
// instance restored from a state plays sample for sample what the saved one plays.
#include <cmath>
#include <cstring>
#include <string>

#include "tests/formats/clap/validator/CheckedBuffers.h"
#include "tests/formats/clap/validator/FuzzEvents.h"
#include "tests/formats/clap/validator/ParameterValues.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

// The frame count each activation is given and the length of every block run here.
constexpr std::uint32_t kBlock = 512;
// A piece size of 1 MiB: a state up to that length can cross the stream in one call.
constexpr std::size_t kWhole = std::size_t{1} << 20;
// A length in bytes, not a piece size: the random streams this long go in by pieces of 1 << 16, so
// 16 full pieces make one stream.
constexpr std::size_t kRandomStateSize = 1 << 20;
// 40 blocks of 512 frames, so 20480 frames a channel.
constexpr int kRenderBlocks = 40;

// The two ways values reach an instance: a flush without activation, or events handed to a
// processed block.
enum class SetBy { Flush, Process };

// Draws a value for the parameters in infos and sends them by the chosen way. Returns an empty
// string on success, else the fault; the Flush way returns nothing but an empty string. The values
// are drawn before the ways part, so equal generators give equal values on both, although Process
// then goes on to draw noise.
std::string setValues(ClapRig& rig, const std::vector<clap_param_info_t>& infos, SetBy by,
                      Cookies cookies, SoakRandom& random) {
    InputEvents events;
    for (const auto& event : drawAllValues(infos, random, 0, ValueDraw::Within, cookies))
        events.add(event);
    if (by == SetBy::Flush) {
        rig.flush(events);
        return {};
    }
    if (auto refused = activated(rig, ClapRig::kRate, kBlock)) return *refused;
    CheckedBuffers blocks(rig, kBlock);
    // The fault is held rather than returned at once, so the instance is deactivated whether the
    // block passed or not.
    const std::string fault = blocks.runOnNoise(kBlock, events, random).value_or("");
    rig.deactivate();
    return fault;
}

// Noise and notes the same for every instance given the same draws.
std::vector<float> render(ClapRig& rig, SoakRandom random, std::string& fault) {
    // The generator came in by value: the caller's own stays where it was, and a second render
    // from it meets the same notes and noise.
    std::vector<float> out;
    if (auto refused = activated(rig, ClapRig::kRate, kBlock)) {
        fault = *refused;
        return out;
    }
    CheckedBuffers blocks(rig, kBlock);
    RandomNotes notes(-1, 128);
    InputEvents events;
    // The fault must come in empty, or no block is played. The first faulty block ends the loop,
    // with its samples still appended.
    for (int b = 0; b < kRenderBlocks && fault.empty(); ++b) {
        BlockEvents block;
        notes.draw(block, random, kBlock);
        block.into(events);
        fault = blocks.runOnNoise(kBlock, events, random).value_or("");
        const std::vector<float> both = blocks.played(kBlock);
        out.insert(out.end(), both.begin(), both.end());
    }
    rig.deactivate();
    return out;
}

// Takes the values before the load, then asks three things in turn: the load is refused, the
// values are equal to those taken, and the host was not told to read them again.
CaseOutcome stateInvalidEmpty() {
    ClapRig rig;
    if (!rig.ready()) return CaseOutcome::failed("no instance");
    const std::vector<clap_param_info_t> infos = parameterInfos(rig);
    const std::vector<double> before = parameterValues(rig, infos);
    if (rig.loadState({})) return CaseOutcome::failed("an empty stream loaded");
    if (const std::string moved = valueDifferences(infos, parameterValues(rig, infos), before);
        !moved.empty())
        return CaseOutcome::failed("the refused load changed values: " + moved);
    if (rig.host().valueRescans() != 0)
        return CaseOutcome::failed("the refused load asked the host to read the values again");
    return CaseOutcome::passed();
}

// Spends one draw on each byte, so a megabyte moves the caller's generator on by 1048576 draws and
// the next stream differs.
std::vector<std::uint8_t> randomBytes(SoakRandom& random, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    // The shift keeps the top eight bits of a 64-bit draw.
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random.next() >> 56);
    return bytes;
}

// Writes the word lowest byte first, whatever the machine's own order: 0x0A0B0C0D becomes 0D 0C 0B
// 0A. The caller must have four bytes from at onwards, as nothing here checks the size.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t word) {
    for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}

// Names the first value outside its range, or returns an empty string when there is none. Both
// vectors must run in the same order, with a value for each info.
std::string outsideRanges(const std::vector<clap_param_info_t>& infos,
                          const std::vector<double>& values) {
    // The test is negated so that a NaN, which fails both comparisons, counts as outside; the
    // bounds themselves count as inside.
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (!(values[i] >= infos[i].min_value && values[i] <= infos[i].max_value))
            return "'" + std::string(infos[i].name) + "' is " + std::to_string(values[i]);
    return {};
}

// Three megabyte streams of random bytes are refused, the values as they were; then a bank's
// worth of random bytes behind a header of ours, which the engine may take or refuse, leaves
// every value in its range and the output clean.
CaseOutcome stateInvalidRandom() {
    return forEachSeed([](SoakRandom& random) {
        ClapRig rig;
        if (!rig.ready()) return CaseOutcome::failed("no instance");
        const std::vector<clap_param_info_t> infos = parameterInfos(rig);
        const std::vector<double> before = parameterValues(rig, infos);
        for (int i = 0; i < 3; ++i)
            if (rig.loadState(randomBytes(random, kRandomStateSize), 1 << 16))
                return CaseOutcome::failed("a megabyte of random bytes loaded");
        // One comparison after all three loads is enough, since the values were taken before the
        // first.
        if (const std::string moved = valueDifferences(infos, parameterValues(rig, infos), before);
            !moved.empty())
            return CaseOutcome::failed("refused loads changed values: " + moved);

        // A real save supplies both the header and the length for the streams below.
        const std::vector<std::uint8_t> good = rig.saveState();
        // The loop copies 16 bytes out of this save, so a shorter one must stop here.
        if (good.size() < 16) return CaseOutcome::failed("no state saved");
        // The eight loads share one instance, so each starts from whatever the one before it left.
        for (int i = 0; i < 8; ++i) {
            std::vector<std::uint8_t> bytes = randomBytes(random, good.size());
            std::memcpy(bytes.data(), good.data(), 16);
            // Bytes 8 to 11 take a small drawn number in place of the saved word or a random one;
            // bytes 0 to 7 and 12 to 15 stay as saved.
            putWord(bytes, 8, static_cast<std::uint32_t>(random.between(0, 15)));
            // The answer is dropped on purpose, as either is allowed; the ranges are checked after
            // both.
            rig.loadState(bytes);
            if (const std::string outside = outsideRanges(infos, parameterValues(rig, infos));
                !outside.empty())
                return CaseOutcome::failed("after random bytes behind our header, " + outside);
        }
        std::string fault;
        // Played only for the checks made on each block; the samples are thrown away.
        render(rig, random, fault);
        return fault.empty()
                   ? CaseOutcome::passed()
                   : CaseOutcome::failed("after random bytes behind our header: " + fault);
    });
}

// One variant of the round trip. The pieces are the bytes moved per stream call in the save, the
// load and the second save. Its members are public and of plain types, which lets a constant of it
// serve as a template argument.
struct Reproduction {
    SetBy setBy;
    Cookies cookies;
    std::size_t savePiece, loadPiece, resavePiece;
    bool sameBytes;
};

// Sets, saves, loads into a second instance and compares, returning at the first step that fails.
// The generator moves on only while values are set; the renders work on copies.
CaseOutcome reproduce(const Reproduction& how, SoakRandom& random) {
    ClapRig original;
    if (!original.ready()) return CaseOutcome::failed("no instance");
    const std::vector<clap_param_info_t> infos = parameterInfos(original);
    const std::vector<double> initial = parameterValues(original, infos);
    if (const std::string fault = setValues(original, infos, how.setBy, how.cookies, random);
        !fault.empty())
        return CaseOutcome::failed(fault);
    const std::vector<double> expected = parameterValues(original, infos);
    // Without a change, a load that did nothing would pass the comparison below.
    if (expected == initial) return CaseOutcome::failed("setting random values changed none");
    const std::vector<std::uint8_t> state = original.saveState(how.savePiece);
    if (state.empty()) return CaseOutcome::failed("the state did not save");

    ClapRig restored;
    if (!restored.ready()) return CaseOutcome::failed("no second instance");
    if (!restored.loadState(state, how.loadPiece))
        return CaseOutcome::failed("the saved state did not load");
    if (const std::string differences =
            valueDifferences(infos, parameterValues(restored, infos), expected);
        !differences.empty())
        return CaseOutcome::failed("after the load, " + differences);
    // The second save happens only when bytes are compared, so resavePiece has no effect where
    // sameBytes is false.
    if (how.sameBytes && restored.saveState(how.resavePiece) != state)
        return CaseOutcome::failed("the reloaded state saves to other bytes");
    if (how.setBy == SetBy::Flush) {  // neither instance has played yet: both must play alike
        std::string fault, restoredFault;
        const std::vector<float> played = render(original, random, fault);
        // The order matters: the restored instance renders only if the first had no fault, and
        // restoredFault is read after that render has filled it. Samples must be equal exactly,
        // with no tolerance.
        if (!fault.empty() || render(restored, random, restoredFault) != played ||
            !restoredFault.empty())
            return CaseOutcome::failed("the restored instance plays otherwise than the saved one " +
                                       fault + restoredFault);
    }
    // Asked last, so that faults from saving, loading and playing are all included.
    if (const std::string faults = threadFaults(original) + threadFaults(restored); !faults.empty())
        return CaseOutcome::failed(faults);
    return CaseOutcome::passed();
}

// A case is a plain function pointer without arguments, so the variant travels as a template
// argument; each one makes a function of its own, and the lambda needs no capture to read it.
template <Reproduction how>
CaseOutcome reproduction() {
    return forEachSeed([](SoakRandom& random) { return reproduce(how, random); });
}

// The same values flushed into one instance and processed by another: the same values, the same
// bytes saved.
CaseOutcome stateReproducibilityFlush() {
    return forEachSeed([](SoakRandom& random) {
        // Copied before anything is drawn, so the second instance can be given the very same
        // values.
        const SoakRandom start = random;
        ClapRig flushed;
        if (!flushed.ready()) return CaseOutcome::failed("no instance");
        const std::vector<clap_param_info_t> infos = parameterInfos(flushed);
        const std::vector<double> initial = parameterValues(flushed, infos);
        // The result can be ignored, since the Flush way reports no fault.
        setValues(flushed, infos, SetBy::Flush, Cookies::FromInfo, random);
        const std::vector<double> expected = parameterValues(flushed, infos);
        if (expected == initial) return CaseOutcome::failed("flush changed no value");

        ClapRig processed;
        if (!processed.ready()) return CaseOutcome::failed("no second instance");
        // A fresh copy from the start: random itself has already moved past the values.
        SoakRandom same = start;
        if (const std::string fault =
                setValues(processed, infos, SetBy::Process, Cookies::FromInfo, same);
            !fault.empty())
            return CaseOutcome::failed(fault);
        if (const std::string differences =
                valueDifferences(infos, parameterValues(processed, infos), expected);
            !differences.empty())
            return CaseOutcome::failed("processed, " + differences + " (flushed)");
        if (processed.saveState() != flushed.saveState())
            return CaseOutcome::failed("the two instances save different bytes");
        return CaseOutcome::passed();
    });
}

constexpr Reproduction kBasic{SetBy::Flush, Cookies::FromInfo, kWhole, kWhole, kWhole, false};
constexpr Reproduction kBinary{SetBy::Flush, Cookies::FromInfo, kWhole, kWhole, kWhole, true};
// Pieces of 23 and 17 bytes end at different places, first meeting at byte 391, so the load cannot
// lean on how the save was cut.
constexpr Reproduction kBuffered{SetBy::Flush, Cookies::FromInfo, 23, 17, kWhole, false};
// Set by Process, so the comparison of played samples is left out here and in kNullCookies.
constexpr Reproduction kBufferedStreams{SetBy::Process, Cookies::FromInfo, kWhole, 17, 23, true};
constexpr Reproduction kNullCookies{SetBy::Process, Cookies::Null, kWhole, kWhole, kWhole, true};

// Constructing this table registers the cases in this order. The program runs the first entry
// whose name matches, so a repeated name would hide the later one.
const CaseTable cases{
    {"state-invalid-empty", "loading an empty stream fails and changes nothing", stateInvalidEmpty},
    {"state-invalid-random", "loading 3 megabytes of random bytes fails without harm",
     stateInvalidRandom},
    {"state-reproducibility-basic", "random values flushed, saved, loaded afresh: the same values",
     reproduction<kBasic>},
    {"state-reproducibility-binary",
     "as state-reproducibility-basic, and saved again byte for byte", reproduction<kBinary>},
    {"state-reproducibility-buffered", "saved 23 and loaded 17 bytes a call: the same values",
     reproduction<kBuffered>},
    {"state-buffered-streams",
     "values processed, loaded 17 and saved 23 bytes a call: the same bytes",
     reproduction<kBufferedStreams>},
    {"state-reproducibility-null-cookies",
     "values processed with null cookies: the same values and bytes", reproduction<kNullCookies>},
    {"state-reproducibility-flush",
     "values flushed into one instance, processed by another: the same state",
     stateReproducibilityFlush},
};

}  // namespace
