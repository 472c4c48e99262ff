// Between two changes the song position grows linearly at the tempo of the earlier one.
#include "io/TempoMap.h"

#include <algorithm>
#include <utility>

TempoMap::TempoMap(double bpm) : tempoChanges{{0.0, 0.0, bpm}} {}

TempoMap::TempoMap(std::vector<Change> changes) : tempoChanges(std::move(changes)) {}

const TempoMap::Change& TempoMap::changeAt(double seconds) const {
    // The last change at or before seconds; times before the first belong to it.
    const auto after =
        std::upper_bound(tempoChanges.begin() + 1, tempoChanges.end(), seconds,
                         [](double time, const Change& change) { return time < change.seconds; });
    return *(after - 1);
}

double TempoMap::bpmAt(double seconds) const { return changeAt(seconds).bpm; }

double TempoMap::quarterNotesAt(double seconds) const {
    const Change& change = changeAt(seconds);
    return change.quarterNotes + (seconds - change.seconds) * change.bpm / 60.0;
}
