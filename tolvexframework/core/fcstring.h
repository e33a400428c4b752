// FCString: the framework's one text type. The text is a run of 16-bit units followed by one zero
// unit. What a unit means depends on the framework version: from 0x11000000 on (Unicode mode) units
// are UTF-16 code units; below it (8-bit mode) each unit carries one byte of 8-bit text, and text
// from the platform arrives as UTF-8 bytes.
//
// Bytes and units: every operation that takes a C string turns each byte into the unit of the same
// value (0-255, as Latin-1), and every operation that gives one (GetCString) takes the low 8 bits of
// each unit, so bytes carried through a string come back unchanged. Comparisons against a C-string
// pattern compare each unit with the byte's value; a unit above 0xFF matches no byte.
//
// Ownership: the string owns its buffer and the results of GetCString, GetUTF8String and GetQString;
// each of those stays valid until the next call of the same kind on the same string (or its
// destruction). Editing the text does not refresh them. Create... results belong to the caller.
// Bad indexes give 0, -1 or false and change nothing. Not thread-safe: one thread at a time.
#pragma once

#include "tolvexframework/core/fcbase.h"

class FCStrings;
class FCFontInfo;

class FCString : public __FCBase {
public:
    /// The empty text with room for 9 units.
    FCString();
    /// The bytes of text as units (SetCString(text, -1)).
    explicit FCString(const char* text);
    /// Copies the text; the cached forms are not copied.
    FCString(const FCString& other);
    FCString& operator=(const FCString& other);
    ~FCString() override;

    const char* ClassName() override { return "FCString"; }

    /// Number of units, without the terminator.
    int GetLength() const { return static_cast<int>(_length); }
    bool IsEmpty() const { return _length == 0; }
    /// Number of units allocated (multiples of ten; 0 after SetCString(nullptr)).
    unsigned long _GetCapacity() const { return _capacity; }
    /// The empty text (the buffer stays).
    void Clear();

    // Setting the text.

    /// At most maxLength bytes of text (below 0: all, 0: none), stopping at a zero byte; each byte
    /// one unit. Null text frees the buffer (length 0, capacity 0, no buffer).
    void SetCString(const char* text, int maxLength = -1);
    /// Copies other's units; null gives the empty text.
    void SetString(FCString* other);
    /// At most maxLength UTF-16 units (below 0: up to the zero unit, 0: none), stopping at a zero
    /// unit. Null gives the empty text.
    void SetUnicodeString(const unsigned short* text, int maxLength = -1);
    /// Decodes UTF-8. Unicode mode: its UTF-16 units, each U+2028 as 13. 8-bit mode: its non-lossy
    /// ASCII form (characters above 127 as \uXXXX, a backslash as \\), the whole text. Invalid UTF-8
    /// gives the empty text; null changes nothing.
    void SetUTF8String(const char* text);
    /// From a QString (behind void*). Unicode mode: its UTF-16 units, U+2028 as 13. 8-bit mode: its
    /// UTF-8 bytes. Null gives the empty text.
    void SetQString(void* qstring);
    /// Decimal ("%d").
    void SetInteger(int value);
    /// "%f": six digits after a "." point, whatever the process locale.
    void SetFloat(float value);
    /// Lower-case hexadecimal: bits 8, 16, 32, 64 give 2, 4, 8, 16 digits with leading zeros; any
    /// other value as many digits as needed.
    void SetHex(int value, int bits);

    // Reading the text.

