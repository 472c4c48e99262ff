// Notes and MIDI into the note port as the validator sends them: consistent, inconsistent (ends
// of notes that never began, repeated note ids, keys and channels anywhere), and ended by
// wildcards. Every block is held to the validator's rules (CheckedBuffers); a note ended by a
// wildcard must also fall silent, as CLAP's matching of -1 asks.
#include "formats/clap/abi/NotePorts.h"
#include "tests/formats/clap/validator/CheckedBuffers.h"

namespace {

constexpr std::uint32_t kBlock = 512;
constexpr int kFiveSeconds = 5 * 44100 / static_cast<int>(kBlock);

std::optional<std::string> notePortTakesBoth(ClapRig& rig) {
    const auto* ports = rig.extension<clap_plugin_note_ports_t>(CLAP_EXT_NOTE_PORTS);
    clap_note_port_info_t info{};
    if (!ports || ports->count(rig.instance(), true) != 1 ||
        !ports->get(rig.instance(), 0, true, &info))
        return std::string("no single input note port");
    const std::uint32_t both = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
    if ((info.supported_dialects & both) != both)
        return std::string("the note port does not take both CLAP notes and MIDI");
    return std::nullopt;
}

CaseOutcome notesOfMix(NoteMix mix) {
    ClapRig rig;
    if (auto fault = activated(rig, 44100.0, kBlock)) return CaseOutcome::failed(*fault);
    if (auto fault = notePortTakesBoth(rig)) return CaseOutcome::failed(*fault);
    SoakRandom random(1337);
    RandomNotes notes(-6, 5, mix);  // the validator's steps in its note cases
    CheckedBuffers blocks(rig, kBlock);
    return outcomeOf(blocks.runNoise(5, kBlock, random, [&](BlockEvents& events, std::uint32_t n) {
        notes.draw(events, random, n);
    }));
}

CaseOutcome notesConsistent() { return notesOfMix(NoteMix::Consistent); }
CaseOutcome notesInconsistent() { return notesOfMix(NoteMix::Inconsistent); }

// One note played into noise, then ended by `ending`: quiet within five seconds. The note
// sounds before it ends.
std::optional<std::string> endsInSilence(const clap_event_note_t& ending) {
    ClapRig rig;
    if (auto fault = activated(rig, 44100.0, kBlock)) return fault;
    SoakRandom random(3);
    CheckedBuffers blocks(rig, kBlock);
    InputEvents events;
    clap_event_note_t on = noteEvent(CLAP_EVENT_NOTE_ON, 0, 60, 0.9, 3);
    on.note_id = 42;
    events.add(on);
    bool sounded = false;
    for (int block = 0; block < 40; ++block) {
        blocks.noise(random);
        if (auto fault = blocks.run(kBlock, events)) return fault;
        events.clear();
        sounded = sounded || !quiet(blocks.output(0), kBlock);
    }
    if (!sounded) return std::string("the note never sounded");
    events.clear();
    events.add(ending);
    return blocks.runUntilQuiet(kBlock, events, random, kFiveSeconds);
}

CaseOutcome notesWildcard() {
    ClapRig rig;
    if (!rig.ready()) return CaseOutcome::failed("no instance");
    if (auto fault = notePortTakesBoth(rig)) return CaseOutcome::failed(*fault);
    if (auto outcome = notesOfMix(NoteMix::Wildcard); outcome.status != CaseOutcome::Status::Passed)
        return outcome;
    struct Ending {
        const char* name;
        std::uint16_t type;
        std::int16_t port, channel, key;
        std::int32_t id;
    };
    // The note is port 0, channel 3, key 60, id 42.
    static const Ending kEndings[] = {
        {"note off, every field given", CLAP_EVENT_NOTE_OFF, 0, 3, 60, 42},
        {"note off, any port", CLAP_EVENT_NOTE_OFF, -1, 3, 60, 42},
        {"note off, any channel", CLAP_EVENT_NOTE_OFF, 0, -1, 60, -1},
        {"note off, any key", CLAP_EVENT_NOTE_OFF, 0, 3, -1, -1},
        {"note off, everything", CLAP_EVENT_NOTE_OFF, -1, -1, -1, -1},
        {"choke, any port and key", CLAP_EVENT_NOTE_CHOKE, -1, 3, -1, -1},
        {"choke, everything", CLAP_EVENT_NOTE_CHOKE, -1, -1, -1, -1},
    };
    for (const Ending& ending : kEndings) {
        clap_event_note_t event = noteEvent(ending.type, 0, ending.key, 0.0, ending.channel);
        event.port_index = ending.port;
        event.note_id = ending.id;
        if (auto fault = endsInSilence(event))
            return CaseOutcome::failed(std::string(ending.name) + ": " + *fault);
    }
    return CaseOutcome::passed();
}

const CaseTable cases{
    {"process-note-out-of-place-basic",
     "noise and consistent random notes and MIDI: every block's output valid", notesConsistent},
    {"process-note-inconsistent",
     "noise and inconsistent notes and MIDI (ends without starts, repeated ids): output valid",
     notesInconsistent},
    {"process-note-wildcard",
     "notes ended, choked and bent by -1 in port, channel, key or id: output valid, and an "
     "ended note falls silent",
     notesWildcard},
};

}  // namespace
