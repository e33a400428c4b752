// FCCtrlSlider: a slider; setting either bound also sets maximum - minimum + 1 tick marks.
// Ownership and failure rules as FCControl.
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlSlider : public FCControl {
public:
    explicit FCCtrlSlider(int controlId) : FCControl(controlId) {}
    const char* ClassName() override { return "FCCtrlSlider"; }

    void SetMinValue(int minimum);
    void SetMaxValue(int maximum);
    void SetThumbPosition(int value);
    /// -1 when not found.
    int GetThumbPosition();
};
