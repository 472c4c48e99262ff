// The table's columns are as wide as their longest entry; the tracking lines keep six digits.
#include "bench/instrument/BenchReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

namespace {

// Collects figures in the order they are added and writes them as an aligned table or as plain
// lines of name, value, unit and note. The plain lines are also the way figures pass between
// processes: what printLines writes in one, addLines reads back in another through
// parseFigureLine. A figure without a value appears only in the table, as a dash with its reason.
std::string formatted(double value, int digits) {
    char text[64];
    // From this size on %g would switch to an exponent, so the value is rounded to a whole number:
    // 12345.6 at four digits gives 12346, not 1.235e+04.
    if (std::abs(value) >= std::pow(10.0, digits))
        std::snprintf(text, sizeof(text), "%.0f", value);
    else
        std::snprintf(text, sizeof(text), "%.*g", digits, value);
    return text;
}

std::string tableValue(const BenchFigure& figure) {
    return figure.value ? formatted(*figure.value, 4) : "-";
}

}  // namespace

std::string secondsText(double seconds) {
    return formatted(seconds, 4) + " s";
}

// Name, number and unit are required and must be single words; the rest of the line is the note,
// which may be empty.
std::optional<BenchFigure> parseFigureLine(const std::string& line) {
    std::istringstream words(line);
    BenchFigure figure;
    std::string number;
    if (!(words >> figure.name >> number >> figure.unit)) return std::nullopt;
    std::size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(number, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // stod stops at the first character it cannot use, so "12ms" would pass as 12 without the
    // length check. It also accepts "inf" and "nan", which are refused here.
    if (used != number.size() || !std::isfinite(value)) return std::nullopt;
    figure.value = value;
    std::getline(words >> std::ws, figure.note);
    return figure;
}

void BenchReport::measured(const std::string& name, double value, const std::string& unit,
                           const std::string& note) {
    figures.push_back({name, value, unit, note});
}

void BenchReport::notMeasured(const std::string& name, const std::string& unit,
                              const std::string& why) {
    figures.push_back({name, std::nullopt, unit, why});
}

// Lines that are not figures are skipped, so other output may stand between them. A result of 0
// tells the caller that nothing was found.
int BenchReport::addLines(const std::string& text, const std::string& fallbackNote) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        std::optional<BenchFigure> figure = parseFigureLine(line);
        if (!figure) continue;
        if (figure->note.empty()) figure->note = fallbackNote;
        figures.push_back(std::move(*figure));
        ++count;
    }
    return count;
}

// The first figure of that name counts. Nothing comes back both for an unknown name and for one
// not measured.
std::optional<double> BenchReport::value(const std::string& name) const {
    for (const BenchFigure& figure : figures)
        if (figure.name == name) return figure.value;
    return std::nullopt;
}

void BenchReport::print(std::ostream& out) const {
    // The starting widths are the lengths of the headings "figure", "value" and "unit".
    std::size_t nameWidth = 6, valueWidth = 5, unitWidth = 4;
    for (const BenchFigure& figure : figures) {
        nameWidth = std::max(nameWidth, figure.name.size());
        valueWidth = std::max(valueWidth, tableValue(figure).size());
        unitWidth = std::max(unitWidth, figure.unit.size());
    }
    const auto row = [&](const std::string& name, const std::string& value, const std::string& unit,
                         const std::string& note) {
        std::ostringstream line;
        // setw holds for one item only, but left and right persist, so the side is set again for
        // each column.
        line << std::left << std::setw(static_cast<int>(nameWidth)) << name << "  " << std::right
             << std::setw(static_cast<int>(valueWidth)) << value << "  " << std::left
             << std::setw(static_cast<int>(unitWidth)) << unit << "  " << note;
        std::string text = line.str();
        // Drops the padding left by an empty note.
        text.erase(text.find_last_not_of(' ') + 1);
        out << text << '\n';
    };
    row("figure", "value", "unit", "note");
    for (const BenchFigure& figure : figures)
        row(figure.name, tableValue(figure), figure.unit, figure.note);
    out << '\n';
    for (const BenchFigure& figure : figures)
        if (figure.value)
            out << figure.name << ' ' << formatted(*figure.value, 6) << ' ' << figure.unit << '\n';
}

void BenchReport::printLines(std::ostream& out) const {
    for (const BenchFigure& figure : figures)
        if (figure.value)
            out << figure.name << ' ' << formatted(*figure.value, 6) << ' ' << figure.unit << ' '
                << figure.note << '\n';
}
