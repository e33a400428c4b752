// Offsets into the UTF-8 form a score was parsed in, mapped back to the bytes it was read in: every
// offset of a long mixed text in each encoding against a character-by-character walk.

#include "host/musicxml/textencoding.h"
#include "util/utf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tvxhost::musicxml::TextEncoding;

std::string Encode(const std::u16string& units, TextEncoding encoding) {
    std::string bytes;
    for (const char16_t unit : units) {
        const char low = char(unit & 0xFF), high = char(unit >> 8);
        if (encoding == TextEncoding::Latin1) {
            bytes += low;
        } else {
            bytes += encoding == TextEncoding::Utf16LE ? std::string{low, high} : std::string{high, low};
        }
    }
    return bytes;
}

TEST(MapUtf8Offsets, EveryOffsetOfAMixedText) {
    const struct {
        const char* name;
        TextEncoding encoding;
        std::u16string pieces[6];
    } rows[] = {
        {"Utf16LE", TextEncoding::Utf16LE, {u"<note>", u"\u00E9", u"ab", u"\u20AC", u"\U0001D11E", u"cdefg"}},
        {"Utf16BE", TextEncoding::Utf16BE, {u"<note>", u"\u00E9", u"ab", u"\u20AC", u"\U0001D11E", u"cdefg"}},
        {"Latin1", TextEncoding::Latin1, {u"<note>", u"\u00E9", u"ab", u"\u00FC", u"x", u"cdefg"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::u16string units;
        for (int i = 0; i < 300; ++i) {
            units += row.pieces[(i * 5 + i / 6) % 6];
        }
        const std::string original = Encode(units, row.encoding);
        std::string utf8;
        std::string error;
        ASSERT_TRUE(tvxhost::musicxml::ToUtf8(original, row.encoding, &utf8, &error)) << error;

        // The walk: where each UTF-8 byte's character starts in the original.
        std::vector<size_t> expected;
        const size_t unitBytes = row.encoding == TextEncoding::Latin1 ? 1 : 2;
        size_t at = 0;
        for (size_t u = 0; u < units.size(); ++u) {
            const bool pair = units[u] >= 0xD800 && units[u] <= 0xDBFF;
            std::string one;
            tvxutil::Utf16ToUtf8(std::u16string_view(units).substr(u, pair ? 2 : 1),
                                 tvxutil::BadInput::Refuse, &one);
            expected.insert(expected.end(), one.size(), at);
            at += unitBytes * (pair ? 2 : 1);
            u += pair ? 1 : 0;
        }
        expected.push_back(original.size());
        std::vector<size_t> offsets(utf8.size() + 1);
        for (size_t i = 0; i < offsets.size(); ++i) {
            offsets[i] = i;
        }
        EXPECT_EQ(tvxhost::musicxml::MapUtf8Offsets(original, row.encoding, offsets), expected);
    }
}

} // namespace
