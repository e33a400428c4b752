/*
 * Adds, counts and selects the pages of a segmented control through the window controller. The
 * control stores neither titles nor the selection, so pages added without a controller are not
 * kept, and both queries then answer -1.
 */
#include "tolvexframework/ui/fcctrlswitcher.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"

void FCCtrlSwitcher::AddPage(FCString* title) {
    if (auto* controller = _GetController()) {
        FCString empty;
        controller->SwitcherAddPage(GetControlID(), title != nullptr ? title : &empty);
    }
}

int FCCtrlSwitcher::GetPageCount() {
    auto* controller = _GetController();
    return controller != nullptr ? controller->SwitcherGetPageCount(GetControlID()) : -1;
}

int FCCtrlSwitcher::GetSelectedPage() {
    auto* controller = _GetController();
    return controller != nullptr ? controller->SwitcherGetSelectedPage(GetControlID()) : -1;
}

void FCCtrlSwitcher::SetSelectedPage(int page) {
    if (auto* controller = _GetController()) {
        controller->SwitcherSetSelectedPage(GetControlID(), page);
    }
}
