// A plug-in instance loaded as a DAW loads it, with its editor open in one of our host's
// windows on the X display the tests run under.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HostedPlugin.h"
#include "cli/X11HostWindow.h"

class EditorWindow : public testing::Test {
protected:
    // Fails the test unless the screen shows the editor as it drew itself.
    void SetUp() override;
    void TearDown() override;

    // A fresh host window, mapped, for the editor to open into.
    void makeWindow();
    void openEditor();
    void closeEditor();

    // Idles the editor about 60 times a second and reads the host window's events until done()
    // holds; false when it does not within several seconds.
    bool idleUntil(const std::function<bool()>& done);
    // The window on the screen, our window and the plug-in's inside it, as 0xRRGGBB.
    std::vector<std::uint32_t> screen();
    // What the editor last drew offscreen, as 0xRRGGBB.
    std::vector<std::uint32_t> drawing();
    // Idles until the screen equals the drawing; a failure tells how far it was off.
    testing::AssertionResult showsItsDrawing();

    std::string pluginPath = MARLUNE_PLUGIN_PATH;  // the module SetUp loads
    int width = 0;
    int height = 0;
    std::unique_ptr<HostedPlugin> plugin;
    std::unique_ptr<X11HostWindow> window;
    bool editorOpen = false;
};

// The pixels of this area of a width-wide picture, row after row.
std::vector<std::uint32_t> areaOf(const std::vector<std::uint32_t>& pixels, int width, int left,
                                  int top, int right, int bottom);
