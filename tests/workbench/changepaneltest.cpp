// The change panel, through the real bundle and the real window: after a run of the tool the notes
// it changed, before and after, as `mirrex sync` prints them (the table's cells and text, the
// summary per staff), in the file's units or the host's; after a shaping likewise, with the values
// held; after an undo no table. A press of the tool's action button that writes nothing says why
// in mirrex's words, in the status bar and the panel.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/changepanel.h"
#include "hostdriver/alertrules.h"

#include <QComboBox>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using tvxworkbench::WorkbenchTest;

class ChangePanelTest : public WorkbenchTest {
protected:
    workbench::ChangePanel& Panel() { return *Window().Changes(); }
    /// The table's row as it shows it.
    std::vector<std::string> Row(int row) {
        std::vector<std::string> cells;
        const QAbstractItemModel* model = Panel().Table()->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            cells.push_back(model->index(row, column).data().toString().toStdString());
        }
        return cells;
    }
};

// The README's example run: the first violin's first measure carried into the second violin's.
TEST_F(ChangePanelTest, ARunShowsTheTableAndSummaryMirrexPrints) {
    ASSERT_NE(Open(tvxworkbench::ExamplePath("string-quartet.musicxml")), nullptr);
    Drag(1, 200, 1, MeasureTick(2) - 100);
    ASSERT_NE(PickPlugin(0), nullptr);
    EXPECT_FALSE(Panel().isVisibleTo(&Window())) << "out of the way until there is something to show";
    EXPECT_TRUE(RunTool(0).empty());
    EXPECT_TRUE(Panel().isVisibleTo(&Window()));
    EXPECT_EQ(Panel().Headline().toStdString(), "Mirrex to Violin II: 4 notes changed");
    ASSERT_EQ(Panel().Table()->model()->rowCount(), 4);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"2", "1", "1", "-", "C5", "100 -> 112.22", "0 -> -1", "0"}));
    // The same text as the command line's, row for row.
    EXPECT_NE(Panel().TableText().toStdString().find(
                  "staff measure beat   grace pitch  dynamics          attack          release\n"
                  "2     1       1      -     C5     100 -> 112.22     0 -> -1         0\n"),
              std::string::npos)
        << Panel().TableText().toStdString();
    EXPECT_EQ(Panel().Lines().toStdString(),
              "staff 2 (Violin II): 4 notes, 4 matched to a source note, 4 changed, "
              "0 without a source note at their position");

    SCOPED_TRACE("in the host's units, as --units host");
    Panel().UnitsChoice()->setCurrentIndex(1);
    EXPECT_EQ(Row(0), (std::vector<std::string>{"2", "1", "0", "0", "-", "0", "0 -> 11", "0 -> -256", "0"}));

    SCOPED_TRACE("an undo leaves no table");
    ASSERT_TRUE(Window().CurrentTab()->Undo());
    EXPECT_EQ(Panel().Headline().toStdString(), "Undid Mirrex to Violin II");
    EXPECT_EQ(Panel().Table()->model()->rowCount(), 0);
}

TEST_F(ChangePanelTest, AShapingShowsItsTableAndTheValuesHeld) {
    workbench::DocumentTab* tab = Open(tvxworkbench::ExamplePath("string-quartet.musicxml"));
    ASSERT_NE(tab, nullptr);
    Drag(0, 200, 0, MeasureTick(2) - 100);
    tvxalign::ShapePlan plan;
    plan.velocity = tvxalign::ShapeOp::Add(25);
    ASSERT_TRUE(tab->ShapeSelection(plan).Written());
    EXPECT_EQ(Panel().Headline().toStdString(), "Add to velocity, 4 notes: 4 notes changed");
    ASSERT_EQ(Panel().Table()->model()->rowCount(), 4);
    // G5 at 120 percent asks for 145 and is held at 141.11 (MIDI velocity 127).
    EXPECT_EQ(Row(2)[5], "120 -> 141.11");
    EXPECT_EQ(Panel().Lines().toStdString(),
              "1 value held to what the host can carry (MIDI velocity 1 to 127); "
              "first: staff 1 (Violin I), measure 1, beat 3, G5");
}

// A press that writes nothing: the reason mirrex gives, or that a box refused it.
struct PressRow {
    const char* name;
    const char* score; ///< under tests/data, or the example quartet when empty
    int fromLane;      ///< the lanes selected over the first measure; -1 every staff
    int toLane;
    std::vector<std::string> answers; ///< the boxes' answers, in turn
    const char* says;
    bool syncedBefore = false; ///< the second violin took the first's values before the press
};

void PrintTo(const PressRow& row, std::ostream* out) {
    *out << row.name;
}

const PressRow kPressRows[] = {
    {"NoDataAnywhere",
     "musicxml/music21/bach_bwv66.6.musicxml",
     -1,
     -1,
     {"Yes"},
     "Nothing was written: no performance data in the source's region, nor on the target notes at its "
     "positions"},
    {"EveryTargetAlreadySo",
     "",
     0,
     1,
     {"Yes"},
     "Nothing was written: every target note already has the values the options give it",
     true},
    {"TheSourceQuestionAnsweredNo", "", 0, 1, {"No"}, "Nothing was written (the action was refused)"},
    {"TheSourceAlone", "", 0, 0, {"OK"}, "Nothing was written (the action was refused)"},
};

class PressesThatWriteNothing : public ChangePanelTest, public ::testing::WithParamInterface<PressRow> {};

TEST_P(PressesThatWriteNothing, SayWhyInTheStatusBarAndThePanel) {
    const PressRow& row = GetParam();
    const std::string score = *row.score == '\0' ? tvxworkbench::ExamplePath("string-quartet.musicxml")
                                                 : tvxworkbench::DataPath(row.score);
    workbench::DocumentTab* tab = Open(score);
    ASSERT_NE(tab, nullptr);
    if (row.syncedBefore) {
        Drag(1, 200, 1, MeasureTick(2) - 100);
        ASSERT_NE(PickPlugin(0), nullptr);
        RunTool(0);
    }
    if (row.fromLane < 0) {
        tab->SelectAll();
    } else {
        Drag(row.fromLane, 200, row.toLane, MeasureTick(2) - 100);
    }
    if (!row.syncedBefore) {
        ASSERT_NE(PickPlugin(0), nullptr);
    }
    const size_t depth = tab->Document()->UndoDepth();
    RunTool(0, tvxdriver::LabelsInTurn(row.answers));
    EXPECT_EQ(tab->Document()->UndoDepth(), depth);
    EXPECT_EQ(Window().Message().toStdString(), row.says);
    EXPECT_EQ(Panel().Headline().toStdString(), row.says);
    EXPECT_EQ(Panel().Table()->model()->rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, PressesThatWriteNothing, ::testing::ValuesIn(kPressRows),
                         [](const ::testing::TestParamInfo<PressRow>& info) { return info.param.name; });

} // namespace
