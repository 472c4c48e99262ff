// Opening the editor into a real X11 parent and waiting for the X server: the plug-in draws on
// a connection of its own, so the screen catches up with its drawing a moment later.
#include "tests/xwindow/EditorWindow.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// Generous, since a loaded machine may be slow; the tests never rely on it being short.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kIdlePeriod = std::chrono::milliseconds(16);

std::vector<std::uint32_t> withoutAlpha(std::vector<std::uint32_t> pixels) {
    for (std::uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

}  // namespace

void EditorWindow::SetUp() {
    std::string error;
    plugin = HostedPlugin::load(pluginPath, error);
    ASSERT_TRUE(plugin) << error;
    plugin->open();
    plugin->setSampleRate(44100.0f);
    plugin->setBlockSize(512);
    const std::optional<ERect> rect = plugin->editorRect();
    ASSERT_TRUE(rect);
    width = rect->right - rect->left;
    height = rect->bottom - rect->top;
    ASSERT_NO_FATAL_FAILURE(makeWindow());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    ASSERT_TRUE(showsItsDrawing());
}

void EditorWindow::TearDown() {
    closeEditor();
    window.reset();
    plugin.reset();
}

void EditorWindow::makeWindow() {
    window.reset();
    std::string error;
    window = X11HostWindow::create(width, height, "Marlune under test", error);
    ASSERT_TRUE(window) << error;
    // No window manager runs under Xvfb: the window stands where it was made, at 0, 0, so
    // screen and window coordinates are the same.
    ASSERT_TRUE(window->waitUntilMapped(kPatience));
}

void EditorWindow::openEditor() {
    ASSERT_TRUE(plugin->openEditor(window->parentHandle()));
    editorOpen = true;
}

void EditorWindow::closeEditor() {
    if (editorOpen) plugin->closeEditor();
    editorOpen = false;
}

bool EditorWindow::idleUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        window->processEvents();
        if (editorOpen) plugin->idleEditor();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(kIdlePeriod);
    }
}

std::vector<std::uint32_t> EditorWindow::screen() { return withoutAlpha(window->pixels()); }

std::vector<std::uint32_t> EditorWindow::drawing() {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels = withoutAlpha(plugin->editorPixels(w, h));
    return w == width && h == height ? pixels : std::vector<std::uint32_t>{};
}

testing::AssertionResult EditorWindow::showsItsDrawing() {
    std::vector<std::uint32_t> shown, drawn;
    if (idleUntil([&] {
            drawn = drawing();
            shown = screen();
            return !drawn.empty() && shown == drawn;
        }))
        return testing::AssertionSuccess();
    if (drawn.empty()) return testing::AssertionFailure() << "the editor gives no drawing";
    if (shown.size() != drawn.size())
        return testing::AssertionFailure() << "the screen shows " << shown.size() << " pixels of "
                                           << drawn.size();
    std::size_t differing = 0, first = 0;
    for (std::size_t i = drawn.size(); i-- > 0;)
        if (shown[i] != drawn[i]) {
            ++differing;
            first = i;
        }
    return testing::AssertionFailure()
           << differing << " pixels differ, the first at x " << first % width << ", y "
           << first / width << ": 0x" << std::hex << shown[first] << " shown, 0x" << drawn[first]
           << " drawn";
}

std::vector<std::uint32_t> areaOf(const std::vector<std::uint32_t>& pixels, int width, int left,
                                  int top, int right, int bottom) {
    std::vector<std::uint32_t> area;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            area.push_back(pixels[static_cast<std::size_t>(y * width + x)]);
    return area;
}
