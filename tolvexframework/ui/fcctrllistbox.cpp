/*
 * Builds a plain list on top of the data list: each string becomes a row whose first string is the
 * item's text. Adding goes through _AssureColumn and then AddRow; reading and changing go straight
 * to the row's string.
 */
#include "tolvexframework/ui/fcctrllistbox.h"

#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/ui/fcdatalistrow.h"

namespace {
// The row's first string; null when the row or its string is missing.
FCString* FirstString(FCDataListRow* row) {
    return row != nullptr ? row->GetItemAt(0) : nullptr;
}
} // namespace

void FCCtrlListBox::_AssureColumn() {
    // The check column is not counted, so a list that has just that one still gets its text
    // column, to the right of it.
    if (GetColumnCount(false) >= 1) {
        return;
    }
    FCString empty;
    AddColumn(&empty, 100);
    ExpandLastColumn();
    if (auto* controller = _GetController()) {
        controller->TableViewSetNoHeader(GetControlID());
    }
}

int FCCtrlListBox::AddString(FCString* text) {
    _AssureColumn();
    auto* row = new FCDataListRow();
    row->AddCopy(text);
    return AddRow(row);
}

void FCCtrlListBox::SetStrings(FCStrings* strings) {
    // Emptying comes before the null test, so null clears the box too.
    DeleteAll();
    if (strings == nullptr) {
        return;
    }
    for (int i = 0; i < strings->GetCount(); ++i) {
        AddString(strings->GetItemAt(i));
    }
}

void FCCtrlListBox::SetItemText(int index, FCString* text) {
    if (FCString* first = FirstString(GetItemAt(index))) {
        // This changes the string inside the row itself; the table shows it after the redraw.
        first->SetString(text);
        Redraw();
    }
}

void FCCtrlListBox::GetItemText(int index, FCString* text) {
    FCString* first = FirstString(GetItemAt(index));
    if (first != nullptr && text != nullptr) {
        text->SetString(first);
    }
}

void FCCtrlListBox::ClearSelection() {
    if (auto* controller = _GetController()) {
        controller->TableViewClearSelection(GetControlID());
    }
}
