/*
 * Converts text between the framework's FCString and Qt's QString or UTF-8 C strings, and fills a
 * list with the system's font family names. FCString::_IsUnicodeMode() picks the representation in
 * most conversions: UTF-16 units as they are, or one byte per unit in 8-bit mode. A non-lossy
 * ASCII form, with its own encoder and decoder, carries other characters as backslash escapes.
 * QStrings cross the interface as void pointers; those created here are on the heap and go back
 * through _qtlink_DeallocateQString.
 */
#include "tolvexframework/qt/qtlink.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"
#include "util/utf.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned short kLineSeparator = 0x2028;
constexpr unsigned short kCarriageReturn = 13;
// UTF-8 to UTF-16 units. Strict: false on the first ill-formed byte. Lenient: U+FFFD for each bad
// byte.
bool DecodeUTF8(const char* bytes, size_t length, bool strict, std::vector<unsigned short>& units) {
    std::u16string decoded;
    const bool ok =
        tvxutil::Utf8ToUtf16(std::string_view(bytes, length),
                             strict ? tvxutil::BadInput::Refuse : tvxutil::BadInput::Replace, &decoded);
    // The units are assigned even when decoding failed, so a strict caller must test the result
    // before using them.
    units.assign(decoded.begin(), decoded.end());
    return ok;
}

// UTF-16 units to UTF-8, sized for the whole text; an unpaired surrogate becomes U+FFFD.
std::string EncodeUTF8(const unsigned short* units, size_t count) {
    std::string out;
    tvxutil::Utf16ToUtf8(std::u16string(units, units + count), tvxutil::BadInput::Replace, &out);
    return out;
}

void EncodeNonLossyASCII(const unsigned short* units, size_t count, std::vector<unsigned short>& out) {
    static const char kHex[] = "0123456789abcdef";
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned short unit = units[i];
        if (unit == '\\') {
            out.push_back('\\');
            out.push_back('\\');
        } else if (unit < 0x80) {
            out.push_back(unit);
        } else {
            out.push_back('\\');
            out.push_back('u');
            out.push_back(static_cast<unsigned char>(kHex[(unit >> 12) & 0xF]));
            out.push_back(static_cast<unsigned char>(kHex[(unit >> 8) & 0xF]));
            out.push_back(static_cast<unsigned char>(kHex[(unit >> 4) & 0xF]));
            out.push_back(static_cast<unsigned char>(kHex[unit & 0xF]));
        }
    }
}

// Value of one hex digit in either case, or -1 for another character, which the decoder uses to
// reject an escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The C-string form of a string: the low 8 bits of each unit up to the first zero unit.
std::vector<char> CStringForm(const FCString* string) {
    std::vector<char> bytes;
    const unsigned short* units = string->_GetUnicodeBuffer();
    const int length = string->GetLength();
    bytes.reserve(static_cast<size_t>(length));
    // The result has no terminating zero, so callers must pass its size along.
    for (int i = 0; i < length && units[i] != 0; ++i) {
        bytes.push_back(static_cast<char>(units[i] & 0xFF));
    }
    return bytes;
}

// Stores one byte per unit, the 8-bit mode layout that CStringForm reads back.
void SetBytes(FCString* string, const char* bytes, size_t length) {
    std::vector<unsigned short> units(bytes, bytes + length);
    for (size_t i = 0; i < length; ++i) {
        // Where char is signed, the constructor above sign-extends: byte 0xC3 arrives as 0xFFC3.
        // Going through unsigned char stores 0x00C3 instead.
        units[i] = static_cast<unsigned char>(bytes[i]);
    }
    string->_SetUnits(units.data(), units.size());
}

} // namespace

