// Through the shell, so that the tests write their command lines as a user types them.
#include "tests/cli/CliRun.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/ScratchFolder.h"

namespace {

// A process ended by a signal has no exit code and comes out as -1, a value outside the 0 to 255
// of a normal exit.
int exitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// With all parts given this yields cd 'folder' && NAME=VALUE 'program' arguments. Only the two
// paths are quoted: the shell splits and expands environment and arguments, so a caller quotes
// what must stay one word.
std::string commandLine(const std::string& arguments, const std::filesystem::path& workingFolder,
                        const std::string& environment,
                        const std::filesystem::path& program = MARLUNE_CLI) {
    return (workingFolder.empty() ? "" : "cd " + quoted(workingFolder.string()) + " && ") +
           environment + (environment.empty() ? "" : " ") + quoted(program.string()) + " " +
           arguments;
}

CliRun runCommand(const std::string& command) {
    const ScratchFolder scratch;
    const std::filesystem::path out = scratch.path() / "out", err = scratch.path() / "err";
    const int status = std::system((command + " >" + quoted(out.string()) + " 2>" +
                                    quoted(err.string()) + " </dev/null")
                                       .c_str());
    return {exitCodeOf(status), readTextFile(out), readTextFile(err)};
}

}  // namespace

// A single quote cannot stand inside single quotes, so each one closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text) {
    std::string result = "'";
    for (char c : text) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return result + "'";
}

std::string readTextFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    // A file that is missing or empty inserts nothing, and the result is the empty string.
    text << file.rdbuf();
    return text.str();
}

CliRun runMarlune(const std::string& arguments, const std::filesystem::path& workingFolder,
                  const std::string& environment) {
    return runCommand(commandLine(arguments, workingFolder, environment));
}

CliRun runMarluneCopy(const std::filesystem::path& program, const std::string& arguments) {
    return runCommand(commandLine(arguments, {}, {}, program));
}

bool pseudoTerminalAvailable() {
    int terminal = -1, side = -1;
    if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0) return false;
    close(side);
    close(terminal);
    return true;
}

CliRun runMarluneOnTerminal(const std::string& arguments,
                            const std::filesystem::path& workingFolder) {
    const ScratchFolder scratch;
    const std::filesystem::path out = scratch.path() / "out";
    // Only output and input are redirected; standard error stays what the child inherits, the
    // terminal.
    const std::string command =
        commandLine(arguments, workingFolder, {}) + " >" + quoted(out.string()) + " </dev/null";
    int terminal = -1, side = -1;
    if (openpty(&terminal, &side, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    const pid_t child = fork();
    if (child == 0) {
        dup2(side, STDERR_FILENO);
        close(side);
        close(terminal);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; 127 is also what a shell gives for a command it cannot
        // find.
        _exit(127);
    }
    // The parent's own copy has to go before the loop, or the terminal would still have an open
    // user and read would never report the end.
    close(side);
    std::string err;
    char buffer[4096];
    // Reading ends with EIO once the child and everything it started have closed the terminal.
    for (;;) {
        const ssize_t got = read(terminal, buffer, sizeof(buffer));
        if (got > 0)
            err.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    close(terminal);
    int status = 0;
    // Waiting comes after reading, since a child blocked on a full terminal buffer would never
    // exit.
    waitpid(child, &status, 0);
    return {exitCodeOf(status), readTextFile(out), err};
}
