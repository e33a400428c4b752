// One table of selections run through both host programs: `mirrex sync` and the workbench's steps
// read staves, measures, beats and the source line by the same grammar, so each row is accepted by
// both or refused by both with the same words. The chorale opens with a pickup numbered "0"; its
// tenor is renamed "Alto", so that two staves share a line.
#include "tests/apps/mirrexrun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mirrextest::RunMirrex;

struct SelectionRow {
    const char* name;
    std::string staves, measures, from, to, source;
    std::string refusal; ///< a part of both refusals; empty: both accept
};

void PrintTo(const SelectionRow& row, std::ostream* out) {
    *out << row.name;
}

const SelectionRow kSelectionRows[] = {
    {"SlotsApartAndAMeasureRange", "1,3", "1-2", "", "", "", ""},
    {"ALineText", "Soprano", "", "", "", "", ""},
    {"OrdinalMeasures", "", "@1-@3", "", "", "", ""},
    {"FromABeatToABeat", "1-2", "", "1:2", "2:3.5", "", ""},
    {"FractionsOfBeats", "", "", "1:2+1/3", "2:7/3", "", ""},
    {"TheSourceByItsLine", "1-2", "", "", "", "Bass", ""},
    {"AStaffNamedTwice", "2,1-2", "", "", "", "", "--staves 2,1-2 names slot 2 twice"},
    {"ALineTwoStavesShare", "Alto", "", "", "", "", "\"Alto\" is the line of 2 staves (slots 2 and 3)"},
    {"ASourceLineTwoStavesShare", "1", "", "", "", "Alto",
     "\"Alto\" is the line of 2 staves (slots 2 and 3)"},
    {"ALineNoStaffHas", "Tuba", "", "", "", "", "--staves \"Tuba\" names no"},
    {"ASlotPastTheScore", "3-5", "", "", "", "", "--staves 3-5 lies outside the score, which has 4 staves"},
    {"ANumberTheScoreLacks", "", "12", "", "", "", "--measures 12: the score has no measure numbered \"12\""},
    {"AnOrdinalPastTheEnd", "", "@11", "", "", "", "--measures @11: the score has 10 measures, @1 to @10"},
    {"ABeatPastTheTimeSignature", "", "", "1:5", "", "", "--from 1:5: measure 1 has 4 beats (4/4)"},
    {"NoBeat", "", "", "", "2:x", "", "--to 2:x: \"x\" is no beat"},
    {"FromAfterTo", "", "", "3", "2", "", "lies after"},
    {"MeasuresAndFromTogether", "", "1-2", "1:2", "", "", "--from and --measures both set"},
};

class SelectionTable : public ::testing::TestWithParam<SelectionRow> {
protected:
    void SetUp() override {
        std::string text = mirrextest::ReadFile(mirrextest::CorpusPath("music21/bach_bwv66.6.musicxml"));
        const std::string tenor = "<part-name>Tenor</part-name>";
        text.replace(text.find(tenor), tenor.size(), "<part-name>Alto</part-name>");
        score = scratch.Write("chorale.musicxml", text);
    }

    mirrextest::Scratch scratch;
    std::string score;
};

TEST_P(SelectionTable, BothProgramsAcceptOrRefuseAlike) {
    const SelectionRow& row = GetParam();
    std::vector<std::string> selection;
    for (const auto& [option, value] :
         {std::pair{"--staves", row.staves}, std::pair{"--measures", row.measures},
          std::pair{"--from", row.from}, std::pair{"--to", row.to}}) {
        if (!value.empty()) {
            selection.insert(selection.end(), {option, value});
        }
    }
    std::vector<std::string> sync = {
        "sync",  score,         "--source",   row.source.empty() ? "4" : row.source,
        "--yes", "--prefs-dir", scratch.Dir()};
    sync.insert(sync.end(), selection.begin(), selection.end());
    const mirrextest::RunResult mirrex = RunMirrex(sync);

    std::vector<std::string> steps = {score, "--prefs-dir", scratch.Dir(), "--screenshot",
                                      scratch.Path("steps.png")};
    steps.insert(steps.end(), selection.begin(), selection.end());
    if (!row.source.empty()) {
        steps.insert(steps.end(), {"--tool", "1", "--source", row.source, "--close-tool"});
    }
    // The workbench takes the steps and saves its picture: status 0, or 2 when a step could not
    // be taken (its message on standard error).
    const mirrextest::RunResult workbench = mirrextest::RunProgram(WORKBENCH_PATH, steps);

    if (row.refusal.empty()) {
        EXPECT_TRUE(mirrex.status == 0 || mirrex.status == 1) << mirrex.err;
        EXPECT_EQ(workbench.status, 0) << workbench.err;
        return;
    }
    EXPECT_EQ(mirrex.status, 3) << mirrex.err;
    EXPECT_NE(mirrex.err.find(row.refusal), std::string::npos) << mirrex.err;
    EXPECT_EQ(workbench.status, 2) << workbench.err;
    EXPECT_NE(workbench.err.find(row.refusal), std::string::npos) << workbench.err;
}

INSTANTIATE_TEST_SUITE_P(Rows, SelectionTable, ::testing::ValuesIn(kSelectionRows),
                         [](const ::testing::TestParamInfo<SelectionRow>& info) { return info.param.name; });

} // namespace
