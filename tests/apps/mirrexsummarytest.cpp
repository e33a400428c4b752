// The summary per target staff: of a staff's notes in the region, those with a source note at
// their position, those changed, those without one; on a ragtime whose top staff carries a
// performer's data, across the whole score and a region of it. And the notes a run flattened,
// which had values of their own and took a source note without any: said in the report, the
// summary, the JSON and per file of a batch.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"
#include "tests/support/performanceseed.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using mirrextest::RunMirrex;
using nlohmann::json;

// The same region told twice: as arguments for mirrex, and as measure ordinals with which the test
// counts the notes itself.
struct SummaryRow {
    const char* name;
    std::vector<std::string> region;
    int firstMeasure, lastMeasure; ///< ordinals the region covers
};

void PrintTo(const SummaryRow& row, std::ostream* out) {
    *out << row.name;
}

// Ordinals count from 1 whatever the measures are called. The pickup is numbered 0, so the numbers
// 0-8 are the ordinals 1 to 9. The 1000 is just an upper bound for the row without a region.
const SummaryRow kSummaryRows[] = {
    {"WholeScore", {}, 1, 1000},
    {"PickupThroughEight", {"--measures", "0-8"}, 1, 9},
};

// HostTest is already a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class RagSummary : public tvxtest::HostTest, public ::testing::WithParamInterface<SummaryRow> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        tvxhost::LoadResult loaded =
            tvxhost::LoadMusicXml(mirrextest::CorpusPath("music21/joplin_maple_leaf_rag.musicxml"));
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        // Seeding has to come before the save, as mirrex reads the saved file and not this
        // document. A failed assertion in SetUp keeps the test body from running.
        ASSERT_GT(tvxtest::SeedPerformance(*loaded.document, 1), 0u);
        std::string error;
        ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, score, &error)) << error;
        for (const tvxhost::NoteRow& note : tvxhost::NoteRows(*loaded.document)) {
            if (note.slot == 2) {
                bottom.push_back(note);
            }
        }
    }
    mirrextest::Scratch scratch;
    // Declared after `scratch` because its path is taken from it.
    std::string score = scratch.Path("rag.musicxml");
    std::vector<tvxhost::NoteRow> bottom; ///< the bottom staff's notes
};

