/*
 * Keeps the table's rows in the control and passes what the platform table must show or answer to
 * the window controller under the control's ID. Adding or deleting a row changes _rows first and
 * then calls Redraw, so both also work while there is no controller. Column and selection calls
 * keep no copy here and need the controller each time. A check box the user toggles comes back
 * through HandleCheckChange and ends in the row.
 */
#include "tolvexframework/ui/fcctrldatalist.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/ui/fcdatalistrow.h"

#include <cstdio>

FCDataListRow* FCCtrlDataList::GetItemAt(int index) const {
    // The cast holds because AddRow, the one method here that fills _rows, takes nothing but
    // FCDataListRow.
    return static_cast<FCDataListRow*>(_rows.GetItemAt(index));
}

int FCCtrlDataList::AddRow(FCDataListRow* row) {
    if (row == nullptr) {
        return -1;
    }
    if (row->_GetHolder() != nullptr || row->_GetList() != nullptr || _rows.ElementExists(row)) {
        // A second list (or a second slot) would delete the row twice. A list that has no window
        // leaves its rows unconnected, so the connection alone does not tell.
        std::fprintf(stderr,
                     "FCCtrlDataList::AddRow: the row already belongs to a list; a row is added once\n");
        return -1;
    }
    // The count before the append is the new row's position: with three rows present, the new one
    // gets index 3, both in its connection and as the result.
    const int index = _rows.GetCount();
    row->_MakeConnection(this, index);
    _rows.Add(row);
    row->_SetHolder(this);
    Redraw();
    return index;
}

bool FCCtrlDataList::DeleteRow(int index) {
    _rows.ClearItemAt(index);
    Redraw();
    return true;
}

void FCCtrlDataList::DeleteAll() {
    while (_rows.GetCount() > 0) {
        // Row 0 is deleted on each pass because later rows move up; the table is redrawn once per
        // deleted row.
        DeleteRow(0);
    }
}

void FCCtrlDataList::ReconnectAll() {
    for (int i = 0; i < _rows.GetCount(); ++i) {
        if (FCDataListRow* row = GetItemAt(i)) {
            // After row 1 of three is deleted, the former row 2 sits at position 1 and is given
            // that index here.
            row->_MakeConnection(this, i);
        }
    }
}

void FCCtrlDataList::Redraw() {
    if (auto* controller = _GetController()) {
        controller->TableViewRedraw(GetControlID());
    }
}

bool FCCtrlDataList::AddColumn(FCString* title, int width) {
    auto* controller = _GetController();
    if (controller == nullptr) {
        return false;
    }
    FCString empty;
    controller->TableViewAddColumn(GetControlID(), title != nullptr ? title : &empty, width, _fontSize);
    return true;
}

int FCCtrlDataList::GetColumnCount(bool withCheckColumn) {
    auto* controller = _GetController();
    return controller != nullptr ? controller->TableViewGetColumnCount(GetControlID(), withCheckColumn) : -1;
}

int FCCtrlDataList::GetColumnWidth(int column) {
    auto* controller = _GetController();
    return controller != nullptr ? controller->TableViewGetColumnWidth(GetControlID(), column) : -1;
}

void FCCtrlDataList::SetColumnTitle(int column, FCString* title) {
    if (auto* controller = _GetController()) {
        FCString empty;
        controller->TableViewSetColumnTitle(GetControlID(), column, title != nullptr ? title : &empty);
    }
}

bool FCCtrlDataList::UseLeftCheckboxColumn() {
    if (HasCheckboxes()) {
        return true;
    }
    // HasCheckboxes also answers false without a controller, so that case is told apart here
    // before the column is asked for.
    auto* controller = _GetController();
    if (controller == nullptr) {
        return false;
    }
    controller->TableViewUseLeftCheckboxColumn(GetControlID());
    return true;
}

bool FCCtrlDataList::HasCheckboxes() {
    auto* controller = _GetController();
    return controller != nullptr && controller->TableViewHasCheckboxes(GetControlID());
}

void FCCtrlDataList::ExpandLastColumn() {
    if (auto* controller = _GetController()) {
        controller->TableViewExpandLastColumn(GetControlID());
    }
}

void FCCtrlDataList::DeleteAllColumns() {
    if (auto* controller = _GetController()) {
        controller->TableViewDeleteAllColumns(GetControlID());
    }
}

void FCCtrlDataList::SelectLine(int row, bool scroll) {
    if (auto* controller = _GetController()) {
        controller->TableViewSelectLine(GetControlID(), row, scroll);
    }
}

int FCCtrlDataList::GetSelectedLine() {
    auto* controller = _GetController();
    return controller != nullptr ? controller->TableViewGetSelectedLine(GetControlID()) : -1;
}

void FCCtrlDataList::ScrollToTop() {
    auto* controller = _GetController();
    if (controller != nullptr && _rows.GetCount() > 0) {
        controller->TableViewScrollToTop(GetControlID());
    }
}

void FCCtrlDataList::HandleSelectChange(int) {}

void FCCtrlDataList::HandleUnselect() {}

void FCCtrlDataList::HandleCheckChange(int row, bool checked) {
    if (FCDataListRow* item = GetItemAt(row)) {
        item->SetCheck(checked);
    }
}

void FCCtrlDataList::HandleDoubleClick() {}
