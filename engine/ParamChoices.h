// The named positions of the switched and stepped parameters, read from the parameter table's
// display-format texts, for the plug-in formats that offer a parameter as a list of choices.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ParamChoice {
    std::string label;
    float value;  // the normalized value that selects the position: k / (positions - 1)
};

// The positions of parameter `index` in rising order: the two of an on/off button ("Off" at 0,
// "On" at 1), the k / (n - 1) of a switch or a value read in n steps, the grid k / steps of a
// stepped parameter. Empty for a continuous parameter, for one whose positions the table does not
// name one by one ("Mod", "Bands"), for one whose positions depend on another parameter
// ("Lfo1Freq", "Lfo2Freq") and for an index outside 0..67. Allocates: not for the audio thread.
std::vector<ParamChoice> choiceNames(int index);

// The position the engine plays at `value`: trunc(value * (positions - 1)) in single precision,
// within 0..positions - 1, as the modules read a switch and setParameter keeps a stepped value on
// its grid. For a button only 0 (off) and 1 (on) mean the same to every reader. 0 when `choices`
// is empty.
std::size_t choiceAt(const std::vector<ParamChoice>& choices, float value);
