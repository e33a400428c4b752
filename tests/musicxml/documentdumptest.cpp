// The JSON dump of a read score: staves by slot, then every note with its entry and record.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tvxtest::Note;
using tvxtest::OnePartScore;

using MusicXmlDump = tvxtest::HostTest;

TEST_F(MusicXmlDump, StavesThenNotesWithTheirRecords) {
    // With divisions 2 a file duration of 3 is one and a half quarters, and an attack of -1 is
    // half a quarter early.
    const std::string measure =
        "<measure number=\"1\"><attributes><divisions>2</divisions></attributes>" +
        Note("<grace/><pitch><step>D</step><octave>5</octave></pitch><type>eighth</type>") +
        Note("<grace/><pitch><step>E</step><octave>5</octave></pitch><type>16th</type>", "attack=\"-1\"") +
        Note(
            "<pitch><step>C</step><octave>4</octave></pitch><duration>3</duration><type>quarter</type><dot/>",
            "dynamics=\"110\"") +
        Note("<chord/><pitch><step>G</step><octave>4</octave></pitch><duration>3</duration><type>quarter</"
             "type>"
             "<dot/>") +
        Note("<rest/><duration>1</duration><type>eighth</type>") + "</measure>\n";
    tvxhost::LoadResult loaded =
        tvxhost::LoadMusicXmlBytes(OnePartScore(measure, "Violin I"), "dump.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const std::span<const EXENTRY> entries = loaded.document->FrameEntries(1, 1, 0);
    // Five notes and rests make four entries: the two graces, the chord, whose second note joins
    // the entry of the first, and the rest. The rest gets no row in the dump.
    ASSERT_EQ(entries.size(), 4u);
    // Entry numbers are given out by the host, so they are taken from the document instead of
    // being written into the expected text.
    const auto note = [&](int entry, const std::string& rest) {
        return "{\"staff\":1,\"measure\":1,\"layer\":0,\"entry\":" +
               std::to_string(entries[size_t(entry)].entnum) + "," + rest + "}";
    };
    // A quarter is 1024 units: the eighth is 512, the 16th 256, the dotted quarter 1536, and the
    // attack -1 * 1024 / 2 = -512. Dynamics 110 over the default 100 give velocity 10 * 0.9 = 9.
    // Graces take no time, so their actual is 0; notes outside a grace group have graceIndex -1.
    const std::string expected =
        "{\"staves\":[{\"slot\":1,\"staff\":1,\"name\":\"Violin I\"}],\"notes\":[" +
        note(
            0,
            "\"pos\":0,\"duration\":512,\"actual\":0,\"grace\":true,\"graceIndex\":0,\"note\":0,\"noteId\":1,"
            "\"record\":false,\"velocity\":0,\"start\":0,\"end\":0") +
        "," +
        note(
            1,
            "\"pos\":0,\"duration\":256,\"actual\":0,\"grace\":true,\"graceIndex\":1,\"note\":0,\"noteId\":1,"
            "\"record\":true,\"velocity\":0,\"start\":-512,\"end\":0") +
        "," +
        note(2, "\"pos\":0,\"duration\":1536,\"actual\":1536,\"grace\":false,\"graceIndex\":-1,\"note\":0,"
                "\"noteId\":1,\"record\":true,\"velocity\":9,\"start\":0,\"end\":0") +
        "," +
        note(2, "\"pos\":0,\"duration\":1536,\"actual\":1536,\"grace\":false,\"graceIndex\":-1,\"note\":1,"
                "\"noteId\":2,\"record\":false,\"velocity\":0,\"start\":0,\"end\":0") +
        "]}";
    // Compared as text, so the order of the keys and the absence of spaces are part of what is
    // checked.
    EXPECT_EQ(tvxhost::DumpDocumentJson(*loaded.document), expected);
}

} // namespace
