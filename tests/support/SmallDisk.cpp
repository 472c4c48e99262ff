// The tmpfs is mounted in a mount namespace of the test process's own, so that it goes away with
// the process even when a test crashes, and nobody else sees it meanwhile.
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::uintmax_t pageSize() { return static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE)); }

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Once per process: mounts made after this are ours alone, and none propagates back out.
bool privateMounts(std::string& whyNot) {
    // The static initialiser runs the lambda on the first call only. Later calls repeat its
    // outcome, an empty string for success, since the namespace needs leaving just once.
    static const std::string failure = [] {
        if (unshare(CLONE_NEWNS) != 0) return systemError("unshare(CLONE_NEWNS)");
        // A new mount namespace copies the propagation of the old one, so under a shared / the
        // tmpfs would still appear outside. MS_REC applies the change to every mount below / as
        // well.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return systemError("making / private");
        return std::string();
    }();
    whyNot = failure;
    return failure.empty();
}

// Fills the file until the file system refuses more; answers the bytes it holds.
bool fillUp(int fd, std::uintmax_t& filled, std::string& error) {
    static const std::vector<char> zeros(1 << 16, 0);
    filled = 0;
    for (;;) {
        // A write near the end may be short: with 100 KiB free, the first takes 64 KiB, the second
        // 36 KiB, and the third fails with ENOSPC, which is the success case here.
        const ssize_t written = ::write(fd, zeros.data(), zeros.size());
        if (written > 0) {
            filled += static_cast<std::uintmax_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == ENOSPC) return true;
        error = systemError("filling the small disk");
        return false;
    }
}

}  // namespace

const char* faultName(DiskFault fault) {
    return fault == DiskFault::FullFileSystem ? "FullFileSystem" : "FileSizeLimit";
}

std::string faultReason(DiskFault fault) {
    return std::strerror(fault == DiskFault::FullFileSystem ? ENOSPC : EFBIG);
}

std::unique_ptr<SmallDisk> SmallDisk::make(DiskFault fault, std::uintmax_t capacity,
                                           std::string& whyNot) {
    if (fault == DiskFault::FullFileSystem) {
        if (geteuid() != 0) {
            whyNot = "not root: no tmpfs can be mounted";
            return nullptr;
        }
        if (!privateMounts(whyNot)) return nullptr;
    }
    std::string pattern = (fs::temp_directory_path() / "marlune-disk-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        whyNot = systemError("mkdtemp " + pattern);
        return nullptr;
    }
    // From here on the destructor cleans up after every early return, because the object already
    // owns the folder.
    std::unique_ptr<SmallDisk> disk(new SmallDisk(fault, pattern));
    if (fault == DiskFault::FullFileSystem) {
        // Headroom for the folder and the room a test leaves.
        const std::uintmax_t page = pageSize();
        // The capacity is rounded up to whole pages and 64 KiB added. With 4096-byte pages, 10000
        // bytes become 12288 + 65536 = 77824.
        const std::uintmax_t size = (capacity + page - 1) / page * page + (64u << 10);
        const std::string options = "size=" + std::to_string(size) + ",mode=0755";
        if (mount("marlune-small-disk", pattern.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                  options.c_str()) != 0) {
            whyNot = systemError("mount -t tmpfs " + pattern);
            return nullptr;
        }
        // Set only once the mount has succeeded, since the destructor and the limit methods choose
        // their path by it. The filler lies beside files, not in it, so names() does not list it.
        disk->mounted = true;
        disk->filler = disk->top / "filler";
    }
    std::error_code status;
    // Created after the mount, so that it lies on the tmpfs and not hidden beneath it.
    if (!fs::create_directory(disk->files, status)) {
        whyNot = disk->files.string() + ": " + status.message();
        return nullptr;
    }
    return disk;
}

SmallDisk::SmallDisk(DiskFault fault, fs::path root)
    : kind(fault), top(std::move(root)), files(top / "files") {}

