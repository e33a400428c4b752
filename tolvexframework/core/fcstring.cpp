/*
 * Stores text as zero-terminated 16-bit units, moving from a small inline array to the heap as it
 * grows. Bytes of C strings become one unit each through Widen, and inserting, deleting and
 * appending units meet in _Splice, which asks _Reserve for room and closes the text with
 * _Terminate. The _Match helpers compare units in place and leave range checks to their callers.
 * Byte, UTF-8 and QString forms are rebuilt on request and kept in the object. A string may have
 * no buffer at all, so code must reserve one before writing.
 */
#include "tolvexframework/core/fcstring.h"

#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
#include "tolvexframework/qt/qtlink.h"

#include <charconv>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {

// Goes through unsigned char because plain char may be signed: byte 0xE9 would otherwise
// sign-extend to 0xFFE9 instead of 0x00E9.
inline unsigned short Widen(char byte) {
    return static_cast<unsigned char>(byte);
}

inline unsigned short LowerUnit(unsigned short unit) {
    return (unit >= 'A' && unit <= 'Z') ? static_cast<unsigned short>(unit + ('a' - 'A')) : unit;
}

// Also covers vertical tab (11) and form feed (12), which IsTrimWhitespace leaves alone.
inline bool IsCSpace(unsigned short unit) {
    return unit == ' ' || (unit >= 9 && unit <= 13);
}

bool IsTrimWhitespace(unsigned short unit) {
    return unit == ' ' || unit == 13 || unit == 10 || unit == 9;
}
bool IsTrimLinefeed(unsigned short unit) {
    return unit == 13 || unit == 10;
}

