// A display-format text "S n,item,item..." names the positions of a value in rising order: a
// bracketed item is a name, a bare number a point on a numeric scale.
#include "engine/ParamChoices.h"

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "engine/ParamDef.h"

namespace {

constexpr int kButton = 1;  // controlType of an on/off button

struct ListItem {
    std::string text;
    bool bracketed;
};

// The items of an "S" text; none for the other forms ("P", "C", "G", and the "M" and "I" forms,
// whose list holds for one state of another parameter only).
std::vector<ListItem> listItems(const char* format) {
    std::vector<ListItem> items;
    if (!format || format[0] != 'S') return items;
    const std::string text(format);
    for (std::size_t comma = text.find(','); comma != std::string::npos;) {
        const std::size_t next = text.find(',', comma + 1);
        std::string item =
            text.substr(comma + 1, next == std::string::npos ? next : next - comma - 1);
        const bool bracketed = item.size() >= 2 && item.front() == '[' && item.back() == ']';
        if (bracketed) item = item.substr(1, item.size() - 2);
        // "[ 00]", the tuning's centre, is padded to the width of its neighbours.
        const std::size_t first = item.find_first_not_of(' ');
        item = first == std::string::npos
                   ? ""
                   : item.substr(first, item.find_last_not_of(' ') - first + 1);
        items.push_back({item, bracketed});
        comma = next;
    }
    return items;
}

float positionValue(std::size_t k, std::size_t count) {
    return static_cast<float>(k) / static_cast<float>(count - 1);
}

std::vector<ParamChoice> named(std::initializer_list<const char*> labels) {
    std::vector<ParamChoice> choices;
    for (const char* label : labels)
        choices.push_back({label, positionValue(choices.size(), labels.size())});
    return choices;
}

// Two decimals at most: "0.92", "12".
std::string scaleLabel(double number) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", number);
    std::string label = text;
    label.erase(label.find_last_not_of('0') + 1);
    if (label.back() == '.') label.pop_back();
    return label == "-0" ? "0" : label;
}

}  // namespace

std::vector<ParamChoice> choiceNames(int index) {
    if (index < 0 || index >= kParamCount) return {};
    const ParamDef& row = kParamTable[index];
    if (row.controlType == kButton) return named({"Off", "On"});
    // Their table text repeats the LFO forms, but these switches have three positions, read as
    // trunc(2 v) by the oscillators: the LFO's destinations, as the switch strip shows them.
    if (index == param::Lfo1Moddest || index == param::Lfo2Moddest)
        return named({"Pitch", "PW", "Amp"});

    const std::vector<ListItem> items = listItems(row.format);
    // A stepped parameter has the positions of its grid, k / steps; any other those of its list.
    const std::size_t count =
        row.steps != 0 ? static_cast<std::size_t>(row.steps) + 1 : items.size();
    if (count < 2 || items.empty()) return {};
    bool names = true, numbers = true;
    for (const ListItem& item : items) {
        if (item.bracketed)
            numbers = false;
        else
            names = false;
    }

    std::vector<ParamChoice> choices;
    if (names && items.size() == count) {
        for (const ListItem& item : items)
            choices.push_back({item.text, positionValue(choices.size(), count)});
    } else if (numbers) {
        // "BndRng" lists 0 .. 12 for its 14 positions: position k stands for 12 k / 13, the
        // semitones the bend then spans, so each position is named by its point on that scale.
        const double first = std::strtod(items.front().text.c_str(), nullptr);
        const double last = std::strtod(items.back().text.c_str(), nullptr);
        for (std::size_t k = 0; k < count; ++k) {
            const double point = first + (last - first) * static_cast<double>(k) /
                                             static_cast<double>(count - 1);
            const std::string label = items.size() == count ? items[k].text : scaleLabel(point);
            choices.push_back({label, positionValue(k, count)});
        }
    }
    // Names that do not match the positions one by one ("Mod": 5 for 6) name none of them.
    return choices;
}

std::size_t choiceAt(const std::vector<ParamChoice>& choices, float value) {
    if (choices.empty()) return 0;
    const std::size_t last = choices.size() - 1;
    const float scaled = value * static_cast<float>(last);
    if (!(scaled > 0.0f)) return 0;  // NaN too
    if (scaled >= static_cast<float>(last)) return last;
    return static_cast<std::size_t>(scaled);
}