// Returns a new QString even for a null or empty string, so the caller has an object to release in
// each case. Unicode mode copies by length, embedded zeros included; 8-bit mode stops at the first
// zero unit and reads the bytes as UTF-8.
void* _qtlink_GetQString(const FCString* string) {
    if (!string || string->GetLength() == 0) {
        return new QString();
    }
    if (FCString::_IsUnicodeMode()) {
        return new QString(reinterpret_cast<const QChar*>(string->_GetUnicodeBuffer()), string->GetLength());
    }
    const std::vector<char> bytes = CStringForm(string);
    return new QString(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// A null qstring clears the target. In 8-bit mode the units become the UTF-8 bytes, so the length
// counts bytes: U+00E9 takes two units, 0xC3 and 0xA9.
void _qtlink_SetQString(const void* qstring, FCString* string) {
    if (!string) {
        return;
    }
    if (!qstring) {
        string->Clear();
        return;
    }
    const QString& text = *static_cast<const QString*>(qstring);
    if (FCString::_IsUnicodeMode()) {
        std::vector<unsigned short> units(reinterpret_cast<const unsigned short*>(text.utf16()),
                                          reinterpret_cast<const unsigned short*>(text.utf16()) +
                                              text.size());
        // One unit replaces one unit, so the length stays the same.
        for (unsigned short& unit : units) {
            if (unit == kLineSeparator) {
                unit = kCarriageReturn;
            }
        }
        string->_SetUnits(units.data(), units.size());
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    SetBytes(string, utf8.constData(), static_cast<size_t>(utf8.size()));
}

// The result is a zero-terminated array from new[], to be released with delete[]. A null or empty
// string gives an empty C string, not null.
char* _qtlink_ToUTF8FromFCString(const FCString* string) {
    std::string out;
    if (string && string->GetLength() > 0) {
        if (FCString::_IsUnicodeMode()) {
            out = EncodeUTF8(string->_GetUnicodeBuffer(), static_cast<size_t>(string->GetLength()));
        } else {
            // The C-string form with each ill-formed byte as U+FFFD.
            const std::vector<char> bytes = CStringForm(string);
            // Going through UTF-16 and back is what replaces ill-formed bytes; copying the bytes
            // directly would pass them on unchanged.
            std::u16string units;
            tvxutil::Utf8ToUtf16(std::string_view(bytes.data(), bytes.size()), tvxutil::BadInput::Replace,
                                 &units);
            tvxutil::Utf16ToUtf8(units, tvxutil::BadInput::Replace, &out);
        }
    }
    auto* result = new char[out.size() + 1];
    if (!out.empty()) {
        std::memcpy(result, out.data(), out.size());
    }
    result[out.size()] = 0;
    return result;
}

// Null arguments leave the string untouched, while ill-formed UTF-8 clears it; both return false.
bool _qtlink_FromUTF8ToFCString(const char* utf8, FCString* string) {
    if (!utf8 || !string) {
        return false;
    }
    std::vector<unsigned short> units;
    if (!DecodeUTF8(utf8, std::strlen(utf8), true, units)) {
        string->Clear();
        return false;
    }
    if (FCString::_IsUnicodeMode()) {
        for (unsigned short& unit : units) {
            if (unit == kLineSeparator) {
                unit = kCarriageReturn;
            }
        }
        string->_SetUnits(units.data(), units.size());
    } else {
        std::vector<unsigned short> ascii;
        EncodeNonLossyASCII(units.data(), units.size(), ascii);
        string->_SetUnits(ascii.data(), ascii.size());
    }
    return true;
}

void _qtlink_DeallocateQString(void* qstring) {
    delete static_cast<QString*>(qstring);
}

// The lenient counterpart of _qtlink_FromUTF8ToFCString: in Unicode mode bad bytes become U+FFFD
// and U+2028 is kept, and in 8-bit mode the bytes are stored unescaped and unchecked.
void _qtlink_SetFromPlatformUTF8(const char* bytes, FCString* string) {
    if (!string) {
        return;
    }
    if (!bytes) {
        string->Clear();
        return;
    }
    const size_t length = std::strlen(bytes);
    if (FCString::_IsUnicodeMode()) {
        std::vector<unsigned short> units;
        DecodeUTF8(bytes, length, false, units);
        string->_SetUnits(units.data(), units.size());
    } else {
        SetBytes(string, bytes, length);
    }
}

// Uses the escaped form in both modes, so the resulting units are below 0x80.
bool _qtlink_SetNonLossyASCII(const void* qstring, FCString* string) {
    if (!qstring || !string) {
        return false;
    }
    const QString& text = *static_cast<const QString*>(qstring);
    std::vector<unsigned short> ascii;
    EncodeNonLossyASCII(reinterpret_cast<const unsigned short*>(text.utf16()),
                        static_cast<size_t>(text.size()), ascii);
    string->_SetUnits(ascii.data(), ascii.size());
    return true;
}

// Reverses EncodeNonLossyASCII. A null argument gives an empty QString, and a backslash that
// starts no complete escape is kept as an ordinary character.
void* _qtlink_CreateQStringFromNonLossyASCII(const char* ascii) {
    auto* text = new QString();
    if (!ascii) {
        return text;
    }
    const size_t length = std::strlen(ascii);
    text->reserve(static_cast<qsizetype>(length));
    for (size_t i = 0; i < length; ++i) {
        const char c = ascii[i];
        if (c == '\\' && i + 1 < length && ascii[i + 1] == '\\') {
            text->append(QChar(u'\\'));
            ++i;
            continue;
        }
        // An escape spans six characters, i to i + 5, so the last one must still lie inside the
        // text.
        if (c == '\\' && i + 5 < length && ascii[i + 1] == 'u') {
            int value = 0;
            bool ok = true;
            for (size_t k = 2; ok && k < 6; ++k) {
                const int digit = HexValue(ascii[i + k]);
                ok = digit >= 0;
                // A bad digit adds -1 here, but ok is then false, which ends the loop and leaves
                // value unused.
                value = value * 16 + digit;
            }
            if (ok) {
                text->append(QChar(static_cast<char16_t>(value)));
                // Skips five characters; the loop's own increment takes the sixth.
                i += 5;
                continue;
            }
        }
        text->append(QChar(static_cast<char16_t>(static_cast<unsigned char>(c))));
    }
    return text;
}

bool _qtlink_LoadSystemFontNames(FCStrings* list) {
    // QFontDatabase needs a QGuiApplication. The cast gives null both when no application object
    // exists and when it is a plain QCoreApplication.
    if (!list || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return false;
    }
    const QStringList families = QFontDatabase::families();
    if (families.isEmpty()) {
        return false;
    }
    for (const QString& family : families) {
        auto* name = new FCString();
        _qtlink_SetQString(&family, name);
        // A name the list already holds is deleted here and skipped, so filling a list twice adds
        // no duplicates and still returns true.
        if (list->Find(name)) {
            delete name;
            continue;
        }
        list->Add(name);
    }
    return true;
}
