// Draws follow the validator's: uniform values, stepped ones rounded; each end of the range at
// even odds; modulation at even odds with a value where the parameter takes it.
#include "tests/formats/clap/validator/FuzzEvents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Turns seeded random draws into CLAP parameter, note and MIDI events for one audio block.
// forEachSeed supplies the generator; drawChanges and RandomNotes::draw walk the block's frames
// and add events to a BlockEvents, which keeps them as raw bytes until into sorts them by time.
// RandomNotes carries its sounding notes and next id from block to block, so a later event can act
// on an earlier note. Events and their timing draw from the same generator, so adding, dropping or
// reordering one draw changes what every later draw of that seed yields.
constexpr std::uint64_t kFixedSeed = 1337;

// Text in the variable that does not start with a number parses to seed 0. Otherwise two 32-bit
// draws fill the upper and lower halves of the seed.
std::uint64_t runTimeSeed() {
    if (const char* given = std::getenv("MARLUNE_VALIDATOR_SEED"))
        return std::strtoull(given, nullptr, 10);
    std::random_device device;
    return (std::uint64_t{device()} << 32) | device();
}

bool settable(const clap_param_info_t& info) {
    return (info.flags & (CLAP_PARAM_IS_HIDDEN | CLAP_PARAM_IS_READONLY)) == 0;
}

// The pointer leads into params, so it holds only while that vector stays unchanged. Null means no
// parameter is settable, and then nothing was drawn.
const clap_param_info_t* drawSettable(const std::vector<clap_param_info_t>& params,
                                      SoakRandom& random) {
    std::vector<const clap_param_info_t*> open;
    for (const clap_param_info_t& info : params)
        if (settable(info)) open.push_back(&info);
    if (open.empty()) return nullptr;
    return open[static_cast<std::size_t>(random.between(0, static_cast<int>(open.size()) - 1))];
}

