/*
 * Reads and writes the box's state through the window controller; any nonzero value is sent as 1,
 * and a state other than 1 reads as 0.
 */
#include "tolvexframework/ui/fcctrlcheckbox.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"

void FCCtrlCheckbox::SetCheck(short check) {
    if (auto* controller = _GetController()) {
        controller->SetDlgItemCheck(GetControlID(), check != 0 ? 1 : 0);
    }
}

short FCCtrlCheckbox::GetCheck() {
    auto* controller = _GetController();
    return controller != nullptr && controller->GetDlgItemCheck(GetControlID()) == 1 ? 1 : 0;
}
