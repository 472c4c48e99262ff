// Tempo and song position in quarter notes over the seconds of a render: one tempo, or the tempo
// changes of a MIDI file.
#pragma once

#include <vector>

class TempoMap {
public:
    struct Change {
        double seconds;       // where the tempo starts
        double quarterNotes;  // the song position there
        double bpm;
    };

    // 120 BPM throughout, as a MIDI file without tempo events has it.
    TempoMap() : TempoMap(120.0) {}
    explicit TempoMap(double bpm);
    // Changes in time order, the first at 0 seconds; callers check that every tempo is positive.
    explicit TempoMap(std::vector<Change> changes);

    double bpmAt(double seconds) const;
    double quarterNotesAt(double seconds) const;

private:
    const Change& changeAt(double seconds) const;

    std::vector<Change> tempoChanges;
};
