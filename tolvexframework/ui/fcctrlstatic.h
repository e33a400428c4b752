// FCCtrlStatic: a text label of a dialog window. Ownership and failure rules as FCControl.
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlStatic : public FCControl {
public:
    explicit FCCtrlStatic(int controlId) : FCControl(controlId) {}
    const char* ClassName() override { return "FCCtrlStatic"; }

    /// The empty text.
    void Clear();
    /// The number in decimal.
    void SetInteger(int value);
};
