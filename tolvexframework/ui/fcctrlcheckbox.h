// FCCtrlCheckbox: a check-box button (FCCtrlButton, a push button, derives from it). There is no
// mixed state: a box in the platform's mixed state reads as off. Keeps FCControl's ClassName().
// Ownership and failure rules as FCControl.
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlCheckbox : public FCControl {
public:
    explicit FCCtrlCheckbox(int controlId) : FCControl(controlId) {}

    /// On for any value other than 0.
    virtual void SetCheck(short check);
    /// 1 when found, a button, and on; else 0.
    virtual short GetCheck();
};
