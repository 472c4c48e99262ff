// A folder where new files have only so much room left: a small tmpfs filled up to that room, or
// an ordinary folder where no file may grow past that size (RLIMIT_FSIZE, for the processes and
// calls that take the limit on).
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

enum class DiskFault {
    FullFileSystem,  // writes fail with ENOSPC; needs root, mounted in a namespace of our own
    FileSizeLimit,   // writes past the limit fail with EFBIG; works for anyone
};

// For test names.
const char* faultName(DiskFault fault);
// The system's reason for a write that fails this way, as strerror words it.
std::string faultReason(DiskFault fault);
inline void PrintTo(DiskFault fault, std::ostream* out) { *out << faultName(fault); }

class SmallDisk {
public:
    // Null with the reason in whyNot when this fault cannot be set up here. capacity is what the
    // test's own files need before the disk is filled.
    static std::unique_ptr<SmallDisk> make(DiskFault fault, std::uintmax_t capacity,
                                           std::string& whyNot);
    // Unmounts or removes everything, whatever the test left.
    ~SmallDisk();

    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    DiskFault fault() const { return kind; }
    // The folder for the test's files; nothing else is in it.
    const std::filesystem::path& path() const { return files; }
    // From now on room more bytes fit: the file system is filled up to it (in whole pages, rounded
    // down), or files may grow to that size. False with a reason when that cannot be done.
    bool leaveRoom(std::uintmax_t room, std::string& error);
    // Room without bound again.
    void makeRoom();

    // Between fork and exec: takes the file size limit on, ignoring SIGXFSZ so that a write past
    // it fails instead of killing the process. Async-signal-safe.
    void imposeInChild() const noexcept;

    // The limit on this process for as long as it lives.
    class Imposed {
    public:
        explicit Imposed(const SmallDisk& disk);
        ~Imposed();
        Imposed(const Imposed&) = delete;
        Imposed& operator=(const Imposed&) = delete;

    private:
        bool active = false;
        rlimit saved{};
        struct sigaction savedAction {};
    };

    // The names in path(), sorted.
    std::vector<std::string> names() const;

private:
    SmallDisk(DiskFault fault, std::filesystem::path root);

    DiskFault kind;
    std::filesystem::path top;    // the scratch folder, or the mount point
    std::filesystem::path files;  // top / "files"
    std::filesystem::path filler;
    bool mounted = false;
    rlimit limit{RLIM_INFINITY, RLIM_INFINITY};  // soft: the room; hard: as it was
};