// The size must be that of the whole event, not of this header. Flags start at 0; a caller that
// needs one sets it afterwards.
clap_event_header_t header(std::uint32_t time, std::uint16_t type, std::uint32_t size) {
    return {size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

}  // namespace

CaseOutcome forEachSeed(const std::function<CaseOutcome(SoakRandom&)>& run) {
    // Both seeds are fixed before the first run, and each run gets a fresh generator.
    for (const std::uint64_t seed : {kFixedSeed, runTimeSeed()}) {
        std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
        // Flushed before the run, so the seed is already in the output if the run crashes.
        std::fflush(stdout);
        SoakRandom random(seed);
        CaseOutcome outcome = run(random);
        // A skipped outcome stops the loop too, just like a failed one.
        if (outcome.status != CaseOutcome::Status::Passed) {
            outcome.reason += " (seed " + std::to_string(seed) + ")";
            return outcome;
        }
    }
    return CaseOutcome::passed();
}

// Copies the bytes, so the caller's event may be a temporary.
void BlockEvents::add(const void* event, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(event);
    pending.emplace_back(bytes, bytes + size);
}

// Sorts pointers rather than the byte vectors themselves. The gathered events stay, so a second
// call hands the same ones over again.
void BlockEvents::into(InputEvents& events) const {
    std::vector<const std::vector<std::uint8_t>*> order;
    for (const auto& event : pending) order.push_back(&event);
    const auto timeOf = [](const std::vector<std::uint8_t>* event) {
        clap_event_header_t head;
        // Every event must begin with a clap_event_header_t; copying it out avoids reading a
        // struct in place from a byte buffer.
        std::memcpy(&head, event->data(), sizeof head);
        return head.time;
    };
    // Stability keeps ties in order: times 5, 0, 5 come out as 0, the first 5, the second 5.
    std::stable_sort(order.begin(), order.end(),
                     [&](const auto* a, const auto* b) { return timeOf(a) < timeOf(b); });
    events.clear();
    for (const auto* event : order) events.add(event->data(), event->size());
}

clap_event_param_value_t valueEvent(const clap_param_info_t& info, std::uint32_t time,
                                    double value) {
    clap_event_param_value_t event{};
    event.header = header(time, CLAP_EVENT_PARAM_VALUE, sizeof event);
    if ((info.flags & CLAP_PARAM_IS_AUTOMATABLE) == 0) event.header.flags = CLAP_EVENT_IS_LIVE;
    event.param_id = info.id;
    event.cookie = info.cookie;
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = value;
    return event;
}

double drawValue(const clap_param_info_t& info, SoakRandom& random, ValueDraw draw) {
    if (draw == ValueDraw::AtBounds) return random.chance(0.5) ? info.min_value : info.max_value;
    const double value = random.uniform(info.min_value, info.max_value);
    // Rounding gives the end steps half the share of the others: over 0..3, 0 comes from draws
    // below 0.5, but 1 from 0.5 up to 1.5.
    return (info.flags & CLAP_PARAM_IS_STEPPED) ? std::round(value) : value;
}

std::vector<clap_event_param_value_t> drawAllValues(const std::vector<clap_param_info_t>& params,
                                                    SoakRandom& random, std::uint32_t time,
                                                    ValueDraw draw, Cookies cookies) {
    std::vector<clap_event_param_value_t> events;
    for (const clap_param_info_t& info : params) {
        if (!settable(info)) continue;
        events.push_back(valueEvent(info, time, drawValue(info, random, draw)));
        // With a null cookie the plug-in has only the id to find the parameter by.
        if (cookies == Cookies::Null) events.back().cookie = nullptr;
    }
    return events;
}

void drawChanges(BlockEvents& events, const std::vector<clap_param_info_t>& params,
                 SoakRandom& random, std::uint32_t frames) {
    // Draws below 0 are clamped, so 11 of the 31 possible steps (-10 to 0) put the next change on
    // the same frame.
    const auto step = [&random] {
        return static_cast<std::uint32_t>(std::max(random.between(-10, 20), 0));
    };
    // The first step is drawn as well, so the first change need not fall on frame 0. Each pass
    // picks its parameter anew.
    for (std::uint32_t time = step(); time < frames; time += step()) {
        const clap_param_info_t* info = drawSettable(params, random);
        if (!info) return;
        if (!random.chance(0.5)) {
            events.add(valueEvent(*info, time, drawValue(*info, random, ValueDraw::Within)));
            continue;
        }
        // A range of -12..12 gives a half of 12, so the amount falls between -12 and 12.
        const double half = std::abs(info->max_value - info->min_value) * 0.5;
        const double amount = random.uniform(-half, half);
        clap_event_param_mod_t mod{};
        mod.header = header(time, CLAP_EVENT_PARAM_MOD, sizeof mod);
        mod.param_id = info->id;
        mod.cookie = info->cookie;
        mod.note_id = -1;
        mod.port_index = mod.channel = mod.key = -1;
        mod.amount = (info->flags & CLAP_PARAM_IS_STEPPED) ? std::round(amount) : amount;
        events.add(mod);
    }
}

// With steps of -6..5, 7 of the 12 possible draws become 0 and share a frame. maxStep must be
// above 0, or draw would stay on one frame forever.
std::uint32_t RandomNotes::step(SoakRandom& random) const {
    return static_cast<std::uint32_t>(std::max(random.between(minStep, maxStep), 0));
}

void RandomNotes::draw(BlockEvents& events, SoakRandom& random, std::uint32_t frames) {
    // Each time reached gets exactly one event. The retry ends because the kinds that need no note
    // always succeed.
    for (std::uint32_t time = step(random); time < frames; time += step(random))
        while (!drawOne(events, random, time)) {
        }
}

// False when the kind drawn has no note to act on; the caller draws again.
bool RandomNotes::drawOne(BlockEvents& events, SoakRandom& random, std::uint32_t time) {
    enum Kind { ClapOn, ClapOff, Choke, Expression, MidiOn, MidiOff, ChannelPressure,
                KeyPressure, Bend, Controller, Program, kKinds };
    const int kind = random.between(0, kKinds - 1);
    const bool needsNote = kind == ClapOff || kind == Choke || kind == Expression ||
                           kind == MidiOff || kind == KeyPressure;
    const bool inconsistent = mix == NoteMix::Inconsistent;
    if (needsNote && sounding.empty() && !inconsistent) return false;
    // Picked once, ahead of the lambdas, so the note an event names and the note taken off the
    // list are the same. Inconsistent notes ignore the index.
    const std::size_t picked =
        needsNote && !inconsistent
            ? static_cast<std::size_t>(random.between(0, static_cast<int>(sounding.size()) - 1))
            : 0;
    // The note an event acts on: one that sounds, or any at all.
    const auto target = [&]() -> Note {
        if (!inconsistent) return sounding[picked];
        const auto key = static_cast<std::int16_t>(random.between(0, 127));
        const auto channel = static_cast<std::int16_t>(random.between(0, 15));
        return {key, channel, random.between(0, 99), false};
    };
    const auto midi = [&](std::uint8_t status, int data1, int data2) {
        events.add(midiEvent(time, status, static_cast<std::uint8_t>(data1),
                             static_cast<std::uint8_t>(data2)));
        return true;
    };
    // On a channel of its own, its bytes drawn one after the other.
    const auto anyChannel = [&](int status, bool twoBytes) {
        // Separate statements fix the order of the draws; as arguments of one call they could be
        // evaluated in any order, and a seed would replay differently from compiler to compiler.
        const int channel = random.between(0, 15);
        const int data1 = random.between(0, 127);
        // Channel pressure and program change carry one data byte, so the second stays 0 and costs
        // no draw.
        const int data2 = twoBytes ? random.between(0, 127) : 0;
        return midi(static_cast<std::uint8_t>(status | channel), data1, data2);
    };
    // Port, channel, key and id of the note, each -1 at even odds under wildcards.
    const auto address = [&](const Note& note) {
        NoteAddress a{0, note.channel, note.key, note.id};
        if (mix != NoteMix::Wildcard) return a;
        if (random.chance(0.5)) a.port = -1;
        if (random.chance(0.5)) a.channel = -1;
        if (random.chance(0.5)) a.key = -1;
        if (random.chance(0.5)) a.id = -1;
        return a;
    };
    const auto clapNote = [&](std::uint16_t type, const NoteAddress& a) {
        // A choke has no velocity to give, so it carries NaN and takes no draw.
        const double velocity = type == CLAP_EVENT_NOTE_CHOKE ? NAN : random.uniform();
        clap_event_note_t event = noteEvent(type, time, a.key, velocity, a.channel);
        event.port_index = a.port;
        event.note_id = a.id;
        events.add(event);
        return true;
    };
    const auto velocityByte = [&random] {
        // A draw of 0.5 gives 63.5, which rounds to 64.
        return static_cast<int>(std::lround(std::clamp(random.uniform() * 127.0, 0.0, 127.0)));
    };
    switch (kind) {
    case ClapOn:
    case MidiOn: {
        const auto key = static_cast<std::int16_t>(random.between(0, 127));
        const auto channel = static_cast<std::int16_t>(random.between(0, 15));
        // MIDI notes take an id too, though their message carries none, because both dialects
        // share one list and either kind of note-off may end any note in it.
        const Note note{key, channel, inconsistent ? random.between(0, 99) : nextId++, false};
        if (!inconsistent) sounding.push_back(note);
        if (kind == MidiOn)
            return midi(static_cast<std::uint8_t>(0x90 | note.channel), note.key, velocityByte());
        // A start is never addressed by wildcard, whatever the mix.
        return clapNote(CLAP_EVENT_NOTE_ON, {0, note.channel, note.key, note.id});
    }
    case MidiOff: {
        // Copied before the erase, which would otherwise leave it pointing at another note.
        const Note note = target();
        if (!inconsistent) sounding.erase(sounding.begin() + static_cast<std::ptrdiff_t>(picked));
        return midi(static_cast<std::uint8_t>(0x80 | note.channel), note.key, velocityByte());
    }
    case ClapOff: {
        // One address serves both the list and the event, so they agree on what ended. With notes
        // on keys 60 and 64 of channel 3, an address of channel 3, key -1, id -1 removes both.
        const NoteAddress a = address(target());
        if (!inconsistent)
            sounding.erase(std::remove_if(sounding.begin(), sounding.end(),
                                          [&](const Note& n) { return a.matches(n); }),
                           sounding.end());
        return clapNote(CLAP_EVENT_NOTE_OFF, a);
    }
    case Choke: {
        if (!inconsistent && sounding[picked].choked) return false;  // once a note
        const NoteAddress a = address(target());
        // Choked notes stay listed, so they can still get their note-off; the mark only keeps them
        // from being picked for another choke.
        for (Note& n : sounding) n.choked = n.choked || a.matches(n);
        return clapNote(CLAP_EVENT_NOTE_CHOKE, a);
    }
    case Expression: {
        const NoteAddress a = address(target());
        clap_event_note_expression_t expression{};
        expression.header = header(time, CLAP_EVENT_NOTE_EXPRESSION, sizeof expression);
        expression.expression_id = random.between(0, 6);  // volume .. pressure
        expression.note_id = a.id;
        expression.port_index = a.port;
        expression.channel = a.channel;
        expression.key = a.key;
        // Volume (0) goes up to 4, tuning (2) up to 128 semitones either way, and the others use
        // the generator's plain uniform draw.
        expression.value = expression.expression_id == 0   ? random.uniform(0.0, 4.0)
                           : expression.expression_id == 2 ? random.uniform(-128.0, 128.0)
                                                           : random.uniform();
        events.add(expression);
        return true;
    }
    case ChannelPressure: return anyChannel(0xD0, false);
    case KeyPressure: {
        const Note note = target();
        return midi(static_cast<std::uint8_t>(0xA0 | note.channel), note.key,
                    random.between(0, 127));
    }
    case Bend: return anyChannel(0xE0, true);
    case Controller: return anyChannel(0xB0, true);
    // Program is the one kind left for this branch.
    default: return anyChannel(0xC0, false);
    }
}

// Choked notes get their note-off as well. Under the inconsistent mix the list stays empty, so
// nothing is sent.
void RandomNotes::stopAll(BlockEvents& events, std::uint32_t time) {
    for (const Note& note : sounding) {
        clap_event_note_t off = noteEvent(CLAP_EVENT_NOTE_OFF, time, note.key, 0.0, note.channel);
        off.note_id = note.id;
        events.add(off);
    }
    sounding.clear();
}
