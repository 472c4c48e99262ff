// What a control tells its owner: the user changed its value.
#pragma once

class CControl;
class CDrawContext;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
    // A click with modifiers that the owner may claim before the control sees it; 0 leaves it
    // to the control.
    virtual long controlModifierClicked(CDrawContext*, CControl*, long) { return 0; }
};
