// The alert answerer and its rules: message boxes shown modal while an answerer lives, what it
// records of each, which button it presses, and which boxes it closes without an answer.
#include "hostdriver/alertanswerer.h"
#include "hostdriver/alertrules.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using tvxdriver::AlertRule;
using tvxdriver::SeenAlert;

struct Box {
    std::string title;
    std::string text;
    std::vector<std::string> labels; ///< as added, left to right
    // The default lets a row leave the detail out, in which case the test expects an empty detail
    // to be recorded.
    std::string detail = {};         ///< informative text
};

/// What one box showed and what came of it.
struct Outcome {
    // Labels as the answerer records them, with mnemonic marks removed: a button added as "&Yes"
    // is listed here as "Yes".
    std::vector<std::string> buttons;
    std::string answer;  ///< recorded
    std::string pressed; ///< the text of the button the box reports clicked; empty: none
};

// Boxes and outcomes run in parallel, one outcome for each box in the order shown. The rule is a
// factory and not a finished rule, so that each run starts with a fresh one; a rule that works
// through a list of labels must begin at the first.
struct RuleRow {
    const char* name;
    std::function<AlertRule()> rule;
    std::vector<Box> boxes;
    std::vector<Outcome> outcomes;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of RuleRow;
// failures then print the row's name and not its raw bytes.
void PrintTo(const RuleRow& row, std::ostream* out) {
    *out << row.name;
}

// Must stay above the table, whose rows copy it while the file's globals are initialized in order
// of definition.
const Box kQuestion = {"Source Staff in Selection", "Continue?", {"Yes", "No"}};

const RuleRow kRuleRows[] = {
    {"YesToAQuestion", tvxdriver::YesToQuestions, {kQuestion}, {{{"Yes", "No"}, "Yes", "Yes"}}},
    {"NoToAQuestion", tvxdriver::NoToQuestions, {kQuestion}, {{{"Yes", "No"}, "No", "No"}}},
    {"OkToAnyOtherBox",
     tvxdriver::NoToQuestions,
     {{"Stop", "Nothing to do.", {"Cancel", "OK"}, "score.musicxml:3: an unclosed element"}},
     {{{"Cancel", "OK"}, "OK", "OK"}}},
    {"TheOnlyButtonOfABoxWithoutOk",
     tvxdriver::YesToQuestions,
     {{"Source Staff Missing", "Please select a source staff.", {"Ok"}}},
     {{{"Ok"}, "Ok", "Ok"}}},
    // Yes beside Cancel is no question: pressing Yes would consent where the user said No.
    {"NoGuessAmongSeveralButtons",
     tvxdriver::NoToQuestions,
     {{"Replace", "Replace the file?", {"Yes", "Cancel"}}},
     {{{"Yes", "Cancel"}, "", ""}}},
    {"MnemonicMarksAreNoPartOfTheLabel",
     tvxdriver::YesToQuestions,
     {{"Save", "Keep the changes?", {"&Yes", "&No"}}},
     {{{"Yes", "No"}, "Yes", "&Yes"}}},
    {"DoubledAmpersandIsOne",
     [] { return tvxdriver::LabelsInTurn({"Save & Quit"}); },
     {{"Quit", "Unsaved changes.", {"Save && Quit", "Cancel"}}},
     {{{"Save & Quit", "Cancel"}, "Save & Quit", "Save && Quit"}}},
    // A label the box lacks closes it unanswered; the next box still gets the next label.
    {"LabelsInTurn",
     [] {
         return tvxdriver::LabelsInTurn({"Yes", "Maybe", "Ok"});
     },
     {kQuestion, kQuestion, {"Done", "All synced.", {"Ok"}}},
     {{{"Yes", "No"}, "Yes", "Yes"}, {{"Yes", "No"}, "", ""}, {{"Ok"}, "Ok", "Ok"}}},
    {"BoxBeyondTheLabels",
     [] { return tvxdriver::LabelsInTurn({"No"}); },
     {kQuestion, kQuestion},
     {{{"Yes", "No"}, "No", "No"}, {{"Yes", "No"}, "", ""}}},
    {"RuleThatPicksNothing", tvxdriver::NoAnswer, {kQuestion}, {{{"Yes", "No"}, "", ""}}},
};

// Gives the text with its ampersands, unlike the recorded answer: for "Save && Quit" the answer is
// "Save & Quit" but this returns "Save && Quit". A null button, meaning that none was clicked,
// becomes an empty string.
std::string RawLabel(const QAbstractButton* button) {
    return button == nullptr ? std::string() : button->text().toStdString();
}

class AnswerRules : public ::testing::TestWithParam<RuleRow> {};

TEST_P(AnswerRules, RecordEachBoxAndPressThePickedButton) {
    const RuleRow& row = GetParam();
    std::vector<SeenAlert> heard;
    std::vector<bool> heardWhileShown;
    // The answerer has to exist before the first box is shown, since nothing else here closes one.
    // The callback writes to the two vectors above, which are declared first so that they outlive
    // it.
    tvxdriver::AlertAnswerer answerer(row.rule(), [&](const SeenAlert& alert) {
        heard.push_back(alert);
        // Whether a message box is still up can only be asked during the callback, so the result
        // is stored now and checked after the loop.
        heardWhileShown.push_back(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr);
    });
    std::vector<std::string> pressed;
    for (const Box& wanted : row.boxes) {
        QMessageBox box;
        box.setWindowTitle(QString::fromStdString(wanted.title));
        box.setText(QString::fromStdString(wanted.text));
        box.setInformativeText(QString::fromStdString(wanted.detail));
        for (const std::string& label : wanted.labels) {
            // All buttons get the same role, which leaves the label as the only thing that tells
            // Yes from No.
            box.addButton(QString::fromStdString(label), QMessageBox::ActionRole);
        }
        // Blocks in a nested event loop until the answerer presses a button or closes the box, so
        // the boxes appear strictly one after another.
        box.exec();
        // The text is copied now because the button belongs to the box, which is destroyed at the
        // end of this pass.
        pressed.push_back(RawLabel(box.clickedButton()));
    }

    const std::vector<SeenAlert>& seen = answerer.Seen();
    // Stops the test on a mismatch, since the loop uses one index for the seen alerts, the boxes,
    // the outcomes and the pressed labels.
    ASSERT_EQ(seen.size(), row.outcomes.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("box " + std::to_string(i));
        EXPECT_EQ(seen[i].title, row.boxes[i].title);
        EXPECT_EQ(seen[i].text, row.boxes[i].text);
        EXPECT_EQ(seen[i].detail, row.boxes[i].detail);
        EXPECT_EQ(seen[i].buttons, row.outcomes[i].buttons);
        EXPECT_EQ(seen[i].answer, row.outcomes[i].answer);
        EXPECT_EQ(pressed[i], row.outcomes[i].pressed);
        // Guards both vectors filled by the callback, as they grow together. The alert passed to
        // it must already carry the answer.
        ASSERT_LT(i, heard.size());
        EXPECT_EQ(heard[i].answer, seen[i].answer);
        EXPECT_TRUE(heardWhileShown[i]) << "heard of after the box was gone";
    }
}

// The row's name becomes the last part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, AnswerRules, ::testing::ValuesIn(kRuleRows),
                         [](const ::testing::TestParamInfo<RuleRow>& info) { return info.param.name; });

} // namespace
