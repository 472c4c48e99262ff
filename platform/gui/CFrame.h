// The window's root: its background picture, the views on it in drawing order, the pixels they
// are drawn into, and the system window that shows them and brings the mouse.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CView.h"
#include "platform/gui/PlatformWindow.h"

class VSTGUIEditorInterface;

class CFrame {
public:
    // Opens a child window of parent (a system window handle), or an offscreen one without.
    CFrame(const CRect& size, void* parent, VSTGUIEditorInterface* editor);
    // Forgets every view, and so destroys each that nobody else holds.
    ~CFrame();

    CFrame(const CFrame&) = delete;
    CFrame& operator=(const CFrame&) = delete;

    // The frame keeps its own reference.
    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    // The frame takes over the view's reference.
    void addView(CView* view);
    int getNbViews() const { return static_cast<int>(views.size()); }
    CView* getView(int index) const { return views[static_cast<std::size_t>(index)]; }

    // Reads the window's events, then redraws every view that is dirty and shows what changed;
    // the first idle draws and shows everything.
    void idle();
    // Draws the whole window anew into the pixels and shows it.
    void drawAll();
    // Redraws the background and every view over this area, and shows it.
    void redrawArea(const CRect& area);

    // Mouse events from the window, in frame pixels. A press goes to the topmost view under the
    // pointer that takes the mouse; its drag and release go to the same view.
    void onMouseDown(CPoint where, long buttons);
    void onMouseMoved(CPoint where, long buttons);
    void onMouseUp(CPoint where, long buttons);
    void onWheel(CPoint where, float distance, long buttons);

    VSTGUIEditorInterface* getEditor() const { return editor; }
    CDrawContext& getDrawContext() { return context; }
    const CRect& getViewSize() const { return size; }
    PlatformWindow* getPlatformWindow() const { return window.get(); }

private:
    CView* viewAt(const CPoint& where) const;
    void paint(const CRect& area);

    CRect size;
    VSTGUIEditorInterface* editor;
    CDrawContext context;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    CView* mouseView = nullptr;
    bool painted = false;
    std::unique_ptr<PlatformWindow> window;  // last: made once the frame can take its events
};
