/*
 * Moves text between an FCString and a heap block whose length differs from record to record.
 * Allocate() asks the host for the stored size before it reserves memory, while SetText() builds a
 * block that Save(), SaveAs() or SaveNew() can then write. SetText() and CreateString() both go by
 * HasUnicodeSupport(), so a block is read in the encoding in which it was built.
 */
#include "tolvexframework/data/fcrawtext.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

FCRawText::~FCRawText() {
    _FreeHeapBlock();
}

void* FCRawText::Allocate() {
    return _AllocateHeapBlock(DataSizeLoad());
}

void FCRawText::Deallocate() {
    _FreeHeapBlock();
}

fxtag FCRawText::Tag() {
    return _customtag != 0 ? _customtag : FX_TAG_RAWTEXT_BL;
}

uint32_t FCRawText::VeltraVersion() {
    return static_cast<uint32_t>(GetTolvexFrameworkVersion());
}

uint32_t FCRawText::DataSizeLoad() {
    uint32_t size = 0;
    // No buffer is passed, so the call serves only to fill in size.
    if (FX_LoadEData(Tag(), &_recordid, nullptr, &size, VeltraVersion()) == 0) {
        return 0;
    }
    return size;
}

bool FCRawText::LoadFirst() {
    SetRawTextNumber(0);
    return LoadNext();
}

void FCRawText::SetRawTextNumber(short number) {
    _SetIDAs(FXOtherID{static_cast<uint16_t>(number), 0, {0, 0}});
}

bool FCRawText::HasUnicodeSupport() {
    return GetTolvexFrameworkVersion() >= FX_VERSION_11;
}

bool FCRawText::Load(short number) {
    SetRawTextNumber(number);
    return LoadDataBlock();
}

bool FCRawText::SaveAs(short number) {
    SetRawTextNumber(number);
    return Save();
}

bool FCRawText::SaveNew() {
    // Tested before the ID is changed, so a refused call keeps the current raw text number.
    if (_loadedsize == 0 || _datablock == nullptr) {
        return false;
    }
    _SetIDAs(FXOtherID{0xFFFF, 0, {0, 0}});
    return _CreateAtStoredID();
}

void FCRawText::SetText(FCString* text) {
    if (text == nullptr) {
        return;
    }
    // The old block has to go first, because _datablock is pointed at the new one below.
    _FreeHeapBlock();
    const uint32_t length = static_cast<uint32_t>(text->GetLength());
    if (HasUnicodeSupport()) {
        // Three units need (3 + 1) * 2 = 8 bytes; the terminator counts towards the loaded size.
        const uint32_t bytes = (length + 1) * 2;
        auto* units = static_cast<uint16_t*>(_AllocateHeapBlock(bytes));
        const unsigned short* source = text->_GetUnicodeBuffer();
        if (source != nullptr) {
            std::memcpy(units, source, length * 2);
        }
        units[length] = 0;
        _datablock = units;
        _loadedsize = bytes;
    } else {
        const uint32_t bytes = length + 1;
        auto* chars = static_cast<char*>(_AllocateHeapBlock(bytes));
        std::memcpy(chars, text->GetCString(), length);
        chars[length] = 0;
        _datablock = chars;
        _loadedsize = bytes;
    }
}

FCString* FCRawText::CreateString() {
    auto* text = new FCString();
    if (_datablock == nullptr || _loadedsize == 0) {
        return text;
    }
    if (HasUnicodeSupport()) {
        // At most the loaded units: a stored text without its terminator ends at the block's end.
        const int units = static_cast<int>(_loadedsize / 2);
        // A block of a single byte gives 0 units and leaves the string empty.
        if (units > 0) {
            text->SetUnicodeString(static_cast<const unsigned short*>(_datablock), units);
        }
    } else {
        text->SetCString(static_cast<const char*>(_datablock), static_cast<int>(_loadedsize));
    }
    return text;
}
