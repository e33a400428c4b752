// Reading lines and writing text: a byte of the file is a character of the text, both ways.
#include "tolvexframework/settings/fctextfilestream.h"
#include "tests/support/bytetext.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using tvxtest::Text;

// The units of a string as bytes; a unit above 0xFF shows as '?' so it cannot pass for a byte.
std::string Units(FCString* text) {
    std::string bytes;
    // Walks the units by index, so zero units are kept and values above 0xFF can be seen before
    // they are narrowed.
    for (int i = 0; i < text->GetLength(); ++i) {
        const unsigned short unit = text->GetItemAt(i);
        bytes.push_back(unit > 0xFF ? '?' : static_cast<char>(unit));
    }
    return bytes;
}

// The default argument lets most tests leave the class out, while the UTF-8 test names its own.
// The path strings are gone once this returns.
template <class Stream = FCTextFileStream>
std::unique_ptr<Stream> StreamIn(const tvxtest::TestFolder& folder, const std::string& file) {
    FCString folderText = Text(folder.Path());
    FCString fileText = Text(file);
    return std::make_unique<Stream>(&folderText, &fileText);
}

struct LinesRow {
    const char* name;
    std::string file;
    std::vector<std::string> readString;  // what ReadString gives, call by call
    std::vector<std::string> readStrings; // what ReadStrings collects
};

class TextLinesTest : public ::testing::TestWithParam<LinesRow> {
protected:
    tvxtest::TestFolder folder;
};

// Reads the same file by both routes, line by line and then all at once, and compares each with
// its own list.
TEST_P(TextLinesTest, ReadStringAndReadStrings) {
    const LinesRow& row = GetParam();
    folder.Write("f.txt", row.file);
    auto stream = StreamIn(folder, "f.txt");
    ASSERT_TRUE(stream->OpenRead());
    std::vector<std::string> lines;
    // Each line belongs to the caller, who deletes it; null marks the end.
    while (FCString* line = stream->ReadString()) {
        lines.push_back(Units(line));
        delete line;
    }
    EXPECT_EQ(lines, row.readString);
    EXPECT_EQ(stream->ReadString(), nullptr) << "stays at the end";

    // Opening again on the stream that has reached its end starts over from the first byte,
    // otherwise ReadStrings would find nothing.
    ASSERT_TRUE(stream->OpenRead());
    std::unique_ptr<FCStrings> strings(stream->ReadStrings());
    ASSERT_NE(strings, nullptr);
    std::vector<std::string> collected;
    for (int i = 0; i < strings->GetCount(); ++i) {
        collected.push_back(Units(static_cast<FCString*>(strings->GetItemAt(i))));
    }
    EXPECT_EQ(collected, row.readStrings);
}

