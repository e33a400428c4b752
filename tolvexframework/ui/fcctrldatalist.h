// FCCtrlDataList: a table of rows, each with cell texts and a check state. The rows live in the
// control object (they survive the platform window being dropped and loaded again) and the table
// asks for them by position whenever it draws. The columns, the check column and the table's
// connection to the list belong to one loading of the window: after a fresh loading the dialog adds
// its columns again and the next AddRow or ReconnectAll connects the table.
//
// Ownership: the list owns its rows (AddRow takes the row, DeleteRow and the destructor delete it).
// Failure rules as FCControl: without owner, controller or table the column and selection queries
// answer -1 and the setters do nothing; the rows themselves are kept in any case.
#pragma once

#include "tolvexframework/core/fccollection.h"
#include "tolvexframework/ui/fccontrol.h"

class FCDataListRow;

class FCCtrlDataList : public FCControl {
public:
    explicit FCCtrlDataList(int controlId) : FCControl(controlId) {}
    ~FCCtrlDataList() override = default;
    const char* ClassName() override { return "FCCtrlDataList"; }
    int _GetControlType() override { return 2; }

    // ---- Rows -----------------------------------------------------------------------------------

    int GetCount() const { return _rows.GetCount(); }
    /// Null when out of range.
    FCDataListRow* GetItemAt(int index) const;
    /// Connects row with the index it gets, appends it (the list owns it from now on), reloads the
    /// table; returns the index. A null row, or one a list holds already (connected or not): -1,
    /// nothing added.
    int AddRow(FCDataListRow* row);
    /// Deletes the row at index (later rows move up but keep their stored index until
    /// ReconnectAll) and reloads the table. True, also when index is out of range and nothing
    /// was deleted.
    bool DeleteRow(int index);
    /// Deletes every row.
    void DeleteAll();
    /// Connects every row again with its present index.
    void ReconnectAll();
    /// The table reloads every cell.
    void Redraw();

    // ---- Columns --------------------------------------------------------------------------------

    /// Appends a text column with the title and width in the list's font size. False without owner
    /// or controller.
    bool AddColumn(FCString* title, int width);
    /// Columns, the check column only when withCheckColumn; -1 without a table.
    int GetColumnCount(bool withCheckColumn);
    /// Width of text column column (from 0, the check column not counted); 0 without columns; -1
    /// without a table.
    int GetColumnWidth(int column);
    /// Header title of the column at that position, the check column counted.
    void SetColumnTitle(int column, FCString* title);
    /// Appends the check column unless there is one. It is the left column only when called before
    /// the first text column is added. False without owner or controller.
    bool UseLeftCheckboxColumn();
    /// Whether the table's first column is the check column.
    bool HasCheckboxes();
    /// Widens the last column to fill the table.
    void ExpandLastColumn();
    /// Removes every column, last first.
    void DeleteAllColumns();
    // No effect on this platform.
    void UseGrid() {}
    void UseFullRowSelect() {}
    /// Point size of the columns added from now on; 12 at first.
    int GetFontSize() const { return _fontSize; }
    void SetFontSize(int size) { _fontSize = size; }

    // ---- Selection ------------------------------------------------------------------------------

    /// row becomes the only selected row; scrolled into view when scroll.
    void SelectLine(int row, bool scroll);
    /// -1 when none selected or without a table.
    int GetSelectedLine();
    /// Scrolls row 0 into view when there is one.
    void ScrollToTop();

    // ---- Handlers (called by the window controller before the window's HandleCommand) -----------

    /// The selection moved to row. Base: nothing.
    virtual void HandleSelectChange(int row);
    /// The selection became empty. Base: nothing.
    virtual void HandleUnselect();
    /// The user toggled row's check box to checked. Base: the row takes the state when it exists.
    virtual void HandleCheckChange(int row, bool checked);
    /// The table was double-clicked. Base: nothing.
    virtual void HandleDoubleClick();

private:
    __FCCollection _rows;
    int _fontSize = 12;
};
