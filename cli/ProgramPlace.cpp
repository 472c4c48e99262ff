// The build tree first: a developer runs the command beside the plug-in it was built with.
#include "cli/ProgramPlace.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Derives the plug-in and demo paths from the location of the running executable, testing which
// plug-in file exists; file system errors count as "not there" and do not throw.
bool isFile(const fs::path& path) {
    std::error_code status;
    return fs::is_regular_file(path, status);
}

}  // namespace

CommandContext findProgramPlace() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return {.defaultPlugin = "Marlune.so", .selfPath = "", .demoFolder = MARLUNE_RESOURCES};
    const fs::path folder = self.parent_path();
    // For /usr/bin/marlune this is /usr/lib/lxvst/Marlune.so.
    const fs::path installedPlugin = folder.parent_path() / "lib" / "lxvst" / "Marlune.so";
    const fs::path besidePlugin = folder / "Marlune.so";
    // Both tests must agree, so when neither file exists the path beside the program is returned.
    const bool installed = !isFile(besidePlugin) && isFile(installedPlugin);
    return {.defaultPlugin = (installed ? installedPlugin : besidePlugin).string(),
            .selfPath = self.string(),
            .demoFolder = installed ? (folder.parent_path() / "share" / "marlune").string()
                                    : std::string(MARLUNE_RESOURCES)};
}
