// __FCCellDetail: records that belong to one measure cell, addressed by (the cell's staff, the
// cell's measure, increment). The record takes its numbers from the cell it is connected to; the
// cell is not owned and must outlive the connection.
#pragma once

#include "tolvexframework/data/fcdetail.h"

class FCNoteEntryCell;

class __FCCellDetail : public __FCDetail {
public:
    const char* ClassName() override { return "__FCCellDetail"; }

    /// False without a connected cell; else ID = (cell's staff, cell's measure, 0), then
    /// LoadDataBlock().
    bool LoadFirst() override;
    /// Creates a new record of the cell with the host choosing the increment, which the ID then
    /// holds. Refused without a host call when no cell is connected or nothing is loaded.
    virtual bool SaveNew();

    /// Connects the record to a cell (null disconnects).
    void ConnectCell(FCNoteEntryCell* cell) { _cell = cell; }
    FCNoteEntryCell* GetConnectedCell() const { return _cell; }

private:
    FCNoteEntryCell* _cell = nullptr;
};
