// FCCtrlListBox: a data list of one headerless text column filling the table, made by the first
// AddString (a check column asked for before it stays on the left). Rows, ownership and failure rules
// as FCCtrlDataList.
#pragma once

#include "tolvexframework/ui/fcctrldatalist.h"

class FCStrings;

class FCCtrlListBox : public FCCtrlDataList {
public:
    explicit FCCtrlListBox(int controlId) : FCCtrlDataList(controlId) {}
    const char* ClassName() override { return "FCCtrlListBox"; }

    /// Makes sure of the text column, adds a row holding a copy of text (null: the empty text);
    /// returns its index (-1 when nothing could be added).
    int AddString(FCString* text);
    /// Every row deleted, then one row per string of the list in order; null leaves the box empty.
    void SetStrings(FCStrings* strings);
    /// Replaces the first string of an existing row that has one, then redraws.
    void SetItemText(int index, FCString* text);
    /// Copies the row's first string into text; unchanged when the row or its string is missing.
    void GetItemText(int index, FCString* text);
    void DeleteItem(int index) { DeleteRow(index); }
    /// No effect on this platform.
    void InsertItem(int, FCString*) {}
    /// No row is selected afterwards.
    void ClearSelection();

private:
    void _AssureColumn();
};
