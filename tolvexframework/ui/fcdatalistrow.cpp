/*
 * Links a row to the platform table: _MakeConnection stores list and index, then pushes the check
 * state through SetCheck, which finds the controller by way of the list's owner window.
 */
#include "tolvexframework/ui/fcdatalistrow.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/ui/fcctrldatalist.h"
#include "tolvexframework/ui/fcuserwindow.h"

namespace {
_FCWindowController_qt* ControllerOf(FCCtrlDataList* list) {
    FCUserWindow* window = list != nullptr ? list->GetOwnerWindow() : nullptr;
    return window != nullptr ? window->_GetWindowController() : nullptr;
}
} // namespace

void FCDataListRow::SetCheck(bool check) {
    _check = check;
    if (_rowIndex < 0 || _list == nullptr || !_list->HasCheckboxes()) {
        return;
    }
    if (auto* controller = ControllerOf(_list)) {
        controller->TableViewUpdateCheckbox(_list->GetControlID(), _rowIndex);
    }
}

void FCDataListRow::_MakeConnection(FCCtrlDataList* list, int index) {
    auto* controller = ControllerOf(list);
    if (controller == nullptr) {
        return;
    }
    controller->TableViewAssureConnected(list);
    _list = list;
    _rowIndex = index;
    // The fields must be set first, since SetCheck leaves the table alone while _rowIndex is
    // negative or _list is null.
    SetCheck(_check);
}
