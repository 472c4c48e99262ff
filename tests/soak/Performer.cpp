/*
 * Turns one seeded random stream into a performance, block by block: MIDI events written into an
 * EventBuffer, and direct calls on the synth. Time is cut into sections that draw new event rates,
 * and each stream keeps a countdown in frames to its next event, used up as blocks pass. The rates
 * hostCalls works with are drawn by planBlock, so before the first planBlock it calls nothing.
 * Both draw from the same generator, so the order of calls is part of the scenario a seed plays.
 */
#include "tests/soak/Performer.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "engine/ParamDef.h"
#include "engine/SynthCore.h"
#include "host/VstEventList.h"

namespace {

// The controllers the parameter table assigns, each once.
const std::vector<int>& mappedControllers() {
    // Built on the first call and then shared. A negative midiCc starts out as seen, which leaves
    // out rows without a controller. emitController draws an index up to size - 1, so the table
    // must map at least one.
    static const std::vector<int> list = [] {
        std::vector<int> found;
        for (const ParamDef& row : kParamTable) {
            bool seen = row.midiCc < 0;
            for (int c : found) seen = seen || c == row.midiCc;
            if (!seen) found.push_back(row.midiCc);
        }
        return found;
    }();
    return list;
}

}  // namespace

EventBuffer::EventBuffer() : slots{}, header{} {}

bool EventBuffer::add(const VstMidiEvent& event) {
    // A full buffer refuses the event and keeps what it has, so slots is not written past its end.
    if (count == kCapacity) return false;
    slots[count++] = event;
    return true;
}

VstEvents* EventBuffer::list() {
    auto* events = new (header) VstEvents{};
    events->numEvents = count;
    // The pointers start at the events member and run on past the declared struct into the extra
    // room of the header buffer, hence raw bytes and memcpy instead of indexing the member. They
    // lead into slots, so the buffer must stay in place while the list is read.
    unsigned char* pointers = header + offsetof(VstEvents, events);
    for (int i = 0; i < count; ++i) {
        VstEvent* event = reinterpret_cast<VstEvent*>(&slots[i]);
        std::memcpy(pointers + i * sizeof(VstEvent*), &event, sizeof event);
    }
    return events;
}

Performer::Performer(std::uint64_t seed) : random(seed) {}

void Performer::startSection(double sampleRate) {
    ++tally.sections;
    sectionLeft = random.uniform(5.0, 30.0) * sampleRate;
    auto pick = [&](std::initializer_list<double> choices) {
        // A value listed twice is twice as likely: 12.0 comes up in two of seven draws for the
        // notes.
        const int n = random.between(0, static_cast<int>(choices.size()) - 1);
        return *(choices.begin() + n);
    };
    rate[Notes] = pick({0.0, 1.0, 4.0, 12.0, 12.0, 40.0, 300.0});
    rate[Controllers] = pick({0.0, 2.0, 10.0, 10.0, 60.0});
    rate[Bends] = pick({0.0, 0.0, 5.0, 50.0, 500.0});
    rate[Others] = pick({0.0, 0.5, 3.0});
    parameterRate = pick({0.0, 1.0, 5.0, 30.0, 200.0});
    programRate = pick({0.0, 0.02, 0.1, 0.5});
    automatedIndex = random.chance(0.3) ? random.between(0, kParamCount - 1) : -1;
    // Fresh countdowns replace those of the old section. The mean gap is sampleRate / rate frames,
    // so 12 events a second at 48000 Hz come 4000 frames apart on average.
    for (int s = 0; s < kStreams; ++s)
        next[s] = rate[s] > 0 ? random.exponential(sampleRate / rate[s]) : 0.0;
    parameterNext = parameterRate > 0 ? random.exponential(sampleRate / parameterRate) : 0.0;
    programNext = programRate > 0 ? random.exponential(sampleRate / programRate) : 0.0;
}

void Performer::emitNote(int delta, EventBuffer& events) {
    const int channel = random.between(0, 15);
    // With no key down the draw must go to the note-on branch, since the other one picks from
    // heldCount - 1 keys and would get a negative range.
    const bool on = heldCount == 0 || random.chance(0.55);
    if (on) {
        const int key = random.chance(0.7) ? random.between(36, 96) : random.between(0, 127);
        const int velocity = random.between(0, 127);  // 0 is a note-off
        events.add(makeMidiEvent(delta, 0x90 | channel, key, velocity));
        if (velocity > 0) {
            ++tally.noteOns;
            // held counts the strikes of a key over all channels and heldCount the keys that are
            // down, so only the step from 0 to 1 raises it.
            if (held[key]++ == 0) ++heldCount;
            return;
        }
        ++tally.noteOffs;
        // Releasing a key that is not down is still sent, but leaves the counts alone, so they
        // stay at zero or above.
        if (held[key] > 0 && --held[key] == 0) --heldCount;
        return;
    }
    int key = random.between(0, 127);
    if (random.chance(0.8)) {  // mostly a key that is down
        // Picks evenly among the held keys. With 40, 52 and 60 down and skip at 1, the scan passes
        // 40 and takes 52; skip is then negative, so 60 no longer matches.
        int skip = random.between(0, heldCount - 1);
        for (int k = 0; k < 128; ++k)
            if (held[k] > 0 && skip-- == 0) key = k;
    }
    if (random.chance(0.5))
        events.add(makeMidiEvent(delta, 0x80 | channel, key, random.between(0, 127)));
    else
        events.add(makeMidiEvent(delta, 0x90 | channel, key, 0));
    ++tally.noteOffs;
    if (held[key] > 0 && --held[key] == 0) --heldCount;
}

