// FCStaff: a staff's record ('SOIS'), item = the staff number. The host answers it in one of three
// layouts by its version (136 bytes from 0x12000000, 132 from 0x11000000, 114 below); the object
// keeps an area for each and loads into the one of the running host. The fields the framework
// reads sit at the same offsets in all three.
#pragma once

#include "tolvexframework/data/fcother.h"

class FCString;

class FCStaff : public __FCNoInciOther {
public:
    FCStaff() = default;

    const char* ClassName() override { return "FCStaff"; }
    /// The area of the running host's layout.
    void* Allocate() override;
    __FCBaseData* CreateObject() override { return new FCStaff(); }
    fxtag Tag() override { return FX_TAG_STAFF; }
    /// 0x12000000, 0x11000000 or 0x0F000000 by the running host version.
    uint32_t VeltraVersion() override;
    /// 136, 132 or 114 by the running host version.
    uint32_t DataSizeLoad() override;
    /// Copies the source's loaded layout into the same area of this object.
    void CloneMemoryFrom(__FCBaseData* source) override;
    /// Starts from item 0 and loads the first staff in the host's order.
    bool LoadFirst() override;

    /// The tags of the full and abbreviated name's position records; 0 when nothing is loaded.
    virtual fxtag _GetFullNamePosTag();
    virtual fxtag _GetAbbreviatedNamePosTag();

    /// The text block of the staff's full name; 0 for none or when nothing is loaded.
    short GetFullNameID() const;
    void SetFullNameID(short textID);
    short GetAbbreviatedNameID() const;
    void SetAbbreviatedNameID(short textID);
    /// Nonzero: the host's display name carries the staff's number.
    bool GetAutoNumbering() const;

    /// The staff's full name as the user sees it, owned by the caller: the host's numbered name
    /// (from 0x11000000), else the text block's raw text without font tags and with "^flat()" and
    /// "^sharp()" shown as "b" and "#". Empty when the staff has no name.
    FCString* CreateDisplayFullNameString();

private:
    /// The area the block points at, or of the running layout when nothing is allocated.
    const unsigned char* _ActiveArea() const;
    unsigned char* _ActiveArea();
    static unsigned char* _AreaOfSize(FCStaff* staff, uint32_t size);
    template <class T> T _ReadField(size_t offset) const;
    template <class T> void _WriteField(size_t offset, T value);

    FXStaffRecord136 _block136{};
    FXStaffRecord132 _block132{};
    FXStaffRecord114 _block114{};
};
