/*
 * Finds out which encoding a score's bytes are in, turns them into UTF-8, and carries positions in
 * that UTF-8 back to the original bytes. Detection tries the UTF-16 mark first and then the XML
 * declaration, and its answer selects the branch in the conversion, in the encoding of ASCII text
 * and in the offset mapping. The mapping relies on the conversion having accepted the same bytes,
 * because it does not check surrogates again.
 */
#include "host/musicxml/textencoding.h"

#include "util/utf.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace tvxhost::musicxml {

namespace {

// Needs i + 1 inside the bytes. Going through uint8_t keeps a byte of 0x80 or more from
// sign-extending into the other half; 41 00 in little-endian order gives 0x0041.
uint16_t UnitAt(std::string_view bytes, size_t i, TextEncoding encoding) {
    auto b0 = static_cast<uint8_t>(bytes[i]);
    auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    return encoding == TextEncoding::Utf16LE ? uint16_t(b0 | (b1 << 8)) : uint16_t((b0 << 8) | b1);
}

bool IsHighSurrogate(uint32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsUtf16(TextEncoding e) {
    return e == TextEncoding::Utf16LE || e == TextEncoding::Utf16BE;
}

// The encoding an XML declaration at the start of the bytes names, lower-cased; empty for none.
std::string DeclaredEncoding(std::string_view text) {
    // A UTF-8 mark may stand before the declaration, so the search begins after its three bytes.
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.compare(start, 5, "<?xml") != 0)
        return std::string();
    size_t end = text.find("?>", start);
    if (end == std::string_view::npos)
        return std::string();
    std::string_view decl = text.substr(start, end - start);
    size_t at = decl.find("encoding");
    // A failed find is carried on as npos through these steps, so one test at the end covers a
    // missing name, opening quote or closing quote. The closing quote must be the same character
    // as the opening one.
    size_t quote = at == std::string_view::npos ? at : decl.find_first_of("\"'", at);
    size_t close = quote == std::string_view::npos ? quote : decl.find(decl[quote], quote + 1);
    if (close == std::string_view::npos)
        return std::string();
    std::string name(decl.substr(quote + 1, close - quote - 1));
    for (char& c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

// The mark is tested first because a UTF-16 declaration, with its zero bytes, would not match the
// ASCII "<?xml". Without mark or declaration the answer is UTF-8.
bool DetectTextEncoding(std::string_view bytes, TextEncoding* encoding, std::string* error) {
    if (bytes.size() >= 2) {
        auto b0 = static_cast<uint8_t>(bytes[0]);
        auto b1 = static_cast<uint8_t>(bytes[1]);
        if (b0 == 0xFF && b1 == 0xFE) {
            *encoding = TextEncoding::Utf16LE;
            return true;
        }
        if (b0 == 0xFE && b1 == 0xFF) {
            *encoding = TextEncoding::Utf16BE;
            return true;
        }
    }
    std::string declared = DeclaredEncoding(bytes);
    if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared == "us-ascii" ||
        declared == "ascii") {
        *encoding = TextEncoding::Utf8;
        return true;
    }
    if (declared == "iso-8859-1" || declared == "iso8859-1" || declared == "latin1" ||
        declared == "latin-1") {
        *encoding = TextEncoding::Latin1;
        return true;
    }
    *error = "the encoding \"" + declared +
             "\" cannot be read; a score must be UTF-8, ISO-8859-1, or UTF-16 "
             "with a byte-order mark";
    return false;
}

bool ToUtf8(std::string_view bytes, TextEncoding encoding, std::string* out, std::string* error) {
    out->clear();
    if (encoding == TextEncoding::Latin1) {
        out->reserve(bytes.size() + bytes.size() / 16);
        // A Latin-1 byte is its own code point, so this cannot fail: E9 becomes C3 A9.
        for (char c : bytes)
            tvxutil::AppendUtf8(static_cast<uint8_t>(c), out);
        return true;
    }
    if (bytes.size() % 2 != 0) {
        *error = "UTF-16 text with an odd number of bytes (" + std::to_string(bytes.size()) + ")";
        return false;
    }
    // Any encoding other than Latin-1 and little-endian UTF-16 is read as big-endian here, which
    // is why UTF-8 must not be passed in.
    const auto order =
        encoding == TextEncoding::Utf16LE ? tvxutil::ByteOrder::LittleEndian : tvxutil::ByteOrder::BigEndian;
    size_t bad = 0;
    if (!tvxutil::Utf16BytesToUtf8(bytes, order, tvxutil::BadInput::Refuse, out, &bad)) {
        *error = "unpaired UTF-16 surrogate at byte " + std::to_string(bad);
        return false;
    }
    return true;
}

std::string AsciiIn(std::string_view ascii, TextEncoding encoding) {
    if (!IsUtf16(encoding))
        return std::string(ascii);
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

namespace {

// Whether the `bytes` bytes at `at` (a multiple of 8) hold ASCII characters only, by `mask`.
bool AsciiRun(std::string_view text, size_t at, size_t bytes, uint64_t mask) {
    if (at + bytes > text.size()) {
        return false;
    }
    // The words are OR-ed together and tested once, so a single non-ASCII character anywhere in
    // the run fails the whole run.
    uint64_t any = 0;
    for (size_t k = 0; k < bytes; k += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at + k, 8);
        any |= word;
    }
    return (any & mask) == 0;
}

} // namespace

// Keeps two cursors on the same character, utf8 in the converted text and i in the original. The
// offsets must ascend, since the cursors never move back. For the Latin-1 bytes E9 3C, offsets 0,
// 1, 2, 3 map to 0, 0, 1, 2.
std::vector<size_t> MapUtf8Offsets(std::string_view original, TextEncoding encoding,
                                   const std::vector<size_t>& utf8Offsets) {
    std::vector<size_t> mapped;
    mapped.reserve(utf8Offsets.size());
    if (encoding == TextEncoding::Utf8) {
        mapped = utf8Offsets;
        return mapped;
    }
    const size_t unit = IsUtf16(encoding) ? 2 : 1;
    // Runs of four ASCII characters (one UTF-8 byte each) are stepped over at once while no offset
    // falls inside them.
    const uint64_t asciiMask = encoding == TextEncoding::Utf16LE   ? 0xFF80FF80FF80FF80ull
                               : encoding == TextEncoding::Utf16BE ? 0x80FF80FF80FF80FFull
                                                                   : 0x80808080ull;
    // For UTF-16 the mask demands a zero high byte and a clear top bit in the low byte of each
    // unit, laid out for a little-endian load. The Latin-1 asciiMask covers just four bytes, so
    // the full eight-byte loads of AsciiRun need a wider one.
    const uint64_t wideMask = unit == 2 ? asciiMask : 0x8080808080808080ull;
    const size_t runBytes = unit * 4;
    size_t next = 0;
    size_t utf8 = 0;
    size_t i = 0;
    while (next < utf8Offsets.size()) {
        // Far from the next offset, 64 or 16 characters at a time: most of a score is ASCII markup.
        const size_t ahead = utf8Offsets[next] - std::min(utf8Offsets[next], utf8);
        if (ahead >= 64 && AsciiRun(original, i, 64 * unit, wideMask)) {
            utf8 += 64;
            i += 64 * unit;
            continue;
        }
        if (ahead >= 16 && AsciiRun(original, i, 16 * unit, wideMask)) {
            utf8 += 16;
            i += 16 * unit;
            continue;
        }
        // An offset exactly four ahead is allowed, as it belongs to the character after the run.
        // The word starts at zero because a Latin-1 run fills only half of it.
        if (i + runBytes <= original.size() && utf8Offsets[next] >= utf8 + 4) {
            uint64_t word = 0;
            std::memcpy(&word, original.data() + i, runBytes);
            if ((word & asciiMask) == 0) {
                utf8 += 4;
                i += runBytes;
                continue;
            }
        }
        if (i + unit > original.size()) {
            // At or past the end: everything left maps to the end.
            mapped.push_back(original.size());
            ++next;
            continue;
        }
        uint32_t cp;
        size_t width = unit;
        if (unit == 1) {
            cp = static_cast<uint8_t>(original[i]);
        } else {
            cp = UnitAt(original, i, encoding);
            // A pair is one character of four UTF-8 bytes; counted as two units it would put later
            // offsets out of step. D834 DD1E gives 0x10000 + 0xD000 + 0x11E = 0x1D11E.
            if (IsHighSurrogate(cp) && i + 3 < original.size()) {
                uint32_t lo = UnitAt(original, i + 2, encoding);
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                width = 4;
            }
        }
        size_t len = tvxutil::Utf8Length(cp);
        // Several offsets can fall inside one character, and each gets that character's start.
        while (next < utf8Offsets.size() && utf8Offsets[next] < utf8 + len) {
            mapped.push_back(i);
            ++next;
        }
        utf8 += len;
        i += width;
    }
    return mapped;
}

} // namespace tvxhost::musicxml