TEST_P(RagSummary, CountsAddUpToTheStaffsNotes) {
    std::vector<std::string> arguments = {"sync",     score,  "--source",    "1",
                                          "--report", "json", "--prefs-dir", scratch.Dir()};
    arguments.insert(arguments.end(), GetParam().region.begin(), GetParam().region.end());
    const mirrextest::RunResult run = RunMirrex(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    // Asserted, not expected, because the next line takes element 0. Without --staves the source
    // is a target too, yet the summary lists the bottom staff alone.
    ASSERT_EQ(report["summary"].size(), 1u) << report["summary"];
    const json& staff = report["summary"][0];
    EXPECT_EQ(staff["slot"], 2);
    EXPECT_EQ(staff["name"], "Piano (bottom staff)");

    int inRegion = 0;
    for (const tvxhost::NoteRow& note : bottom) {
        // Counted from the host's own note rows, so the total does not rest on mirrex's report.
        inRegion += note.measure >= GetParam().firstMeasure && note.measure <= GetParam().lastMeasure ? 1 : 0;
    }
    EXPECT_EQ(staff["notes"], inRegion);
    EXPECT_EQ(staff["matched"].get<int>() + staff["unmatched"].get<int>(), inRegion);
    // With a single staff in the summary, its count must equal the whole list of changes.
    EXPECT_EQ(staff["changed"], report["changes"].size());
    // The counts above zero keep the sums from holding trivially, as they would if nothing matched
    // or nothing changed.
    EXPECT_GT(staff["unmatched"].get<int>(), 0);
    EXPECT_LE(staff["changed"].get<int>(), staff["matched"].get<int>());
    EXPECT_GT(staff["changed"].get<int>(), 0);

    // The text says the same, in words.
    std::vector<std::string> summary = {"sync",     score,     "--source",    "1",
                                        "--report", "summary", "--prefs-dir", scratch.Dir()};
    summary.insert(summary.end(), GetParam().region.begin(), GetParam().region.end());
    const mirrextest::RunResult text = RunMirrex(summary);
    ASSERT_EQ(text.status, 0) << text.err;
    // Built from the JSON counts, so the two report formats must agree to the digit for the same
    // score and region.
    const std::string line = "  staff 2 (Piano (bottom staff)): " + std::to_string(inRegion) + " notes, " +
                             std::to_string(staff["matched"].get<int>()) + " matched to a source note, " +
                             std::to_string(staff["changed"].get<int>()) + " changed, " +
                             std::to_string(staff["unmatched"].get<int>()) +
                             " without a source note at their position\n";
    EXPECT_NE(text.out.find("summary:\n" + line), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("staff measure"), std::string::npos) << "the summary alone has no table";
}

// Each row runs as a test of its own, named after the row.
INSTANTIATE_TEST_SUITE_P(Rag, RagSummary, ::testing::ValuesIn(kSummaryRows),
                         [](const ::testing::TestParamInfo<SummaryRow>& info) { return info.param.name; });

// A source whose first note has no data, a chord whose average has, and a target whose notes all
// have their own values: the first target note is flattened, the next two take values, the last
// pairs with nothing that has data and stays.
class FlattenedTarget : public ::testing::Test {
protected:
    void SetUp() override {
        using mirrextest::ScoreNote;
        score = scratch.Write(
            "flat.musicxml",
            mirrextest::ScoreText(
                {{"Right",
                  {{ScoreNote{4, ""}, ScoreNote{4, "attack=\"1\" dynamics=\"110\""},
                    ScoreNote{4, "dynamics=\"120\""}, ScoreNote{4, "", true}, ScoreNote{4, ""}}}},
                 {"Left",
                  {{ScoreNote{4, "attack=\"-1\" dynamics=\"94\""}, ScoreNote{4, "dynamics=\"94\""},
                    ScoreNote{4, "dynamics=\"94\""}, ScoreNote{4, ""}}}}}));
    }
    mirrextest::Scratch scratch;
    std::string score;
};

TEST_F(FlattenedTarget, IsSaidInTheReportTheJsonAndPerFileOfABatch) {
    const std::string line =
        "  staff 2 (Left): 1 note had its own values and took a source note without any\n";
    const mirrextest::RunResult text =
        RunMirrex({"sync", score, "--source", "Right", "--staves", "Left", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("3 notes changed\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find(" changed, 0 without a source note at their position\n" + line),
              std::string::npos)
        << text.out;

    const mirrextest::RunResult summary = RunMirrex({"sync", score, "--source", "1", "--staves", "2",
                                                     "--report", "summary", "--prefs-dir", scratch.Dir()});
    EXPECT_NE(summary.out.find(line), std::string::npos) << summary.out;

    const mirrextest::RunResult report = RunMirrex(
        {"sync", score, "--source", "1", "--staves", "2", "--report", "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(report.status, 0) << report.err;
    const json staff = json::parse(report.out)["summary"][0];
    EXPECT_EQ(staff["changed"], 3);
    EXPECT_EQ(staff["flattened"], 1);

    const std::string copy = scratch.Write("copy.musicxml", mirrextest::ReadFile(score));
    const mirrextest::RunResult batch =
        RunMirrex({"sync", score, copy, "--source", "1", "--staves", "2", "--yes", "-o",
                   scratch.Path("out") + "/", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(batch.status, 0) << batch.err;
    for (const std::string name : {"flat.musicxml", "copy.musicxml"}) {
        EXPECT_NE(batch.out.find(
                      name + ": 3 notes changed, written to " + scratch.Path("out/" + name) +
                      "; staff 2 (Left): 1 note had its own values and took a source note without any\n"),
                  std::string::npos)
            << batch.out;
    }
}

// The ragtime as it is: the left hand's notes carry their own values, the right hand's none.
TEST(FlattenedRag, TheLeftHandFromTheRightIsSaid) {
    mirrextest::Scratch scratch;
    const mirrextest::RunResult run =
        RunMirrex({"sync", mirrextest::CorpusPath("music21/joplin_maple_leaf_rag.musicxml"), "--source",
                   "Piano (top staff)", "--staves", "Piano (bottom staff)", "--report", "summary",
                   "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(
        run.out.find("  staff 2 (Piano (bottom staff)): 600 notes had their own values and took a source "
                     "note without any\n"),
        std::string::npos)
        << run.out;
}

} // namespace
