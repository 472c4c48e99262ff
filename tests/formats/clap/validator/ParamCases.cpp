// The validator's parameter tests: values set by flush and by process agree, events of another
// space change nothing, random values (anywhere, at the ends, at any frame, with modulation) keep
// the output clean, texts and values convert both ways consistently, and each parameter starts
// at its default. Where the validator allows slack (values compared to 0.01 % of the range,
// conversions supported by none) Marlune is held exactly.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/formats/clap/validator/CheckedBuffers.h"
#include "tests/formats/clap/validator/FuzzEvents.h"
#include "tests/formats/clap/validator/ParameterValues.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

// One block length serves activation, the buffers and every run below, so no event time may reach
// 512.
constexpr std::uint32_t kBlock = 512;
constexpr int kPermutations = 50;
constexpr int kBlocksPerPermutation = 5;
// CLAP's core events live in space 0, so a plug-in must skip a parameter event that carries this
// id. The failure texts below spell the value out and have to change with it.
constexpr std::uint16_t kOtherSpace = 0xb33f;

// Appends in order and leaves earlier entries in place, so callers start from a fresh list.
template <typename Events>
void addAll(InputEvents& list, const Events& events) {
    for (const auto& event : events) list.add(event);
}

// Sends one set of drawn values to two instances, by flush to one that is never activated and by
// process to the other, then compares what each reads back. Both must also have moved away from
// the initial values.
CaseOutcome setEvents(Cookies cookies, SoakRandom& random) {
    // Copied before the first draw, so the second instance can replay exactly the values the first
    // one got.
    const SoakRandom start = random;
    ClapRig flushed;
    if (!flushed.ready()) return CaseOutcome::failed("no instance");
    const std::vector<clap_param_info_t> infos = parameterInfos(flushed);
    const std::vector<double> initial = parameterValues(flushed, infos);
    InputEvents events;
    addAll(events, drawAllValues(infos, random, 0, ValueDraw::Within, cookies));
    flushed.flush(events);
    const std::vector<double> afterFlush = parameterValues(flushed, infos);
    // Without this check a plug-in that ignores events would pass, since both instances would
    // still agree on their defaults. An empty parameter list fails here too, as two empty vectors
    // are equal.
    if (afterFlush == initial) return CaseOutcome::failed("flush changed no parameter's value");

    ClapRig processed;
    if (auto fault = activated(processed, ClapRig::kRate, kBlock))
        return CaseOutcome::failed("the second instance: " + *fault);
    SoakRandom same = start;  // the second instance's events are drawn again, as the validator does
    InputEvents again;
    // The infos are read from the second instance, so each cookie belongs to the plug-in that
    // receives it. The values match the first draw only while both instances list the same
    // parameters in the same order.
    addAll(again, drawAllValues(parameterInfos(processed), same, 0, ValueDraw::Within, cookies));
    CheckedBuffers blocks(processed, kBlock);
    // The noise is drawn from the generator after the values, so it does not disturb the replay.
    if (auto fault = blocks.runOnNoise(kBlock, again, same)) return CaseOutcome::failed(*fault);
    const std::vector<double> afterProcess = parameterValues(processed, infos);
    if (afterProcess == initial) return CaseOutcome::failed("process changed no parameter's value");
    // Matched by position and exactly, with no tolerance; the first instance's infos supply the
    // names for both.
    if (const std::string differences = valueDifferences(infos, afterProcess, afterFlush);
        !differences.empty())
        return CaseOutcome::failed("process and flush set different values: " + differences);
    // Checked last, so a wrong value is reported ahead of a call made on the wrong thread.
    if (const std::string faults = threadFaults(flushed) + threadFaults(processed); !faults.empty())
        return CaseOutcome::failed(faults);
    return CaseOutcome::passed();
}

CaseOutcome paramSetEvents() {
    return forEachSeed([](SoakRandom& random) { return setEvents(Cookies::FromInfo, random); });
}

