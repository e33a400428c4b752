// mirrex import from the outside, on a piano score of our own and a take our MIDI writer makes of
// it, then changed as a player changes it (velocities of their own, a note late, a note left out,
// a stray note): the report's lists, the values written into the file, the preview that writes
// nothing, and the statuses of what cannot be done.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"

#include "host/tolvexhost.h"
#include "playback/midifilewriter.h"
#include "playback/performance.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using mirrextest::RunMirrex;
using nlohmann::json;

// Two measures of 4/4 at 120 (divisions 2): the right hand a scale of eighths from C5, the left a
// C3 on each beat. Notes n1 to n24, the right hand's first.
std::string PianoScore() {
    static const char* kSteps = "CDEFGABC";
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n"
        "  <part-list><score-part id=\"P1\"><part-name>Piano</part-name></score-part></part-list>\n"
        "  <part id=\"P1\">\n";
    int id = 0;
    for (int m = 1; m <= 2; ++m) {
        text += "    <measure number=\"" + std::to_string(m) + "\">\n";
        if (m == 1) {
            text +=
                "      "
                "<attributes><divisions>2</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                "<staves>2</staves></attributes>\n      <sound tempo=\"120\"/>\n";
        }
        for (int e = 0; e < 8; ++e) {
            text +=
                "      <note id=\"n" + std::to_string(++id) + "\"><pitch><step>" + kSteps[e] +
                "</step><octave>" + (e == 7 ? "6" : "5") +
                "</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type><staff>1</staff>"
                "</note>\n";
        }
        text += "      <backup><duration>8</duration></backup>\n";
        for (int b = 0; b < 4; ++b) {
            text += "      <note id=\"n" + std::to_string(++id) +
                    "\"><pitch><step>C</step><octave>3</octave></pitch><duration>2</duration><voice>2</voice>"
                    "<type>quarter</type><staff>2</staff></note>\n";
        }
        text += "    </measure>\n";
    }
    return text + "  </part>\n</score-partwise>\n";
}

class MirrexImport : public tvxtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        score_ = scratch_.Write("piano.musicxml", PianoScore());
        // The take as our writer plays the score, then played otherwise: velocities of its own, the
        // right hand's third eighth (n3, E5) late by a 32nd, its fifth (n5, G5) left out, a stray
        // A2 on beat 3 of measure 2.
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(score_);
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        tvxplayback::Performance performance = tvxplayback::BuildPerformance(*loaded.document);
        ASSERT_EQ(performance.notes.size(), 24u);
        std::vector<tvxplayback::SoundingNote> notes;
        for (size_t i = 0; i < performance.notes.size(); ++i) {
            tvxplayback::SoundingNote note = performance.notes[i];
            note.velocity = uint8_t(30 + (i * 13) % 90);
            velocity_[note.key * 100000 + int(note.onset)] = note.velocity;
            if (note.key == 76 && note.onset == 1024) {
                note.onset += 128;
            }
            if (!(note.key == 79 && note.onset == 2048)) {
                notes.push_back(note);
            }
        }
        tvxplayback::SoundingNote stray = performance.notes.back();
        stray.key = 45;
        stray.onset = 4096 + 2048;
        stray.release = stray.onset + 512;
        notes.push_back(stray);
        performance.notes = notes;
        take_ = scratch_.Path("take.mid");
        std::string error;
        ASSERT_TRUE(tvxplayback::WriteMidiFile(performance, take_, &error)) << error;
    }

    mirrextest::Scratch scratch_;
    std::string score_;
    std::string take_;
    std::map<int, int> velocity_; // by key * 100000 + onset tick
};

