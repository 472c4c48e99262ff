// The bench's figures: a table for reading, then one "name value unit" line each for tracking.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct BenchFigure {
    std::string name;
    std::optional<double> value;  // none when it could not be measured, with why in note
    std::string unit;
    std::string note;
};

// "60 s", "0.25 s": a length for a note.
std::string secondsText(double seconds);

// "name value unit" and an optional note after them; none for a line that does not read so.
std::optional<BenchFigure> parseFigureLine(const std::string& line);

class BenchReport {
public:
    void add(BenchFigure figure) { figures.push_back(std::move(figure)); }
    void measured(const std::string& name, double value, const std::string& unit,
                  const std::string& note);
    void notMeasured(const std::string& name, const std::string& unit, const std::string& why);
    // Every figure line of another program's output, each with fallbackNote unless it has its own;
    // answers how many there were.
    int addLines(const std::string& text, const std::string& fallbackNote);

    const std::vector<BenchFigure>& all() const { return figures; }
    std::optional<double> value(const std::string& name) const;
    // The table of every figure, a blank line, then a line for each one measured.
    void print(std::ostream& out) const;
    // "name value unit note" for each one measured, as addLines reads them back.
    void printLines(std::ostream& out) const;

private:
    std::vector<BenchFigure> figures;
};
