// The bench's figures: reading the lines other programs print, and printing the table and the
// tracking lines.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "bench/instrument/BenchReport.h"

namespace {

// Checks how the bench's figures are read and printed. A table of sample lines goes through
// parseFigureLine, and BenchReport is then filled by hand and from another program's text, and its
// printed output is compared character for character. Rows with reads false hold only placeholders
// in their other fields.
struct LineCase {
    const char* line;
    bool reads;
    const char* name;
    double value;
    const char* unit;
    const char* note;
};

class FigureLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FigureLine, ReadsNameValueUnitAndNote) {
    const LineCase& c = GetParam();
    const std::optional<BenchFigure> figure = parseFigureLine(c.line);
    ASSERT_EQ(figure.has_value(), c.reads);
    // A refused line has no figure to dereference, so the placeholder fields must not be compared.
    if (!c.reads) return;
    EXPECT_EQ(figure->name, c.name);
    EXPECT_DOUBLE_EQ(*figure->value, c.value);
    EXPECT_EQ(figure->unit, c.unit);
    EXPECT_EQ(figure->note, c.note);
}

// Refused rows cover a word for the number, a missing unit, a unit stuck to the number, the
// non-finite nan and inf, and an empty line.
INSTANTIATE_TEST_SUITE_P(
    Lines, FigureLine,
    ::testing::Values(
        LineCase{"kernels.fft512.pair 870.5 ns", true, "kernels.fft512.pair", 870.5, "ns", ""},
        LineCase{"a.b 1e3 x  ours / theirs: below 1 is faster", true, "a.b", 1000.0, "x",
                 "ours / theirs: below 1 is faster"},
        LineCase{"a -0.25 s/s", true, "a", -0.25, "s/s", ""},
        LineCase{"a fast x", false, "", 0, "", ""}, LineCase{"a 12.5", false, "", 0, "", ""},
        LineCase{"a 12.5ns x", false, "", 0, "", ""}, LineCase{"a nan x", false, "", 0, "", ""},
        LineCase{"a inf x", false, "", 0, "", ""}, LineCase{"", false, "", 0, "", ""}));

TEST(BenchReport, TablesEveryFigureAndTracksOnlyTheMeasuredOnes) {
    BenchReport report;
    report.measured("cpu", 0.0123456789, "s/s", "program 0");
    report.notMeasured("peer.cpu", "s/s", "not measured: lv2file is not installed");
    report.measured("instructions", 1234567.4, "Ir", "");
    std::ostringstream out;
    report.print(out);
    // The table rounds 0.0123456789 to 0.01235 and the tracking line to 0.0123457, while 1234567.4
    // keeps its whole digits in both. A row without a note ends at its unit, with no padding.
    EXPECT_EQ(out.str(),
              "figure          value  unit  note\n"
              "cpu           0.01235  s/s   program 0\n"
              "peer.cpu            -  s/s   not measured: lv2file is not installed\n"
              "instructions  1234567  Ir\n"
              "\n"
              "cpu 0.0123457 s/s\n"
              "instructions 1234567 Ir\n");
}

TEST(BenchReport, TakesTheFigureLinesOfAnotherProgram) {
    BenchReport report;
    // Two of the four lines count: "warming up" has no number and the blank line is passed over.
    // The second argument is the note for figures that bring none, as k.two does.
    EXPECT_EQ(report.addLines("warming up\nk.one 2 ns first\n\nk.two 3.5 x\n", "from the kernels"),
              2);
    ASSERT_EQ(report.all().size(), 2u);
    EXPECT_EQ(report.all()[0].note, "first");
    EXPECT_EQ(report.all()[1].note, "from the kernels");
    EXPECT_EQ(report.value("k.two"), 3.5);
    EXPECT_EQ(report.value("k.three"), std::nullopt);
}

TEST(BenchReport, WritesLengthsForNotes) {
    EXPECT_EQ(secondsText(60.0), "60 s");
    EXPECT_EQ(secondsText(0.25), "0.25 s");
    EXPECT_EQ(secondsText(3600.0), "3600 s");
}

}  // namespace
