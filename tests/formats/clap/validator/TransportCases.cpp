// The validator's transport tests: blocks of 128 frames of noise and notes with no transport at
// all, with a transport drawn anew for each block, and with transport events inside the blocks
// every 1000, 100 and single frame; the output stays clean throughout. The validator plays the
// first program, whose LFOs run free; Marlune plays each case again with both LFOs synced to the
// beat, where the transport reaches the sound.
#include <cmath>
#include <cstring>
#include <string>

#include "tests/formats/clap/validator/CheckedBuffers.h"
#include "tests/formats/clap/validator/FuzzEvents.h"
#include "tests/formats/clap/validator/FuzzTransport.h"
#include "tests/formats/clap/validator/ParameterValues.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

constexpr std::uint32_t kBlock = 128;

CaseOutcome blockFailed(int block, const std::string& fault) {
    return CaseOutcome::failed("block " + std::to_string(block) + ": " + fault);
}

// Both LFOs to the middle of their divisions of the beat; false without such parameters.
bool syncLfos(ClapRig& rig) {
    InputEvents events;
    for (const clap_param_info_t& info : parameterInfos(rig))
        if (std::strcmp(info.name, "Lfo1Sync") == 0 || std::strcmp(info.name, "Lfo2Sync") == 0)
            events.add(valueEvent(info, 0, std::round((info.min_value + info.max_value) / 2)));
    if (events.held() != 2) return false;
    rig.flush(events);
    return true;
}

CaseOutcome freeAndSynced(CaseOutcome (*run)(ClapRig&, SoakRandom&)) {
    return forEachSeed([run](SoakRandom& random) {
        for (const bool synced : {false, true}) {
            ClapRig rig;
            if (!rig.ready()) return CaseOutcome::failed("no instance");
            if (synced && !syncLfos(rig)) return CaseOutcome::failed("no LFO sync parameters");
            CaseOutcome outcome = run(rig, random);
            if (outcome.status != CaseOutcome::Status::Passed) {
                if (synced) outcome.reason = "LFOs synced, " + outcome.reason;
                return outcome;
            }
        }
        return CaseOutcome::passed();
    });
}

// `count` blocks of noise and notes, each with a transport drawn anew, or with none at all.
CaseOutcome playBlocks(ClapRig& rig, SoakRandom& random, int count, bool withTransport) {
    if (auto fault = activated(rig, ClapRig::kRate, kBlock)) return CaseOutcome::failed(*fault);
    CheckedBuffers blocks(rig, kBlock);
    RandomNotes notes(-1, 128);
    FuzzTransport transport;
    InputEvents events;
    for (int b = 1; b <= count; ++b) {
        if (withTransport) transport.mutate(random);
        BlockEvents block;
        notes.draw(block, random, kBlock);
        block.into(events);
        const clap_event_transport_t now = transport.event(0);
        if (auto fault = blocks.runOnNoise(kBlock, events, random, withTransport ? &now : nullptr))
            return blockFailed(b, *fault);
        transport.advance(kBlock, ClapRig::kRate);
    }
    return CaseOutcome::passed();
}

CaseOutcome nullTransport(ClapRig& rig, SoakRandom& random) {
    return playBlocks(rig, random, 5, false);
}

CaseOutcome fuzzedTransport(ClapRig& rig, SoakRandom& random) {
    return playBlocks(rig, random, 80, true);
}

// Each block begins with the transport as it stood at the block's start; inside it the transport
// rolls to each event's frame and changes there.
CaseOutcome transportEvents(ClapRig& rig, SoakRandom& random) {
    CheckedBuffers blocks(rig, kBlock);
    for (const std::uint32_t interval : {1000u, 100u, 1u}) {
        if (auto fault = activated(rig, ClapRig::kRate, kBlock)) return CaseOutcome::failed(*fault);
        RandomNotes notes(-1, 128);
        FuzzTransport rolling, atBlockStart;
        InputEvents events;
        std::uint32_t next = 0;
        for (int b = 1; b <= 20; ++b) {
            const clap_event_transport_t start = atBlockStart.event(0);
            BlockEvents block;
            for (; next < kBlock; next += interval) {
                if (next + interval >= kBlock) {
                    atBlockStart = rolling;
                    atBlockStart.advance(kBlock - next, ClapRig::kRate);
                }
                rolling.advance(interval, ClapRig::kRate);
                rolling.mutate(random);
                block.add(rolling.event(next));
            }
            next -= kBlock;
            notes.draw(block, random, kBlock);
            block.into(events);
            if (auto fault = blocks.runOnNoise(kBlock, events, random, &start))
                return CaseOutcome::failed("every " + std::to_string(interval) + " frames, " +
                                           blockFailed(b, *fault).reason);
        }
        rig.deactivate();
    }
    return CaseOutcome::passed();
}

CaseOutcome transportNull() { return freeAndSynced(nullTransport); }
CaseOutcome transportFuzz() { return freeAndSynced(fuzzedTransport); }
CaseOutcome transportFuzzSampleAccurate() { return freeAndSynced(transportEvents); }

const CaseTable cases{
    {"transport-null", "blocks with no transport, as a free-running host gives", transportNull},
    {"transport-fuzz", "a transport drawn anew for each of 80 blocks", transportFuzz},
    {"transport-fuzz-sample-accurate", "transport events every 1000, 100 and 1 frames",
     transportFuzzSampleAccurate},
};

}  // namespace
