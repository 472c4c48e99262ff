// Qtractor's order: create, set_parent, show; on close hide, then destroy. Its loop answers the
// registered descriptors that are readable, then fires the timers.
#include <poll.h>

#include "formats/clap/abi/Gui.h"
#include "formats/clap/abi/PosixFdSupport.h"
#include "formats/clap/abi/TimerSupport.h"
#include "tests/formats/clap/ClapRig.h"
#include "tests/formats/editors/EditorUnderTest.h"

namespace {

// Drives the plugin's CLAP window through three extensions that open looks up once and keeps: one
// for the window's life, two for the host's loop. idle and close use those pointers unchecked, so
// call them only after an open that returned true.
class ClapEditorUnderTest : public EditorUnderTest {
public:
    bool open(Window parent) override {
        gui = rig.extension<clap_plugin_gui_t>(CLAP_EXT_GUI);
        timers = rig.extension<clap_plugin_timer_support_t>(CLAP_EXT_TIMER_SUPPORT);
        fds = rig.extension<clap_plugin_posix_fd_support_t>(CLAP_EXT_POSIX_FD_SUPPORT);
        if (!gui || !timers || !fds || !gui->create(rig.instance(), CLAP_WINDOW_API_X11, false))
            return false;
        // The first field tells the plugin which member of the window handle to read, so the one
        // set next has to be the X11 one.
        clap_window_t window{CLAP_WINDOW_API_X11, {}};
        window.x11 = parent;
        return gui->set_parent(rig.instance(), &window) && gui->show(rig.instance());
    }

    void idle() override {
        for (const int fd : rig.host().fds()) {
            pollfd ready{fd, POLLIN, 0};
            // A timeout of zero only asks, so a quiet descriptor never holds the turn up and its
            // handler is not called.
            if (poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN))
                fds->on_fd(rig.instance(), fd, CLAP_POSIX_FD_READ);
        }
        for (const RegisteredTimer& timer : rig.host().timers())
            timers->on_timer(rig.instance(), timer.id);
    }

    std::vector<int> watched() override { return rig.host().fds(); }

    void close() override {
        gui->hide(rig.instance());
        gui->destroy(rig.instance());
    }

private:
    ClapRig rig;
    const clap_plugin_gui_t* gui = nullptr;
    const clap_plugin_timer_support_t* timers = nullptr;
    const clap_plugin_posix_fd_support_t* fds = nullptr;
};

}  // namespace

std::unique_ptr<EditorUnderTest> clapEditor() { return std::make_unique<ClapEditorUnderTest>(); }
