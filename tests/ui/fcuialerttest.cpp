// FCUI's alerts, answered by clicking the buttons of the box that is on screen (or pressing a key
// on it), as the host driver's answerer does for the host programs.
#include "hostdriver/alertanswerer.h"
#include "hostdriver/alertrules.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/ui/fcui.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using tvxdriver::SeenAlert;

// A user who answers the first box with a button's label (or a key) and notes whether the window
// shade was allowed while it was on screen.
class AlertUser {
public:
    explicit AlertUser(const std::string& button)
        : answerer_(tvxdriver::LabelsInTurn({button}), [this](const SeenAlert&) { Note(); }) {}
    explicit AlertUser(Qt::Key key) : answerer_(key, [this](const SeenAlert&) { Note(); }) {}

    bool Shown() const { return !answerer_.Seen().empty(); }
    /// The first box; a box without anything when none came up.
    SeenAlert Seen() const { return Shown() ? answerer_.Seen().front() : SeenAlert{}; }
    bool WindowshadeAllowedWhileShown() const { return windowshadeAllowed_; }

private:
    void Note() {
        if (answerer_.Seen().size() == 1) {
            windowshadeAllowed_ = __bWindowshadeAllowed;
        }
    }

    tvxdriver::AlertAnswerer answerer_;
    bool windowshadeAllowed_ = true;
};

/// Counts message boxes that become visible while it lives.
class MessageBoxCounter : public QObject {
public:
    MessageBoxCounter() { qApp->installEventFilter(this); }
    ~MessageBoxCounter() override { qApp->removeEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched) != nullptr) {
            ++count_;
        }
        return false;
    }

private:
    int count_ = 0;
};

using Strings = std::vector<std::string>;

// The alert is held as a function because the forms differ in argument types and in whether they
// return a result. The other fields say which button to press and what must then be seen.
struct AlertRow {
    const char* name;
    std::function<int(FCUI&)> show; ///< runs the alert; -1 for the forms without a result
    const char* click;
    int expectedResult;
    const char* expectedTitle;
    Strings expectedButtons;
};

// Gives alerts without a result the same signature as the others. -1 is none of the answers 0 to 4
// expected in these tables, so such a row cannot be mistaken for one with a real answer.
int NoResult(const std::function<void()>& alert) {
    alert();
    return -1;
}

// Shared by the rows that pass an empty title. It is global because the lambdas in the tables
// capture nothing.
FCString gEmpty;

// The answers are 0 for Ok, 1 for Cancel, 2 for Yes and 3 for No, whichever box asks: Cancel is
// the second button of one box and the third of another, yet 1 in both. A null title and an empty
// one both give the default title of the alert's kind, except for the neutral alert, which has
// none.
const AlertRow kAlertRows[] = {
    {"ErrorNullTitle",
     [](FCUI& ui) { return NoResult([&] { ui.AlertErrorCString("Disk full", nullptr); }); },
     "Ok",
     -1,
     "Error",
     {"Ok"}},
    {"ErrorEmptyTitle",
     [](FCUI& ui) {
         FCString message("Disk full");
         // Capturing the local message by reference works because NoResult runs the alert at once,
         // while the message still exists.
         return NoResult([&] { ui.AlertError(&message, &gEmpty); });
     },
     "Ok",
     -1,
     "Error",
     {"Ok"}},
    {"InfoNullTitle",
     [](FCUI& ui) {
         FCString message("Done");
         return NoResult([&] { ui.AlertInfo(&message, nullptr); });
     },
     "Ok",
     -1,
     "Information",
     {"Ok"}},
    {"InfoEmptyTitle",
     [](FCUI& ui) { return NoResult([&] { ui.AlertInfoCString("Done", ""); }); },
     "Ok",
     -1,
     "Information",
     {"Ok"}},
    {"NeutralHasNoDefaultTitle",
     [](FCUI& ui) { return NoResult([&] { ui.AlertNeutralCString("Note", nullptr); }); },
     "Ok",
     -1,
     "",
     {"Ok"}},
    {"OkCancelOk",
     [](FCUI& ui) { return ui.AlertOkCancelCString("Go on?", nullptr); },
     "Ok",
     0,
     "Ok/Cancel?",
     {"Ok", "Cancel"}},
    {"OkCancelCancel",
     [](FCUI& ui) { return ui.AlertOkCancelCString("Go on?", ""); },
     "Cancel",
     1,
     "Ok/Cancel?",
     {"Ok", "Cancel"}},
    {"YesNoYes",
     [](FCUI& ui) { return ui.AlertYesNoCString("Continue?", nullptr); },
     "Yes",
     2,
     "Yes/No?",
     {"Yes", "No"}},
    {"YesNoNoEmptyTitle",
     [](FCUI& ui) {
         FCString message("Continue?");
         return ui.AlertYesNo(&message, &gEmpty);
     },
     "No",
     3,
     "Yes/No?",
     {"Yes", "No"}},
    {"YesNoCancelYes",
     [](FCUI& ui) { return ui.AlertYesNoCancelUTF8("Save?", nullptr); },
     "Yes",
     2,
     "Yes/No/Cancel?",
     {"Yes", "No", "Cancel"}},
    {"YesNoCancelNo",
     [](FCUI& ui) {
         FCString message("Save?");
         return ui.AlertYesNoCancel(&message, nullptr);
     },
     "No",
     3,
     "Yes/No/Cancel?",
     {"Yes", "No", "Cancel"}},
    {"YesNoCancelCancelIsOne",
     [](FCUI& ui) { return ui.AlertYesNoCancelUTF8("Save?", ""); },
     "Cancel",
     1,
     "Yes/No/Cancel?",
     {"Yes", "No", "Cancel"}},
    {"GivenTitleIsKept",
     [](FCUI& ui) { return ui.AlertYesNoCString("Source staff is part of it.", "Source Staff"); },
     "Yes",
     2,
     "Source Staff",
     {"Yes", "No"}},
    {"OkCancelUTF8",
     [](FCUI& ui) { return ui.AlertOkCancelUTF8("Go on?", "T"); },
     "Cancel",
     1,
     "T",
     {"Ok", "Cancel"}},
    {"YesNoUTF8",
     [](FCUI& ui) { return ui.AlertYesNoUTF8("Go on?", nullptr); },
     "No",
     3,
     "Yes/No?",
     {"Yes", "No"}},
};

