// The dialog's window: which controls are enabled, and how it resizes.
#include "tests/plugin/pluginharness.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using tvxplugin::PluginTest;

// Each test starts with the dialog already open on a fresh score, no line clicked and no option
// file, so the tool's defaults apply.
class DialogWindowTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        tvxtest::BuildFourStaffScore(NewDocument());
        Invoke();
        ASSERT_NE(Dialog(), nullptr);
    }
    static bool Enabled(int tag) { return Control<QWidget>(tag)->isEnabled(); }
    static QRect Geometry(int tag) { return Control<QWidget>(tag)->geometry(); }
};

TEST_F(DialogWindowTest, ShowsTheThirteenControlsAsTheirKinds) {
    struct Row {
        int tag;
        const char* kind;
    };
    for (const Row& row :
         {Row{1, "QPushButton"}, Row{2, "QPushButton"}, Row{101, "QLabel"}, Row{102, "QTableView"},
          Row{103, "QCheckBox"}, Row{104, "QLineEdit"}, Row{105, "QLabel"}, Row{106, "QCheckBox"},
          Row{107, "QLineEdit"}, Row{108, "QLabel"}, Row{109, "QCheckBox"}, Row{110, "QLineEdit"},
          Row{111, "QLabel"}}) {
        QWidget* control = Control<QWidget>(row.tag);
        ASSERT_NE(control, nullptr) << row.tag;
        // inherits also accepts subclasses, so a control derived from the named Qt class passes.
        EXPECT_TRUE(control->inherits(row.kind)) << row.tag << " is a " << control->metaObject()->className();
    }
    EXPECT_FALSE(Dialog()->windowTitle().isEmpty());
    // The defaults: all three options on at 100 percent.
    for (int tag : {103, 106, 109}) {
        EXPECT_TRUE(Control<QCheckBox>(tag)->isChecked()) << tag;
        EXPECT_EQ(Control<QLineEdit>(tag + 1)->text().toStdString(), "100") << tag;
    }
}

TEST_F(DialogWindowTest, ActionButtonWaitsForASourceLine) {
    EXPECT_FALSE(Enabled(1));
    EXPECT_TRUE(Enabled(2));
    ClickLine(1);
    EXPECT_TRUE(Enabled(1));
}

TEST_F(DialogWindowTest, EachCheckBoxEnablesItsFieldAndText) {
    struct Row {
        const char* name;
        int check;
    };
    const int checks[] = {103, 106, 109};
    for (const Row& row : {Row{"velocity", 103}, Row{"start time", 106}, Row{"end time", 109}}) {
        ClickCheckbox(row.check);
        for (int check : checks) {
            // Only the clicked option is off. For the row with 106, field 107 and text 108 are
            // disabled while 104, 105, 110 and 111 stay enabled.
            const bool on = check != row.check;
            EXPECT_EQ(Enabled(check + 1), on) << row.name << ": field " << check + 1;
            EXPECT_EQ(Enabled(check + 2), on) << row.name << ": text " << check + 2;
            // The check box itself has to stay enabled, or the option could not be switched on
            // again.
            EXPECT_TRUE(Enabled(check)) << row.name << ": check box " << check;
        }
        // The second click also restores the state the next row counts on, with all three options
        // on.
        ClickCheckbox(row.check);
        EXPECT_TRUE(Enabled(row.check + 1)) << row.name;
        EXPECT_TRUE(Enabled(row.check + 2)) << row.name;
    }
}

TEST_F(DialogWindowTest, GrowsTallerUpToEightTenthsOfTheScreenButNeverWider) {
    QWidget* dialog = Dialog();
    const QRect frame = dialog->frameGeometry();
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    const int maxHeight = screenHeight * 8 / 10;
    // The first step grows the frame by 40 and must stay below the limit, otherwise it would be
    // clipped and the exact comparisons would fail.
    ASSERT_GT(maxHeight, frame.height() + 40) << "the screen is too small for this test";
    // The starting geometry is the baseline for every later comparison, so it is read before the
    // first resize.
    const QRect action = Geometry(1);
    const QRect close = Geometry(2);
    const QRect list = Geometry(102);
    const QRect check = Geometry(103);
    const QRect label = Geometry(101);

    // Asks for more width as well as height; only the 40 in height may take effect.
    dialog->resize(dialog->width() + 60, dialog->height() + 40);
    EXPECT_EVENTUALLY_EQ(dialog->frameGeometry().height(), frame.height() + 40);
    EXPECT_EQ(dialog->frameGeometry().width(), frame.width());
    // Waiting for the button lets the layout settle, so the controls after it can be compared
    // without waiting.
    EXPECT_EVENTUALLY_EQ(Geometry(1), action.translated(0, 40));
    EXPECT_EQ(Geometry(2), close.translated(0, 40));
    // Only the bottom edge moves: the list takes up all the extra height while the buttons slide
    // down below it.
    EXPECT_EQ(Geometry(102), list.adjusted(0, 0, 0, 40));
    EXPECT_EQ(Geometry(103), check);
    EXPECT_EQ(Geometry(101), label);

    dialog->resize(dialog->width(), screenHeight * 2);
    EXPECT_EVENTUALLY_EQ(dialog->frameGeometry().height(), maxHeight);
    // Measured from the first frame, not from the one already 40 taller, because the baselines
    // belong to the first size.
    const int dy = maxHeight - frame.height();
    EXPECT_EVENTUALLY_EQ(Geometry(1), action.translated(0, dy));
    EXPECT_EQ(Geometry(2), close.translated(0, dy));
    EXPECT_EQ(Geometry(102), list.adjusted(0, 0, 0, dy));

    // Never smaller than the definition: back to the first size, everything where it was.
    dialog->resize(frame.width() - 50, 10);
    EXPECT_EVENTUALLY_EQ(dialog->frameGeometry().height(), frame.height());
    EXPECT_EQ(dialog->frameGeometry().width(), frame.width());
    EXPECT_EVENTUALLY_EQ(Geometry(1), action);
    EXPECT_EQ(Geometry(102), list);
}

} // namespace
