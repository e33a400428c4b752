// mirrex sync on small scores whose results are worked out by hand from the pairing and the
// arithmetic of the tool: the report, the written file (those notes and nothing else changed) and
// the input left alone.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace {

using mirrextest::RunMirrex;
using mirrextest::ScoreNote;
using mirrextest::ScorePart;
using nlohmann::json;

// Lead carries the data: measure 1 a quarter (start -512, end 256, velocity 18), a quarter
// (velocity -9) and a bare half; measure 2 a whole note (velocity 9). Echo has a quarter, a
// quarter with velocity 9 and a half, then a whole note; Bass two halves, then a whole note.
std::string TrioScore() {
    return mirrextest::ScoreText({
        {"Lead",
         {{{4, "attack=\"-2\" release=\"1\" dynamics=\"120\""}, {4, "dynamics=\"90\""}, {8, ""}},
          {{16, "dynamics=\"110\""}}}},
        {"Echo", {{{4, ""}, {4, "dynamics=\"110\""}, {8, ""}}, {{16, ""}}}},
        {"Bass", {{{8, ""}, {8, ""}}, {{16, ""}}}},
    });
}

struct Values {
    int velocity = 0, start = 0, end = 0;
};

// A note by staff, measure and position (first note of the entry).
using NoteKey = std::tuple<int, int, int>;

struct SyncRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string edit;
    std::map<NoteKey, Values> changed; ///< the values after the run
};

const SyncRow kSyncRows[] = {
    {"VelocityHalfStartFullEndOff",
     {"--staves", "2-3", "--measures", "1", "--velocity", "50", "--start", "100", "--no-end"},
     "Mirrex to 2 staves",
     // 0 + 50 * (18 - 0) / 100 = 9; then 9 + 50 * (-9 - 9) / 100 = 0; the bass half pairs by position.
     {{{2, 1, 0}, {9, -512, 0}}, {{2, 1, 1024}, {0, 0, 0}}, {{3, 1, 0}, {9, -512, 0}}}},
    {"EndOnlyBetweenEqualDurations",
     {"--staves", "2-3", "--measures", "1", "--no-velocity", "--no-start", "--end", "100"},
     "Mirrex to 2 staves",
     // The bass half is longer than the lead's quarter: its end stays.
     {{{2, 1, 0}, {0, 0, 256}}}},
    {"RegionFromAPosition",
     {"--staves", "2", "--measures", "1", "--start-pos", "1024"},
     "Mirrex to Echo",
     // The first quarter lies before the region; the second takes the lead's velocity.
     {{{2, 1, 1024}, {-9, 0, 0}}}},
    {"SecondMeasureOnly",
     {"--staves", "2-3", "--measures", "2", "--end", "50"},
     "Mirrex to 2 staves",
     {{{2, 2, 0}, {9, 0, 0}}, {{3, 2, 0}, {9, 0, 0}}}},
};

void PrintTo(const SyncRow& row, std::ostream* out) {
    *out << row.name;
}

class SyncRun : public tvxtest::HostTest, public ::testing::WithParamInterface<SyncRow> {
protected:
    // staff, measure, pos -> values of the first note there, from the host's reading of a file.
    std::map<NoteKey, Values> NotesOf(const std::string& path) {
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
        EXPECT_NE(loaded.document, nullptr) << loaded.error;
        std::map<NoteKey, Values> notes;
        if (loaded.document == nullptr) {
            return notes;
        }
        for (const tvxhost::NoteRow& n : tvxhost::NoteRows(*loaded.document)) {
            notes.emplace(NoteKey{n.staff, n.measure, n.pos}, Values{n.velocity, n.start, n.end});
        }
        return notes;
    }
    mirrextest::Scratch scratch;
};

