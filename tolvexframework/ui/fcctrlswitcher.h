// FCCtrlSwitcher: the pages of a segmented control. The first page added takes over a control's
// single empty segment. Ownership and failure rules as FCControl.
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlSwitcher : public FCControl {
public:
    explicit FCCtrlSwitcher(int controlId) : FCControl(controlId) {}
    const char* ClassName() override { return "FCCtrlSwitcher"; }

    void AddPage(FCString* title);
    /// -1 when not found.
    int GetPageCount();
    /// -1 when not found.
    int GetSelectedPage();
    void SetSelectedPage(int page);
};
