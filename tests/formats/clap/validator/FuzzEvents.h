// Events as the CLAP validator's fuzzers draw them: parameter values within each range or at its
// ends, changes and modulation at irregular frames, and consistent notes in both of Marlune's
// dialects. Every draw comes from one seeded generator, and every seed is printed, so a failing
// run plays again.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "formats/clap/abi/Params.h"
#include "tests/formats/clap/ClapEvents.h"
#include "tests/formats/clap/validator/ValidatorCase.h"
#include "tests/soak/SoakRandom.h"

// The validator's own fixed seed, then one drawn at run time (or MARLUNE_VALIDATOR_SEED's, to
// replay it): the run stops at the first seed that fails and names it.
CaseOutcome forEachSeed(const std::function<CaseOutcome(SoakRandom&)>& run);

// One block's events gathered in any order and handed over in time order, ties in the order
// they came, as the validator sorts its queue.
class BlockEvents {
public:
    template <typename Event>
    void add(const Event& event) {
        add(&event, sizeof event);
    }
    void add(const void* event, std::size_t size);
    // Replaces what `events` held.
    void into(InputEvents& events) const;

private:
    std::vector<std::vector<std::uint8_t>> pending;
};

enum class ValueDraw { Within, AtBounds };
enum class Cookies { FromInfo, Null };

// Each parameter's value event (ids, range and cookie from its info), as the validator's: for
// every channel, key and note; live for a parameter that is not automatable.
clap_event_param_value_t valueEvent(const clap_param_info_t& info, std::uint32_t time,
                                    double value);
// A value anywhere in the range (a whole one for a stepped parameter), or one of its two ends.
double drawValue(const clap_param_info_t& info, SoakRandom& random, ValueDraw draw);
// One value event at `time` for every parameter a host may set: neither hidden nor read-only.
std::vector<clap_event_param_value_t> drawAllValues(const std::vector<clap_param_info_t>& params,
                                                    SoakRandom& random, std::uint32_t time,
                                                    ValueDraw draw, Cookies cookies);
// Changes of one parameter at a time at irregular frames over the block, -10..20 frames apart:
// new values, and modulation of up to half the range either way.
void drawChanges(BlockEvents& events, const std::vector<clap_param_info_t>& params,
                 SoakRandom& random, std::uint32_t frames);

// Consistent notes end only notes that sound; inconsistent ones end and start anything, ids
// repeating; wildcards end, choke and bend notes by -1 in port, channel, key or note id.
enum class NoteMix { Consistent, Inconsistent, Wildcard };

// Notes and MIDI over a block, minStep..maxStep frames apart (a negative step is none): CLAP
// note-ons, note-offs, chokes and expressions, MIDI notes, pressures, bends, controllers and
// program changes.
class RandomNotes {
public:
    RandomNotes(int fewest, int most, NoteMix notes = NoteMix::Consistent)
        : minStep(fewest), maxStep(most), mix(notes) {}
    void draw(BlockEvents& events, SoakRandom& random, std::uint32_t frames);
    // A note-off at `time` for every note still sounding.
    void stopAll(BlockEvents& events, std::uint32_t time);
    void forget() { sounding.clear(); }

private:
    struct Note {
        std::int16_t key;
        std::int16_t channel;
        std::int32_t id;
        bool choked;
    };
    // Which notes an event acts on, -1 matching any.
    struct NoteAddress {
        std::int16_t port, channel, key;
        std::int32_t id;
        bool matches(const Note& n) const {
            return (channel < 0 || channel == n.channel) && (key < 0 || key == n.key) &&
                   (id < 0 || id == n.id);
        }
    };
    bool drawOne(BlockEvents& events, SoakRandom& random, std::uint32_t time);
    std::uint32_t step(SoakRandom& random) const;

    int minStep, maxStep;
    NoteMix mix;
    std::vector<Note> sounding;
    std::int32_t nextId = 0;
};
