// The validator's transport tests: blocks of 128 frames of noise and notes with no transport at
// all, with a transport drawn anew for each block, and with transport events inside the blocks
// every 1000, 100 and single frame; the output stays clean throughout.
#include <string>

#include "tests/formats/clap/validator/CheckedBlock.h"
#include "tests/formats/clap/validator/FuzzEvents.h"
#include "tests/formats/clap/validator/FuzzTransport.h"
#include "tests/formats/clap/validator/ValidatorCase.h"

namespace {

constexpr std::uint32_t kBlock = 128;

CaseOutcome blockFailed(int block, const std::string& fault) {
    return CaseOutcome::failed("block " + std::to_string(block) + ": " + fault);
}

CaseOutcome transportNull() {
    return forEachSeed([](SoakRandom& random) {
        ClapRig rig;
        if (!rig.ready() || !rig.activate(ClapRig::kRate, kBlock))
            return CaseOutcome::failed("no active instance");
        RandomNotes notes(-1, 128);
        InputEvents events;
        for (int b = 1; b <= 5; ++b) {
            BlockEvents block;
            notes.draw(block, random, kBlock);
            block.into(events);
            if (const std::string fault = processChecked(rig, kBlock, random, events); !fault.empty())
                return blockFailed(b, fault);
        }
        return CaseOutcome::passed();
    });
}

CaseOutcome transportFuzz() {
    return forEachSeed([](SoakRandom& random) {
        ClapRig rig;
        if (!rig.ready() || !rig.activate(ClapRig::kRate, kBlock))
            return CaseOutcome::failed("no active instance");
        RandomNotes notes(-1, 128);
        FuzzTransport transport;
        InputEvents events;
        for (int b = 1; b <= 80; ++b) {
            transport.mutate(random);
            BlockEvents block;
            notes.draw(block, random, kBlock);
            block.into(events);
            const clap_event_transport_t now = transport.event(0);
            if (const std::string fault = processChecked(rig, kBlock, random, events, &now);
                !fault.empty())
                return blockFailed(b, fault);
            transport.advance(kBlock, ClapRig::kRate);
        }
        return CaseOutcome::passed();
    });
}

// Each block begins with the transport as it stood at the block's start; inside it the transport
// rolls to each event's frame and changes there.
CaseOutcome transportFuzzSampleAccurate() {
    return forEachSeed([](SoakRandom& random) {
        ClapRig rig;
        if (!rig.ready()) return CaseOutcome::failed("no instance");
        for (const std::uint32_t interval : {1000u, 100u, 1u}) {
            if (!rig.activate(ClapRig::kRate, kBlock)) return CaseOutcome::failed("no activation");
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
                if (const std::string fault = processChecked(rig, kBlock, random, events, &start);
                    !fault.empty())
                    return CaseOutcome::failed("every " + std::to_string(interval) + " frames, " +
                                               blockFailed(b, fault).reason);
            }
            rig.deactivate();
        }
        return CaseOutcome::passed();
    });
}

const CaseTable cases{
    {"transport-null", "blocks with no transport, as a free-running host gives", transportNull},
    {"transport-fuzz", "a transport drawn anew for each of 80 blocks", transportFuzz},
    {"transport-fuzz-sample-accurate", "transport events every 1000, 100 and 1 frames",
     transportFuzzSampleAccurate},
};

}  // namespace
