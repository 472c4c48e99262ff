// The system window that an engine's open editor made inside the host's window, reached
// through the editor's frame.
#pragma once

#include "formats/common/EngineInstance.h"
#include "platform/gui/CFrame.h"

// The open editor's frame; null while the editor is closed.
CFrame* editorFrameOf(const EngineInstance& engine);

// An HWND on Windows, an X11 window id on Linux; null while the editor is closed or when it
// fell back to a window in memory (no display, no such parent).
void* editorWindowOf(const EngineInstance& engine);

// The X display connection's socket of that window on Linux, for the host's run loop to watch;
// -1 on Windows, while the editor is closed or in memory, and once the connection is lost.
int editorConnectionOf(const EngineInstance& engine);