// Number conversions follow the C locale whatever the process locale is: the Qt application sets
// the user's locale at start-up, which would otherwise turn "%f" into "1,500000".
locale_t CLocale() {
    // The local static is created on the first call and then reused, so GetFloat pays for
    // newlocale once.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// Writes value as "%f" into buffer (room for 64 bytes); returns the length.
int FormatFloat(float value, char* buffer) {
    // The end pointer stops one byte short to leave room for the zero. The largest finite float
    // needs a sign, 39 integer digits, a point and six decimals, 47 characters in all, so it fits.
    auto result = std::to_chars(buffer, buffer + 63, static_cast<double>(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        // Infinities and NaN are the only values to_chars gives no fixed form for in 63 bytes.
        return std::snprintf(buffer, 64, "%f", static_cast<double>(value));
    }
    *result.ptr = 0;
    return static_cast<int>(result.ptr - buffer);
}

// The buffer needs 16 bytes. The longest result, -2147483648, has 11 characters, so to_chars can't
// run out of room and its error code isn't checked.
int FormatInteger(int value, char* buffer) {
    auto result = std::to_chars(buffer, buffer + 15, value);
    *result.ptr = 0;
    return static_cast<int>(result.ptr - buffer);
}

} // namespace

bool FCString::_IsUnicodeMode() {
    return GetTolvexFrameworkVersion() >= 0x11000000UL;
}

FCString::FCString() : _buffer(_inline) {
    _inline[0] = 0;
}

FCString::FCString(const char* text) : FCString() {
    SetCString(text, -1);
}

// Points _buffer at this object's own _inline; copying the pointer would tie it to the other
// object's storage. A source with no buffer yields an empty string that does have one.
FCString::FCString(const FCString& other) : __FCBase(other), _buffer(_inline) {
    _inline[0] = 0;
    if (other._buffer) {
        _SetUnits(other._buffer, other._length);
    }
}

FCString& FCString::operator=(const FCString& other) {
    if (this != &other) {
        __FCBase::operator=(other);
        // The existing buffer is reused when large enough. Cached forms of this string stay as
        // they are until their getters run again.
        _SetUnits(other._buffer, other._length);
    }
    return *this;
}

FCString::~FCString() {
    if (_buffer != _inline) {
        delete[] _buffer;
    }
    delete[] _cstring;
    delete[] _utf8;
    _qtlink_DeallocateQString(_qstring);
}

// Capacity grows in steps of ten: n = 9 needs 10 units and gets 10, n = 10 needs 11 and gets 20.
// The text is carried over, but no terminator is written and _length stays the same, so callers
// must finish with _Terminate.
void FCString::_Reserve(unsigned long n) {
    if (_buffer && _capacity >= n + 1) {
        return;
    }
    const unsigned long capacity = ((n + 10) / 10) * 10;
    unsigned short* buffer;
    // The inline array is taken up again only when there is no buffer, as after
    // SetCString(nullptr).
    if (!_buffer && capacity <= kInlineUnits) {
        buffer = _inline;
    } else {
        buffer = new unsigned short[capacity];
    }
    if (_buffer && _length > 0 && buffer != _buffer) {
        std::memcpy(buffer, _buffer, _length * sizeof(unsigned short));
    }
    if (_buffer && _buffer != _inline) {
        delete[] _buffer;
    }
    _buffer = buffer;
    _capacity = buffer == _inline ? kInlineUnits : capacity;
}

void FCString::Clear() {
    // Gives a string without a buffer one to hold the terminator; otherwise _Terminate would write
    // through null.
    _Reserve(0);
    _length = 0;
    _Terminate();
}

// src may point into this string's own buffer: its start is handled here by shortening in place,
// and other positions are copied aside by _Splice before anything moves.
void FCString::_SetUnits(const unsigned short* src, unsigned long count) {
    if (src == _buffer && _buffer) {
        // Setting a string to a leading run of its own text.
        if (count <= _length) {
            _length = count;
            _Terminate();
        }
        return;
    }
    _length = 0;
    _AppendUnits(src, count);
}

void FCString::_AppendUnits(const unsigned short* src, unsigned long count) {
    _Splice(_length, 0, src, count);
}

// The order matters: copy an overlapping source, reserve while _length is still the old one so the
// text survives a move, shift the tail, write the new units, then set length and terminator.
// Replacing 2 units at position 1 of "abcdef" with one unit gives tail 3 and length 5, and moves
// "def" from index 3 to 2.
void FCString::_Splice(unsigned long pos, unsigned long removeCount, const unsigned short* src,
                       unsigned long count) {
    if (!_buffer) {
        _Reserve(0);
        _buffer[0] = 0;
    }
    // A source inside our own buffer would move under us when the buffer grows or the tail shifts.
    std::vector<unsigned short> copy;
    if (count > 0 && src >= _buffer && src < _buffer + _capacity) {
        copy.assign(src, src + count);
        src = copy.data();
    }
    const unsigned long tail = _length - pos - removeCount;
    const unsigned long newLength = _length - removeCount + count;
    _Reserve(newLength);
    if (count != removeCount && tail > 0) {
        // Uses memmove because the old and new places of the tail can overlap.
        std::memmove(_buffer + pos + count, _buffer + pos + removeCount, tail * sizeof(unsigned short));
    }
    if (count > 0) {
        std::memcpy(_buffer + pos, src, count * sizeof(unsigned short));
    }
    _length = newLength;
    _Terminate();
}

void FCString::SetCString(const char* text, int maxLength) {
    if (!text) {
        // Having no buffer is a separate state from empty text: capacity becomes 0, and
        // AppendString and InsertString treat such a source as nothing to add.
        if (_buffer != _inline) {
            delete[] _buffer;
        }
        _buffer = nullptr;
        _length = 0;
        _capacity = 0;
        return;
    }
    unsigned long n = 0;
    if (maxLength < 0) {
        n = std::strlen(text);
    } else {
        // The limit is tested before text[n] is read, so text needs no terminator when it holds
        // maxLength bytes.
        while (n < static_cast<unsigned long>(maxLength) && text[n] != 0) {
            ++n;
        }
    }
    _length = 0;
    _Reserve(n);
    for (unsigned long i = 0; i < n; ++i) {
        _buffer[i] = Widen(text[i]);
    }
    _length = n;
    _Terminate();
}

void FCString::SetString(FCString* other) {
    if (other == this) {
        return;
    }
    if (!other || !other->_buffer) {
        Clear();
        return;
    }
    _SetUnits(other->_buffer, other->_length);
}

void FCString::SetUnicodeString(const unsigned short* text, int maxLength) {
    unsigned long n = 0;
    if (text) {
        while ((maxLength < 0 || n < static_cast<unsigned long>(maxLength)) && text[n] != 0) {
            ++n;
        }
    }
    // With null text n is still 0, so _SetUnits empties the string without reading the pointer.
    _SetUnits(text, n);
}

void FCString::SetUTF8String(const char* text) {
    if (text) {
        _qtlink_FromUTF8ToFCString(text, this);
    }
}

void FCString::SetQString(void* qstring) {
    _qtlink_SetQString(qstring, this);
}

void FCString::SetInteger(int value) {
    char buffer[16];
    FormatInteger(value, buffer);
    SetCString(buffer, -1);
}

void FCString::SetFloat(float value) {
    char buffer[64];
    FormatFloat(value, buffer);
    SetCString(buffer, -1);
}

void FCString::SetHex(int value, int bits) {
    char buffer[24];
    // The unsigned view gives negative values their two's complement digits: -1 with 32 bits
    // prints ffffffff.
    const unsigned int v = static_cast<unsigned int>(value);
    switch (bits) {
    case 8:
        std::snprintf(buffer, sizeof buffer, "%02x", v);
        break;
    case 16:
        std::snprintf(buffer, sizeof buffer, "%04x", v);
        break;
    case 32:
        std::snprintf(buffer, sizeof buffer, "%08x", v);
        break;
    case 64:
        std::snprintf(buffer, sizeof buffer, "%016x", v);
        // v has 32 bits, so the upper eight of the 16 digits are zeros.
        break;
    default:
        std::snprintf(buffer, sizeof buffer, "%x", v);
        break;
    }
    SetCString(buffer, -1);
}

// The bytes are rewritten on each call, but the allocation is reused while it is big enough, so a
// pointer from an earlier call may be overwritten or freed. Without a buffer the loop runs zero
// times and the result is "".
const char* FCString::GetCString() const {
    const unsigned long needed = _length + 1;
    if (!_cstring || _cstringSize < needed) {
        delete[] _cstring;
        _cstring = new char[needed];
        _cstringSize = needed;
    }
    for (unsigned long i = 0; i < _length; ++i) {
        _cstring[i] = static_cast<char>(_buffer[i] & 0xFF);
    }
    _cstring[_length] = 0;
    return _cstring;
}

const char* FCString::GetUTF8String() const {
    // The new form is made before the old one is freed. The array must come from new[], since this
    // string releases it with delete[] in the next call or the destructor.
    char* utf8 = _qtlink_ToUTF8FromFCString(this);
    delete[] _utf8;
    _utf8 = utf8;
    return _utf8;
}

void* FCString::GetQString() const {
    // Converts first, then releases the previous QString, which is null on the first call, and
    // keeps the new one for the destructor.
    void* qstring = _qtlink_GetQString(this);
    _qtlink_DeallocateQString(_qstring);
    _qstring = qstring;
    return _qstring;
}

void FCString::CopyToUnicodeBuffer(unsigned short* dest, int size) const {
    if (!dest || size < 0) {
        return;
    }
    unsigned long n = _length;
    // One slot is kept for the zero unit: 5 units into size 4 copy 3.
    if (size > 0 && n > static_cast<unsigned long>(size - 1)) {
        n = static_cast<unsigned long>(size - 1);
    }
    if (n > 0) {
        std::memcpy(dest, _buffer, n * sizeof(unsigned short));
    }
    dest[n] = 0;
}

unsigned short FCString::GetItemAt(int index) const {
    if (index < 0 || static_cast<unsigned long>(index) >= _length) {
        return 0;
    }
    return _buffer[index];
}

// Counts the units before the first zero unit, which can be fewer than _length. EndsWith,
// IsEqualCString and _CompareCStringForms measure with it.
unsigned long FCString::_CLength() const {
    unsigned long n = 0;
    while (n < _length && _buffer[n] != 0) {
        ++n;
    }
    return n;
}

int FCString::GetInteger(int start) const {
    if (start < 0) {
        start = 0;
    }
    unsigned long i = static_cast<unsigned long>(start);
    if (i > _length) {
        return 0;
    }
    while (i < _length && IsCSpace(_buffer[i])) {
        ++i;
    }
    bool negative = false;
    if (i < _length && (_buffer[i] == '-' || _buffer[i] == '+')) {
        negative = _buffer[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < _length && _buffer[i] >= '0' && _buffer[i] <= '9'; ++i) {
        // Accumulation stops once the value exceeds 2147483648, so long long can't overflow, while
        // the loop still passes over the remaining digits. For 99999999999 it stops at 9999999999,
        // which the clamp below turns into INT_MAX.
        if (value <= static_cast<long long>(INT_MAX) + 1) {
            value = value * 10 + (_buffer[i] - '0');
        }
    }
    // The sign is applied before clamping because the limits differ: 2147483648 is in range only
    // when negative.
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

float FCString::GetFloat(int start) const {
    if (start < 0) {
        start = 0;
    }
    const unsigned long from = static_cast<unsigned long>(start);
    if (from > _length) {
        return 0;
    }
    // The bytes from start up to the C string's end, with "," read as "."; a unit above 0xFF can
    // be part of no number.
    std::vector<char> bytes;
    bytes.reserve(_length - from + 1);
    for (unsigned long i = from; i < _length && _buffer[i] != 0; ++i) {
        const unsigned short unit = _buffer[i];
        // 0x7F belongs to no number, so strtod_l stops there. Cutting a unit to its low byte
        // instead could invent a digit: 0x0135 would read as "5".
        bytes.push_back(unit == ',' ? '.' : (unit > 0x7F ? '\x7f' : static_cast<char>(unit)));
    }
    bytes.push_back(0);
    return static_cast<float>(strtod_l(bytes.data(), nullptr, CLocale()));
}

// Each digit shifts the value by four bits: "1F" goes from 1 to 1 * 16 + 15 = 31. No prefix or
// sign is skipped, so "0x10" fails at the x.
int FCString::GetHex() const {
    unsigned int value = 0;
    for (unsigned long i = 0; i < _length; ++i) {
        const unsigned short unit = _buffer[i];
        unsigned int digit;
        if (unit >= '0' && unit <= '9') {
            digit = unit - '0';
        } else if (unit >= 'a' && unit <= 'f') {
            digit = unit - 'a' + 10;
        } else if (unit >= 'A' && unit <= 'F') {
            digit = unit - 'A' + 10;
        } else {
            return -1;
        }
        // Wraps like the 32-bit value it stands for instead of overflowing a signed int.
        value = value * 16 + digit;
    }
    return static_cast<int>(value);
}

FCString* FCString::CreateCopy() const {
    return new FCString(*this);
}

bool FCString::MakeSubString(unsigned long start, unsigned long count, FCString* out) const {
    if (!out || start >= _length) {
        return false;
    }
    // Written as a subtraction, which can't wrap since start is below _length, whereas start +
    // count could for a very large count.
    if (count > _length - start) {
        count = _length - start;
    }
    if (out == this) {
        FCString piece;
        piece._SetUnits(_buffer + start, count);
        out->_SetUnits(piece._buffer, piece._length);
    } else {
        out->_SetUnits(_buffer + start, count);
    }
    return true;
}

// The count has to fit in byte 0, hence the limit of 255. No terminator follows, and bytes after
// the text keep their old values.
void FCString::ConvertToPascal(unsigned char (&pascal)[256]) const {
    const unsigned long n = _length < 255 ? _length : 255;
    pascal[0] = static_cast<unsigned char>(n);
    for (unsigned long i = 0; i < n; ++i) {
        pascal[i + 1] = static_cast<unsigned char>(_buffer[i] & 0xFF);
    }
}

void FCString::AppendString(FCString* other) {
    if (!other || !other->_buffer) {
        return;
    }
    // When other is this string, _Splice copies the units aside before the buffer grows.
    _AppendUnits(other->_buffer, other->_length);
}

void FCString::AppendCString(const char* text) {
    if (!text) {
        return;
    }
    const unsigned long n = std::strlen(text);
    // Needed even when text is empty, since _Terminate below writes to _buffer.
    if (!_buffer) {
        Clear();
    }
    _Reserve(_length + n);
    for (unsigned long i = 0; i < n; ++i) {
        _buffer[_length + i] = Widen(text[i]);
    }
    _length += n;
    _Terminate();
}

void FCString::AppendCharacter(unsigned short unit) {
    _AppendUnits(&unit, 1);
}

void FCString::AppendInteger(int value) {
    char buffer[16];
    FormatInteger(value, buffer);
    AppendCString(buffer);
}

void FCString::AppendFloat(float value) {
    char buffer[64];
    FormatFloat(value, buffer);
    AppendCString(buffer);
}

void FCString::Insert(const char* text, int pos) {
    if (!text || pos < 0 || static_cast<unsigned long>(pos) > _length) {
        return;
    }
    // The temporary turns the bytes into units, the form _Splice takes.
    FCString piece(text);
    _Splice(static_cast<unsigned long>(pos), 0, piece._buffer, piece._length);
}

void FCString::InsertString(FCString* other, int pos) {
    if (!other || !other->_buffer || pos < 0 || static_cast<unsigned long>(pos) > _length) {
        return;
    }
    _Splice(static_cast<unsigned long>(pos), 0, other->_buffer, other->_length);
}

bool FCString::DeleteCharacterAt(int index) {
    // On empty text this leaves -1, which the range check below rejects.
    if (index == -1) {
        index = static_cast<int>(_length) - 1;
    }
    if (index < 0 || static_cast<unsigned long>(index) >= _length) {
        return false;
    }
    _Splice(static_cast<unsigned long>(index), 1, nullptr, 0);
    return true;
}

bool FCString::DeleteCharactersAt(unsigned long start, unsigned long count) {
    // start is known to be below _length before the subtraction, so that can't wrap.
    if (start >= _length || count == 0 || count > _length - start) {
        return false;
    }
    _Splice(start, count, nullptr, 0);
    return true;
}

bool FCString::Replace(const char* find, const char* with) {
    if (!find || !*find) {
        return false;
    }
    const unsigned long findLength = std::strlen(find);
    int pos = _FindBytes(find, findLength, 0);
    if (pos < 0) {
        return false;
    }
    if (!with) {
        with = "";
    }
    const unsigned long withLength = std::strlen(with);
    // One pass over the old text; the result is what replacing occurrence by occurrence and
    // searching on after the inserted text gives.
    std::vector<unsigned short> result;
    result.reserve(_length + withLength);
    unsigned long from = 0;
    // Positions refer to the old text, which stays unchanged until _SetUnits. Replacing X by YY in
    // "aXbX" finds 1 and 3 and gives "aYYbYY". from moves past each match, so matches don't
    // overlap: "aa" to "b" turns "aaa" into "ba".
    while (pos >= 0) {
        const unsigned long at = static_cast<unsigned long>(pos);
        result.insert(result.end(), _buffer + from, _buffer + at);
        for (unsigned long i = 0; i < withLength; ++i) {
            result.push_back(Widen(with[i]));
        }
        from = at + findLength;
        pos = _FindBytes(find, findLength, from);
    }
    result.insert(result.end(), _buffer + from, _buffer + _length);
    _SetUnits(result.data(), result.size());
    return true;
}

void FCString::_Trim(bool (*inSet)(unsigned short)) {
    if (!_buffer) {
        return;
    }
    // The end goes first because that only lowers _length; the front then takes a single shift. "
    // ab " drops to length 3, then lead 1 leaves "ab". Text made up of trimmed units is already
    // empty before the second loop.
    while (_length > 0 && inSet(_buffer[_length - 1])) {
        --_length;
        _Terminate();
    }
    unsigned long lead = 0;
    while (lead < _length && inSet(_buffer[lead])) {
        ++lead;
    }
    if (lead > 0) {
        _Splice(0, lead, nullptr, 0);
    }
}

void FCString::TrimWhitespace() {
    _Trim(IsTrimWhitespace);
}

void FCString::TrimLinefeed() {
    _Trim(IsTrimLinefeed);
}

void FCString::ToLowerCase() {
    for (unsigned long i = 0; i < _length; ++i) {
        _buffer[i] = LowerUnit(_buffer[i]);
    }
}

void FCString::AssureEndingPathDelimiter() {
    // The length test guards the index and also means that empty text becomes "/".
    if (_length == 0 || _buffer[_length - 1] != '/') {
        AppendCharacter('/');
    }
}

bool FCString::SplitToPathAndFile(FCString* path, FCString* file) const {
    // _length marks that no slash was found, as a real index is smaller.
    unsigned long slash = _length;
    for (unsigned long i = _length; i > 0; --i) {
        if (_buffer[i - 1] == '/') {
            slash = i - 1;
            break;
        }
    }
    if (slash == _length) {
        return false;
    }
    // Copy first: path or file may be this very string.
    FCString whole(*this);
    if (path) {
        // slash + 1 keeps the slash in path: "a/b.txt" has slash 1 and splits into "a/" and
        // "b.txt".
        path->_SetUnits(whole._buffer, slash + 1);
    }
    if (file) {
        file->_SetUnits(whole._buffer + slash + 1, whole._length - slash - 1);
    }
    return true;
}

// The caller makes sure that pos + patternLength stays within _length.
bool FCString::_MatchBytesAt(unsigned long pos, const char* pattern, unsigned long patternLength) const {
    for (unsigned long k = 0; k < patternLength; ++k) {
        if (_buffer[pos + k] != Widen(pattern[k])) {
            return false;
        }
    }
    return true;
}

bool FCString::_MatchUnitsAt(unsigned long pos, const unsigned short* units, unsigned long count) const {
    // The zero test keeps the null buffer of an empty string away from memcmp.
    return count == 0 || std::memcmp(_buffer + pos, units, count * sizeof(unsigned short)) == 0;
}

int FCString::_FindBytes(const char* pattern, unsigned long patternLength, unsigned long start) const {
    if (patternLength > _length) {
        return -1;
    }
    const unsigned short first = Widen(pattern[0]);
    // The loop condition keeps _MatchBytesAt inside the text; checking the first unit here avoids
    // a call where no match can start.
    for (unsigned long pos = start; pos + patternLength <= _length; ++pos) {
        if (_buffer[pos] == first && _MatchBytesAt(pos + 1, pattern + 1, patternLength - 1)) {
            return static_cast<int>(pos);
        }
    }
    return -1;
}

int FCString::FindFirst(const char* pattern) const {
    if (!pattern || !*pattern || _length == 0) {
        return -1;
    }
    return _FindBytes(pattern, std::strlen(pattern), 0);
}

int FCString::FindLast(const char* pattern) const {
    if (!pattern || !*pattern) {
        return -1;
    }
    const unsigned long n = std::strlen(pattern);
    if (n > _length) {
        return -1;
    }
    // pos is one more than the index tested, so the unsigned counter can stop at 0 after trying
    // index 0. For "ab" in "abab" it starts at 3 and matches at index 2.
    for (unsigned long pos = _length - n + 1; pos > 0; --pos) {
        if (_MatchBytesAt(pos - 1, pattern, n)) {
            return static_cast<int>(pos - 1);
        }
    }
    return -1;
}

int FCString::CalcStringPosFrom(FCString* find, unsigned long start) const {
    // The length test must come before the subtraction, which would wrap for a find longer than
    // the text.
    if (!find || find->_length > _length || start > _length - find->_length) {
        return -1;
    }
    if (find->_length == 0) {
        return static_cast<int>(start);
    }
    for (unsigned long pos = start; pos + find->_length <= _length; ++pos) {
        if (_MatchUnitsAt(pos, find->_buffer, find->_length)) {
            return static_cast<int>(pos);
        }
    }
    return -1;
}

int FCString::CalcCStringPosFrom(const char* find, unsigned long start) const {
    if (!find) {
        return -1;
    }
    const unsigned long n = std::strlen(find);
    if (n > _length || start > _length - n) {
        return -1;
    }
    // Empty patterns are answered here because _FindBytes reads a first pattern byte.
    if (n == 0) {
        return static_cast<int>(start);
    }
    return _FindBytes(find, n, start);
}

bool FCString::ContainsStringFrom(FCString* find, int start) const {
    if (!find || start < 0) {
        return false;
    }
    if (find->_length == 0) {
        return true;
    }
    return CalcStringPosFrom(find, static_cast<unsigned long>(start)) >= 0;
}

bool FCString::ContainsString(FCString* find) const {
    return ContainsStringFrom(find, 0);
}

bool FCString::ContainsCString(const char* find) const {
    if (!find) {
        return false;
    }
    if (!*find) {
        return true;
    }
    return CalcCStringPosFrom(find, 0) >= 0;
}

bool FCString::StartsWith(const char* pattern) const {
    if (!pattern) {
        return false;
    }
    const unsigned long n = std::strlen(pattern);
    // _CLength isn't needed: the pattern holds no zero byte, so a match can't cross an inner zero
    // unit.
    return n <= _length && _MatchBytesAt(0, pattern, n);
}

bool FCString::EndsWith(const char* pattern) const {
    if (!pattern) {
        return false;
    }
    const unsigned long n = std::strlen(pattern);
    // The suffix ends where the C-string form ends: with units a, b, 0, c the pattern "b" matches.
    const unsigned long c = _CLength();
    return n <= c && _MatchBytesAt(c - n, pattern, n);
}

bool FCString::StartsWithString(FCString* other) const {
    if (!other) {
        return false;
    }
    return other->_length <= _length && _MatchUnitsAt(0, other->_buffer, other->_length);
}

bool FCString::IsEqualString(FCString* other) const {
    if (!other) {
        return false;
    }
    return other->_length == _length && _MatchUnitsAt(0, other->_buffer, _length);
}

bool FCString::IsEqualCString(const char* text) const {
    if (!text) {
        return false;
    }
    const unsigned long n = std::strlen(text);
    return n == _CLength() && _MatchBytesAt(0, text, n);
}

// other must not be null; CompareNoCase and __FCAlphaSorter check that first. Positions past an
// end count as 0, so a text that is a prefix of the other sorts first, and the loop stops at the
// latest where both give 0. "ab" against "abc" returns 0 - 99 = -99.
int FCString::_CompareCStringForms(FCString* other, bool noCase) const {
    const unsigned long a = _CLength();
    const unsigned long b = other->_CLength();
    for (unsigned long i = 0;; ++i) {
        unsigned short ua = i < a ? _buffer[i] : 0;
        unsigned short ub = i < b ? other->_buffer[i] : 0;
        if (noCase) {
            ua = LowerUnit(ua);
            ub = LowerUnit(ub);
        }
        // strcmp compares the bytes as unsigned char; a unit whose low byte is 0 ends its C string.
        const int ca = i < a ? (ua & 0xFF) : 0;
        const int cb = i < b ? (ub & 0xFF) : 0;
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
    }
}

int FCString::CompareNoCase(FCString* other) const {
    if (!other) {
        return 1;
    }
    return _CompareCStringForms(other, true);
}

bool FCString::IsCharacter(unsigned long index, unsigned short unit) const {
    return index < _length && _buffer[index] == unit;
}

bool FCString::IsCharacters(unsigned long index, const char* set) const {
    if (index >= _length || !set || !*set) {
        return false;
    }
    // The loop ends at the set's zero byte, so a zero unit in the text matches nothing.
    for (const char* p = set; *p; ++p) {
        if (_buffer[index] == Widen(*p)) {
            return true;
        }
    }
    return false;
}

bool FCString::IsWhitespace(unsigned long index) const {
    return index < _length && IsCSpace(_buffer[index]);
}

bool FCString::IsDigit(int index) const {
    return index >= 0 && static_cast<unsigned long>(index) < _length && _buffer[index] >= '0' &&
           _buffer[index] <= '9';
}

bool FCString::IsAllDigits() const {
    for (unsigned long i = 0; i < _length; ++i) {
        if (_buffer[i] < '0' || _buffer[i] > '9') {
            return false;
        }
    }
    return true;
}

bool FCString::IsNumber() const {
    if (_length == 0) {
        return false;
    }
    bool point = false;
    for (unsigned long i = 0; i < _length; ++i) {
        const unsigned short unit = _buffer[i];
        if (unit >= '0' && unit <= '9') {
            continue;
        }
        // The first point sets the flag and a second one falls through to false, so "1.2.3" is
        // rejected, as is "1-2" for a sign past index 0.
        if (unit == '.' && !point) {
            point = true;
            continue;
        }
        if (unit == '-' && i == 0) {
            continue;
        }
        return false;
    }
    return true;
}

FCStrings* FCString::CreateParsedStrings(const char* delimiters) const {
    auto* list = new FCStrings();
    unsigned long pieceStart = 0;
    // Runs one step past the last unit so the final piece is added like the others; atEnd keeps
    // that step from testing the terminator as a delimiter. "a,,b" split at "," gives "a" at i =
    // 1, nothing at i = 2 and "b" at i = 4.
    for (unsigned long i = 0; i <= _length; ++i) {
        const bool atEnd = i == _length;
        bool isDelimiter = false;
        if (!atEnd && delimiters) {
            for (const char* d = delimiters; *d; ++d) {
                if (_buffer[i] == Widen(*d)) {
                    isDelimiter = true;
                    break;
                }
            }
        }
        if (atEnd || isDelimiter) {
            if (i > pieceStart) {
                auto* piece = new FCString();
                piece->_SetUnits(_buffer + pieceStart, i - pieceStart);
                list->Add(piece);
            }
            pieceStart = i + 1;
        }
    }
    return list;
}