void Performer::emitController(int delta, EventBuffer& events) {
    const int channel = random.between(0, 15);
    const double pick = random.uniform();
    int controller;
    int value = random.between(0, 127);
    if (pick < 0.6) {
        const auto& mapped = mappedControllers();
        controller = mapped[static_cast<std::size_t>(random.between(0, static_cast<int>(mapped.size()) - 1))];
        if (random.chance(0.2)) value = random.chance(0.5) ? 0 : 127;
    } else if (pick < 0.75) {
        controller = 64;
        if (random.chance(0.7)) value = random.chance(0.5) ? 0 : 127;
    } else if (pick < 0.8) {
        controller = 121;
    } else if (pick < 0.85) {
        // The held counts are left as they are, so these keys can still get their own note-offs
        // later.
        controller = 123;
        value = 0;
    } else if (pick < 0.88) {
        controller = random.chance(0.5) ? 126 : 127;
    } else if (pick < 0.95) {
        controller = random.between(0, 127);
    } else {
        // data bytes with their top bit set, as a broken stream sends them
        controller = random.between(0, 255);
        value = random.between(0, 255);
    }
    events.add(makeMidiEvent(delta, 0xB0 | channel, controller, value));
    ++tally.controllers;
}

void Performer::emit(Stream stream, int delta, EventBuffer& events) {
    switch (stream) {
    case Notes: emitNote(delta, events); break;
    case Controllers: emitController(delta, events); break;
    case Bends: {
        // A bend has 14 bits and goes out low seven first: the centre 0x2000 is sent as 0 and 64.
        // An even draw would hardly ever hit the centre, so one in ten is put there.
        const int bend = random.chance(0.1) ? 0x2000 : random.between(0, 0x3FFF);
        events.add(makeMidiEvent(delta, 0xE0 | random.between(0, 15), bend & 0x7F, bend >> 7));
        ++tally.bends;
        break;
    }
    default: {
        static const int kStatus[] = {0xC0, 0xD0, 0xA0, 0xF8, 0xF0};
        const int status = kStatus[random.between(0, 4)];
        // Statuses from 0xF0 up carry no channel, so one is merged only into those below.
        VstMidiEvent event =
            makeMidiEvent(delta, status < 0xF0 ? status | random.between(0, 15) : status,
                      random.between(0, 127), random.between(0, 127));
        if (random.chance(0.2)) event.type = kVstSysExType;  // not MIDI: to be ignored
        events.add(event);
        ++tally.otherEvents;
        break;
    }
    }
}

void Performer::planBlock(int frames, double sampleRate, bool quiet, EventBuffer& events) {
    events.clear();
    sectionLeft -= frames;
    if (sectionLeft <= 0) startSection(sampleRate);
    // A quiet block returns before the countdowns move, so events are put off instead of piling up
    // for the first block after the silence. Section time has already run on.
    if (quiet || frames <= 0) return;

    for (int s = 0; s < kStreams; ++s) {
        if (rate[s] <= 0) continue;
        const double mean = sampleRate / rate[s];
        // One block can take several events. With next at 100, a gap of 300 and 512 frames, they
        // fall at 100 and 400, and the remaining 700 becomes 188 for the next block.
        while (next[s] < frames) {
            emit(static_cast<Stream>(s), static_cast<int>(next[s]), events);
            next[s] += random.exponential(mean);
        }
        next[s] -= frames;
    }
    if (random.chance(0.0002)) {  // a flood past the engine's 600-event queue
        ++tally.floods;
        // The flood is cut to the room left: with 500 events already in the buffer, at most 524
        // more are emitted.
        const int room = EventBuffer::kCapacity - events.size();
        const int wanted = random.between(601, 1000);
        const int n = wanted < room ? wanted : room;
        for (int i = 0; i < n; ++i)
            emit(random.chance(0.5) ? Notes : Controllers, random.between(0, frames - 1), events);
    }

    // Hosts sort events by time; once in a while one does not, or sends a time past the block.
    if (!random.chance(0.01)) {
        // An insertion sort with a strict comparison, so events on the same frame keep the order
        // in which they were emitted.
        for (int i = 1; i < events.size(); ++i)
            for (int j = i; j > 0 && events[j - 1].deltaFrames > events[j].deltaFrames; --j) {
                const VstMidiEvent swap = events[j];
                events[j] = events[j - 1];
                events[j - 1] = swap;
            }
    }
    if (events.size() > 0 && random.chance(0.005))
        events[events.size() - 1].deltaFrames = frames + random.between(0, 5000);
}

