// Opening a plug-in DLL with LoadLibraryA, after the same checks as on Linux.
#include "host/PluginLibrary.h"

#include <windows.h>

#include <filesystem>
#include <utility>

#include "host/PluginFileCheck.h"

namespace {

// The system's text for the error, its "%1" naming the file.
std::string systemMessage(DWORD code, const std::string& path) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the
    // pointer argument, hence the cast of &text. IGNORE_INSERTS leaves "%1" in place, as no
    // arguments are passed for it.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    // After a failed call text is still null, which LocalFree accepts.
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    const std::string name = std::filesystem::path(path).filename().string();
    // The search resumes behind the inserted name, so a file name that itself contains "%1" cannot
    // make the loop endless.
    for (std::size_t at = message.find("%1"); at != std::string::npos;
         at = message.find("%1", at + name.size()))
        message.replace(at, 2, name);
    return message;
}

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::open(const std::string& path, std::string& error) {
    if (!checkPluginFile(path, "MZ", "not a DLL (no MZ header)", error)) return nullptr;

    // A DLL that does not load must not stop an unattended host with a system dialog.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    HMODULE module = LoadLibraryA(path.c_str());
    // Read at once, because restoring the error mode or another later call may overwrite the
    // thread's last error.
    const DWORD failure = GetLastError();
    SetThreadErrorMode(previousMode, nullptr);
    if (!module) {
        error = path + ": cannot be loaded: " + systemMessage(failure, path);
        return nullptr;
    }

    // The order decides: a DLL exporting both names is entered through VSTPluginMain.
    for (const char* symbol : {"VSTPluginMain", "main"}) {
        if (FARPROC address = GetProcAddress(module, symbol)) {
            // The new object takes over the module and frees it in its destructor; without an
            // entry point it is released by hand below.
            return std::unique_ptr<PluginLibrary>(new PluginLibrary(
                module, reinterpret_cast<EntryPoint>(reinterpret_cast<void*>(address)), symbol,
                path));
        }
    }
    FreeLibrary(module);
    error = path + ": exports neither VSTPluginMain nor main";
    return nullptr;
}

PluginLibrary::PluginLibrary(void* libraryHandle, EntryPoint entryPointFound, std::string symbol,
                             std::string libraryPath)
    : handle(libraryHandle),
      entry(entryPointFound),
      entrySymbol(std::move(symbol)),
      filePath(std::move(libraryPath)) {}

PluginLibrary::~PluginLibrary() { FreeLibrary(static_cast<HMODULE>(handle)); }
