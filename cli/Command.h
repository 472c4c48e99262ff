// One command of the marlune program: its options on its own subcommand of the parser, and what
// it does when the user chose it. main.cpp lists every command in one table.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>

// What every command may need to know of the program that runs it.
struct CommandContext {
    std::string defaultPlugin;  // the plug-in built beside this program, or installed with it
    std::string selfPath;       // this program's own file; empty where it cannot be known
    std::string demoFolder;     // the demo's MIDI file and voice
};

class Command {
public:
    virtual ~Command() = default;
    // The exit code.
    virtual int run() = 0;
};

// Each command's constructor adds its options to its subcommand.
template <class T>
std::unique_ptr<Command> makeCommand(CLI::App& subcommand, const CommandContext& context) {
    return std::make_unique<T>(subcommand, context);
}

// "marlune: " and the message on standard error; the exit code 1.
int fail(const std::string& message);