void Performer::releaseAll(EventBuffer& events) {
    events.clear();
    for (int k = 0; k < 128; ++k) {
        // One note-off per key is enough here, however often it was struck, because the count is
        // then zeroed. At most 128 of these and 32 controller events are added, well within
        // kCapacity.
        if (held[k] > 0) events.add(makeMidiEvent(0, 0x80, k, 64));
        held[k] = 0;
    }
    heldCount = 0;
    for (int channel = 0; channel < 16; ++channel) {
        events.add(makeMidiEvent(0, 0xB0 | channel, 64, 0));
        events.add(makeMidiEvent(0, 0xB0 | channel, 123, 0));
    }
}

float Performer::parameterValue(int index) {
    const double pick = random.uniform();
    if (pick < 0.6) return static_cast<float>(random.uniform());
    if (pick < 0.7) return random.chance(0.5) ? 0.0f : 1.0f;
    if (pick < 0.76) {  // the positions of a stepped parameter, and just beside them
        // With 4 steps and a draw of 3 the value is 0.75, or a hair above it.
        const int steps = random.between(1, 49);
        return static_cast<float>(random.between(0, steps)) / static_cast<float>(steps) +
               (random.chance(0.5) ? 0.0f : 1e-7f);
    }
    // Counted by branch and not by value: a draw from -10 to 10 that lands between 0 and 1 counts
    // as well.
    ++tally.oddParameterValues;
    (void)index;
    if (pick < 0.84) return static_cast<float>(random.uniform(-10.0, 10.0));
    if (pick < 0.87) return random.chance(0.5) ? 1e30f : -1e30f;
    if (pick < 0.92) {
        static const std::uint32_t kNaNBits[] = {0x7FC00000u, 0x7F800001u, 0xFFC00000u,
                                                 0xFFFFFFFFu};
        return std::bit_cast<float>(kNaNBits[random.between(0, 3)]);
    }
    if (pick < 0.96)
        return random.chance(0.5) ? std::numeric_limits<float>::infinity()
                                  : -std::numeric_limits<float>::infinity();
    // denormal and nearly so
    if (random.chance(0.5)) return std::bit_cast<float>(random.bits32() & 0x007FFFFFu);
    return static_cast<float>(random.logUniform(1e-37, 1e-20));
}

void Performer::hostCalls(SynthCore& synth, int frames, double sampleRate, bool quiet) {
    if (frames <= 0 || quiet) return;
    if (automatedIndex >= 0) {
        // The phase advances 0.3 cycles per second of audio whatever the block size, and its
        // fraction is folded into a triangle: 0.25 gives 0.5, 0.5 gives 1, and 0.75 gives 0.5
        // again.
        automatedPhase += frames / sampleRate * 0.3;
        const double wave = automatedPhase - std::floor(automatedPhase);
        synth.setParameter(automatedIndex, static_cast<float>(wave < 0.5 ? 2 * wave : 2 - 2 * wave));
        ++tally.parameterSets;
    }
    if (parameterRate > 0) {
        const double mean = sampleRate / parameterRate;
        // The same countdown as in planBlock, but these calls carry no frame position, so all that
        // fall into the block are made before it.
        while (parameterNext < frames) {
            int index = random.between(0, kParamCount - 1);
            if (random.chance(0.04)) {
                static const int kBad[] = {-1, kParamCount, kParamCount + 1, 1000, -2147483647 - 1};
                index = kBad[random.between(0, 4)];
            }
            synth.setParameter(index, parameterValue(index));
            ++tally.parameterSets;
            if (random.chance(0.1)) {  // a host's display asking back
                char text[64];
                synth.getParameterDisplay(index, text);
                (void)synth.getParameter(index);
            }
            parameterNext += random.exponential(mean);
        }
        parameterNext -= frames;
    }
    if (programRate > 0) {
        const double mean = sampleRate / programRate;
        while (programNext < frames) {
            // The range reaches two programs past either end, so numbers that do not exist are
            // asked for too.
            synth.setProgram(random.between(-2, SynthCore::kNumPrograms + 1));
            ++tally.programSets;
            programNext += random.exponential(mean);
        }
        programNext -= frames;
    }
}