class AlertTest : public ::testing::TestWithParam<AlertRow> {
protected:
    FCUI ui{nullptr};
};

TEST_P(AlertTest, ShowsButtonsAndTitleAndAnswersThePressedButton) {
    const AlertRow& row = GetParam();
    AlertUser user(row.click);
    const int result = row.show(ui);
    const SeenAlert seen = user.Seen();

    ASSERT_TRUE(user.Shown());
    EXPECT_EQ(result, row.expectedResult);
    EXPECT_EQ(seen.title, row.expectedTitle);
    EXPECT_EQ(seen.buttons, row.expectedButtons);
    EXPECT_EQ(seen.defaultButton, row.expectedButtons.front());
    EXPECT_TRUE(seen.applicationModal);
    EXPECT_FALSE(user.WindowshadeAllowedWhileShown());
    EXPECT_TRUE(__bWindowshadeAllowed);
}

INSTANTIATE_TEST_SUITE_P(Alerts, AlertTest, ::testing::ValuesIn(kAlertRows),
                         [](const ::testing::TestParamInfo<AlertRow>& info) { return info.param.name; });

struct NullMessageRow {
    const char* name;
    std::function<int(FCUI&)> show;
    int expectedResult;
};

// Without a message there is no question to answer, so the forms with a result give 4, which
// differs from the four button answers. A given title does not change this, nor does the string
// type of the argument.
const NullMessageRow kNullMessageRows[] = {
    {"Error", [](FCUI& ui) { return NoResult([&] { ui.AlertError(nullptr, nullptr); }); }, -1},
    {"Info", [](FCUI& ui) { return NoResult([&] { ui.AlertInfo(nullptr, &gEmpty); }); }, -1},
    {"Neutral", [](FCUI& ui) { return NoResult([&] { ui.AlertNeutral(nullptr, nullptr); }); }, -1},
    {"OkCancel", [](FCUI& ui) { return ui.AlertOkCancel(nullptr, nullptr); }, 4},
    {"YesNo", [](FCUI& ui) { return ui.AlertYesNo(nullptr, &gEmpty); }, 4},
    {"YesNoCancel", [](FCUI& ui) { return ui.AlertYesNoCancel(nullptr, nullptr); }, 4},
    {"ErrorCString", [](FCUI& ui) { return NoResult([&] { ui.AlertErrorCString(nullptr, "T"); }); }, -1},
    {"OkCancelCString", [](FCUI& ui) { return ui.AlertOkCancelCString(nullptr, "T"); }, 4},
    {"YesNoCString", [](FCUI& ui) { return ui.AlertYesNoCString(nullptr, nullptr); }, 4},
    {"InfoUTF8", [](FCUI& ui) { return NoResult([&] { ui.AlertInfoUTF8(nullptr, nullptr); }); }, -1},
    {"YesNoUTF8", [](FCUI& ui) { return ui.AlertYesNoUTF8(nullptr, "T"); }, 4},
    {"YesNoCancelUTF8", [](FCUI& ui) { return ui.AlertYesNoCancelUTF8(nullptr, nullptr); }, 4},
};

