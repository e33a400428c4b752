#include "host/internal/musicxml/textencoding.h"

#include "util/utf.h"

#include <cctype>
#include <cstdint>
#include <cstring>

namespace tvxhost::musicxml {

namespace {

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
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (text.compare(start, 5, "<?xml") != 0)
        return std::string();
    size_t end = text.find("?>", start);
    if (end == std::string_view::npos)
        return std::string();
    std::string_view decl = text.substr(start, end - start);
    size_t at = decl.find("encoding");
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
        for (char c : bytes)
            tvxutil::AppendUtf8(static_cast<uint8_t>(c), out);
        return true;
    }
    if (bytes.size() % 2 != 0) {
        *error = "UTF-16 text with an odd number of bytes (" + std::to_string(bytes.size()) + ")";
        return false;
    }
    const auto order =
        encoding == TextEncoding::Utf16LE ? tvxutil::ByteOrder::LittleEndian : tvxutil::ByteOrder::BigEndian;
    size_t bad = 0;
    if (!tvxutil::Utf16BytesToUtf8(bytes, order, tvxutil::BadInput::Refuse, out, &bad)) {
        *error = "unpaired UTF-16 surrogate at byte " + std::to_string(bad);
        return false;
    }
    return true;
}

void AsciiIn(std::string_view ascii, TextEncoding encoding, std::string* out) {
    if (!IsUtf16(encoding)) {
        out->assign(ascii);
        return;
    }
    out->clear();
    for (char c : ascii) {
        if (encoding == TextEncoding::Utf16BE) {
            out->push_back('\0');
            out->push_back(c);
        } else {
            out->push_back(c);
            out->push_back('\0');
        }
    }
}

namespace {

// Whether the `bytes` bytes at `at` (a multiple of 8) hold ASCII characters only, by `mask`.
bool AsciiRun(std::string_view text, size_t at, size_t bytes, uint64_t mask) {
    if (at + bytes > text.size()) {
        return false;
    }
    uint64_t any = 0;
    for (size_t k = 0; k < bytes; k += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at + k, 8);
        any |= word;
    }
    return (any & mask) == 0;
}

} // namespace

Utf8OffsetMap::Utf8OffsetMap(std::string_view original, TextEncoding encoding)
    : original_(original), encoding_(encoding), unit_(IsUtf16(encoding) ? 2 : 1) {
    asciiMask_ = encoding == TextEncoding::Utf16LE   ? 0xFF80FF80FF80FF80ull
                 : encoding == TextEncoding::Utf16BE ? 0x80FF80FF80FF80FFull
                                                     : 0x80808080ull;
    wideMask_ = unit_ == 2 ? asciiMask_ : 0x8080808080808080ull;
}

size_t Utf8OffsetMap::Map(size_t utf8Offset) {
    if (encoding_ == TextEncoding::Utf8) {
        return std::min(utf8Offset, original_.size());
    }
    if (utf8Offset < utf8_) {
        utf8_ = 0; // asked for an earlier offset: walk again from the start
        at_ = 0;
    }
    const size_t size = original_.size();
    for (;;) {
        // Far from the offset, 64 or 16 characters at a time: most of a score is ASCII markup.
        const size_t ahead = utf8Offset - utf8_;
        if (ahead >= 64 && AsciiRun(original_, at_, 64 * unit_, wideMask_)) {
            utf8_ += 64;
            at_ += 64 * unit_;
            continue;
        }
        if (ahead >= 16 && AsciiRun(original_, at_, 16 * unit_, wideMask_)) {
            utf8_ += 16;
            at_ += 16 * unit_;
            continue;
        }
        if (ahead >= 4 && at_ + 4 * unit_ <= size) {
            uint64_t word = 0;
            std::memcpy(&word, original_.data() + at_, 4 * unit_);
            if ((word & asciiMask_) == 0) {
                utf8_ += 4;
                at_ += 4 * unit_;
                continue;
            }
        }
        if (at_ + unit_ > size) {
            return size; // at or past the end
        }
        uint32_t cp;
        size_t width = unit_;
        if (unit_ == 1) {
            cp = static_cast<uint8_t>(original_[at_]);
        } else {
            cp = UnitAt(original_, at_, encoding_);
            if (IsHighSurrogate(cp) && at_ + 3 < size) {
                const uint32_t lo = UnitAt(original_, at_ + 2, encoding_);
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                width = 4;
            }
        }
        const size_t length = tvxutil::Utf8Length(cp);
        if (utf8Offset < utf8_ + length) {
            return at_; // inside this character: its start
        }
        utf8_ += length;
        at_ += width;
    }
}

std::vector<size_t> MapUtf8Offsets(std::string_view original, TextEncoding encoding,
                                   const std::vector<size_t>& utf8Offsets) {
    std::vector<size_t> mapped;
    mapped.reserve(utf8Offsets.size());
    Utf8OffsetMap map(original, encoding);
    for (const size_t offset : utf8Offsets) {
        mapped.push_back(map.Map(offset));
    }
    return mapped;
}

} // namespace tvxhost::musicxml
