// Controls through their IDs: the neutral answers of a control without a window, numbers read from
// and written to a text field, check boxes without a mixed state, and a stepper driving its edit.
#include "tests/ui/recordingwindow.h"
#include "tolvexframework/ui/fcctrlcheckbox.h"
#include "tolvexframework/ui/fcctrledit.h"
#include "tolvexframework/ui/fcctrlstatic.h"
#include "tolvexframework/ui/fcctrlupdown.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <string>

using namespace tvxtest;

namespace {

std::string Text(FCString& s) {
    return s.GetUTF8String();
}

// The edit is never added to a window, so there is no widget behind it. A text passed to GetText
// must come back untouched, not emptied.
TEST(ControlWithoutWindow, AnswersNeutralValuesAndChangesNothing) {
    FCCtrlEdit edit(kTextField);
    FCString text("kept");
    edit.SetText(&text);
    edit.GetText(&text);
    EXPECT_EQ(Text(text), "kept");
    EXPECT_EQ(edit.GetWidth(), -1);
    EXPECT_EQ(edit.GetLeft(), -1);
    EXPECT_FALSE(edit.GetEnable());
    EXPECT_FALSE(edit.GetVisible());
    EXPECT_EQ(edit.GetInteger(5, 10), 5) << "an empty text, clamped";
    // Unlike GetInteger above, the measurement calls answer 0 here even though their minimum is 5.
    EXPECT_EQ(edit.GetMeasurement(1, 5, 10), 0);
    EXPECT_EQ(edit.GetMeasurementInteger(1, 5, 10), 0);
    edit.MoveRelative(10, 10);
    // The move is dropped, not kept waiting for a window.
    EXPECT_FALSE(edit._IsMovePending());
}

// Loads the test window anew for each test and keeps both ends of the text field: the framework's
// control and the Qt widget behind it. Tests set one end and read the other.
class LoadedControlTest : public ::testing::Test {
protected:
    // A fatal failure in here keeps the test body from running, so bodies may use field without
    // checking it.
    void SetUp() override {
        window.ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
        ASSERT_TRUE(window.WindowExists()) << "test window definition " << kTestWindow << " did not load";
        field = qobject_cast<QLineEdit*>(window.Widget(kTextField));
        ASSERT_NE(field, nullptr);
    }

    // window must stay declared before edit, whose initializer calls it. The edit is thus added
    // before the window is shown.
    RecordingWindow window;
    FCCtrlEdit* edit = window.AddEdit(kTextField);
    QLineEdit* field = nullptr;
};

TEST_F(LoadedControlTest, AControlWhoseIdIsNotOnScreenIsLikeAMissingOne) {
    // This control is added after the window has loaded, and its ID matches no widget. It must
    // answer as one that has no window at all.
    FCCtrlStatic* ghost = window.AddStatic(999);
    FCString text("kept");
    ghost->GetText(&text);
    EXPECT_EQ(Text(text), "kept");
    EXPECT_EQ(ghost->GetWidth(), -1);
    EXPECT_FALSE(ghost->GetEnable());
}

// One text with the range to read it in. Equal bounds of 0 and 0 switch clamping off.
struct IntegerRow {
    const char* name;
    const char* text;
    int minimum, maximum;
    int expected;
};

// Reading stops at the first character that is not part of the number, and a text without a
// leading number counts as 0. Then the range applies: "150" gives 100 within 0..100 but stays 150
// with 0 and 0.
const IntegerRow kIntegerRows[] = {
    {"LeadingDigitsBeforeLetters", "42abc", 0, 100, 42},
    {"AboveTheMaximum", "150", 0, 100, 100},
    {"UnclampedWhenTheRangeIsEmpty", "150", 0, 0, 150},
    {"BelowTheMinimum", "-5", 0, 100, 0},
    {"LettersOnly", "abc", 0, 100, 0},
    {"Empty", "", 0, 100, 0},
};

// Deriving from the loaded fixture gives each row its own window, so no text carries over between
// rows.
class EditIntegerTest : public LoadedControlTest, public ::testing::WithParamInterface<IntegerRow> {};

TEST_P(EditIntegerTest, ReadsTheLeadingIntegerClamped) {
    field->setText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(edit->GetInteger(GetParam().minimum, GetParam().maximum), GetParam().expected);
}

// The row's name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, EditIntegerTest, ::testing::ValuesIn(kIntegerRows),
                         [](const ::testing::TestParamInfo<IntegerRow>& info) { return info.param.name; });

// expected is a double compared exactly with the result, which works because the table holds whole
// numbers.
struct MeasurementRow {
    const char* name;
    const char* text;
    int minimum, maximum;
    double expected;
};

// Unit 1 reads the text as EVPUs.
const MeasurementRow kMeasurementRows[] = {
    {"NegativeHalfAwayFromZero", "-2.5", -100, 100, -3},
    {"PositiveHalfAwayFromZero", "2.5", -100, 100, 3},
    {"BelowHalfDown", "2.4", -100, 100, 2},
    {"RoundedThenRaised", "2.5", 5, 100, 5},
    {"RoundedThenLowered", "-2.5", -100, -4, -4},
};

class EditMeasurementIntegerTest : public LoadedControlTest,
                                   public ::testing::WithParamInterface<MeasurementRow> {};

