// Measures and beats as musicians name them, on a chorale that opens with a pickup numbered "0":
// --measures takes the file's numbers and @N the N-th measure, --from and --to a beat; numbers the
// score lacks or gives twice are refused with what it has; reports and dumps name measures by the
// file's numbers and show pitches and the file's units.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"
#include "tests/support/performanceseed.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <tuple>

namespace {

using mirrextest::RunMirrex;
using nlohmann::json;

// A note by staff, ordinal measure, position and note index.
using NoteKey = std::tuple<int, int, int, int>;

class PickupChorale : public tvxtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        tvxhost::LoadResult loaded =
            tvxhost::LoadMusicXml(mirrextest::CorpusPath("music21/bach_bwv66.6.musicxml"));
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        tvxtest::SeedPerformance(*loaded.document);
        std::string error;
        ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, score, &error)) << error;
    }

    // staff, measure ordinal, pos, note -> the file's number of the measure, for every note whose
    // values differ between two files.
    std::map<NoteKey, std::string> Differing(const std::string& a, const std::string& b) {
        std::map<NoteKey, std::string> notes;
        tvxhost::LoadResult first = tvxhost::LoadMusicXml(a);
        tvxhost::LoadResult second = tvxhost::LoadMusicXml(b);
        EXPECT_NE(first.document, nullptr) << first.error;
        EXPECT_NE(second.document, nullptr) << second.error;
        if (first.document == nullptr || second.document == nullptr) {
            return notes;
        }
        const std::vector<tvxhost::NoteRow> before = tvxhost::NoteRows(*first.document);
        const std::vector<tvxhost::NoteRow> after = tvxhost::NoteRows(*second.document);
        EXPECT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
            const tvxhost::NoteRow& x = before[i];
            const tvxhost::NoteRow& y = after[i];
            if (x.velocity != y.velocity || x.start != y.start || x.end != y.end) {
                notes[{y.staff, y.measure, y.pos, y.note}] = std::string(y.number);
            }
        }
        return notes;
    }

    mirrextest::Scratch scratch;
    std::string score = scratch.Path("chorale.musicxml");
};

struct MeasuresRow {
    const char* name;
    std::vector<std::string> region;
    std::set<std::string> numbers; ///< the file's numbers of the measures whose notes change
};

class MeasuresAsNumbered : public PickupChorale, public ::testing::WithParamInterface<MeasuresRow> {};

void PrintTo(const MeasuresRow& row, std::ostream* out) {
    *out << row.name;
}

const MeasuresRow kMeasuresRows[] = {
    {"FileNumberOne", {"--measures", "1-1"}, {"1"}},
    {"FirstMeasureIsThePickup", {"--measures", "@1"}, {"0"}},
    {"PickupThroughTwo", {"--measures", "0-2"}, {"0", "1", "2"}},
    {"OrdinalToNumber", {"--measures", "@2-2"}, {"1", "2"}},
    {"FromABeatToTheEndOfAMeasure", {"--from", "1:3", "--to", "1"}, {"1"}},
    {"FromThePickupsFirstBeat", {"--from", "0:4", "--to", "1"}, {"0", "1"}},
};

