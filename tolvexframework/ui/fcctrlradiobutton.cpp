/*
 * Sets and reads the button through the window controller; a state other than 1, or no controller,
 * reads as off.
 */
#include "tolvexframework/ui/fcctrlradiobutton.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"

void FCCtrlRadioButton::SetCheck(bool check) {
    if (auto* controller = _GetController()) {
        controller->SetDlgItemCheck(GetControlID(), check ? 1 : 0);
    }
}

bool FCCtrlRadioButton::GetCheck() {
    auto* controller = _GetController();
    return controller != nullptr && controller->GetDlgItemCheck(GetControlID()) == 1;
}