// The sign matters at a half: -2.5 must give -3, where adding 0.5 and rounding down would give -2.
// A range is applied to the rounded number: 2.5 becomes 3, then 5 when the minimum is 5.
TEST_P(EditMeasurementIntegerTest, RoundsHalfAwayFromZeroBeforeClamping) {
    field->setText(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(edit->GetMeasurementInteger(1, GetParam().minimum, GetParam().maximum), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditMeasurementIntegerTest, ::testing::ValuesIn(kMeasurementRows),
                         [](const ::testing::TestParamInfo<MeasurementRow>& info) {
                             return info.param.name;
                         });

TEST_F(LoadedControlTest, NumbersWrittenAsText) {
    edit->SetFloat(2.5f);
    EXPECT_EQ(field->text(), "2.50");
    // -0.125 is exact in binary and so a true tie between two decimals; the expected text takes
    // the even digit, -0.12 and not -0.13.
    edit->SetFloat(-0.125f);
    EXPECT_EQ(field->text(), "-0.12");
    edit->SetInteger(-17);
    EXPECT_EQ(field->text(), "-17");
    // The text "-17" written as an integer reads back as a float; it lies within -20..0, so the
    // range leaves it alone.
    EXPECT_FLOAT_EQ(edit->GetFloat(-20, 0), -17);
    // A null string empties the field.
    edit->SetText(nullptr);
    EXPECT_EQ(field->text(), "");
}

struct AdjustRow {
    const char* name;
    const char* text;
    const char* expected;
};

// The range is 1..10 for all rows. "x" reads as 0 and is raised to "1", while "5 beats" reads as
// 5, is in range and must not be tidied to "5".
const AdjustRow kAdjustRows[] = {
    {"BelowRaised", "0", "1"},
    {"AboveLowered", "11", "10"},
    {"InsideUnchanged", "5", "5"},
    {"LettersReadAsZeroRaised", "x", "1"},
    {"InsideKeepsItsText", "5 beats", "5 beats"},
};

class AdjustIntegerTest : public LoadedControlTest, public ::testing::WithParamInterface<AdjustRow> {};

TEST_P(AdjustIntegerTest, RewritesOnlyAValueOutsideTheRange) {
    field->setText(GetParam().text);
    edit->AdjustIntegerWithin(1, 10);
    EXPECT_EQ(field->text().toStdString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, AdjustIntegerTest, ::testing::ValuesIn(kAdjustRows),
                         [](const ::testing::TestParamInfo<AdjustRow>& info) { return info.param.name; });

// Read-only is seen through the enabled state, so the two settings are not independent.
TEST_F(LoadedControlTest, ReadOnlyIsDisabled) {
    edit->SetReadOnly(true);
    EXPECT_FALSE(edit->GetEnable());
    edit->SetReadOnly(false);
    EXPECT_TRUE(edit->GetEnable());
}

TEST_F(LoadedControlTest, CheckBoxOnForAnyNonZeroAndMixedReadsOff) {
    FCCtrlCheckbox* box = window.AddCheckbox(kCheckBox);
    auto* widget = qobject_cast<QCheckBox*>(window.Widget(kCheckBox));
    ASSERT_NE(widget, nullptr);
    // Any value but zero means on, and reading gives back 1, not the 5 that was set.
    box->SetCheck(5);
    EXPECT_EQ(box->GetCheck(), 1);
    box->SetCheck(0);
    EXPECT_EQ(box->GetCheck(), 0);
    // The mixed state is set on the Qt widget itself, and the control reports it as 0.
    widget->setTristate(true);
    widget->setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(box->GetCheck(), 0);

    // A check operation on a text field is an operation on a missing control.
    auto* wrongKind = static_cast<FCCtrlCheckbox*>(window.AddControl(new FCCtrlCheckbox(kTextField)));
    wrongKind->SetCheck(1);
    EXPECT_EQ(wrongKind->GetCheck(), 0);
}

TEST_F(LoadedControlTest, StepperDrivesItsIntegerEditWithinTheRange) {
    FCCtrlUpDown* stepper = window.AddUpDown(kStepper);
    auto* spin = qobject_cast<QSpinBox*>(window.Widget(kStepper));
    ASSERT_NE(spin, nullptr);
    stepper->SetRange(-50, 50);
    // Connecting replaces the range set just before: -50..50 becomes 0..10.
    stepper->ConnectIntegerEdit(edit, 0, 10);
    EXPECT_EQ(stepper->GetMinimum(), 0);
    EXPECT_EQ(stepper->GetMaximum(), 10);

    stepper->SetValue(7);
    EXPECT_EQ(field->text(), "7");
    EXPECT_EQ(spin->value(), 7);
    // The stepper keeps two views of one value: 30 is remembered as given, while the edit and the
    // spin box show it lowered to 10.
    stepper->SetValue(30);
    EXPECT_EQ(field->text(), "10");
    EXPECT_EQ(stepper->GetValue(), 30) << "the value as given, before clamping";
    EXPECT_EQ(spin->value(), 10);

    field->setText("typed");
    // The comparison is with the remembered 30, not with the 10 on screen. Were it made with the
    // clamped value, this call would count as a change and overwrite the typed text.
    stepper->SetValue(30);
    EXPECT_EQ(field->text(), "typed") << "an unchanged value leaves the edit alone";
}

} // namespace
