// One format's editor as our host of that format opens it inside a window of the host's, turns
// the host's loop for it and closes it, with nothing in between that the host need not do.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <vector>

class EditorUnderTest {
public:
    virtual ~EditorUnderTest() = default;

    virtual bool open(Window parent) = 0;
    // One turn of the host's loop: the editor's timer, its readable descriptors, its idle call.
    virtual void idle() = 0;
    // The descriptors the host's loop watches for the editor now.
    virtual std::vector<int> watched() { return {}; }
    // As the host closes it: hidden where the format has that, then destroyed.
    virtual void close() = 0;
};

std::unique_ptr<EditorUnderTest> clapEditor();
std::unique_ptr<EditorUnderTest> vst3Editor();
std::unique_ptr<EditorUnderTest> lv2Editor();
std::unique_ptr<EditorUnderTest> vstEditor();