TEST_P(SyncRun, ChangesExactlyTheWorkedOutNotes) {
    const SyncRow& row = GetParam();
    const std::string input = scratch.Write("trio.musicxml", TrioScore());
    const std::string output = scratch.Path("synced.musicxml");
    std::vector<std::string> arguments = {"sync", input, "--source", "1",           "--report",
                                          "json", "-o",  output,     "--prefs-dir", scratch.Dir()};
    arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
    const mirrextest::RunResult run = RunMirrex(arguments);
    ASSERT_EQ(run.status, 0) << run.err;

    const json report = json::parse(run.out);
    EXPECT_EQ(report["edit"], row.edit);
    EXPECT_EQ(report["written"], true);
    std::map<NoteKey, Values> reported;
    for (const json& change : report["changes"]) {
        reported[{change["staff"], change["measure"], change["pos"]}] =
            Values{change["after"]["velocity"], change["after"]["start"], change["after"]["end"]};
    }
    std::map<NoteKey, Values> expected = row.changed;
    auto same = [](const std::map<NoteKey, Values>& a, const std::map<NoteKey, Values>& b) {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
                   return x.first == y.first && x.second.velocity == y.second.velocity &&
                          x.second.start == y.second.start && x.second.end == y.second.end;
               });
    };
    EXPECT_TRUE(same(reported, expected)) << run.out;

    // The file as the host reads it back: the worked-out notes changed, every other note as before.
    std::map<NoteKey, Values> written = NotesOf(output);
    std::map<NoteKey, Values> before = NotesOf(input);
    for (const auto& [key, values] : expected) {
        before[key] = values;
    }
    EXPECT_TRUE(same(written, before));

    // Byte for byte, only the opening tags of the changed notes differ; the input is as it was.
    EXPECT_EQ(mirrextest::ReadFile(input), TrioScore());
    std::istringstream a(TrioScore()), b(mirrextest::ReadFile(output));
    std::string lineA, lineB;
    size_t differing = 0;
    while (std::getline(a, lineA) && std::getline(b, lineB)) {
        if (lineA != lineB) {
            ++differing;
            EXPECT_EQ(lineB.rfind("      <note", 0), 0u) << lineB;
        }
    }
    EXPECT_FALSE(std::getline(b, lineB)) << "the output has more lines";
    EXPECT_EQ(differing, expected.size());
}

INSTANTIATE_TEST_SUITE_P(Trio, SyncRun, ::testing::ValuesIn(kSyncRows),
                         [](const ::testing::TestParamInfo<SyncRow>& info) { return info.param.name; });

class SyncFiles : public ::testing::Test {
protected:
    mirrextest::Scratch scratch;
};

