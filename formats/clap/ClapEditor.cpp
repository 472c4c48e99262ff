// The editor opens in set_parent, when the host's window is known, and closes in destroy; the
// frame the engine made is found as every format finds it, to reach its system window.
#include "formats/clap/ClapEditor.h"

#include <cstring>

#include "formats/clap/HostExtensions.h"
#include "formats/common/EditorWindow.h"

namespace {

#ifdef _WIN32
constexpr const char* kApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kApi = CLAP_WINDOW_API_X11;
#endif

}  // namespace

ClapEditor::ClapEditor(const EngineInstance& instance, const HostExtensions& extensions)
    : engine(instance), host(extensions) {}

ClapEditor::~ClapEditor() { destroy(); }

bool ClapEditor::isApiSupported(const char* api, bool floating) {
    return api && !floating && std::strcmp(api, kApi) == 0;
}

bool ClapEditor::preferredApi(const char** api, bool* floating) {
    if (!api || !floating) return false;
    *api = kApi;
    *floating = false;
    return true;
}

bool ClapEditor::create(const char* api, bool floating) {
    // Without the host's timer nothing would ever idle the editor.
    if (created || !isApiSupported(api, floating) || !host.hasTimers()) return false;
    created = true;
    return true;
}

// A failed setParent only closes, so the host can try another parent; destroy also clears created,
// and create works anew.
void ClapEditor::destroy() {
    close();
    created = false;
}

void ClapEditor::close() {
    // The host's destroy and the destructor both come here; the second finds nothing open.
    if (!open) return;
    // The host lets go of the descriptor and the timer first: the descriptor comes from the watch,
    // and neither should wake an editor that is closing. The watch then goes before the engine
    // closes the frame it was attached to.
    if (watchedFd >= 0) host.unregisterFd(watchedFd);
    watchedFd = -1;
    if (timer != CLAP_INVALID_ID) host.unregisterTimer(timer);
    timer = CLAP_INVALID_ID;
    watch.reset();
    engine.dispatch(effEditClose);
    open = false;
}

bool ClapEditor::size(std::uint32_t* width, std::uint32_t* height) const {
    ERect* rect = nullptr;
    // The engine answers with a pointer to its own rectangle. This needs create but no open
    // window, so a host can ask for the size before setParent.
    if (!created || !width || !height || !engine.dispatch(effEditGetRect, 0, 0, &rect) || !rect)
        return false;
    *width = static_cast<std::uint32_t>(rect->right - rect->left);
    *height = static_cast<std::uint32_t>(rect->bottom - rect->top);
    return true;
}

bool ClapEditor::adjustSize(std::uint32_t* width, std::uint32_t* height) const {
    return size(width, height);
}

bool ClapEditor::setSize(std::uint32_t width, std::uint32_t height) const {
    std::uint32_t w = 0, h = 0;
    return size(&w, &h) && width == w && height == h;
}

bool ClapEditor::setParent(const clap_window_t* window) {
    if (!created || open || !window || !window->api || std::strcmp(window->api, kApi) != 0)
        return false;
#ifdef _WIN32
    void* parent = window->win32;
#else
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window->x11));
#endif
    if (!parent) return false;
    // Set before the later checks, so that close can undo an editor that opened but got no watch
    // or no timer.
    open = engine.dispatch(effEditOpen, 0, 0, parent) != 0;
    CFrame* frame = open ? editorFrameOf(engine) : nullptr;
    // A parent the editor cannot use leaves it offscreen: no window for the host.
    watch = frame ? EditorWindowWatch::attach(*frame) : nullptr;
    if (!watch || !host.registerTimer(kIdlePeriodMs, timer)) {
        // No timer was registered on either path, so the id is cleared before close could hand it
        // to the host.
        timer = CLAP_INVALID_ID;
        close();
        return false;
    }
    const int fd = watch->eventFd();
    // A descriptor the host declines is no failure: watchedFd stays -1 and the timer alone idles
    // the editor.
    if (fd >= 0 && host.registerFd(fd)) watchedFd = fd;
    return true;
}

// While open is set the watch exists: setParent closes again when attaching fails.
bool ClapEditor::setVisible(bool visible) { return open && watch->setVisible(visible); }

void ClapEditor::onTimer(clap_id id) {
    if (open && id == timer) idle();
}

void ClapEditor::onFd(int fd) {
    if (!open || fd != watchedFd) return;
    watch->drain();
    idle();
}

void ClapEditor::idle() { engine.dispatch(effEditIdle); }
