/*
 * Passes the shortcut removal to the window controller; without one nothing happens.
 */
#include "tolvexframework/ui/fcctrlbutton.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"

void FCCtrlButton::ClearShortcutKey() {
    if (auto* controller = _GetController()) {
        controller->ClearShortcutKey(GetControlID());
    }
}
