/*
 * Keeps a staff record in whichever of three layouts the running host uses and offers the same
 * accessors over all of them. Allocate(), DataSizeLoad() and VeltraVersion() each decide by the
 * framework version and must agree, or the host would be asked for a record that does not fit the
 * chosen area. Fields are reached by byte offsets taken from the 114-byte layout, which the static
 * asserts hold equal in the other two. The display name starts from the record's name ID and
 * becomes text through the host or a text block.
 */
#include "tolvexframework/data/fcstaff.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
#include "tolvexframework/data/fctextblock.h"

#include <memory>
#include <utility>

namespace {
// The framework's fields sit at the same offsets in the three layouts.
static_assert(offsetof(FXStaffRecord136, fullNameID) == offsetof(FXStaffRecord114, fullNameID) &&
              offsetof(FXStaffRecord132, fullNameID) == offsetof(FXStaffRecord114, fullNameID));
static_assert(offsetof(FXStaffRecord136, abbrvNameID) == offsetof(FXStaffRecord114, abbrvNameID) &&
              offsetof(FXStaffRecord132, abbrvNameID) == offsetof(FXStaffRecord114, abbrvNameID));
static_assert(offsetof(FXStaffRecord136, fullNamePosTag) == offsetof(FXStaffRecord114, fullNamePosTag) &&
              offsetof(FXStaffRecord132, fullNamePosTag) == offsetof(FXStaffRecord114, fullNamePosTag));
static_assert(offsetof(FXStaffRecord136, abbrvNamePosTag) == offsetof(FXStaffRecord114, abbrvNamePosTag) &&
              offsetof(FXStaffRecord132, abbrvNamePosTag) == offsetof(FXStaffRecord114, abbrvNamePosTag));
static_assert(offsetof(FXStaffRecord136, autoNumbering) == offsetof(FXStaffRecord114, autoNumbering) &&
              offsetof(FXStaffRecord132, autoNumbering) == offsetof(FXStaffRecord114, autoNumbering));

constexpr int kDisplayNameCapacity = 1000;

// The size also stands for the layout: Allocate() and _ActiveArea() pass it to _AreaOfSize(), so
// the three sizes must stay different. The highest version is tested first, because 0x12000000
// would pass the 0x11000000 test too.
uint32_t RunningLayoutSize() {
    const unsigned long version = GetTolvexFrameworkVersion();
    if (version >= FX_VERSION_12) {
        return sizeof(FXStaffRecord136);
    }
    if (version >= FX_VERSION_11) {
        return sizeof(FXStaffRecord132);
    }
    return sizeof(FXStaffRecord114);
}
} // namespace

// A size that matches neither of the larger layouts selects the 114-byte area, so the result is
// never null.
unsigned char* FCStaff::_AreaOfSize(FCStaff* staff, uint32_t size) {
    if (size == sizeof(FXStaffRecord136)) {
        return reinterpret_cast<unsigned char*>(&staff->_block136);
    }
    if (size == sizeof(FXStaffRecord132)) {
        return reinterpret_cast<unsigned char*>(&staff->_block132);
    }
    return reinterpret_cast<unsigned char*>(&staff->_block114);
}

void* FCStaff::Allocate() {
    return _AreaOfSize(this, RunningLayoutSize());
}

uint32_t FCStaff::VeltraVersion() {
    const unsigned long version = GetTolvexFrameworkVersion();
    if (version >= FX_VERSION_12) {
        return FX_VERSION_12;
    }
    if (version >= FX_VERSION_11) {
        return FX_VERSION_11;
    }
    return FX_VERSION_0F;
}

uint32_t FCStaff::DataSizeLoad() {
    return RunningLayoutSize();
}

void FCStaff::CloneMemoryFrom(__FCBaseData* source) {
    auto* other = dynamic_cast<FCStaff*>(source);
    // A source without a block has no layout to copy, so this object then stays as it is.
    if (other == nullptr || other == this || other->_datablock == nullptr) {
        return;
    }
    // The source's block is one of its three areas; take the same layout.
    uint32_t size = sizeof(FXStaffRecord114);
    if (other->_datablock == &other->_block136) {
        size = sizeof(FXStaffRecord136);
    } else if (other->_datablock == &other->_block132) {
        size = sizeof(FXStaffRecord132);
    }
    _CloneMemberBlock(source, _AreaOfSize(this, size), size);
}

