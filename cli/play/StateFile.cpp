// The player's state: the whole bank in a bank file of format version 2, which also records the
// current program; a file that cannot be restored is set aside rather than replaced.
#include "cli/play/StateFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "host/HostedPlugin.h"
#include "host/PresetFile.h"
#include "host/PresetTransfer.h"
#include "io/InputFile.h"
#include "io/PartialFile.h"

namespace {

// Far larger than any bank of ours; a larger file is not a state we wrote.
constexpr std::uintmax_t kMaxStateSize = 64u << 20;
// Names tried for a file set aside within one second before giving up.
constexpr int kMostSetAsideAtOnce = 1000;

// Errors name the file.
bool readWhole(const std::string& path, std::vector<unsigned char>& bytes, std::string& error) {
    if (!checkInputFile(path, error)) return false;
    std::error_code status;
    // The size is checked before the buffer is made, so an oversized file costs no memory. The
    // error_code overload reports a failure in status instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(path, status);
    if (status || size > kMaxStateSize) {
        error = path + (status ? ": cannot be read" : ": too large to be a saved state");
        return false;
    }
    bytes.resize(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A read that ends early sets the fail state, so a file that could not be opened, or that
    // shrank after its size was taken, is refused rather than passed on with zeros at its end.
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}

bool writeWhole(const std::string& path, const std::vector<unsigned char>& bytes,
                std::string& error) {
    std::optional<PartialFile> file = PartialFile::create(path, error);
    if (!file) return false;
    // One write may take only part of the bytes, so the loop goes on from done until all are out.
    // A call interrupted by a signal (EINTR) is simply repeated; a write of 0 bytes sets no errno
    // and is reported as EIO. Commit is reached only with everything written.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written =
            ::write(file->descriptor(), bytes.data() + done, bytes.size() - done);
        if (written > 0)
            done += static_cast<std::size_t>(written);
        else if (written == 0 || errno != EINTR) {
            error = "cannot write " + path + ": " + std::strerror(written == 0 ? EIO : errno);
            return false;
        }
    }
    return file->commit(error);
}

}  // namespace

std::string standaloneStatePath() {
    std::filesystem::path folder;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // A relative or empty XDG_CONFIG_HOME is passed over, as the XDG rules ask: with "conf" there
    // and HOME at /home/user the folder is /home/user/.config. An empty HOME counts as unset.
    if (config && std::filesystem::path(config).is_absolute())
        folder = config;
    else if (home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        return {};
    return (folder / "marlune" / "standalone.fxb").string();
}

bool restoreState(HostedPlugin& plugin, const std::string& path, std::string& error) {
    std::vector<unsigned char> bytes;
    if (!readWhole(path, bytes, error)) return false;
    std::optional<PresetFile> bank = PresetFile::decode(bytes, error);
    // A file with a single program can decode without error, so it is turned away here; resetting
    // bank makes the next test fail and sends the reason through the common exit, which puts the
    // path in front. Errors from readWhole name the file already and return earlier.
    if (bank && !bank->isBank()) {
        bank.reset();
        error = "holds one program, not a bank";
    }
    // Loading the bank also selects the program it records.
    if (bank && applyPreset(*bank, plugin, error)) return true;
    error = path + ": " + error;
    return false;
}

bool setStateAside(const std::string& path, std::time_t now, std::string& aside,
                   std::string& error) {
    std::tm local{};
    char stamp[32] = "";
    // localtime_r gives null for a time whose year does not fit, and strftime gives 0 when the
    // text does not fit in stamp; the usual stamp takes 15 characters and its terminator.
    if (!localtime_r(&now, &local) ||
        std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &local) == 0) {
        error = "cannot set " + path + " aside: the clock reads no date";
        return false;
    }
    const std::string stamped = path + ".damaged-" + stamp;
    for (int n = 1; n <= kMostSetAsideAtOnce; ++n) {
        // The first try has no number, so the next is "-2" and the last "-1000". aside is set
        // before each try and keeps the last name even on failure, so it means something only
        // after true.
        aside = n == 1 ? stamped : stamped + "-" + std::to_string(n);
        // Unlike rename, fails rather than replace a file set aside before.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        // Only a taken name is worth another try; any other error would meet the next name as
        // well.
        if (errno != EEXIST) {
            error = "cannot set " + path + " aside as " + aside + ": " + std::strerror(errno);
            return false;
        }
    }
    error = "cannot set " + path + " aside: " + stamped + " and " +
            std::to_string(kMostSetAsideAtOnce - 1) + " names after it are taken";
    return false;
}

bool saveState(HostedPlugin& plugin, const std::string& path, std::string& error) {
    std::optional<PresetFile> bank = presetFromBank(plugin, error);
    std::optional<std::vector<unsigned char>> bytes;
    if (bank) {
        bank->currentProgram = plugin.program();
        bytes = bank->encode(error);
    }
    // Both a bank that could not be taken from the plug-in and one that could not be encoded end
    // here, before the old file or its folder is touched.
    if (!bytes) {
        error = "cannot save the state in " + path + ": " + error;
        return false;
    }

    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code status;
    // create_directories also returns false when the folder is already there, so only status tells
    // a failure. A bare file name has an empty parent and needs no folder.
    if (!folder.empty() && !std::filesystem::create_directories(folder, status) && status) {
        error = "cannot make the folder " + folder.string() + ": " + status.message();
        return false;
    }
    return writeWhole(path, *bytes, error);
}
