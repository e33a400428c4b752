// Reading a save back: the file must hold the score text that was written, and a rewritten note
// whose values the file cannot spell is named with what it reads back as.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using tvxtest::Note;
using tvxtest::OnePartScore;

// Two quarters; the second stands over <sound dynamics="40">, so a velocity far below it cannot be
// written (dynamics never go below 0).
std::string Score() {
    const std::string quarter =
        Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>");
    // The first quarter stands over the default dynamics 100, the second over 40, so the same
    // velocity is spelled differently for each.
    return OnePartScore("<measure number=\"1\"><attributes><divisions>1</divisions></attributes>" + quarter +
                        "<direction><sound dynamics=\"40\"/></direction>" + quarter + "</measure>");
}

class MusicXmlReadBack : public tvxtest::HostTest {
protected:
    // The base set-up comes first, since loading needs the host. A failed ASSERT in here makes
    // googletest skip the test body, so the tests can use document, first and second unchecked.
    void SetUp() override {
        HostTest::SetUp();
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(Score(), "two.musicxml");
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        document = loaded.document;
        const std::span<const EXENTRY> entries = document->FrameEntries(1, 1, 0);
        ASSERT_EQ(entries.size(), 2u);
        first = entries[0].entnum;
        second = entries[1].entnum;
    }
    // A plain pointer to the loaded score; the fixture does not delete it.
    tvxhost::Document* document = nullptr;
    int32_t first = 0, second = 0;
    tvxtest::TestFolder folder;
};

// secondValues go to the second note only; differences is how many notes must read back unlike
// what the document holds.
struct ReadBackRow {
    const char* name;
    const char* file;
    tvxhost::PerfValues secondValues;
    size_t differences;
    int16_t writtenVelocity; ///< of the second note, when it differs
};

void PrintTo(const ReadBackRow& row, std::ostream* out) {
    *out << row.name;
}

class MusicXmlReadBackRows : public MusicXmlReadBack, public ::testing::WithParamInterface<ReadBackRow> {};

TEST_P(MusicXmlReadBackRows, NamesTheNotesTheFileCannotSpell) {
    const ReadBackRow& row = GetParam();
    // Dynamics 100 + 9 / 0.9 = 110 spell this velocity exactly, so the first note never adds to
    // the differences.
    ASSERT_TRUE(document->SetPerformance(first, 1, tvxhost::PerfValues{-64, 32, 9, 0}));
    ASSERT_TRUE(document->SetPerformance(second, 1, row.secondValues));
    tvxhost::SaveReceipt receipt;
    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*document, folder.File(row.file), &error, &receipt)) << error;
    // The receipt lists both rewritten notes, whether or not the file could spell them.
    EXPECT_EQ(receipt.notes.size(), 2u);
    std::vector<tvxhost::SavedNote> differences;
    // A note that reads back differently is no failure: the call still returns true and reports it
    // in the list.
    ASSERT_TRUE(tvxhost::ReadBackMusicXml(receipt, &differences, &error)) << error;
    ASSERT_EQ(differences.size(), row.differences);
    if (row.differences > 0) {
        EXPECT_EQ(differences[0].entnum, second);
        // held is what the document has, written is what the file gives back.
        EXPECT_EQ(differences[0].held, row.secondValues);
        EXPECT_EQ(differences[0].written.velocity, row.writtenVelocity);
    }
    // The receipt says what a full read of the file gives.
    tvxhost::LoadResult reread = tvxhost::LoadMusicXml(folder.File(row.file));
    ASSERT_NE(reread.document, nullptr) << reread.error;
    const std::optional<tvxhost::PerfValues> read = reread.document->Performance(second, 1);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->velocity, row.differences > 0 ? row.writtenVelocity : row.secondValues.velocity);
}

// Velocity -30 over 40 needs dynamics 40 - 30 / 0.9 = 6.67, which reads back as -30. Velocity -72
// would need 40 - 80 = -40; 0 is written instead and reads back as (0 - 40) * 0.9 = -36. The last
// row repeats this through a zipped score.
const ReadBackRow kReadBackRows[] = {
    {"SpelledValuesReadBack", "out.musicxml", {128, -256, -30, 0}, 0, 0},
    {"BelowZeroDynamicsIsNamed", "out.musicxml", {0, 0, -72, 0}, 1, -36},
    {"ArchiveMemberIsReadBack", "out.mxl", {0, 0, -72, 0}, 1, -36},
};

