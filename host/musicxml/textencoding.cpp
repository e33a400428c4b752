#include "host/musicxml/textencoding.h"

namespace tvxhost::musicxml {

namespace {

uint16_t UnitAt(std::string_view bytes, size_t i, TextEncoding encoding) {
    auto b0 = static_cast<uint8_t>(bytes[i]);
    auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    return encoding == TextEncoding::Utf16LE ? uint16_t(b0 | (b1 << 8)) : uint16_t((b0 << 8) | b1);
}

bool IsHighSurrogate(uint16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(uint16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// Bytes the UTF-8 form of a code point takes.
size_t Utf8Length(uint32_t cp) {
    if (cp < 0x80)
        return 1;
    if (cp < 0x800)
        return 2;
    if (cp < 0x10000)
        return 3;
    return 4;
}

void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

TextEncoding DetectTextEncoding(std::string_view bytes) {
    if (bytes.size() >= 2) {
        auto b0 = static_cast<uint8_t>(bytes[0]);
        auto b1 = static_cast<uint8_t>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE)
            return TextEncoding::Utf16LE;
        if (b0 == 0xFE && b1 == 0xFF)
            return TextEncoding::Utf16BE;
    }
    return TextEncoding::Utf8;
}

bool Utf16ToUtf8(std::string_view bytes, TextEncoding encoding, std::string* out, std::string* error) {
    out->clear();
    if (bytes.size() % 2 != 0) {
        *error = "UTF-16 text with an odd number of bytes (" + std::to_string(bytes.size()) + ")";
        return false;
    }
    // Mostly ASCII markup: half the byte count, plus a little for the rest.
    out->reserve(bytes.size() / 2 + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        uint32_t u = UnitAt(bytes, i, encoding);
        if (IsHighSurrogate(u)) {
            if (i + 3 >= bytes.size() || !IsLowSurrogate(UnitAt(bytes, i + 2, encoding))) {
                *error = "unpaired UTF-16 surrogate at byte " + std::to_string(i);
                return false;
            }
            uint32_t lo = UnitAt(bytes, i + 2, encoding);
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            i += 2;
        } else if (IsLowSurrogate(u)) {
            *error = "unpaired UTF-16 surrogate at byte " + std::to_string(i);
            return false;
        }
        AppendUtf8(*out, u);
    }
    return true;
}

std::string AsciiToUtf16(std::string_view ascii, TextEncoding encoding) {
    std::string out;
    out.reserve(ascii.size() * 2);
    for (char c : ascii) {
        if (encoding == TextEncoding::Utf16BE) {
            out.push_back('\0');
            out.push_back(c);
        } else {
            out.push_back(c);
            out.push_back('\0');
        }
    }
    return out;
}

std::vector<size_t> MapUtf8OffsetsToUtf16(std::string_view utf16, TextEncoding encoding,
                                          const std::vector<size_t>& utf8Offsets) {
    std::vector<size_t> mapped;
    mapped.reserve(utf8Offsets.size());
    size_t next = 0;
    size_t utf8 = 0;
    size_t i = 0;
    while (next < utf8Offsets.size()) {
        if (i + 1 >= utf16.size()) {
            // At or past the end: everything left maps to the end.
            mapped.push_back(utf16.size());
            ++next;
            continue;
        }
        uint32_t u = UnitAt(utf16, i, encoding);
        size_t units = 1;
        if (IsHighSurrogate(u) && i + 3 < utf16.size()) {
            uint32_t lo = UnitAt(utf16, i + 2, encoding);
            u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
            units = 2;
        }
        size_t len = Utf8Length(u);
        while (next < utf8Offsets.size() && utf8Offsets[next] < utf8 + len) {
            mapped.push_back(i);
            ++next;
        }
        utf8 += len;
        i += units * 2;
    }
    return mapped;
}

} // namespace tvxhost::musicxml
