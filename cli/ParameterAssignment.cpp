// Numbers are read with from_chars, so that the locale cannot change what "0.5" means.
#include "cli/ParameterAssignment.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "host/HostedPlugin.h"

namespace {

// Turns a NAME=VALUE text into a checked assignment, then looks its name up among a loaded
// plug-in's parameters. parse() needs no plug-in, so a name unknown to the plug-in is found only
// by findIn(). Both report failure as an empty optional with the reason in error, which they leave
// untouched on success. Outer spaces never count, but tabs do.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Both sides of a name comparison pass through here, so case and padding do not matter. The
// unsigned char parameter matters: tolower is undefined for negative values other than EOF.
std::string folded(const std::string& text) {
    std::string result = trimmed(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

}  // namespace

std::optional<ParameterAssignment> ParameterAssignment::parse(const std::string& text,
                                                              std::string& error) {
    // The first '=' splits, so in "A=0.5=1" the value is "0.5=1", refused below as not a number.
    const auto equals = text.find('=');
    if (equals == std::string::npos) {
        error = "--set " + text + ": NAME=VALUE expected";
        return std::nullopt;
    }
    ParameterAssignment assignment;
    assignment.name = trimmed(text.substr(0, equals));
    if (assignment.name.empty()) {
        error = "--set " + text + ": no parameter name before the '='";
        return std::nullopt;
    }
    const std::string number = trimmed(text.substr(equals + 1));
    double value = 0;
    const auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), value);
    // from_chars stops quietly at the first character it cannot use, so "0.5x" is caught only by
    // the end check. It also accepts "inf" and "nan", hence isfinite.
    if (number.empty() || status != std::errc() || end != number.data() + number.size() ||
        !std::isfinite(value)) {
        error = "--set " + text + ": the value \"" + number + "\" is not a number";
        return std::nullopt;
    }
    // Checked before narrowing: 1.00000001 is refused here, though as a float it would round to 1.
    if (value < 0.0 || value > 1.0) {
        error = "--set " + text + ": the value " + number + " is outside 0..1";
        return std::nullopt;
    }
    assignment.value = static_cast<float>(value);
    return assignment;
}

std::optional<int> ParameterAssignment::findIn(HostedPlugin& plugin, std::string& error) const {
    const std::string wanted = folded(name);
    // With duplicate names the lowest index wins.
    for (int index = 0; index < plugin.effect()->numParams; ++index)
        if (folded(plugin.paramName(index)) == wanted) return index;
    error = "the plug-in has no parameter named \"" + name + "\" (marlune info lists them)";
    return std::nullopt;
}