INSTANTIATE_TEST_SUITE_P(Rows, MusicXmlReadBackRows, ::testing::ValuesIn(kReadBackRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Another writer's save of the same output, or its removal, after this save is no fault of this
// save: the read-back reads the file this save committed, not whatever is at the path now.
struct OtherWriterRow {
    const char* name;
    const char* file;
    bool removed; ///< else another file is renamed over it, as another writer's save does
};

void PrintTo(const OtherWriterRow& row, std::ostream* out) {
    *out << row.name;
}

class MusicXmlReadBackOtherWriter : public MusicXmlReadBack,
                                    public ::testing::WithParamInterface<OtherWriterRow> {};

TEST_P(MusicXmlReadBackOtherWriter, ReadsWhatThisSaveWrote) {
    const OtherWriterRow& row = GetParam();
    ASSERT_TRUE(document->SetPerformance(second, 1, tvxhost::PerfValues{0, 0, -72, 0}));
    tvxhost::SaveReceipt receipt;
    std::string error;
    const std::string path = folder.File(row.file);
    ASSERT_TRUE(tvxhost::SaveMusicXml(*document, path, &error, &receipt)) << error;
    if (row.removed) {
        ASSERT_EQ(std::remove(path.c_str()), 0);
    } else {
        ASSERT_TRUE(document->SetPerformance(first, 1, tvxhost::PerfValues{0, 0, 30, 0}));
        ASSERT_TRUE(tvxhost::SaveMusicXml(*document, folder.File("other-" + std::string(row.file)), &error))
            << error;
        ASSERT_EQ(std::rename(folder.File("other-" + std::string(row.file)).c_str(), path.c_str()), 0);
    }
    std::vector<tvxhost::SavedNote> differences;
    ASSERT_TRUE(tvxhost::ReadBackMusicXml(receipt, &differences, &error)) << error;
    ASSERT_EQ(differences.size(), 1u) << "the note this save could not spell, and no other";
    EXPECT_EQ(differences[0].entnum, second);
}

const OtherWriterRow kOtherWriterRows[] = {
    {"ReplacedByAnotherSave", "out.musicxml", false},
    {"ArchiveReplacedByAnotherSave", "out.mxl", false},
    {"Removed", "out.musicxml", true},
};

INSTANTIATE_TEST_SUITE_P(Rows, MusicXmlReadBackOtherWriter, ::testing::ValuesIn(kOtherWriterRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The file this save committed, changed in place afterwards in any byte, its size kept, no longer
// holds the score written: the digest counts every byte, those after the last whole block too, in
// their order.
struct ChangedByteRow {
    const char* name;
    void (*change)(std::string& bytes);
};

void PrintTo(const ChangedByteRow& row, std::ostream* out) {
    *out << row.name;
}

class MusicXmlReadBackChanges : public MusicXmlReadBack,
                                public ::testing::WithParamInterface<ChangedByteRow> {};

TEST_P(MusicXmlReadBackChanges, AreFound) {
    ASSERT_TRUE(document->SetPerformance(first, 1, tvxhost::PerfValues{0, 0, 9, 0}));
    tvxhost::SaveReceipt receipt;
    std::string error;
    const std::string path = folder.File("out.musicxml");
    ASSERT_TRUE(tvxhost::SaveMusicXml(*document, path, &error, &receipt)) << error;
    std::string bytes = tvxtest::ReadFile(path);
    ASSERT_GT(bytes.size(), 200u);
    ASSERT_NE(bytes.size() % 32, 0u) << "the last block must be a partial one";
    const std::string saved = bytes;
    GetParam().change(bytes);
    ASSERT_EQ(bytes.size(), saved.size());
    ASSERT_NE(bytes, saved);
    tvxtest::WriteFile(path, bytes); // truncated and rewritten: the same file
    std::vector<tvxhost::SavedNote> differences;
    EXPECT_FALSE(tvxhost::ReadBackMusicXml(receipt, &differences, &error));
    EXPECT_EQ(error, path + ": the file does not hold the score that was written");
}

const ChangedByteRow kChangedByteRows[] = {
    {"ADynamicsDigit", [](std::string& b) { b[b.find("dynamics=\"") + 10] = '7'; }},
    {"FirstByte", [](std::string& b) { b[0] = char(b[0] ^ 1); }},
    {"LastByte", [](std::string& b) { b.back() = char(b.back() ^ 1); }},
    {"ByteInTheLastWholeBlock", [](std::string& b) { b[b.size() / 32 * 32 - 1] ^= 0x20; }},
    {"TwoWordsSwapped",
     [](std::string& b) { std::swap_ranges(b.begin() + 64, b.begin() + 72, b.begin() + 72); }},
    {"TwoBlocksSwapped",
     [](std::string& b) { std::swap_ranges(b.begin() + 32, b.begin() + 64, b.begin() + 96); }},
};

INSTANTIATE_TEST_SUITE_P(Rows, MusicXmlReadBackChanges, ::testing::ValuesIn(kChangedByteRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