SmallDisk::~SmallDisk() {
    std::error_code ignored;
    if (mounted) {
        // Lazily where something still holds it: a plug-in binary left mapped, say.
        if (umount2(top.c_str(), 0) != 0) umount2(top.c_str(), MNT_DETACH);
    }
    // After an unmount only the bare mount point is left here; without a mount this removes the
    // test's files too.
    fs::remove_all(top, ignored);
}

bool SmallDisk::leaveRoom(std::uintmax_t room, std::string& error) {
    if (!mounted) {
        // Only the stored limit changes here; a process comes under it through imposeInChild or
        // Imposed. The soft limit is capped at the current hard one because setrlimit rejects a
        // soft limit above it.
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = std::min<rlim_t>(static_cast<rlim_t>(room), limit.rlim_max);
        return true;
    }
    // O_TRUNC empties the filler of an earlier call, so each call measures the room afresh.
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = systemError("cannot create " + filler.string());
        return false;
    }
    std::uintmax_t filled = 0;
    bool ok = fillUp(fd, filled, error);
    // tmpfs counts whole pages; giving back whole pages leaves exactly the room asked for.
    const std::uintmax_t page = pageSize();
    // With 4096-byte pages, 70000 bytes filled hold 18 pages and a room of 10000 is 2 pages, so
    // the filler is cut to 16 pages, 65536 bytes.
    const std::uintmax_t heldPages = (filled + page - 1) / page, roomPages = room / page;
    // The counts are unsigned, so without this test the subtraction below would wrap round.
    // Failures set ok instead of returning, so that the descriptor is closed on every path.
    if (ok && roomPages > heldPages) {
        error = "the small disk has no " + std::to_string(room) + " bytes to leave";
        ok = false;
    }
    if (ok && ::ftruncate(fd, static_cast<off_t>((heldPages - roomPages) * page)) != 0) {
        error = systemError("truncating " + filler.string());
        ok = false;
    }
    ::close(fd);
    struct statvfs status {};
    if (ok && statvfs(files.c_str(), &status) != 0) {
        error = systemError("statvfs " + files.string());
        ok = false;
    }
    const std::uintmax_t available =
        static_cast<std::uintmax_t>(status.f_bavail) * static_cast<std::uintmax_t>(status.f_frsize);
    // Checks the file system's own count against the room in whole pages, so a test never runs
    // with a different room than it asked for.
    if (ok && available != roomPages * page) {
        error = "the small disk has " + std::to_string(available) + " bytes free, not " +
                std::to_string(roomPages * page);
        ok = false;
    }
    return ok;
}

void SmallDisk::makeRoom() {
    // An infinite soft limit is the mark for no limit, at which imposeInChild and Imposed do
    // nothing. A process already under a limit keeps it.
    limit.rlim_cur = RLIM_INFINITY;
    if (mounted) ::unlink(filler.c_str());
}

void SmallDisk::imposeInChild() const noexcept {
    // A mounted disk enforces its room itself, so the process needs no limit.
    if (mounted || limit.rlim_cur == RLIM_INFINITY) return;
    // Both the ignored signal and the limit survive exec, so the program started next runs under
    // them.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
}

SmallDisk::Imposed::Imposed(const SmallDisk& disk) {
    // Returning with active still false tells the destructor that there is nothing to restore.
    if (disk.mounted || disk.limit.rlim_cur == RLIM_INFINITY) return;
    if (getrlimit(RLIMIT_FSIZE, &saved) != 0) throw std::runtime_error(systemError("getrlimit"));
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    // Ignored before the limit is set, so that no write can meet the limit while SIGXFSZ still
    // kills the process.
    sigaction(SIGXFSZ, &ignore, &savedAction);
    if (setrlimit(RLIMIT_FSIZE, &disk.limit) != 0) {
        // The destructor does not run when a constructor throws, so the old action is put back
        // here.
        sigaction(SIGXFSZ, &savedAction, nullptr);
        throw std::runtime_error(systemError("setrlimit(RLIMIT_FSIZE)"));
    }
    active = true;
}

SmallDisk::Imposed::~Imposed() {
    if (!active) return;
    // The reverse of the constructor's order: the limit goes first, while the signal is still
    // ignored.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &savedAction, nullptr);
}

std::vector<std::string> SmallDisk::names() const {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(files))
        found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
}
