// posix_spawn with the output redirected, and a wait that gives up.
#include "tests/xwindow/BackgroundRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "tests/cli/CliRun.h"

// Runs a child process whose output goes to two files in a scratch folder, so out() and err() can
// read it while the child still runs. The child field holds the pid until the process is reaped
// and -1 otherwise; the other methods test it before signalling, since the system may reuse a
// reaped pid.
extern char** environ;

BackgroundRun::BackgroundRun(const std::string& program,
                             const std::vector<std::string>& arguments) {
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into words, which must not change until the spawn is done.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string outPath = (folder.path() / "out").string();
    const std::string errPath = (folder.path() / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // Failure returns an error number and leaves child at -1.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0)
        child = pid;
    posix_spawn_file_actions_destroy(&actions);
}

BackgroundRun::~BackgroundRun() {
    if (child <= 0) return;
    kill(child, SIGKILL);
    // Reaps the child before the folder member is destroyed.
    waitpid(child, nullptr, 0);
}

void BackgroundRun::signal(int number) {
    if (child > 0) kill(child, number);
}

std::optional<int> BackgroundRun::wait(std::chrono::milliseconds limit) {
    if (child <= 0) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            child = -1;
            // Exit code 3 gives 3; SIGTERM (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // Tested after the poll, so even a zero limit checks the child once.
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    // Blocks only until the kill takes effect, leaving no zombie.
    waitpid(child, nullptr, 0);
    child = -1;
    return std::nullopt;
}

std::string BackgroundRun::out() const { return readTextFile(folder.path() / "out"); }

std::string BackgroundRun::err() const { return readTextFile(folder.path() / "err"); }
