// Host values in the file's units, as a save would spell them: a value equal to the one read keeps
// the file's spelling, any other is spelled by the write rules; the flags name dynamics MIDI cannot
// play and dynamics the file cannot hold.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "host/musicxml/fileunits.h"
#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvxhost::FileUnits;
using tvxhost::FileValues;
using tvxtest::Note;
using tvxtest::OnePartScore;

// Divisions 4. The first quarter plays over the default dynamics 100 with attack -1 and dynamics
// 112 (velocity round(12 * 0.9) = 11), the second over <sound dynamics="60"> with dynamics
// "88.90 " (velocity round(28.9 * 0.9) = 26), the third over it at 150 percent (velocity 81).
std::string Score() {
    const std::string pitch = "<pitch><step>C</step><octave>4</octave></pitch><duration>4</duration>"
                              "<type>quarter</type>";
    return OnePartScore("<measure number=\"1\"><attributes><divisions>4</divisions></attributes>" +
                        Note(pitch, "attack=\"-1\" dynamics=\"112\"") +
                        "<direction><sound dynamics=\"60\"/></direction>" +
                        Note(pitch, "release=\"0.50\" dynamics=\"88.90 \"") +
                        Note(pitch, "dynamics=\"150\"") + "</measure>\n");
}

// The same text in UTF-16 (little-endian, with its byte-order mark): its original spellings are
// found through the offsets of its UTF-8 form.
std::string Utf16(const std::string& ascii) {
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

struct SpellRow {
    const char* name;
    int note; ///< 0, 1, 2: which quarter
    int16_t velocity, start, end;
    FileValues expected;
};

void PrintTo(const SpellRow& row, std::ostream* out) {
    *out << row.name;
}

const SpellRow kSpellRows[] = {
    {"AsReadKeepsTheFilesSpelling", 0, 11, -256, 0, {"112", "-1", "0", false, false}},
    // 100 + 12 / 0.9, to two decimals: not what another program wrote for the same velocity.
    {"ChangedVelocityIsSpelledByTheWriteRules", 0, 12, -256, 0, {"113.33", "-1", "0", false, false}},
    {"ChangedTimesInDivisions", 0, 11, -128, 512, {"112", "-0.5", "2", false, false}},
    {"WhitespaceAroundAReadValueIsDropped", 1, 26, 0, 128, {"88.90", "0", "0.50", false, false}},
    {"VelocityZeroIsTheSoundInForce", 1, 0, 0, 128, {"60", "0", "0.50", false, false}},
    {"ReadAboveWhatMidiPlays", 2, 81, 0, 0, {"150", "0", "0", true, false}},
    // 100 + 37 / 0.9 is 141.11... = 127 / 0.9 exactly, which MIDI still plays.
    {"AtWhatMidiPlaysExactly", 0, 37, -256, 0, {"141.11", "-1", "0", false, false}},
    {"AboveWhatMidiPlays", 0, 38, -256, 0, {"142.22", "-1", "0", true, false}},
    {"BelowZeroIsWrittenAsZero", 1, -60, 0, 128, {"0", "0", "0.50", false, true}},
};

class FileUnitsOf : public tvxtest::HostTest, public ::testing::WithParamInterface<SpellRow> {
protected:
    FileValues SpellIn(const std::string& bytes) {
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(bytes, "units.musicxml");
        EXPECT_NE(loaded.document, nullptr) << loaded.error;
        if (loaded.document == nullptr) {
            return {};
        }
        const SpellRow& row = GetParam();
        const int32_t entnum = loaded.document->FrameEntries(1, 1, 0)[size_t(row.note)].entnum;
        const FileUnits units(*loaded.document);
        divisions = units.Divisions(entnum, 1);
        range = units.DynamicsRange(entnum, 1, row.velocity);
        return units.Spell(entnum, 1, row.velocity, row.start, row.end);
    }
    std::string divisions;
    FileUnits::Range range = FileUnits::Range::Playable;
};

TEST_P(FileUnitsOf, AreSpelledAsTheFileHoldsThem) {
    const FileValues spelled = SpellIn(Score());
    EXPECT_EQ(spelled, GetParam().expected);
    EXPECT_EQ(divisions, "4");
    // The cheap check says what the spelling's flags say.
    EXPECT_EQ(range, spelled.aboveMidi   ? FileUnits::Range::AboveMidi
                     : spelled.belowZero ? FileUnits::Range::BelowZero
                                         : FileUnits::Range::Playable);
}

TEST_P(FileUnitsOf, AreTheSameInAUtf16File) {
    EXPECT_EQ(SpellIn(Utf16(Score())), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, FileUnitsOf, ::testing::ValuesIn(kSpellRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What the conversion spells is what a save writes and the file then reads back as.
TEST_F(FileUnitsOf, SpellingIsWhatTheSaveWrites) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(Score(), "units.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const int32_t entnum = loaded.document->FrameEntries(1, 1, 0)[1].entnum;
    ASSERT_TRUE(loaded.document->SetPerformance(entnum, 1, tvxhost::PerfValues{-100, 128, 7, 0}));
    const FileValues spelled = FileUnits(*loaded.document).Spell(entnum, 1, 7, -100, 128);
    tvxtest::TestFolder folder;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("out.musicxml"), nullptr));
    const std::string written = tvxtest::ReadFile(folder.File("out.musicxml"));
    EXPECT_NE(written.find("<note release=\"0.50\" dynamics=\"" + spelled.dynamics + "\" attack=\"" +
                           spelled.attack + "\">"),
              std::string::npos)
        << written;
}

// A document built through the host API has no file: its values stay in the host's unit.
TEST_F(FileUnitsOf, DocumentWithoutAFileSpellsHostUnits) {
    tvxhost::Document& document = NewDocument();
    const FileValues spelled = FileUnits(document).Spell(1, 1, 9, 256, -512);
    EXPECT_EQ(spelled, (FileValues{"110", "256", "-512", false, false}));
    EXPECT_EQ(FileUnits(document).Divisions(1, 1), "1024");
    EXPECT_EQ(FileUnits(document).DynamicsBase(1, 1), "100");
    EXPECT_FALSE(FileUnits(document).HoldsNote(1, 1));
}

// What a note's values are relative to, as the file gives it: the divisions and the <sound>
// dynamics in force at the note.
TEST_F(FileUnitsOf, TheNotesReferencesAreTheFilesInForce) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(Score(), "units.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const FileUnits units(*loaded.document);
    const std::span<const EXENTRY> entries = loaded.document->FrameEntries(1, 1, 0);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_TRUE(units.HoldsNote(entries[0].entnum, 1));
    EXPECT_FALSE(units.HoldsNote(entries[0].entnum, 2));
    EXPECT_EQ(units.Divisions(entries[0].entnum, 1), "4");
    EXPECT_EQ(units.DynamicsBase(entries[0].entnum, 1), "100");
    EXPECT_EQ(units.DynamicsBase(entries[1].entnum, 1), "60");
}

} // namespace