// A carriage return and a line feed each end a line by themselves, so "a=1\r\nb=2\r\n" gives four
// lines, two of them empty. A last line without an end is still returned, but a final line end
// adds no empty line after it. The explicit count 6 carries the zero byte, at which a plain
// literal would be cut short.
INSTANTIATE_TEST_SUITE_P(
    Rows, TextLinesTest,
    ::testing::Values(LinesRow{"EmptyFile", "", {}, {}},
                      LinesRow{"LineFeeds", "a=1\nb=2\n", {"a=1", "b=2"}, {"a=1", "b=2"}},
                      LinesRow{"NoFinalLineEnd", "a=1\nb=2", {"a=1", "b=2"}, {"a=1", "b=2"}},
                      LinesRow{"CarriageReturnLineFeedGivesAnEmptyLine",
                               "a=1\r\nb=2\r\n",
                               {"a=1", "", "b=2", ""},
                               {"a=1", "", "b=2", ""}},
                      LinesRow{"CarriageReturnsOnly", "a\rb", {"a", "b"}, {"a", "b"}},
                      LinesRow{"EmptyLinesKept", "\n\nx\n", {"", "", "x"}, {"", "", "x"}},
                      LinesRow{"BytesAbove127AndZeroAreCharacters",
                               std::string("k\xe9\0\xff=v\n", 6),
                               {std::string("k\xe9\0\xff=v", 6)},
                               {std::string("k\xe9\0\xff=v", 6)}},
                      LinesRow{"TabsAndSpacesStay", " a = b \t\n", {" a = b \t"}, {" a = b \t"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Besides refusing to read or write, a stream never opened reports false from Close. The failed
// OpenRead must not create the file either.
TEST(FCTextFileStream, ClosedStreamReadsAndWritesNothing) {
    tvxtest::TestFolder folder;
    auto stream = StreamIn(folder, "f.txt");
    FCString text = Text("x");
    EXPECT_EQ(stream->ReadString(), nullptr);
    EXPECT_EQ(stream->ReadStrings(), nullptr);
    EXPECT_FALSE(stream->WriteText(&text));
    EXPECT_FALSE(stream->Close());
    EXPECT_FALSE(stream->OpenRead()) << "no such file";
    EXPECT_FALSE(folder.Exists("f.txt"));
}

// The old content is longer than the new, so any of it left behind would show in the final
// comparison. The refused null text doesn't spoil the stream: Close still succeeds and the four
// bytes are there.
TEST(FCTextFileStream, OpenWriteEmptiesAndWritesLowBytesOfEveryUnit) {
    tvxtest::TestFolder folder;
    folder.Write("f.txt", "a much longer old content\n");
    auto stream = StreamIn(folder, "f.txt");
    ASSERT_TRUE(stream->OpenWrite());
    FCString text = Text(std::string("A\0B", 3));
    text.AppendCharacter(0x1FF); // only its low 8 bits reach the file
    EXPECT_TRUE(stream->WriteText(&text));
    EXPECT_FALSE(stream->WriteText(nullptr));
    EXPECT_TRUE(stream->Close());
    EXPECT_EQ(folder.Read("f.txt"), std::string("A\0B\xff", 4));
}

TEST(FCTextFileStream, WriteThenReadGivesTheSameBytes) {
    tvxtest::TestFolder folder;
    std::string all;
    // Takes 253 of the 255 nonzero byte values, leaving out the two that end a line, so that
    // everything comes back in a single ReadString.
    for (int b = 1; b < 256; ++b) {
        if (b != '\n' && b != '\r') {
            all.push_back(static_cast<char>(b));
        }
    }
    auto stream = StreamIn(folder, "f.txt");
    ASSERT_TRUE(stream->OpenWrite());
    FCString text = Text(all + "\n");
    ASSERT_TRUE(stream->WriteText(&text));
    // Closing first makes sure that the bytes are in the file before it is opened for reading.
    stream->Close();
    ASSERT_TRUE(stream->OpenRead());
    std::unique_ptr<FCString> line(stream->ReadString());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Units(line.get()), all);
}

// The first line is six bytes but five characters, as C3 A9 becomes the single unit 0xE9 at index
// 3. Unlike the plain stream, this one leaves the line feed in the text, at index 4. The last line
// has none, so it comes back as just "x".
TEST(FCTextFileUTF8Stream, DecodesEachLineAndKeepsItsLineFeed) {
    tvxtest::TestFolder folder;
    folder.Write("f.txt", "Caf\xc3\xa9\nx");
    auto stream = StreamIn<FCTextFileUTF8Stream>(folder, "f.txt");
    ASSERT_TRUE(stream->OpenRead());
    std::unique_ptr<FCString> first(stream->ReadString());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetLength(), 5);
    EXPECT_EQ(first->GetItemAt(3), 0xE9);
    EXPECT_EQ(first->GetItemAt(4), '\n');
    std::unique_ptr<FCString> second(stream->ReadString());
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->GetCString(), "x");
    EXPECT_EQ(stream->ReadString(), nullptr);
}

} // namespace
