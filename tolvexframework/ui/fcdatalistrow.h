// FCDataListRow: one row of a data list. Its FCString elements are the cell texts, text column n
// showing element n - 1 (a missing element shows as an empty cell); it also carries the row's check
// state. A row belongs to the list it was added to (FCCtrlDataList::AddRow), which deletes it; it is
// connected to at most one list. Keeps FCStrings' ClassName().
#pragma once

#include "tolvexframework/core/fcstrings.h"

class FCCtrlDataList;

class FCDataListRow : public FCStrings {
public:
    FCDataListRow() = default;

    /// Sets the check state; a connected row whose list has a check column also redraws its check
    /// cell (in the table row that its stored index names).
    void SetCheck(bool check);
    bool GetCheck() const { return _check; }

    /// When list has an owner window with a window controller: connects the platform table to list,
    /// takes list and index, and pushes the check state to the table. Otherwise nothing changes and
    /// the row stays unconnected.
    void _MakeConnection(FCCtrlDataList* list, int index);
    /// The index last given by the list; -1 until connected. Stale after an earlier row was deleted,
    /// until FCCtrlDataList::ReconnectAll.
    int _GetRowIndex() const { return _rowIndex; }
    /// The connected list; null until connected. Not owned.
    FCCtrlDataList* _GetList() const { return _list; }
    /// The list holding (and deleting) the row, connected or not; null until a list takes it.
    FCCtrlDataList* _GetHolder() const { return _holder; }
    void _SetHolder(FCCtrlDataList* list) { _holder = list; }

private:
    bool _check = false;
    int _rowIndex = -1;
    FCCtrlDataList* _list = nullptr;
    FCCtrlDataList* _holder = nullptr;
};
