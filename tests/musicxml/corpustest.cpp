// The real MusicXML files of tests/data/musicxml: every valid one reads (a fifth voice on a staff
// too), the faulty one is refused, and writing back changes nothing but the attributes of changed
// notes.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/rows.h"
#include "tests/support/testfolder.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The files that must be refused, with the message each gets.
const std::pair<const char*, const char*> kRefused[] = {
    {"lilypond/41g-PartNoId.xml", ":16: a <part> without an id"},
};

// Paths come back relative to the corpus folder, such as "lilypond/43a-PianoStaff.xml", the form
// in which kRefused and the test parameters name them. Opening the folder reports through the
// error code instead of throwing, so a missing folder gives an empty list, which EveryFileIsThere
// then catches by its count.
std::vector<std::string> CorpusFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(tvxtest::DataPath("musicxml"), error))
        if (entry.is_regular_file())
            files.push_back(fs::relative(entry.path(), tvxtest::DataPath("musicxml")).string());
    // A directory iterator gives entries in no specified order; sorting keeps the order of the
    // tests the same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Compares text, not pointers, since one side is a std::string. An entry of kRefused must
// therefore match the relative path exactly, folder included.
bool IsRefused(const std::string& file) {
    return std::any_of(std::begin(kRefused), std::end(kRefused),
                       [&](const auto& r) { return file == r.first; });
}

// googletest takes only letters, digits and underscores in a parameter's name, so
// "lilypond/43a-PianoStaff.xml" becomes "lilypond_43a_PianoStaff_xml". Two files that differ only
// in other characters would get the same name, which googletest refuses.
std::string TestName(const std::string& file) {
    std::string name;
    // The cast below is needed because isalnum is undefined for a negative char, which a non-ASCII
    // byte can be.
    for (char c : file)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class CorpusFile : public tvxtest::HostTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string Path() const { return tvxtest::DataPath("musicxml/" + GetParam()); }
};

// Nothing is set between the load and the save, so any byte that differs comes from the reader or
// the writer alone.
TEST_P(CorpusFile, ReadsAndWritesBackByteForByte) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(Path());
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    EXPECT_GT(loaded.document->StaffOrder().size(), 0u);
    EXPECT_EQ(loaded.document->HumanPlaybackStyle(), 1);

    tvxtest::TestFolder folder;
    // The copy keeps the input's file name, so the save sees the same extension as the load did.
    const std::string out = folder.File(fs::path(GetParam()).filename().string());
    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, out, &error)) << error;
    // Compared with == inside EXPECT_TRUE, because EXPECT_EQ would print both whole scores on a
    // failure.
    EXPECT_TRUE(tvxtest::ReadFile(out) == tvxtest::ReadFile(Path()))
        << "the written file differs from the input";
}

// The complement of kRefused in CorpusFiles, in the same sorted order: 52 files while the folder
// holds its 54.
std::vector<std::string> ValidCorpusFiles() {
    std::vector<std::string> files = CorpusFiles();
    files.erase(std::remove_if(files.begin(), files.end(), IsRefused), files.end());
    return files;
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusFile, ::testing::ValuesIn(ValidCorpusFiles()),
                         [](const auto& info) { return TestName(info.param); });

using MusicXmlCorpus = tvxtest::HostTest;

TEST_F(MusicXmlCorpus, EveryFileIsThere) {
    // 54 files: a missing copy would silently shrink the table above.
    EXPECT_EQ(CorpusFiles().size(), 54u);
}

TEST_F(MusicXmlCorpus, RefusedCorpusFiles) {
    for (const auto& [file, message] : kRefused) {
        const std::string path = tvxtest::DataPath(std::string("musicxml/") + file);
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
        EXPECT_EQ(loaded.document, nullptr) << file;
        // The message starts with the path just as it was given to the load, followed by the line
        // number and the fault.
        EXPECT_EQ(loaded.error, path + message);
    }
    // Checked after the loop, so a document left behind by either refused file would show.
    EXPECT_TRUE(host().DocumentIds().empty());
}

// --- One changed note ---------------------------------------------------------------------

/// The byte range in which two files differ: [first, lastA] in a, [first, lastB] in b.
struct Difference {
    // Both ends are one past the last differing byte. They mean something only when any is true;
    // for equal files they stay 0 while first has run to the end.
    size_t first = 0, lastA = 0, lastB = 0;
    bool any = false;
};