    /// The low 8 bits of every unit and a zero byte (an inner zero unit ends the C string early).
    const char* GetCString() const;
    /// The whole text as UTF-8 (Unicode mode: from the units; 8-bit mode: the bytes read as UTF-8,
    /// invalid sequences as U+FFFD).
    const char* GetUTF8String() const;
    /// A QString (behind void*) owned by this string. Unicode mode: from the units; 8-bit mode: the
    /// C-string form decoded as UTF-8.
    void* GetQString() const;
    /// The unit buffer, zero-terminated; null after SetCString(nullptr).
    const unsigned short* _GetUnicodeBuffer() const { return _buffer; }
    /// Null dest or negative size: nothing. Size above 0: min(length, size - 1) units and a zero
    /// unit. Size 0: every unit and a zero unit (the caller guarantees the room).
    void CopyToUnicodeBuffer(unsigned short* dest, int size) const;
    /// The unit at index; 0 when out of range.
    unsigned short GetItemAt(int index) const;
    /// The leading decimal integer from unit start on (atoi: white space, sign, digits; saturates
    /// at the int range); 0 when start > length or there are no digits.
    int GetInteger(int start = 0) const;
    /// The leading number from unit start on, "," read as "." (atof in the C locale); 0 when
    /// start > length.
    float GetFloat(int start = 0) const;
    /// The hexadecimal value of the whole text; 0 for the empty text, -1 when any unit is not a
    /// hexadecimal digit.
    int GetHex() const;
    /// The line end of text files: "\n".
    const char* GetEOL() const { return "\n"; }
    /// A new string with the same text, owned by the caller.
    FCString* CreateCopy() const;
    /// out receives units start .. start + count (or the end); false (no change) when start >= length
    /// or out is null.
    bool MakeSubString(unsigned long start, unsigned long count, FCString* out) const;
    /// Byte 0: min(length, 255); then the low 8 bits of that many units.
    void ConvertToPascal(unsigned char (&pascal)[256]) const;

    // Editing.

    /// Appends other's units (null: nothing; other may be this string).
    void AppendString(FCString* other);
    /// Appends each byte as one unit (null: nothing).
    void AppendCString(const char* text);
    void AppendCharacter(unsigned short unit);
    void AppendInteger(int value);
    void AppendFloat(float value);
    /// Inserts the bytes before unit pos; pos == length appends. A position outside 0..length (or a
    /// null text) changes nothing.
    void Insert(const char* text, int pos);
    /// Inserts other's units before unit pos, as Insert.
    void InsertString(FCString* other, int pos);
    /// Removes one unit; -1 means the last one. False (no change) when out of range.
    bool DeleteCharacterAt(int index);
    /// Removes count units from start on. False (no change) when start >= length, count is 0, or
    /// the range runs past the end.
    bool DeleteCharactersAt(unsigned long start, unsigned long count);
    /// Replaces every occurrence of find by with, left to right; inserted text is not searched
    /// again. False (no change) when there is none, find is null or empty. A null with removes.
    bool Replace(const char* find, const char* with);
    /// Strips space, 13, 10 and 9 from both ends.
    void TrimWhitespace();
    /// Strips 13 and 10 from both ends.
    void TrimLinefeed();
    /// A-Z become a-z (tolower in the C locale); no other unit changes.
    void ToLowerCase();
    /// Appends "/" unless the text ends with one.
    void AssureEndingPathDelimiter();
    /// Splits at the last "/": path gets the text up to and including it, file the rest (either may
    /// be null). False when there is no "/".
    bool SplitToPathAndFile(FCString* path, FCString* file) const;

    // Searching and comparing.

    /// Index of the first occurrence of the bytes; -1 when none, or the pattern or text is empty.
    int FindFirst(const char* pattern) const;
    /// Index of the last occurrence; -1 when none, the pattern is empty or longer than the text.
    int FindLast(const char* pattern) const;
    /// First index >= start where find's units occur; -1 when find is null, start is beyond the
    /// text or none is found. An empty find yields start.
    int CalcStringPosFrom(FCString* find, unsigned long start) const;
    int CalcCStringPosFrom(const char* find, unsigned long start) const;
    /// Whether such an occurrence exists; null gives false, an empty pattern true.
    bool ContainsStringFrom(FCString* find, int start) const;
    bool ContainsString(FCString* find) const;
    bool ContainsCString(const char* find) const;
    /// Prefix / suffix of the C-string form (up to an inner zero unit); an empty pattern gives true,
    /// null false.
    bool StartsWith(const char* pattern) const;
    bool EndsWith(const char* pattern) const;
    /// Unit-by-unit prefix; an empty other gives true, null false.
    bool StartsWithString(FCString* other) const;
    /// Same length and units; null gives false.
    bool IsEqualString(FCString* other) const;
    /// The C-string form equals the bytes; null gives false.
    bool IsEqualCString(const char* text) const;
    /// strcmp of both C-string forms lower-cased (A-Z only); null gives 1.
    int CompareNoCase(FCString* other) const;
    bool IsCharacter(unsigned long index, unsigned short unit) const;
    /// The unit at index equals one of the set's bytes; false for a null or empty set.
    bool IsCharacters(unsigned long index, const char* set) const;
    /// The unit at index is C white space (space, 9-13).
    bool IsWhitespace(unsigned long index) const;
    bool IsDigit(int index) const;
    /// Every unit is 0-9; the empty text gives true.
    bool IsAllDigits() const;
    /// Not empty, only 0-9, "." and "-", at most one ".", "-" only at index 0.
    bool IsNumber() const;

