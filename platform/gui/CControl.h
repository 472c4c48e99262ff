// A view with a value in 0..1 that the user changes: the value, its default, its tag (the
// parameter it shows), the listener told of each change, and the redraw mark.
#pragma once

#include "platform/gui/CView.h"

class CControlListener;

class CControl : public CView {
public:
    CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

    virtual void setValue(float newValue) { value = newValue; }
    float getValue() const { return value; }
    void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    float getDefaultValue() const { return defaultValue; }
    long getTag() const { return tag; }
    CControlListener* getListener() const { return listener; }
    // How far one notch of the mouse wheel moves the value: onto the next point of the grid of
    // this spacing, so stepped values move by whole steps.
    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }

    // Redrawn when marked or when the value differs from the one last drawn.
    bool isDirty() const override { return dirty || value != drawnValue; }
    // Clearing the mark records the value as drawn.
    void setDirty(bool state = true) override;

    // Keeps the value inside 0..1.
    void bounceValue();

    // A drag begun by beginDrag ends here, closing its edit.
    CMouseEventResult onMouseUp(CPoint& where, const long& buttons) override;

protected:
    // Edits are bracketed for the host, so it records one gesture per drag or click.
    void beginEdit();
    void endEdit();
    // Tells the listener of a new value.
    void notifyValueChanged();
    // Opens the edit of a drag that lasts until the button is released.
    void beginDrag();
    // A change made in one step (a wheel notch): bracketed, and only when it changes anything.
    void editOnce(float next);
    // A click with modifier keys that the listener claims for itself; the control then leaves
    // it alone.
    bool modifierClickClaimed(long buttons);
    // A left click with Control alone puts the default back, as one complete edit; true when
    // the click was that.
    bool checkDefaultValue(long buttons);
    // The value distance wheel notches away, on the wheel grid.
    float wheelValue(float distance) const;

    CControlListener* listener;
    long tag;
    float value = 0;
    float defaultValue = 0.5f;
    float drawnValue = -1;
    float wheelInc = 0.01f;
    bool dragging = false;
};
