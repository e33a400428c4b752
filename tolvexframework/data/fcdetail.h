// The detail record families: records addressed by two numbers and an increment.
// __FCNoInciDetail: one record per pair (increment 0), such as staff groups (first 0, second the
// group number). __FCCellDetail (fccelldetail.h) takes its numbers from a measure cell.
#pragma once

#include "tolvexframework/data/fcbasedata.h"

class __FCDetail : public __FCBaseData {
public:
    const char* ClassName() override { return "__FCDetail"; }

    unsigned short GetItemNo1() const { return _GetIDAs<FXDetailID>().first; }
    unsigned short GetItemNo2() const { return _GetIDAs<FXDetailID>().second; }
    short GetItemInci() const { return _GetIDAs<FXDetailID>().inci; }

protected:
    void _SetDetailID(uint16_t first, uint16_t second, int16_t inci) {
        _SetIDAs(FXDetailID{first, second, inci, 0});
    }
};

class __FCNoInciDetail : public __FCDetail {
public:
    const char* ClassName() override { return "__FCNoInciDetail"; }

    /// ID = (first, second, 0), then LoadDataBlock().
    bool Load(unsigned short first, unsigned short second);
    /// Creates a new record under first with the host choosing the second number, which the ID
    /// then holds. Refused without a host call when nothing is loaded.
    bool SaveNew(unsigned short first);
};