// CLAP lets a host send a null cookie, and the plug-in must then find the parameter by its id
// alone.
CaseOutcome paramSetNoCookies() {
    return forEachSeed([](SoakRandom& random) { return setEvents(Cookies::Null, random); });
}

// Processed, and, beyond the validator, flushed too: neither moves a value.
CaseOutcome paramSetWrongNamespace() {
    return forEachSeed([](SoakRandom& random) {
        ClapRig rig;
        if (!rig.ready()) return CaseOutcome::failed("no instance");
        const std::vector<clap_param_info_t> infos = parameterInfos(rig);
        const std::vector<double> initial = parameterValues(rig, infos);
        InputEvents events;
        // Taken by value because the header is altered before the event is added. Id, value and
        // cookie stay valid, which leaves the space id as the only reason to ignore the event.
        for (clap_event_param_value_t event :
             drawAllValues(infos, random, 0, ValueDraw::Within, Cookies::FromInfo)) {
            event.header.space_id = kOtherSpace;
            events.add(event);
        }
        rig.flush(events);
        if (const std::string moved = valueDifferences(infos, parameterValues(rig, infos), initial);
            !moved.empty())
            return CaseOutcome::failed("a flush of events in space 0xb33f set values: " + moved);
        // Activated only now, so the flush above reaches an inactive instance and the same list
        // then goes through process.
        if (auto fault = activated(rig, ClapRig::kRate, kBlock)) return CaseOutcome::failed(*fault);
        CheckedBuffers blocks(rig, kBlock);
        if (auto fault = blocks.runOnNoise(kBlock, events, random))
            return CaseOutcome::failed(*fault);
        // Compared with the reading from before the flush, so a change made by activation would
        // show up here as well.
        if (const std::string moved = valueDifferences(infos, parameterValues(rig, infos), initial);
            !moved.empty())
            return CaseOutcome::failed("events in space 0xb33f set values: " + moved);
        return CaseOutcome::passed();
    });
}

// 50 sets of values, each followed by 5 blocks of noise and notes.
CaseOutcome fuzz(ValueDraw draw) {
    // One instance lives through all the sets of a seed, so each set starts from the state the
    // previous one left: 50 sets of 5 blocks make 250 blocks, or 128,000 frames.
    return forEachSeed([draw](SoakRandom& random) {
        ClapRig rig;
        if (auto fault = activated(rig, ClapRig::kRate, kBlock)) return CaseOutcome::failed(*fault);
        CheckedBuffers blocks(rig, kBlock);
        const std::vector<clap_param_info_t> infos = parameterInfos(rig);
        // Kept outside the loops so that the record of sounding notes carries over from block to
        // block and set to set.
        RandomNotes notes(-1, 128);
        InputEvents events;
        for (int permutation = 1; permutation <= kPermutations; ++permutation) {
            const std::vector<clap_event_param_value_t> values =
                drawAllValues(infos, random, 0, draw, Cookies::FromInfo);
            for (int run = 0; run < kBlocksPerPermutation; ++run) {
                BlockEvents block;
                // The values arrive once, at frame 0 of the set's first block; the other four
                // blocks play on with them unchanged.
                if (run == 0)
                    for (const auto& value : values) block.add(value);
                notes.draw(block, random, kBlock);
                block.into(events);
                if (auto fault = blocks.runOnNoise(kBlock, events, random))
                    return CaseOutcome::failed("set " + std::to_string(permutation) + " of " +
                                               std::to_string(kPermutations) + ", block " +
                                               std::to_string(run + 1) + ": " + *fault);
            }
        }
        return CaseOutcome::passed();
    });
}

CaseOutcome paramFuzzBasic() { return fuzz(ValueDraw::Within); }
CaseOutcome paramFuzzBounds() { return fuzz(ValueDraw::AtBounds); }

