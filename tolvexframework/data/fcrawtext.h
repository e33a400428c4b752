// FCRawText: the characters of a formatted text, one host record per raw text number. The block
// lives on the heap and is as long as the stored record: UTF-16 units and a zero unit in Unicode
// mode (framework version 0x11000000 and up), bytes and a zero byte in 8-bit mode. Raw texts are
// short-lived: made on the stack for one read or write (usually through FCTextBlock).
// The object owns its heap block and frees it in its destructor.
#pragma once

#include "tolvexframework/data/fcbasedata.h"

class FCString;

class FCRawText : public __FCBaseData {
public:
    FCRawText() = default;
    ~FCRawText() override;

    const char* ClassName() override { return "FCRawText"; }
    /// A new heap block of DataSizeLoad() bytes.
    void* Allocate() override;
    /// Frees the heap block; block null, loaded size 0.
    void Deallocate() override;
    bool IsDynamicSize() override { return true; }
    /// Null: raw texts are not made through the generic factory.
    __FCBaseData* CreateObject() override { return nullptr; }
    /// The custom tag when set (text blocks always set it), else 'txbl'.
    fxtag Tag() override;
    /// The running host version itself: the host answers raw texts in that version's encoding.
    uint32_t VeltraVersion() override;
    /// The stored size, asked of the host; 0 when the record does not exist.
    uint32_t DataSizeLoad() override;
    /// Raw text number 0, then LoadNext(): the first stored raw text of the tag.
    bool LoadFirst() override;

    virtual void SetRawTextNumber(short number);
    /// True in Unicode mode (framework version 0x11000000 and up).
    virtual bool HasUnicodeSupport();
    virtual unsigned short GetItemNo() const { return _GetIDAs<FXOtherID>().item; }

    /// Sets the raw text number and loads the block; the load's result.
    bool Load(short number);
    /// Sets the raw text number, then Save(): overwrites that raw text.
    bool SaveAs(short number);
    /// Creates a new raw text from the block; the host's number for it then is GetItemNo().
    /// Refused without a host call when there is no text (loaded size 0).
    bool SaveNew();
    /// Replaces the block by the string's text in the running mode's encoding with its zero
    /// terminator; the loaded size becomes that byte count. Record ID and tag are unchanged.
    /// Null: nothing.
    void SetText(FCString* text);
    /// The text of the block, owned by the caller; empty when nothing is loaded. Reads no further
    /// than the loaded size, also when the stored text lacks its terminator.
    FCString* CreateString();
};
