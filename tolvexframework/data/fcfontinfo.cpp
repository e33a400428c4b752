/*
 * Converts a font description between its name, size and effect fields and the inline tags of a
 * text. Parsing takes one tag at a time and changes only the field that tag names, so a full
 * description needs a call for each tag on the same object. Writing puts out all three tags or
 * just the size or effects one. Font numbers are turned into names through the host, and every
 * name change goes through SetName, which keeps the buffer terminated.
 */
#include "tolvexframework/data/fcfontinfo.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"

#include <cstring>
#include <memory>

namespace {
constexpr const char* kDefaultFontName = "Times New Roman";
// The mask is 0xE7, so bits 0x08, 0x10 and those above 0x80 do not count: effects 0x01 and 0x09
// compare as equal.
constexpr unsigned short kComparedEffects = 0x01 | 0x02 | 0x04 | 0x20 | 0x40 | 0x80;
} // namespace

FCFontInfo::FCFontInfo() {
    SetName(kDefaultFontName);
}

void FCFontInfo::SetName(const char* name) {
    // Null is replaced first because strncpy must not be given a null pointer.
    if (name == nullptr) {
        name = "";
    }
    // Names that do not fit the 256-byte field are cut, always terminated.
    std::strncpy(_name, name, sizeof _name - 1);
    // strncpy writes no terminator within the copied 255 bytes when the name is that long or
    // longer.
    _name[sizeof _name - 1] = 0;
}

bool FCFontInfo::ParseVeltraCommand(FCString* tag) {
    if (tag == nullptr || !tag->IsVeltraCommand()) {
        return false;
    }
    std::unique_ptr<FCStrings> components(tag->CreateVeltraComponents());
    if (!components || components->GetCount() < 1) {
        return false;
    }
    auto* command = dynamic_cast<FCString*>(components->GetItemAt(0));
    // The count check above covers only item 0, the command; a missing argument is handled further
    // down, after unknown commands are turned away.
    auto* argument = dynamic_cast<FCString*>(components->GetItemAt(1));
    if (command == nullptr) {
        return false;
    }
    const bool isFont = command->IsEqualCString("fontMus") || command->IsEqualCString("fontTxt") ||
                        command->IsEqualCString("fontNum") || command->IsEqualCString("font");
    const bool isEffects = command->IsEqualCString("nfx");
    const bool isSize = command->IsEqualCString("size");
    if (!isFont && !isEffects && !isSize) {
        return false;
    }
    // A command without an argument ("^size()") changes nothing.
    if (argument == nullptr) {
        return false;
    }
    if (isFont) {
        // Index 4 skips the letters of "Font", so "Font12" gives font number 12, which the host
        // turns into a name.
        if (argument->StartsWith("Font")) {
            SetNameByID(static_cast<short>(argument->GetInteger(4)));
        } else {
            SetName(argument->GetCString());
        }
    } else if (isEffects) {
        // The number replaces the whole effect set; bits from an earlier tag are not kept.
        _effects = static_cast<unsigned short>(argument->GetInteger(0));
    } else {
        _size = static_cast<short>(argument->GetInteger(0));
    }
    return true;
}

bool FCFontInfo::MakeVeltraString(FCString* output, FCString* command) {
    if (output == nullptr) {
        return false;
    }
    // The command text is used as it stands, so it must bring its own caret: "^fontTxt" with size
    // 12 and effects 1 ends in ^size(12)^nfx(1) after the name.
    if (command != nullptr) {
        output->SetString(command);
        output->AppendCString("(");
    } else {
        output->SetCString("^font(", -1);
    }
    output->AppendCString(_name);
    output->AppendCString(")^size(");
    output->AppendInteger(_size);
    output->AppendCString(")^nfx(");
    output->AppendInteger(_effects);
    output->AppendCString(")");
    return true;
}

FCString* FCFontInfo::CreateVeltraString(FCString* command) {
    auto* output = new FCString();
    MakeVeltraString(output, command);
    return output;
}

void FCFontInfo::MakeVeltraSizeString(FCString* output) {
    if (output == nullptr) {
        return;
    }
    output->SetCString("^size(", -1);
    output->AppendInteger(_size);
    output->AppendCString(")");
}

void FCFontInfo::MakeVeltraStyleString(FCString* output) {
    if (output == nullptr) {
        return;
    }
    output->SetCString("^nfx(", -1);
    output->AppendInteger(_effects);
    output->AppendCString(")");
}

FCString* FCFontInfo::CreateVeltraStyleString() {
    auto* output = new FCString();
    MakeVeltraStyleString(output);
    return output;
}

void FCFontInfo::SetNameByID(short fontNumber) {
    char name[sizeof _name] = {};
    if (FX_FontNumToName(fontNumber, name, sizeof name, FX_VERSION_12) == 0) {
        SetName(kDefaultFontName);
        return;
    }
    // Ends the text even if the host filled the whole buffer, so SetName cannot read past it.
    name[sizeof name - 1] = 0;
    SetName(name);
}

short FCFontInfo::GetNameByID() {
    return FX_FontNameToNum(_name, FX_VERSION_12);
}

void FCFontInfo::GetNameString(FCString* name) {
    if (name != nullptr) {
        name->SetCString(_name, -1);
    }
}

void FCFontInfo::SetNameString(FCString* name) {
    if (name != nullptr) {
        SetName(name->GetCString());
    }
}

bool FCFontInfo::IsIdenticalTo(FCFontInfo* other) {
    if (other == nullptr) {
        return false;
    }
    return std::strcmp(_name, other->_name) == 0 && _size == other->_size &&
           (_effects & kComparedEffects) == (other->_effects & kComparedEffects);
}

void FCFontInfo::MakeDefaultMusicFont() {
    // The host takes the font by number, so the name is looked up first; the effects are passed on
    // unmasked.
    FX_SetDefaultMusicFont(GetNameByID(), _size, _effects, FX_VERSION_12);
}

int FCFontInfo::GetSystemTextEncoding() {
    return FX_GetTextEncoding(FX_VERSION_12);
}
