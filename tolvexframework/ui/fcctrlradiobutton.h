// FCCtrlRadioButton: a radio button, read and set like a check box. Ownership and failure rules as
// FCControl.
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlRadioButton : public FCControl {
public:
    explicit FCCtrlRadioButton(int controlId) : FCControl(controlId) {}
    const char* ClassName() override { return "FCCtrlRadioButton"; }

    void SetCheck(bool check);
    /// Whether found, a button, and on.
    bool GetCheck();
};