TEST_F(MirrexImport, TheReportListsEveryMatchAndWhatWasNotPlayed) {
    const std::string out = scratch_.Path("played.musicxml");
    const mirrextest::RunResult run = RunMirrex({"import", score_, take_, "-o", out, "--report", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    EXPECT_EQ(report["edit"], "Import performance");
    EXPECT_EQ(report["passes"], json::array({1}));
    EXPECT_EQ(report["measures"], (json{{"first", "1"}, {"last", "2"}}));
    ASSERT_EQ(report["matches"].size(), 23u);
    for (const json& match : report["matches"]) {
        EXPECT_EQ(match["pass"], 1);
        EXPECT_TRUE(match["id"].is_string());
        const json& performed = match["performed"];
        EXPECT_GT(performed["offset"].get<double>(), performed["onset"].get<double>());
    }
    const json& first = report["matches"][0];
    EXPECT_EQ(first["staff"], first["id"] == "n1" ? 1 : 2);
    ASSERT_EQ(report["missing"].size(), 1u);
    EXPECT_EQ(report["missing"][0], (json{{"id", "n5"},
                                          {"pass", 1},
                                          {"staff", 1},
                                          {"measure", "1"},
                                          {"beat", 3},
                                          {"pitch", "G5"},
                                          {"performed", nullptr}}));
    ASSERT_EQ(report["extra"].size(), 1u);
    const json& extra = report["extra"][0];
    EXPECT_EQ(extra["measure"], "2");
    EXPECT_EQ(extra["beat"], 3);
    EXPECT_EQ(extra["performed"]["pitch"], 45);
    EXPECT_EQ(report["summary"][0]["matched"], 15);
    EXPECT_EQ(report["summary"][0]["notPlayed"], 1);
    EXPECT_EQ(report["summary"][1]["matched"], 8);

    // In the file: the late note's attack, every played note's dynamics its key velocity / 0.9,
    // the note left out as it was.
    tvxhost::LoadResult read = tvxhost::LoadMusicXml(out);
    ASSERT_NE(read.document, nullptr) << read.error;
    for (const tvxhost::NoteRow& row : tvxhost::NoteRows(*read.document)) {
        if (row.id == "n5") {
            EXPECT_FALSE(row.record);
            continue;
        }
        EXPECT_TRUE(row.record) << row.id;
        const int key = row.pitch.MidiKey();
        const int tick = (row.measure - 1) * 4096 + row.pos;
        EXPECT_EQ(tvxplayback::KeyVelocity(row.dynamics, row.velocity), velocity_[key * 100000 + tick])
            << row.id;
        if (row.id == "n3") {
            // Late by 128 units, less what the tempo reference around it takes up of that.
            EXPECT_GT(row.start, 90);
            EXPECT_LE(row.start, 128);
        }
    }
}

TEST_F(MirrexImport, APreviewWritesNothingAndSaysWhatItWouldDo) {
    const std::string before = mirrextest::ReadFile(score_);
    const mirrextest::RunResult run = RunMirrex({"import", score_, take_, "--tempo", "--report", "summary"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mirrextest::ReadFile(score_), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(scratch_.Dir())) {
        ++files;
    }
    EXPECT_EQ(files, 2u); // the score and the take
    EXPECT_NE(run.out.find("Import performance\nscore not saved (no -o)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("tempo mark"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("it covers measures 1-2, pass 1; pass 1 written\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(
                  "  staff 1 (Piano (top staff)): 15 matched, 1 not played, 0 with a pitch played wrong\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("  1 performed note plays no score note: key 45 in measure 2, beat 3\n"),
              std::string::npos)
        << run.out;
}

// The example take strikes A#5 for an A5: the note is counted as a pitch played wrong, and the
// performed note, which plays no score note, is named as that one.
TEST_F(MirrexImport, APitchPlayedWrongIsNamedAsSuchAmongTheNotesThatPlayNone) {
    const mirrextest::RunResult run =
        RunMirrex({"import", MIRREX_EXAMPLES "/piano-study.musicxml", MIRREX_EXAMPLES "/piano-study-take.mid",
                   "--staves", "1", "--report", "summary"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("29 matched, 1 not played, 1 with a pitch played wrong\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("1 performed note plays no score note: key 82 in measure 3, beat 1.997 (a pitch "
                           "played wrong)\n"),
              std::string::npos)
        << run.out;
}

struct StatusRow {
    const char* name;
    std::vector<std::string> arguments; ///< after the score and the take; "TAKE" and "SCORE" stand for them
    int status;
    std::string message; ///< in standard error
};

void PrintTo(const StatusRow& row, std::ostream* out) {
    *out << row.name;
}

const StatusRow kStatusRows[] = {
    {"NotAMidiFile", {"import", "SCORE", "SCORE"}, 4, "piano.musicxml: not a Standard MIDI File"},
    {"NoSuchTake", {"import", "SCORE", "none.mid"}, 4, "none.mid"},
    {"PassNotPlayed",
     {"import", "SCORE", "TAKE", "--pass", "2"},
     1,
     "nothing was written: the take does not play pass 2 (it plays pass 1)"},
    {"StaffNamesNoLine",
     {"import", "SCORE", "TAKE", "--staves", "Violin"},
     3,
     "--staves \"Violin\" names no line of the staff list"},
    {"MeasureTheScoreLacks", {"import", "SCORE", "TAKE", "--measures", "9"}, 3, "--measures"},
    {"TwoOutputs",
     {"import", "SCORE", "TAKE", "-o", "x.musicxml", "--in-place"},
     3,
     "-o and --in-place both say where to write"},
};

class MirrexImportStatus : public MirrexImport, public ::testing::WithParamInterface<StatusRow> {};

TEST_P(MirrexImportStatus, StatusAndMessage) {
    std::vector<std::string> arguments;
    for (const std::string& a : GetParam().arguments) {
        arguments.push_back(a == "SCORE" ? score_ : a == "TAKE" ? take_ : a);
    }
    const std::string before = mirrextest::ReadFile(score_);
    const mirrextest::RunResult run = RunMirrex(arguments, scratch_.Dir());
    EXPECT_EQ(run.status, GetParam().status) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_EQ(mirrextest::ReadFile(score_), before);
}

INSTANTIATE_TEST_SUITE_P(Rows, MirrexImportStatus, ::testing::ValuesIn(kStatusRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