// Every parameter set anew each 1000, 100 and 10 frames, for four intervals' worth of blocks.
CaseOutcome paramFuzzSampleAccurate() {
    return forEachSeed([](SoakRandom& random) {
        ClapRig rig;
        if (!rig.ready()) return CaseOutcome::failed("no instance");
        const std::vector<clap_param_info_t> infos = parameterInfos(rig);
        RandomNotes notes(-1, 128);
        // Built once and used through all three activations, which works because each of them has
        // the same maximum block.
        CheckedBuffers blocks(rig, kBlock);
        InputEvents events;
        for (const std::uint32_t interval : {1000u, 100u, 10u}) {
            if (auto fault = activated(rig, ClapRig::kRate, kBlock))
                return CaseOutcome::failed(*fault);
            // Four intervals rounded up to whole blocks: 1000 frames give (4000 + 511) / 512 = 8
            // blocks, while 100 and 10 frames give 1 each.
            const std::uint32_t count = (interval * 4 + kBlock - 1) / kBlock;
            // Frame of the next set, counted from the start of the current block. It restarts at 0
            // for each interval, so every activation begins with a full set.
            std::uint32_t next = 0;
            for (std::uint32_t b = 0; b < count; ++b) {
                BlockEvents block;
                // At an interval of 100 the first block gets sets at 0, 100 and so on to 500. At
                // 1000 a block gets one set or none.
                for (; next < kBlock; next += interval)
                    for (const auto& value :
                         drawAllValues(infos, random, next, ValueDraw::Within, Cookies::FromInfo))
                        block.add(value);
                // Carries the remainder into the next block. The loop ends only once next is at
                // least kBlock, so the unsigned subtraction cannot wrap: at 1000 frames next goes
                // 1000 to 488, then 1488 to 976, and the third block gets no set.
                next -= kBlock;
                notes.draw(block, random, kBlock);
                block.into(events);
                if (auto fault = blocks.runOnNoise(kBlock, events, random))
                    return CaseOutcome::failed("every " + std::to_string(interval) +
                                               " frames, block " + std::to_string(b + 1) + ": " +
                                               *fault);
            }
            // Ends this pass so that the next interval can activate the same instance again.
            rig.deactivate();
        }
        return CaseOutcome::passed();
    });
}

// The validator runs one block; Marlune runs twenty, and modulation arrives as
// CLAP_EVENT_PARAM_MOD.
CaseOutcome paramFuzzModulation() {
    // Judges only the output; the values are not read back, so a modulation that had no effect
    // would go unnoticed here.
    return forEachSeed([](SoakRandom& random) {
        ClapRig rig;
        if (auto fault = activated(rig, ClapRig::kRate, kBlock)) return CaseOutcome::failed(*fault);
        CheckedBuffers blocks(rig, kBlock);
        const std::vector<clap_param_info_t> infos = parameterInfos(rig);
        // Much shorter steps than in the other fuzz cases, so notes crowd in among the parameter
        // changes.
        RandomNotes notes(-6, 5);
        InputEvents events;
        for (int b = 1; b <= 20; ++b) {
            BlockEvents block;
            drawChanges(block, infos, random, kBlock);
            notes.draw(block, random, kBlock);
            block.into(events);
            if (auto fault = blocks.runOnNoise(kBlock, events, random))
                return CaseOutcome::failed("block " + std::to_string(b) + ": " + *fault);
        }
        return CaseOutcome::passed();
    });
}

// Leaves text untouched when the plug-in refuses the conversion.
bool toText(const clap_plugin_params_t& params, const clap_plugin_t* plugin, clap_id id,
            double value, std::string& text) {
    char buffer[CLAP_NAME_SIZE] = {};
    if (!params.value_to_text(plugin, id, value, buffer, sizeof buffer)) return false;
    text = buffer;
    return true;
}

