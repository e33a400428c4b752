// FCCtrlButton: a push button. The button with ID 1 always triggers OkButtonPressed and the one with
// ID 2 CancelButtonPressed; any other button triggers the handler its command kind names
// (FCControl::SetCommandKind), or the window's HandleCommand. Keeps FCControl's ClassName().
#pragma once

#include "tolvexframework/ui/fcctrlcheckbox.h"

class FCCtrlButton : public FCCtrlCheckbox {
public:
    explicit FCCtrlButton(int controlId) : FCCtrlCheckbox(controlId) {}

    /// Removes the button's keyboard shortcut.
    void ClearShortcutKey();
};