class NullMessageTest : public ::testing::TestWithParam<NullMessageRow> {
protected:
    FCUI ui{nullptr};
};

TEST_P(NullMessageTest, ShowsNothing) {
    MessageBoxCounter boxes;
    // A user ready to answer: if a box did come up it would be answered and counted.
    AlertUser user("Ok");
    EXPECT_EQ(GetParam().show(ui), GetParam().expectedResult);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_FALSE(user.Shown());
    EXPECT_TRUE(__bWindowshadeAllowed);
}

INSTANTIATE_TEST_SUITE_P(Alerts, NullMessageTest, ::testing::ValuesIn(kNullMessageRows),
                         [](const ::testing::TestParamInfo<NullMessageRow>& info) {
                             return info.param.name;
                         });

TEST(AlertText, MessageIsShownLiterally) {
    FCUI ui(nullptr);
    AlertUser user("Ok");
    ui.AlertErrorCString("100% of %d <b>staves</b> &amp;", "50% <i>done</i>");
    EXPECT_EQ(user.Seen().text, "100% of %d <b>staves</b> &amp;");
    EXPECT_EQ(user.Seen().title, "50% <i>done</i>");
    EXPECT_EQ(user.Seen().format, Qt::PlainText);
}

TEST(AlertText, UTF8FormsDecodeAndCStringFormsTakeBytes) {
    FCUI ui(nullptr);
    {
        AlertUser user("Ok");
        ui.AlertInfoUTF8("Gr\xC3\xB6\xC3\x9F"
                         "e \xE2\x99\xAF",
                         "Fl\xC3\xB6te");
        EXPECT_EQ(user.Seen().text, "Gr\xC3\xB6\xC3\x9F"
                                    "e \xE2\x99\xAF");
        EXPECT_EQ(user.Seen().title, "Fl\xC3\xB6te");
    }
    {
        // Each byte one unit: the two bytes of a UTF-8 "ö" show as two characters.
        AlertUser user("Ok");
        ui.AlertInfoCString("Gr\xC3\xB6", nullptr);
        EXPECT_EQ(QString::fromStdString(user.Seen().text).size(), 4);
    }
}

TEST(AlertText, MessageKeepsLineBreaks) {
    FCUI ui(nullptr);
    AlertUser user("Yes");
    EXPECT_EQ(
        ui.AlertYesNoCString("Human Playback is ON.\n\nDo you want to continue?", "Human Playback is ON"), 2);
    EXPECT_EQ(user.Seen().text, "Human Playback is ON.\n\nDo you want to continue?");
}

// Like a row of the alert table, but the box is answered from the keyboard.
struct KeyRow {
    const char* name;
    Qt::Key key;
    std::function<int(FCUI&)> show;
    int expectedResult;
};

// Return presses the first button. Escape answers "Cancel" where the box has one; a Yes/No box
// ignores it and is then closed by the responder without a press, which counts as "No".
const KeyRow kKeyRows[] = {
    {"ReturnOkCancel", Qt::Key_Return, [](FCUI& ui) { return ui.AlertOkCancelCString("Go on?", nullptr); },
     0},
    {"ReturnYesNoCancel", Qt::Key_Return, [](FCUI& ui) { return ui.AlertYesNoCancelUTF8("Save?", nullptr); },
     2},
    {"EscapeOkCancel", Qt::Key_Escape, [](FCUI& ui) { return ui.AlertOkCancelCString("Go on?", nullptr); },
     1},
    {"EscapeYesNoCancel", Qt::Key_Escape, [](FCUI& ui) { return ui.AlertYesNoCancelUTF8("Save?", nullptr); },
     1},
    {"EscapeYesNoHasNoEffect", Qt::Key_Escape,
     [](FCUI& ui) { return ui.AlertYesNoCString("Go on?", nullptr); }, 3},
};

class KeyTest : public ::testing::TestWithParam<KeyRow> {};

TEST_P(KeyTest, KeyAnswersTheBox) {
    FCUI ui(nullptr);
    AlertUser user(GetParam().key);
    EXPECT_EQ(GetParam().show(ui), GetParam().expectedResult);
    EXPECT_TRUE(user.Shown());
}

INSTANTIATE_TEST_SUITE_P(Alerts, KeyTest, ::testing::ValuesIn(kKeyRows),
                         [](const ::testing::TestParamInfo<KeyRow>& info) { return info.param.name; });

} // namespace