// Evenly over each range: value -> text -> value -> text -> value, the texts equal and the two
// values read back equal. Every conversion must be supported.
CaseOutcome paramConversions() {
    ClapRig rig;
    if (!rig.ready()) return CaseOutcome::failed("no instance");
    const auto* params = rig.extension<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    const std::vector<clap_param_info_t> infos = parameterInfos(rig);
    // Also protects the division by infos.size() below.
    if (!params || infos.empty()) return CaseOutcome::failed("no parameters");
    // About 4000 conversions shared out, rounded up and held to 5..100 each: 100 parameters get 40
    // points, 30 get 100 instead of 134, and 1000 get 5 instead of 4. The lower bound also keeps
    // perParameter - 1 above zero.
    const std::size_t perParameter =
        std::clamp<std::size_t>((4000 + infos.size() - 1) / infos.size(), 5, 100);
    for (const clap_param_info_t& info : infos) {
        const std::string name =
            "'" + std::string(info.name) + "' (" + std::to_string(info.id) + ")";
        for (std::size_t i = 0; i < perParameter; ++i) {
            // Both ends are included: 5 points over 0..10 give 0, 2.5, 5, 7.5 and 10.
            const double start = info.min_value + (info.max_value - info.min_value) *
                                                      (static_cast<double>(i) / (perParameter - 1));
            std::string text, again;
            double value = 0, last = 0;
            if (!toText(*params, rig.instance(), info.id, start, text))
                return CaseOutcome::failed(name + " has no text for " + std::to_string(start));
            if (!params->text_to_value(rig.instance(), info.id, text.c_str(), &value))
                return CaseOutcome::failed(name + " reads no value from its own text '" + text +
                                           "'");
            // The value read back may differ from start, because the text can round it; only the
            // texts must match.
            if (!toText(*params, rig.instance(), info.id, value, again) || again != text)
                return CaseOutcome::failed(name + ": " + std::to_string(start) + " -> '" + text +
                                           "' -> " + std::to_string(value) + " -> '" + again + "'");
            // From the first text onwards the round trip must be stable, so the two values are
            // compared exactly.
            if (!params->text_to_value(rig.instance(), info.id, again.c_str(), &last) ||
                last != value)
                return CaseOutcome::failed(name + ": '" + again + "' reads " +
                                           std::to_string(last) + " the second time, " +
                                           std::to_string(value) + " the first");
        }
    }
    return CaseOutcome::passed();
}

CaseOutcome paramDefaultValues() {
    ClapRig rig;
    if (!rig.ready()) return CaseOutcome::failed("no instance");
    const std::vector<clap_param_info_t> infos = parameterInfos(rig);
    // With no parameters the comparison below would find no difference and pass.
    if (infos.empty()) return CaseOutcome::failed("no parameters");
    std::vector<double> defaults;
    // Pushed in info order, the order in which parameterValues returns its readings.
    for (const clap_param_info_t& info : infos) defaults.push_back(info.default_value);
    if (const std::string differences =
            valueDifferences(infos, parameterValues(rig, infos), defaults);
        !differences.empty())
        return CaseOutcome::failed("after init, " + differences + " (the default)");
    return CaseOutcome::passed();
}

// Some rows share a body: the two set cases run setEvents, and basic and bounds run fuzz, so an
// edit to either helper alters two cases.
const CaseTable cases{
    {"param-set-events", "values set by flush equal the same values sent to process",
     paramSetEvents},
    {"param-set-no-cookies", "as param-set-events, every event's cookie null", paramSetNoCookies},
    {"param-set-wrong-namespace", "value events of another space id change no value",
     paramSetWrongNamespace},
    {"param-fuzz-basic", "50 sets of random values, 5 blocks of noise and notes each: clean output",
     paramFuzzBasic},
    {"param-fuzz-bounds", "as param-fuzz-basic, each value at its minimum or maximum",
     paramFuzzBounds},
    {"param-fuzz-sample-accurate", "every value set anew each 1000, 100 and 10 frames",
     paramFuzzSampleAccurate},
    {"param-fuzz-modulation", "values and modulation at irregular frames, with notes",
     paramFuzzModulation},
    {"param-conversions", "value to text to value round trips agree for every parameter",
     paramConversions},
    {"param-default-values", "each value after init is its info's default", paramDefaultValues},
};

}  // namespace
