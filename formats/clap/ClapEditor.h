// The gui extension: the engine's editor embedded in the host's window (X11 on Linux, Win32 on
// Windows), never floating, at its one size. No thread of ours runs it: the host's timer idles
// the editor, and on X11 the host also watches a descriptor that wakes us when the window has
// events. The editor's edits reach the host through the instrument's host callback.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/clap/EditorWindowWatch.h"
#include "formats/clap/abi/Gui.h"
#include "formats/clap/abi/Version.h"

class EngineInstance;
class HostExtensions;

class ClapEditor {
public:
    // About 60 idles a second, as our own host gives the editor.
    static constexpr std::uint32_t kIdlePeriodMs = 16;

    ClapEditor(const EngineInstance& engine, const HostExtensions& host);
    ~ClapEditor();

    ClapEditor(const ClapEditor&) = delete;
    ClapEditor& operator=(const ClapEditor&) = delete;

    static bool isApiSupported(const char* api, bool floating);
    static bool preferredApi(const char** api, bool* floating);

    bool create(const char* api, bool floating);
    void destroy();
    bool size(std::uint32_t* width, std::uint32_t* height) const;
    // The editor's one size is the only one: what adjust gives, and set takes.
    bool adjustSize(std::uint32_t* width, std::uint32_t* height) const;
    bool setSize(std::uint32_t width, std::uint32_t height) const;
    bool setParent(const clap_window_t* window);
    bool setVisible(bool visible);

    void onTimer(clap_id timer);
    void onFd(int fd);

private:
    void close();
    void idle();

    const EngineInstance& engine;
    const HostExtensions& host;
    bool created = false;
    bool open = false;
    clap_id timer = CLAP_INVALID_ID;
    int watchedFd = -1;
    std::unique_ptr<EditorWindowWatch> watch;
};
