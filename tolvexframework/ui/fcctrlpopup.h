// FCCtrlPopup: the items of a pop-up button. Ownership and failure rules as FCControl.
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlPopup : public FCControl {
public:
    explicit FCCtrlPopup(int controlId) : FCControl(controlId) {}
    const char* ClassName() override { return "FCCtrlPopup"; }

    void Clear();
    void AddString(FCString* text);
    void DeleteItem(int index);
    /// 0 when not found.
    int GetCount();
    /// -1 when nothing is selected or not found.
    int GetSelectedItem();
    void SetSelectedItem(int index);
};