    /// A new list (the caller owns it) of the pieces between units equal to any delimiter byte;
    /// empty pieces are dropped. Null delimiters: the whole text as one piece (none when empty).
    FCStrings* CreateParsedStrings(const char* delimiters) const;

    // Measurement units (tolvexframework/ui/fcstringmeasurement.cpp, beside the UI services and the
    // preferences they read).

    /// The distance in EVPUs written in the unit (0: the document's unit).
    void SetMeasurement(float value, short unit);
    /// The text read as a distance in the unit (or the unit its suffix names), in EVPUs.
    float GetMeasurement(short unit);

    // The host's inline text tags (data/fcstringtags.cpp).

    bool TrimVeltraFontTags();
    bool TrimVeltraTags();
    bool IsVeltraCommand();
    FCStrings* CreateVeltraComponents();
    bool IsVeltraFont();
    bool IsVeltraTextInsert(bool fileInfoOnly);
    bool ContainsVeltraTextInsert(bool fileInfoOnly);
    bool IsVeltraFileInfoTitle();
    bool IsVeltraFileInfoSubtitle();
    bool IsVeltraFileInfoComposer();
    bool IsVeltraFileInfoArranger();
    bool IsVeltraFileInfoLyricist();
    bool IsVeltraFileInfoCopyright();
    FCStrings* CreateVeltraStrings(bool withText);
    FCFontInfo* CreateLastFontInfo();

    /// strcmp of the two C-string forms (low 8 bits up to the first zero unit), optionally with A-Z
    /// lower-cased; computed in place without touching either string's cached forms.
    int _CompareCStringForms(FCString* other, bool noCase) const;
    /// Replaces the units from pos to pos + removeCount by count units of src (src may point into
    /// this string). The range must lie within the text.
    void _Splice(unsigned long pos, unsigned long removeCount, const unsigned short* src,
                 unsigned long count);
    /// Replaces the text by count units of src.
    void _SetUnits(const unsigned short* src, unsigned long count);
    /// Appends count units (src may point into this string).
    void _AppendUnits(const unsigned short* src, unsigned long count);

    /// Whether the running framework version exchanges text as UTF-16 (from 0x11000000 on).
    static bool _IsUnicodeMode();

private:
    static constexpr unsigned long kInlineUnits = 10;

    /// Room for n units and the terminator; existing units are kept.
    void _Reserve(unsigned long n);
    void _Terminate() { _buffer[_length] = 0; }
    unsigned long _CLength() const;
    /// patternLength must be at least 1.
    int _FindBytes(const char* pattern, unsigned long patternLength, unsigned long start) const;
    bool _MatchBytesAt(unsigned long pos, const char* pattern, unsigned long patternLength) const;
    bool _MatchUnitsAt(unsigned long pos, const unsigned short* units, unsigned long count) const;
    void _Trim(bool (*inSet)(unsigned short));

    unsigned short* _buffer;
    unsigned long _length = 0;
    unsigned long _capacity = kInlineUnits;
    mutable char* _cstring = nullptr;
    mutable unsigned long _cstringSize = 0;
    mutable char* _utf8 = nullptr;
    mutable void* _qstring = nullptr;
    unsigned short _inline[kInlineUnits];
};
