// posix_spawn and wait4: the rusage of wait4 is the child's own CPU time, however busy the
// machine is otherwise.
#include "bench/instrument/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Starts a program, collects its standard output if wanted and waits for it to end, with the
// result or the reason for a failure in one ChildRun. The order in runChild matters: it spawns,
// closes its own write end, reads until the output ends and only then waits, since a child blocked
// on a full pipe would never exit. Descriptor closes the pipe's ends on whichever path the
// function returns.
extern char** environ;

namespace {

double seconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec);
}

// Each end closes when its owner goes.
class Descriptor {
public:
    explicit Descriptor(int descriptor = -1) : fd(descriptor) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    void reset(int descriptor = -1) {
        // A negative value means nothing is held, so Discard can do without a pipe and the
        // destructor does nothing after an earlier reset.
        if (fd >= 0) close(fd);
        fd = descriptor;
    }

private:
    int fd;
};

}  // namespace

ChildRun runChild(const std::vector<std::string>& arguments, ChildOutput output) {
    ChildRun run;
    if (arguments.empty()) {
        run.error = "no program to run";
        return run;
    }
    // These pointers borrow the strings in arguments, which outlive the spawn; the null at the end
    // marks where the list stops.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    const bool capture = output != ChildOutput::Discard;
    int ends[2] = {-1, -1};
    // Close-on-exec keeps both pipe ends out of the child's program. The copy made on its standard
    // output by adddup2 does not inherit the flag, so that one stays open.
    if (capture && pipe2(ends, O_CLOEXEC) != 0) {
        run.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return run;
    }
    Descriptor readEnd(ends[0]), writeEnd(ends[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (capture)
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (output != ChildOutput::Capture)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error number, so the text comes from that value and not from errno.
    if (spawned != 0) {
        run.error = arguments[0] + ": " + std::strerror(spawned);
        return run;
    }
    run.started = true;

    writeEnd.reset();  // so the read below ends when the child closes its copy
    if (capture) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = read(readEnd.get(), buffer, sizeof(buffer));
            // A read interrupted by a signal is tried again; any other error ends the loop as the
            // end of the output does, keeping what has arrived.
            if (got > 0) {
                run.output.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                break;
            }
        }
    }

    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) {
        // On this path exitCode keeps its initial -1, so a caller that tests it sees a failure
        // although started is true.
        if (errno != EINTR) {
            run.error =
                std::string("cannot wait for ") + arguments[0] + ": " + std::strerror(errno);
            return run;
        }
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (run.exitCode != 0)
        run.error = arguments[0] + (run.exitCode < 0
                                        ? std::string(" was killed by a signal")
                                        : " exited with status " + std::to_string(run.exitCode));
    return run;
}
