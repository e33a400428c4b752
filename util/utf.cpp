#include "util/utf.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tvxutil {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Values from 0x10000 up are split into two ten-bit halves: U+1F600 leaves 0xF600, which gives
// 0xD83D and 0xDE00. The caller must pass a scalar value, as nothing is checked here.
void AppendUtf16(char32_t c, std::u16string* out) {
    if (c >= 0x10000) {
        c -= 0x10000;
        out->push_back(char16_t(0xD800 + (c >> 10)));
        out->push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
        out->push_back(char16_t(c));
    }
}

// The scalar value of the well-formed sequence at text[i] and its length; 0 for a bad byte.
size_t DecodeUtf8At(std::string_view text, size_t i, char32_t* value) {
    const auto lead = uint8_t(text[i]);
    size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        *value = lead;
        return 1;
    }
    // Leads 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 only values past
    // U+10FFFF, so they fall through to the bad-byte answer.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Subtracting from the size cannot wrap while i is inside the text, which callers must ensure;
    // it keeps the loop below from reading past the end.
    if (length > text.size() - i) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        const auto cont = uint8_t(text[i + k]);
        if ((cont & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (cont & 0x3F);
    }
    // Overlong forms, surrogates and values beyond the Unicode range are ill-formed.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    *value = c;
    return length;
}

// UTF-16 decoding over count units that unitAt reads; offsets are in units times unitBytes.
template <typename UnitAt>
bool DecodeUtf16(size_t count, size_t unitBytes, UnitAt unitAt, BadInput policy, std::string* out,
                 size_t* badOffset) {
    for (size_t i = 0; i < count; ++i) {
        char32_t c = unitAt(i);
        if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(unitAt(i + 1))) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
            // Skips the low half; the loop's own increment then passes the high one.
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (policy == BadInput::Refuse) {
                if (badOffset != nullptr) {
                    *badOffset = i * unitBytes;
                }
                return false;
            }
            c = kReplacement;
        }
        AppendUtf8(c, out);
    }
    return true;
}

} // namespace

bool Utf8ToUtf16(std::string_view text, BadInput policy, std::u16string* out, size_t* badOffset) {
    // No input byte yields more than one unit (four bytes make at most two), so this reservation
    // is enough for the whole result.
    out->reserve(out->size() + text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const size_t length = DecodeUtf8At(text, i, &c);
        if (length == 0) {
            if (policy == BadInput::Refuse) {
                if (badOffset != nullptr) {
                    *badOffset = i;
                }
                return false;
            }
            out->push_back(char16_t(kReplacement));
            // Moves on by one byte only, so E2 82 41 becomes two U+FFFD and then "A".
            ++i;
            continue;
        }
        AppendUtf16(c, out);
        i += length;
    }
    return true;
}

std::string EscapeBadUtf8(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const size_t length = DecodeUtf8At(text, i, &c);
        if (length == 0) {
            const auto byte = uint8_t(text[i]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

bool Utf16ToUtf8(std::u16string_view units, BadInput policy, std::string* out, size_t* badOffset) {
    // A lower bound, since a unit yields at least one byte; other text lets the string grow.
    out->reserve(out->size() + units.size());
    return DecodeUtf16(
        units.size(), 1, [units](size_t i) { return char32_t(units[i]); }, policy, out, badOffset);
}

namespace {

// Eight bytes of UTF-16 in the given order are four ASCII units: every high byte 0, every low
// byte below 0x80.
bool FourAsciiUnits(uint64_t word, ByteOrder order) {
    // The masks expect the word as a little-endian machine loads it. For little-endian text 0x0041
    // passes, while 0x00E9 is caught by the 0x80 bit.
    const uint64_t mask = order == ByteOrder::LittleEndian ? 0xFF80FF80FF80FF80ull : 0x80FF80FF80FF80FFull;
    return (word & mask) == 0;
}

} // namespace

bool Utf16BytesToUtf8(std::string_view bytes, ByteOrder order, BadInput policy, std::string* out,
                      size_t* badOffset) {
    // Scores are mostly ASCII markup: runs of sixteen (or four) ASCII units are copied straight
    // into a buffer sized for all-ASCII text, which grows only when other characters need more.
    const size_t units = bytes.size() / 2;
    size_t used = out->size();
    out->resize(used + units + 16);
    const auto unitAt = [bytes, order](size_t i) {
        const auto b0 = uint8_t(bytes[2 * i]);
        const auto b1 = uint8_t(bytes[2 * i + 1]);
        return order == ByteOrder::LittleEndian ? char32_t(b0 | (b1 << 8)) : char32_t((b0 << 8) | b1);
    };
    const bool little = order == ByteOrder::LittleEndian;
    std::string scratch;
    size_t i = 0;
    while (i < units) {
        if (out->size() - used < 16) {
            out->resize(out->size() + (units - i) / 2 + 32);
        }
        char* to = out->data() + used;
#ifdef __SSE2__
        if (i + 16 <= units) {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + 2 * i));
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + 2 * i + 16));
            if (!little) {
                a = _mm_or_si128(_mm_slli_epi16(a, 8), _mm_srli_epi16(a, 8));
                b = _mm_or_si128(_mm_slli_epi16(b, 8), _mm_srli_epi16(b, 8));
            }
            const __m128i high = _mm_and_si128(_mm_or_si128(a, b), _mm_set1_epi16(short(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(high, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(a, b));
                used += 16;
                i += 16;
                continue;
            }
        }
#endif
        if (i + 4 <= units) {
            uint64_t word;
            std::memcpy(&word, bytes.data() + 2 * i, 8);
            if (FourAsciiUnits(word, order)) {
                const int shift = little ? 0 : 8;
                to[0] = char(word >> shift);
                to[1] = char(word >> (shift + 16));
                to[2] = char(word >> (shift + 32));
                to[3] = char(word >> (shift + 48));
                used += 4;
                i += 4;
                continue;
            }
        }
        char32_t c = unitAt(i);
        if (c < 0x80) {
            to[0] = char(c);
            ++used;
            ++i;
            continue;
        }
        if (IsHighSurrogate(c) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            if (policy == BadInput::Refuse) {
                out->resize(used);
                if (badOffset != nullptr) {
                    *badOffset = i * 2;
                }
                return false;
            }
            c = kReplacement;
        }
        scratch.clear();
        AppendUtf8(c, &scratch);
        std::memcpy(to, scratch.data(), scratch.size());
        used += scratch.size();
        ++i;
    }
    out->resize(used);
    if (bytes.size() % 2 != 0) {
        if (policy == BadInput::Refuse) {
            if (badOffset != nullptr) {
                *badOffset = bytes.size() - 1;
            }
            return false;
        }
        AppendUtf8(kReplacement, out);
    }
    return true;
}

void AppendUtf8(char32_t c, std::string* out) {
    // Must come before the length tests, or a surrogate would be written as an ordinary three-byte
    // form.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xF0 | (c >> 18)));
        out->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

size_t Utf8Length(char32_t c) {
    if (c < 0x80) {
        return 1;
    }
    if (c < 0x800) {
        return 2;
    }
    // Must agree with AppendUtf8: values past U+10FFFF count as the three bytes of U+FFFD, and
    // surrogates fall in the three-byte range anyway.
    if (c < 0x10000 || c > 0x10FFFF) {
        return 3;
    }
    return 4;
}

} // namespace tvxutil
