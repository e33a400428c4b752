/*
 * Manages a pop-up button's items through the window controller. The control keeps no items of its
 * own, so items added while there is no controller are lost.
 */
#include "tolvexframework/ui/fcctrlpopup.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"

void FCCtrlPopup::Clear() {
    if (auto* controller = _GetController()) {
        controller->ClearAllPopupItems(GetControlID());
    }
}

void FCCtrlPopup::AddString(FCString* text) {
    if (auto* controller = _GetController()) {
        FCString empty;
        // A null title is replaced by an empty text, so the call still appends an item.
        controller->AppendPopupItem(GetControlID(), text != nullptr ? text : &empty);
    }
}

void FCCtrlPopup::DeleteItem(int index) {
    if (auto* controller = _GetController()) {
        controller->DeletePopupItem(GetControlID(), index);
    }
}

int FCCtrlPopup::GetCount() {
    auto* controller = _GetController();
    // An absent controller looks like an empty pop-up here, whereas GetSelectedItem answers -1.
    return controller != nullptr ? controller->GetPopupItemCount(GetControlID()) : 0;
}

int FCCtrlPopup::GetSelectedItem() {
    auto* controller = _GetController();
    return controller != nullptr ? controller->GetSelectedPopupItem(GetControlID()) : -1;
}

void FCCtrlPopup::SetSelectedItem(int index) {
    if (auto* controller = _GetController()) {
        controller->SelectPopupItem(GetControlID(), index);
    }
}
