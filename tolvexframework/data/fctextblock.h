// FCTextBlock: the description of a formatted text ('SOTX'), naming the raw text that holds its
// characters. The raw text's tag is 't', 'x' and the block's two kind characters ('txbl' for the
// kind 'bl'). A new text block counts as loaded, so it can be created without a load.
#pragma once

#include "tolvexframework/data/fcother.h"

class FCString;

class FCTextBlock : public __FCNoInciOther {
public:
    FCTextBlock();

    const char* ClassName() override { return "FCTextBlock"; }
    void* Allocate() override { return &_block; }
    __FCBaseData* CreateObject() override { return new FCTextBlock(); }
    fxtag Tag() override { return FX_TAG_TEXTBLOCK; }
    uint32_t DataSizeLoad() override { return sizeof _block; }
    void CloneMemoryFrom(__FCBaseData* source) override;
    /// Deletes the raw text the block names (its result does not count), then the text block;
    /// the latter's result.
    bool DeepDeleteData() override;

    unsigned short GetRawTextNumber() const { return _block.rawTextNumber; }
    void SetRawTextNumber(unsigned short number) { _block.rawTextNumber = number; }
    /// The two kind characters in the low 16 bits ('bl' = 0x626C in a new block).
    unsigned short GetRawTextKind() const { return _block.rawTextKind; }
    void SetRawTextKind(unsigned short kind) { _block.rawTextKind = kind; }
    /// The tag of the raw text this block names.
    fxtag GetRawTextTag() const { return FX_TAG_RAWTEXT_BASE | _block.rawTextKind; }

    /// The raw text's characters, owned by the caller; the empty text when the raw text cannot be
    /// loaded. Never null.
    FCString* CreateRawTextString();
    /// Writes the text over the raw text the block names. Null: false.
    bool SaveRawTextString(FCString* text);
    /// Creates a new raw text with the text and, on success, points the block at it. The text
    /// block itself is not saved; the caller saves it. Null: false.
    bool SaveNewRawTextString(FCString* text);

private:
    FXTextBlockRecord _block{};
};
