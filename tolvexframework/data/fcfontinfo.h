// FCFontInfo: a font description (name, point size, effect bits) as the inline font tags of a
// text set it. Names are 8-bit text of at most 255 bytes; longer names are cut to fit.
#pragma once

#include "tolvexframework/core/fcbase.h"

#include <cstdint>

class FCString;

class FCFontInfo : public __FCBase {
public:
    /// "Times New Roman", size 12, effects 0.
    FCFontInfo();

    /// Parses one font, size or effect tag into this description. False for a text that is not a
    /// command, has no argument or names another command.
    bool ParseVeltraCommand(FCString* tag);
    /// output = command text (or "^font" when null) "(" name ")^size(" size ")^nfx(" effects ")".
    /// A null output gives false.
    bool MakeVeltraString(FCString* output, FCString* command);
    /// A new string, owned by the caller, filled by MakeVeltraString with the command text.
    FCString* CreateVeltraString(FCString* command);
    /// "^size(" size ")"; a null string: nothing.
    void MakeVeltraSizeString(FCString* output);
    /// "^nfx(" effects ")"; a null string: nothing.
    void MakeVeltraStyleString(FCString* output);
    /// A new string with the effects tag, owned by the caller.
    FCString* CreateVeltraStyleString();

    /// The name of the host's font with that number; "Times New Roman" when the host does not know
    /// the number.
    void SetNameByID(short fontNumber);
    /// The host's number for the name.
    short GetNameByID();
    /// Copies the name out; a null string: nothing.
    void GetNameString(FCString* name);
    /// Takes the string's C-string form as the name; a null string: nothing.
    void SetNameString(FCString* name);
    const char* GetName() const { return _name; }
    void SetName(const char* name);

    short GetSize() const { return _size; }
    void SetSize(short size) { _size = size; }
    unsigned short GetEffects() const { return _effects; }
    void SetEffects(unsigned short effects) { _effects = effects; }

    /// Same name (bytes), same size and the same effect bits 0x01, 0x02, 0x04, 0x20, 0x40, 0x80.
    bool IsIdenticalTo(FCFontInfo* other);
    /// Makes this font, size and effects the document's default music font.
    void MakeDefaultMusicFont();
    /// The host's 8-bit text encoding.
    int GetSystemTextEncoding();

private:
    char _name[256];
    short _size = 12;
    unsigned short _effects = 0;
};
