// Offsets into the UTF-8 form a score was parsed in, mapped back to the bytes it was read in: every
// offset of a long mixed text in each encoding against a character-by-character walk.

#include "host/internal/musicxml/textencoding.h"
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

// The walk: where each UTF-8 byte's character starts in the original, and the end.
std::vector<size_t> Walk(const std::u16string& units, TextEncoding encoding) {
    std::vector<size_t> starts;
    const size_t unitBytes = encoding == TextEncoding::Latin1 ? 1 : 2;
    size_t at = 0;
    for (size_t u = 0; u < units.size(); ++u) {
        const bool pair = units[u] >= 0xD800 && units[u] <= 0xDBFF;
        std::string one;
        tvxutil::Utf16ToUtf8(std::u16string_view(units).substr(u, pair ? 2 : 1), tvxutil::BadInput::Refuse,
                             &one);
        starts.insert(starts.end(), one.size(), at);
        at += unitBytes * (pair ? 2 : 1);
        u += pair ? 1 : 0;
    }
    starts.push_back(at);
    return starts;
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

        const std::vector<size_t> expected = Walk(units, row.encoding);
        std::vector<size_t> offsets(utf8.size() + 1);
        for (size_t i = 0; i < offsets.size(); ++i) {
            offsets[i] = i;
        }
        EXPECT_EQ(tvxhost::musicxml::MapUtf8Offsets(original, row.encoding, offsets), expected);
    }
}

// Offsets far apart over long runs of markup, which the mapping steps over many characters at a
// time, with a character beyond ASCII now and then and offsets just before and after it.
TEST(MapUtf8Offsets, SparseOffsetsOverLongMarkup) {
    const std::u16string markup =
        u"      <note default-x=\"12\"><pitch><step>C</step><octave>4</octave></pitch>\n";
    for (const TextEncoding encoding : {TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Latin1}) {
        SCOPED_TRACE(int(encoding));
        std::u16string units;
        for (int i = 0; i < 200; ++i) {
            units += markup.substr(0, size_t(i % 70) + 1) + (i % 5 == 0 ? markup + markup : u"");
            units += i % 3 == 0 ? (encoding == TextEncoding::Latin1 ? u"\u00E9" : u"\u20AC") : u"";
            units += i % 7 == 0 && encoding != TextEncoding::Latin1 ? u"\U0001D11E" : u"";
        }
        const std::string original = Encode(units, encoding);
        const std::vector<size_t> starts = Walk(units, encoding);
        std::vector<size_t> offsets, expected;
        for (size_t at = 0; at < starts.size(); at += 1 + at % 97) {
            offsets.push_back(at);
            expected.push_back(starts[at]);
        }
        EXPECT_EQ(tvxhost::musicxml::MapUtf8Offsets(original, encoding, offsets), expected);
        // Asked out of order, one map walks again from the start and still answers right.
        tvxhost::musicxml::Utf8OffsetMap map(original, encoding);
        for (size_t k = offsets.size(); k-- > 0;) {
            EXPECT_EQ(map.Map(offsets[k]), expected[k]) << offsets[k];
        }
    }
}

} // namespace