bool FCStaff::LoadFirst() {
    _SetOtherID(0, 0);
    return LoadNext();
}

// The block pointer takes precedence over the version, so fields are read and written in the area
// the object really uses, even if that is not the running host's layout.
const unsigned char* FCStaff::_ActiveArea() const {
    if (_datablock != nullptr) {
        return static_cast<const unsigned char*>(_datablock);
    }
    return _AreaOfSize(const_cast<FCStaff*>(this), RunningLayoutSize());
}

unsigned char* FCStaff::_ActiveArea() {
    // std::as_const picks the const overload; without it this method would call itself endlessly.
    // Casting the const away again is allowed because the object itself is not const here.
    return const_cast<unsigned char*>(std::as_const(*this)._ActiveArea());
}

template <class T> T FCStaff::_ReadField(size_t offset) const {
    T value;
    // Copying the bytes means the offset need not be aligned for T.
    std::memcpy(&value, _ActiveArea() + offset, sizeof value);
    return value;
}

template <class T> void FCStaff::_WriteField(size_t offset, T value) {
    std::memcpy(_ActiveArea() + offset, &value, sizeof value);
}

fxtag FCStaff::_GetFullNamePosTag() {
    return _loadedsize == 0 ? 0 : _ReadField<uint32_t>(offsetof(FXStaffRecord114, fullNamePosTag));
}

fxtag FCStaff::_GetAbbreviatedNamePosTag() {
    return _loadedsize == 0 ? 0 : _ReadField<uint32_t>(offsetof(FXStaffRecord114, abbrvNamePosTag));
}

short FCStaff::GetFullNameID() const {
    return _loadedsize == 0 ? 0 : _ReadField<int16_t>(offsetof(FXStaffRecord114, fullNameID));
}

void FCStaff::SetFullNameID(short textID) {
    _WriteField<int16_t>(offsetof(FXStaffRecord114, fullNameID), textID);
}

short FCStaff::GetAbbreviatedNameID() const {
    return _loadedsize == 0 ? 0 : _ReadField<int16_t>(offsetof(FXStaffRecord114, abbrvNameID));
}

void FCStaff::SetAbbreviatedNameID(short textID) {
    _WriteField<int16_t>(offsetof(FXStaffRecord114, abbrvNameID), textID);
}

bool FCStaff::GetAutoNumbering() const {
    return _loadedsize != 0 && _ReadField<int16_t>(offsetof(FXStaffRecord114, autoNumbering)) != 0;
}

// Asks the host for the numbered name first and falls back to the text block when the version is
// below 0x11000000 or the host call returns 0. The caller gets a string to free even when the
// staff has no name.
FCString* FCStaff::CreateDisplayFullNameString() {
    const short textID = GetFullNameID();
    if (GetTolvexFrameworkVersion() >= FX_VERSION_11) {
        uint16_t buffer[kDisplayNameCapacity] = {};
        if (FX_AutoNumberedName_UTF16(textID, static_cast<int16_t>(GetItemNo()), buffer, kDisplayNameCapacity,
                                      0, FX_VERSION_12) != 0) {
            // The last unit is forced to zero because SetUnicodeString() gets -1 instead of a
            // length, and the host may have filled all 1000 units.
            buffer[kDisplayNameCapacity - 1] = 0;
            auto* name = new FCString();
            name->SetUnicodeString(buffer, -1);
            return name;
        }
    }
    FCTextBlock textBlock;
    // ID 0 stands for no name and is not looked up. The cast turns a negative short back into the
    // high ID it stands for: -1 becomes 65535.
    if (textID == 0 || !textBlock.Load(static_cast<unsigned short>(textID))) {
        return new FCString();
    }
    FCString* name = textBlock.CreateRawTextString();
    // Trimming keeps the accidental tags, which the two replacements then turn into plain
    // characters: "^size(12)B^flat() Clarinet" becomes "B^flat() Clarinet" and then "Bb Clarinet".
    name->TrimVeltraFontTags();
    name->Replace("^flat()", "b");
    name->Replace("^sharp()", "#");
    return name;
}