// Strips the common start and then the common end; what is left in the middle is the change. For
// "abcd" and "abXYd" first is 2, the common tail is 1 byte, lastA is 3 and lastB is 4.
Difference Compare(const std::string& a, const std::string& b) {
    Difference d;
    size_t n = std::min(a.size(), b.size());
    while (d.first < n && a[d.first] == b[d.first])
        ++d.first;
    // The sizes count too: a file that is merely the start of the other one still differs.
    if (d.first == n && a.size() == b.size())
        return d;
    d.any = true;
    size_t tail = 0;
    // The bound keeps the tail from running back into the common start. For "aa" and "aaa" first
    // is 2 and the tail stays 0, leaving the one added byte; unbounded, lastA would fall below
    // first.
    while (tail < n - d.first && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    d.lastA = a.size() - tail; // one past
    d.lastB = b.size() - tail;
    return d;
}

// The text in the file's own encoding (UTF-16 LE for the one UTF-16 score).
std::string Encoded(const std::string& ascii, bool utf16) {
    if (!utf16)
        return ascii;
    std::string out;
    // Each character becomes its own byte and a zero byte, which is right for ASCII only. "<note"
    // gives 10 bytes.
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

struct NotePick {
    // 0 stands for no note found.
    int32_t entnum = 0;
    int16_t noteID = 0;
};

// The n-th note of the document (in dump order) that has, or has not, a performance record.
NotePick PickNote(const tvxhost::Document& doc, bool withRecord, int n) {
    // Measures count from 1, layers from 0. n counts from 0 and goes down only at notes that pass
    // the record test, because && skips the decrement for the others; n = 3 thus picks the fourth
    // matching note.
    for (int16_t staff : doc.StaffOrder())
        for (int m = 1; m <= doc.MeasureCount(); ++m)
            for (int layer = 0; layer < 4; ++layer)
                for (const EXENTRY& e : doc.FrameEntries(staff, m, layer))
                    for (int i = 0; i < e.numNotes; ++i)
                        if (doc.Performance(e.entnum, e.notes[i].noteID).has_value() == withRecord &&
                            n-- == 0)
                            return NotePick{e.entnum, e.notes[i].noteID};
    // Reached when the score has too few matching notes; the caller's assertion on entnum stops
    // the test there.
    return NotePick{};
}

struct ChangeRow {
    const char* name;
    const char* file;
    bool withRecord; ///< change a note that was read with a record, or one without
    int which;
    tvxhost::PerfValues values;
};

// googletest finds this by overload and shows the row's name; without it a failure would print the
// raw bytes of the struct.
void PrintTo(const ChangeRow& row, std::ostream* os) {
    *os << row.name;
}

class ChangedNote : public tvxtest::HostTest, public ::testing::WithParamInterface<ChangeRow> {};

TEST_P(ChangedNote, OnlyThatNotesStartTagChanges) {
    const ChangeRow& row = GetParam();
    const std::string path = tvxtest::DataPath(std::string("musicxml/") + row.file);
    const std::string original = tvxtest::ReadFile(path);
    // The casts matter where char is signed: 0xFF would be read as -1 and never equal the mark's
    // byte.
    const bool utf16 = original.size() > 1 && uint8_t(original[0]) == 0xFF && uint8_t(original[1]) == 0xFE;
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxhost::Document& doc = *loaded.document;
    NotePick note = PickNote(doc, row.withRecord, row.which);
    ASSERT_NE(note.entnum, 0);
    ASSERT_TRUE(doc.SetPerformance(note.entnum, note.noteID, row.values));

    tvxtest::TestFolder folder;
    const std::string out = folder.File("changed.musicxml");
    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(doc, out, &error)) << error;
    const std::string written = tvxtest::ReadFile(out);

    // The bytes differ only inside one <note ...> start tag.
    Difference d = Compare(original, written);
    // Without a difference, first would be the end of the file and the search below would land on
    // the last note.
    ASSERT_TRUE(d.any);
    // Searches backwards from the first changed byte, so it finds the nearest tag opening at or
    // before the change.
    const size_t tag = original.rfind(Encoded("<note", utf16), d.first);
    ASSERT_NE(tag, std::string::npos);
    const size_t tagEnd = original.find(Encoded(">", utf16), tag);
    // lastA is one past the change, so it may equal tagEnd: an attribute added just before the ">"
    // is still inside the tag.
    EXPECT_LE(d.lastA, tagEnd) << "a change outside the note's start tag";
    const std::string before = original.substr(tag, tagEnd - tag + 1);
    // The written tag is longer or shorter by lastB - lastA. For a shorter one the unsigned
    // difference wraps, and the sum wraps back to the right length.
    const std::string after = written.substr(tag, tagEnd + (d.lastB - d.lastA) - tag + 1);
    SCOPED_TRACE("before: " + before + "\nafter:  " + after);

    // Read back, the changed note has the values set and every other note is as it was.
    tvxhost::LoadResult reread = tvxhost::LoadMusicXml(out);
    ASSERT_NE(reread.document, nullptr) << reread.error;
    // The result is an optional, so a note that lost its record fails here as well.
    EXPECT_EQ(reread.document->Performance(note.entnum, note.noteID), row.values);
    EXPECT_TRUE(tvxtest::SameRows(doc, *reread.document));
}

// The values are start, end and velocity first, with times in units of 1024 to the quarter: a
// start of -20 is a little under a fiftieth of a quarter early.
const ChangeRow kChangeRows[] = {
    {"DynamicsNoteOfARag", "music21/joplin_maple_leaf_rag.musicxml", true, 3, {-20, 15, 5, 0}},
    {"PlainNoteOfARag", "music21/joplin_maple_leaf_rag.musicxml", false, 10, {-20, 15, 5, 0}},
    {"VelocityOnlyOfAMidiFixture", "partitura/test_basic_midi.musicxml", true, 1, {0, 0, 30, 0}},
    {"NoteOfTheUtf16Quartet", "music21/beethoven_opus132.musicxml", false, 1000, {-33, 40, -12, 0}},
    {"CoarseDivisionsKeepTheChange", "lilypond/43a-PianoStaff.xml", false, 0, {-20, 7, 3, 0}},
};

INSTANTIATE_TEST_SUITE_P(Corpus, ChangedNote, ::testing::ValuesIn(kChangeRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
