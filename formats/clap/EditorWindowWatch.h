// The system window of the engine's open editor, as the CLAP layer handles it: shown and hidden
// at the host's word and, where the system has one, a file descriptor that becomes readable when
// the window has events, for the host's main loop to watch. One implementation per system.
#pragma once

#include <memory>

class CFrame;

class EditorWindowWatch {
public:
    // Null when the frame has no system window (the engine fell back to its offscreen one).
    static std::unique_ptr<EditorWindowWatch> attach(CFrame& frame);
    virtual ~EditorWindowWatch() = default;

    // -1 where the host's own message loop brings the window's events.
    virtual int eventFd() const = 0;
    // Takes what made the descriptor readable; the editor's idle then reads the events.
    virtual void drain() = 0;
    virtual bool setVisible(bool visible) = 0;
};