// The notes the file's numbers name change, and no other: in the report and in the file written.
TEST_P(MeasuresAsNumbered, ChangeExactlyTheNotesOfThoseMeasures) {
    const std::string output = scratch.Path("out.musicxml");
    std::vector<std::string> arguments = {"sync", score, "--source", "1",           "--report",
                                          "json", "-o",  output,     "--prefs-dir", scratch.Dir()};
    arguments.insert(arguments.end(), GetParam().region.begin(), GetParam().region.end());
    const mirrextest::RunResult run = RunMirrex(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    std::set<std::string> reported;
    for (const json& change : report["changes"]) {
        reported.insert(change["number"].get<std::string>());
    }
    EXPECT_EQ(reported, GetParam().numbers) << run.out;

    const std::map<NoteKey, std::string> differing = Differing(score, output);
    EXPECT_EQ(differing.size(), report["changes"].size());
    std::set<std::string> written;
    for (const auto& [key, number] : differing) {
        written.insert(number);
    }
    EXPECT_EQ(written, GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(Chorale, MeasuresAsNumbered, ::testing::ValuesIn(kMeasuresRows),
                         [](const ::testing::TestParamInfo<MeasuresRow>& info) { return info.param.name; });

// --from 1:3 starts at the third beat of the file's measure "1": its first two notes stay.
TEST_F(PickupChorale, FromABeatLeavesTheBeatsBefore) {
    const mirrextest::RunResult run = RunMirrex({"sync", score, "--source", "1", "--from", "1:3", "--to", "1",
                                                 "--report", "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    ASSERT_FALSE(report["changes"].empty());
    for (const json& change : report["changes"]) {
        EXPECT_GE(change["beat"].get<double>(), 3.0) << change;
        EXPECT_GE(change["pos"].get<int>(), 2048) << change;
    }
}

// The pickup's beats count from its end: --from 0:4.5 starts at its second eighth, and the report
// names the notes there as beat 4.5.
TEST_F(PickupChorale, FromThePickupsSecondEighth) {
    const mirrextest::RunResult run = RunMirrex({"sync", score, "--source", "1", "--from", "0:4.5", "--to",
                                                 "1", "--report", "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    int inThePickup = 0;
    for (const json& change : report["changes"]) {
        if (change["number"] == "0") {
            ++inThePickup;
            EXPECT_EQ(change["beat"], 4.5) << change;
            EXPECT_EQ(change["pos"], 512) << change;
        }
    }
    EXPECT_GT(inThePickup, 0) << run.out;
}

struct RefusalRow {
    const char* name;
    std::string from, to; ///< replaced in the score's text before the run
    std::vector<std::string> region;
    std::string message;
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
    *out << row.name;
}

const RefusalRow kRefusalRows[] = {
    {"NumberTheScoreLacks",
     "",
     "",
     {"--measures", "10"},
     "--measures 10: the score has no measure numbered \"10\"; its measures are numbered 0-9 (@N is the N-th "
     "measure, @1 to @10)\n"},
    {"NumberGivenTwice",
     "<measure number=\"2\">",
     "<measure number=\"1\">",
     {"--measures", "1"},
     "--measures 1: the score numbers 2 measures \"1\" (@2 and @3): name one as @N; its measures are "
     "numbered "
     "0-1, 1, 3-9 (@N is the N-th measure, @1 to @10)\n"},
    {"NumberGivenTwiceAsTheEndOfARange",
     "<measure number=\"2\">",
     "<measure number=\"1\">",
     {"--to", "1"},
     "--to 1: the score numbers 2 measures \"1\" (@2 and @3)"},
    {"OrdinalPastTheEnd", "", "", {"--from", "@11"}, "--from @11: the score has 10 measures, @1 to @10\n"},
    {"BeatPastThePickup",
     "",
     "",
     {"--from", "0:5"},
     "--from 0:5: measure 0 is a pickup, its beats counted from its end: beat 4 up to 5 (4/4)\n"},
};

class MeasureRefusal : public PickupChorale, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(MeasureRefusal, ListsWhatTheScoreHas) {
    const RefusalRow& row = GetParam();
    std::string text = mirrextest::ReadFile(score);
    for (size_t at = row.from.empty() ? std::string::npos : text.find(row.from); at != std::string::npos;
         at = text.find(row.from, at + row.to.size())) {
        text.replace(at, row.from.size(), row.to);
    }
    mirrextest::WriteFile(score, text);
    std::vector<std::string> arguments = {
        "sync", score, "--source", "1", "-o", scratch.Path("out.musicxml"), "--prefs-dir", scratch.Dir()};
    arguments.insert(arguments.end(), row.region.begin(), row.region.end());
    const mirrextest::RunResult run = RunMirrex(arguments);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("mirrex: " + score + ": " + row.message), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.musicxml")));
}

INSTANTIATE_TEST_SUITE_P(Chorale, MeasureRefusal, ::testing::ValuesIn(kRefusalRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

// Without --staves every staff of the four is a target, the source too: the run syncs without
// --yes and says that it answered the question for the user.
TEST_F(PickupChorale, EveryStaffSyncsWithoutYes) {
    const mirrextest::RunResult run =
        RunMirrex({"sync", score, "--source", "Soprano", "--measures", "1-2", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Mirrex to 4 staves\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("alert: Source Staff in Selection: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("answer: Yes (for you: without --staves every staff is a target, the source too)"),
              std::string::npos)
        << run.err;
    // The table names measures by the file's numbers and notes by beat and pitch.
    EXPECT_NE(run.out.find("staff measure beat   grace pitch  dynamics          attack          release\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("\n2     3 "), std::string::npos) << "measure \"3\" lies outside --measures 1-2";
}

// The dump in the file's units: the two-eighth pickup "0" at beats 4 and 4.5 (counted from its end,
// as musicians count it) with its pitches; the values as the file writes them. --units host gives the host's
// table as it always was.
TEST_F(PickupChorale, DumpShowsPitchesBeatsAndTheFilesUnits) {
    const mirrextest::RunResult file =
        RunMirrex({"dump", mirrextest::CorpusPath("music21/bach_bwv66.6.musicxml")});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_NE(file.out.find("staff\tmeasure\tbeat\tgrace\tpitch\tdynamics\tattack\trelease\n"
                            "1\t0\t4\t-\tC#5\t-\t-\t-\n1\t0\t4.5\t-\tB4\t-\t-\t-\n1\t1\t1\t-\tA4\t-\t-\t-\n"),
              std::string::npos)
        << file.out.substr(0, 600);

    const mirrextest::RunResult host = RunMirrex({"dump", score, "--units", "host"});
    ASSERT_EQ(host.status, 0) << host.err;
    EXPECT_NE(
        host.out.find("staff\tmeasure\tlayer\tentry\tpos\tduration\tactual\tgrace\tnote\tnoteId\tvelocity\t"
                      "start\tend\n1\t1\t0\t1\t0\t512\t512\t-\t0\t1\t"),
        std::string::npos)
        << host.out.substr(0, 600);

    // The JSON holds both, every note's file values as the file spells them.
    const mirrextest::RunResult dump = RunMirrex({"dump", score, "--json"});
    ASSERT_EQ(dump.status, 0) << dump.err;
    const json notes = json::parse(dump.out)["notes"];
    const std::string text = mirrextest::ReadFile(score);
    size_t withRecord = 0;
    for (const json& note : notes) {
        EXPECT_TRUE(note.contains("number") && note.contains("beat") && note.contains("pitch") &&
                    note.contains("velocity") && note.contains("pos"))
            << note;
        if (note["record"].get<bool>()) {
            ++withRecord;
            // Seeded velocities sit over dynamics 100: the file's dynamics is 100 + velocity / 0.9.
            EXPECT_NEAR(note["dynamics"].get<double>(), 100 + note["velocity"].get<int>() / 0.9, 0.006)
                << note;
            EXPECT_NEAR(note["attack"].get<double>() * 1024 / note["divisions"].get<double>(),
                        note["start"].get<int>(), 0.5)
                << note;
        } else {
            EXPECT_TRUE(note["dynamics"].is_null()) << note;
        }
    }
    EXPECT_GT(withRecord, 0u);
    EXPECT_EQ(notes[0]["number"], "0");
    EXPECT_EQ(notes[0]["pitch"], "C#5");
    EXPECT_EQ(notes[1]["beat"], 4.5);
}

} // namespace
