// The X server the cases run in (tests/support/xvfb.sh): a client that connects while the last
// one leaves is let in. A server that resets when its last client leaves closes such a newcomer
// with the reset, and a case that closes its only connection and opens another at once, as a
// host making a new window for the editor does, would be turned away now and then.
#include <gtest/gtest.h>

#include <X11/Xauth.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A connection to the display's socket that has sent nothing: the server has it, but it counts
// no client until it sends its set-up.
int connectUnannounced(int display) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

struct AuthDeleter {
    void operator()(Xauth* entry) const { XauDisposeAuth(entry); }
};

// The cookie Xlib would send to the display, from XAUTHORITY.
std::unique_ptr<Xauth, AuthDeleter> cookieFor(int display) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string number = std::to_string(display);
    return std::unique_ptr<Xauth, AuthDeleter>(XauGetBestAuthByAddr(
        FamilyLocal, static_cast<unsigned short>(std::strlen(host)), host,
        static_cast<unsigned short>(number.size()), number.c_str(), 0, nullptr, nullptr));
}

bool roundTrip(xcb_connection_t* connection) {
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    std::free(reply);
    return reply != nullptr;
}

TEST(XServer, LetsInAClientThatConnectedAsTheLastOneLeft) {
    char* host = nullptr;
    int display = 0;
    ASSERT_TRUE(xcb_parse_display(nullptr, &host, &display, nullptr)) << "no DISPLAY";
    std::free(host);
    xcb_connection_t* last = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(last));
    const int newcomer = connectUnannounced(display);
    ASSERT_GE(newcomer, 0);
    // Once the server has answered, it has taken the newcomer's connection too.
    ASSERT_TRUE(roundTrip(last));
    xcb_disconnect(last);

    const std::unique_ptr<Xauth, AuthDeleter> cookie = cookieFor(display);
    xcb_auth_info_t auth{};
    if (cookie) {
        auth = {cookie->name_length, cookie->name, cookie->data_length, cookie->data};
    }
    xcb_connection_t* connection = xcb_connect_to_fd(newcomer, cookie ? &auth : nullptr);
    EXPECT_FALSE(xcb_connection_has_error(connection));
    EXPECT_TRUE(roundTrip(connection));
    xcb_disconnect(connection);
}

}  // namespace