TEST_F(SyncFiles, WithoutOutputTheInputStaysAsItWas) {
    const std::string input = scratch.Write("trio.musicxml", TrioScore());
    const mirrextest::RunResult run =
        RunMirrex({"sync", input, "--source", "1", "--staves", "2-3", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Mirrex to 2 staves\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("score not saved"), std::string::npos) << run.out;
    EXPECT_EQ(mirrextest::ReadFile(input), TrioScore());
}

TEST_F(SyncFiles, OutputNamingTheInputRewritesIt) {
    const std::string input = scratch.Write("trio.musicxml", TrioScore());
    const mirrextest::RunResult run =
        RunMirrex({"sync", input, "--source", "1", "--staves", "2", "--measures", "2", "-o", input,
                   "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    // Echo's whole note takes velocity 9: dynamics 100 + 9 / 0.9.
    EXPECT_NE(mirrextest::ReadFile(input).find("<note dynamics=\"110\">"), std::string::npos);
}

TEST_F(SyncFiles, OptionsNotGivenKeepWhatTheDialogShowsFromTheOptionFile) {
    const std::string input = scratch.Write("trio.musicxml", TrioScore());
    const std::string prefs = scratch.Write("qxpluginprefs.txt", "OTHERTOOL_KEY=7\nQXMIRREX_VELOCITY=50\n");
    const mirrextest::RunResult run =
        RunMirrex({"sync", input, "--source", "1", "--staves", "2", "--measures", "2", "--report", "json",
                   "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    // 0 + 50 * 9 / 100 = 4 with the file's 50 percent.
    const json change = json::parse(run.out)["changes"][0];
    EXPECT_EQ(change["after"]["velocity"], 4) << run.out;
    // Unloading the tool rewrote the existing file, the other tool's pair first.
    const std::string rewritten = mirrextest::ReadFile(prefs);
    EXPECT_EQ(rewritten.rfind("OTHERTOOL_KEY=7\nQXMIRREX_VELOCITY=50\n", 0), 0u) << rewritten;
}

TEST_F(SyncFiles, ScreenshotIsAPicture) {
    const std::string input = scratch.Write("trio.musicxml", TrioScore());
    const std::string picture = scratch.Path("dialog.png");
    const mirrextest::RunResult run = RunMirrex({"sync", input, "--source", "1", "--staves", "2",
                                                 "--screenshot", picture, "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(mirrextest::ReadFile(picture).substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// Soft plays from dynamics 40: the velocity -72 it takes from Lead would be dynamics -40, which the
// file cannot hold; it is written as 0, and the run says so (once: not again as a read-back
// difference).
TEST_F(SyncFiles, ValuesTheFileCannotHoldAreNamed) {
    std::string score =
        mirrextest::ScoreText({{"Lead", {{{16, "dynamics=\"20\""}}}}, {"Soft", {{{16, ""}}}}});
    const size_t soft = score.find("<note>");
    ASSERT_NE(soft, std::string::npos);
    score.insert(soft, "<direction><sound dynamics=\"40\"/></direction>");
    const std::string input = scratch.Write("duo.musicxml", score);
    const std::string output = scratch.Path("out.musicxml");
    const mirrextest::RunResult run = RunMirrex({"sync", input, "--source", "1", "--staves", "2", "-o",
                                                 output, "--report", "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["changes"][0]["after"]["velocity"], -72) << run.out;
    EXPECT_NE(mirrextest::ReadFile(output).find("<note dynamics=\"0\">"), std::string::npos);
    EXPECT_NE(run.err.find(input +
                           ": 1 note gets dynamics below 0 percent, which the file holds as 0; first: "
                           "staff 2 (Soft), measure 1, beat 1, C5, velocity -72 over dynamics 40\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("reads back otherwise"), std::string::npos) << run.err;
}

// Lead's note has a record of velocity 0 (an attack alone), Soft's a dynamics of 90 over the
// <sound dynamics="80"> in force: taking velocity 0, Soft's note is written at the dynamics in
// force, 80, rather than losing its attribute (another program would play it at its own marking).
TEST_F(SyncFiles, VelocityChangedToZeroWritesTheDynamicsInForce) {
    std::string score =
        mirrextest::ScoreText({{"Lead", {{{16, "attack=\"1\""}}}}, {"Soft", {{{16, "dynamics=\"90\""}}}}});
    const size_t soft = score.find("<note dynamics");
    ASSERT_NE(soft, std::string::npos);
    score.insert(soft, "<direction><sound dynamics=\"80\"/></direction>");
    const std::string input = scratch.Write("duo.musicxml", score);
    const std::string output = scratch.Path("out.musicxml");
    const mirrextest::RunResult run =
        RunMirrex({"sync", input, "--source", "1", "--staves", "2", "--no-start", "-o", output, "--report",
                   "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json change = json::parse(run.out)["changes"][0];
    EXPECT_EQ(change["before"]["velocity"], 9);
    EXPECT_EQ(change["after"]["velocity"], 0);
    EXPECT_EQ(change["before"]["dynamics"], 90);
    EXPECT_EQ(change["after"]["dynamics"], 80);
    const std::string written = mirrextest::ReadFile(output);
    EXPECT_NE(written.find("<note dynamics=\"80\">"), std::string::npos) << written;
    EXPECT_EQ(written.find("<note dynamics=\"90\">"), std::string::npos);
}

// A file may spell numbers as JSON does not (".5", "+110"): the report shows them as numbers.
TEST_F(SyncFiles, JsonHoldsValuesTheFileSpellsOtherwise) {
    const std::string input = scratch.Write(
        "odd.musicxml",
        mirrextest::ScoreText({{"Lead", {{{16, "dynamics=\"120\""}}}},
                               {"Echo", {{{16, "attack=\".5\" release=\"+1.0\" dynamics=\"+110\""}}}}}));
    const mirrextest::RunResult run = RunMirrex({"sync", input, "--source", "1", "--staves", "2", "--no-end",
                                                 "--report", "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json change = json::parse(run.out)["changes"][0];
    EXPECT_EQ(change["before"]["attack"], 0.5);
    EXPECT_EQ(change["before"]["dynamics"], 110);
    EXPECT_EQ(change["after"]["attack"], 0);
    EXPECT_EQ(change["after"]["release"], 1.0);
    EXPECT_EQ(change["after"]["dynamics"], 120);
}

// Dynamics above 141.11 percent ask for more than MIDI velocity 127: the run counts them and names
// the first, in the file's terms.
TEST_F(SyncFiles, DynamicsAboveWhatMidiPlaysAreCounted) {
    const std::string input = scratch.Write(
        "loud.musicxml",
        mirrextest::ScoreText(
            {{"Lead", {{{4, "dynamics=\"150\""}, {4, "dynamics=\"145\""}, {8, "dynamics=\"120\""}}}},
             {"Echo", {{{4, ""}, {4, ""}, {8, ""}}}}}));
    const mirrextest::RunResult run =
        RunMirrex({"sync", input, "--source", "1", "--staves", "2", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("mirrex: warning: " + input +
                           ": 2 notes would get dynamics above 141.11 percent, louder than MIDI can play "
                           "(velocity 127); first: staff 2 (Echo), measure 1, beat 1, C5, dynamics 150\n"),
              std::string::npos)
        << run.err;
}

// --staves 1,3 with the source between them: two blocks, each its own run of the tool and its own
// edit, in score order; the report says so.
TEST_F(SyncFiles, StavesApartRunAsAnEditEach) {
    const std::vector<ScoreNote> bare = {{4, ""}, {4, ""}, {8, ""}};
    const std::string score = mirrextest::ScoreText(
        {{"Left", {bare}},
         {"Lead", {{{4, "attack=\"-2\" dynamics=\"120\""}, {4, "dynamics=\"90\""}, {8, ""}}}},
         {"Right", {bare}}});
    const std::string input = scratch.Write("trio.musicxml", score);
    const std::string output = scratch.Path("out.musicxml");
    const mirrextest::RunResult text =
        RunMirrex({"sync", input, "--source", "Lead", "--staves", "Right,1", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.rfind("2 blocks of staves, each synced as an edit of its own:\n"
                             "  staff 1: Mirrex to Left\n  staff 3: Mirrex to Right\n",
                             0),
              0u)
        << text.out;
    const mirrextest::RunResult run = RunMirrex({"sync", input, "--source", "2", "--staves", "1,3", "-o",
                                                 output, "--report", "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    ASSERT_EQ(report["edits"].size(), 2u);
    EXPECT_EQ(report["edits"][0]["edit"], "Mirrex to Left");
    EXPECT_EQ(report["edits"][1]["edit"], "Mirrex to Right");
    std::set<int> staves;
    for (const json& change : report["changes"]) {
        staves.insert(change["staff"].get<int>());
    }
    EXPECT_EQ(staves, (std::set<int>{1, 3}));
    // The lead's first quarter, now on all three staves.
    const std::string written = mirrextest::ReadFile(output);
    size_t copies = 0;
    for (size_t at = written.find("attack=\"-2\" dynamics=\"120\""); at != std::string::npos;
         at = written.find("attack=\"-2\" dynamics=\"120\"", at + 1)) {
        ++copies;
    }
    EXPECT_EQ(copies, 3u) << written;
}

} // namespace
