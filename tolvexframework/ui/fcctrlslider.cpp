/*
 * Passes a slider's bounds and thumb position to the window controller and reads the position back
 * from it. Nothing is stored in the control, so values set while there is no controller are
 * dropped and not applied later.
 */
#include "tolvexframework/ui/fcctrlslider.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"

void FCCtrlSlider::SetMinValue(int minimum) {
    if (auto* controller = _GetController()) {
        controller->SetSliderMin(GetControlID(), minimum);
    }
}

void FCCtrlSlider::SetMaxValue(int maximum) {
    if (auto* controller = _GetController()) {
        controller->SetSliderMax(GetControlID(), maximum);
    }
}

void FCCtrlSlider::SetThumbPosition(int value) {
    if (auto* controller = _GetController()) {
        controller->SetSliderThumbValue(GetControlID(), value);
    }
}

int FCCtrlSlider::GetThumbPosition() {
    auto* controller = _GetController();
    return controller != nullptr ? controller->GetSliderThumbValue(GetControlID()) : -1;
}
