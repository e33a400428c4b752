/*
 * Keeps a text block's settings in its own record and its characters in a separate raw text, found
 * by the block's kind and number. Each text operation builds a temporary FCRawText, gives it the
 * tag made from the kind, and then deletes, loads or saves through it; only SaveNewRawTextString
 * changes the number along the way.
 */
#include "tolvexframework/data/fctextblock.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/data/fcrawtext.h"

namespace {
constexpr uint16_t kDefaultRawTextKind = ('b' << 8) | 'l';
constexpr int16_t kDefaultLineSpacing = 100;
constexpr int16_t kDefaultFlags = 0x1A08;
} // namespace

FCTextBlock::FCTextBlock() {
    _block.rawTextNumber = 0;
    _block.rawTextKind = kDefaultRawTextKind;
    _block.lineSpacing = kDefaultLineSpacing;
    _block.flags = kDefaultFlags;
    _SetMemberBlock(&_block, sizeof _block);
}

void FCTextBlock::CloneMemoryFrom(__FCBaseData* source) {
    _CloneMemberBlock(source, &_block, sizeof _block);
}

bool FCTextBlock::DeepDeleteData() {
    FCRawText rawText;
    rawText.SetCustomTag(GetRawTextTag());
    rawText.SetRawTextNumber(static_cast<short>(GetRawTextNumber()));
    rawText.DeleteData();
    return DeleteData();
}

FCString* FCTextBlock::CreateRawTextString() {
    FCRawText rawText;
    rawText.SetCustomTag(GetRawTextTag());
    rawText.SetRawTextNumber(static_cast<short>(GetRawTextNumber()));
    rawText.LoadDataBlock();
    return rawText.CreateString();
}

bool FCTextBlock::SaveRawTextString(FCString* text) {
    if (text == nullptr) {
        return false;
    }
    FCRawText rawText;
    rawText.SetCustomTag(GetRawTextTag());
    rawText.SetText(text);
    return rawText.SaveAs(static_cast<short>(GetRawTextNumber()));
}

bool FCTextBlock::SaveNewRawTextString(FCString* text) {
    if (text == nullptr) {
        return false;
    }
    FCRawText rawText;
    rawText.SetCustomTag(GetRawTextTag());
    rawText.SetText(text);
    if (!rawText.SaveNew()) {
        return false;
    }
    // Taken over only after the save succeeded, so a failure leaves the block naming its former
    // raw text. That former raw text is not deleted here.
    SetRawTextNumber(rawText.GetItemNo());
    return true;
}
