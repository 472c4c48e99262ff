// The marlune command run as a user runs it, with what it printed and how it exited.
#pragma once

#include <filesystem>
#include <string>

struct CliRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Single-quoted for the shell.
std::string quoted(const std::string& text);
std::string readTextFile(const std::filesystem::path& path);

// Runs `marlune arguments` in workingFolder when one is given, with environment (NAME=VALUE
// words) before it; standard input is empty.
CliRun runMarlune(const std::string& arguments, const std::filesystem::path& workingFolder = {},
                  const std::string& environment = {});
// runMarlune with a copy of the program elsewhere.
CliRun runMarluneCopy(const std::filesystem::path& program, const std::string& arguments);
// False where the system has no pseudo-terminals (a chroot without /dev/pts, say).
bool pseudoTerminalAvailable();

// runMarlune with standard error on a pseudo-terminal, as in an interactive shell.
CliRun runMarluneOnTerminal(const std::string& arguments,
                            const std::filesystem::path& workingFolder = {});
