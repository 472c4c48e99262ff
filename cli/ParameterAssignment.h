// One --set NAME=VALUE of a render: a parameter as the plug-in names it, and a value in 0..1.
#pragma once

#include <optional>
#include <string>

class HostedPlugin;

class ParameterAssignment {
public:
    std::string name;
    float value = 0;

    // Null with a reason in error without an '=', a name, or a number in 0..1 after it.
    static std::optional<ParameterAssignment> parse(const std::string& text, std::string& error);
    // The first parameter whose name from effGetParamName matches, ignoring case and surrounding
    // spaces; null with a reason in error when none does.
    std::optional<int> findIn(HostedPlugin& plugin, std::string& error) const;
};
