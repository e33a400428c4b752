// Text and state of single controls through the bridge, in both text modes.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "bridgetestwindow.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

using namespace tvxqt;

namespace {

// Sets and reads text, check state, enabling and visibility through the window controller and
// compares the result with the Qt widgets beneath it. The recorded framework version selects the
// text mode: the rows with 0x0F000000 expect 8-bit text with escapes, those with 0x11000000 and
// above expect UTF-16. The fixture loads the window, clears its log and restores the version after
// each test.
class BridgeText : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        // Show is not used because these tests work on the widgets directly and need them loaded,
        // not on screen.
        window->ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
        ASSERT_TRUE(window->WindowExists());
        window->log.clear();
    }
    void TearDown() override {
        // The version is shared by the whole process; without this line an 8-bit row would change
        // how later tests read text.
        SetTolvexFrameworkVersion(0x12000000);
        BridgeTest::TearDown();
    }
    _FCWindowController_qt* Bridge() { return window->Controller(); }
};

struct TextCase {
    const char* name;
    unsigned long version;
    QString shown;
    /// The string's units as a C string (8-bit mode) or the expected UTF-16 units.
    std::u16string expected;
};

class BridgeTextRead : public BridgeText, public ::testing::WithParamInterface<TextCase> {};

TEST_P(BridgeTextRead, FieldTextReadsInTheModesForm) {
    SetTolvexFrameworkVersion(GetParam().version);
    static_cast<QLineEdit*>(window->Widget(kTextField))->setText(GetParam().shown);
    FCString text("unchanged");
    ASSERT_TRUE(Bridge()->GetDlgItemText(kTextField, &text));
    // Only the first GetLength units are compared, so a wrong length fails even where the
    // characters agree.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text._GetUnicodeBuffer()), text.GetLength()),
              GetParam().expected);
}

// In the 8-bit rows an accented letter becomes the six characters of its escape and a backslash is
// doubled. The limit is 4999 bytes: of 5001 letters 4999 remain, while 4995 letters plus one
// escape would need 5001, so the escape is left out whole and 4995 remain.
INSTANTIATE_TEST_SUITE_P(
    Modes, BridgeTextRead,
    ::testing::Values(
        TextCase{"UnicodeLineSeparatorAsReturn", 0x12000000, QString::fromUtf16(u"a\u2028b"), u"a\rb"},
        TextCase{"UnicodeKeepsAccents", 0x11000000, QString::fromUtf16(u"Fl\u00f6te"), u"Fl\u00f6te"},
        TextCase{"EightBitEscapesNonAscii", 0x0F000000, QString::fromUtf16(u"Fl\u00f6te\\"),
                 u"Fl\\u00f6te\\\\"},
        TextCase{"EightBitStopsAt4999Bytes", 0x0F000000, QString(5001, QChar('x')),
                 std::u16string(4999, u'x')},
        TextCase{"EightBitCutsNoEscapeInTwo", 0x0F000000,
                 QString(4995, QChar('x')) + QString::fromUtf16(u"\u00e9"), std::u16string(4995, u'x')}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(BridgeText, TextGoesToTitlesAndFieldsAndMissingControlsLeaveTheStringAlone) {
    FCString title("Apply");
    Bridge()->SetDlgItemText(kOk, &title);
    Bridge()->SetDlgItemText(kLabel, &title);
    EXPECT_EQ(static_cast<QAbstractButton*>(window->Widget(kOk))->text(), "Apply");
    EXPECT_EQ(static_cast<QLabel*>(window->Widget(kLabel))->text(), "Apply");

    FCString read("unchanged");
    // No control has tag 999: the call returns false and the string keeps its text, so callers
    // must look at the result. A null string for an existing control also gives false.
    EXPECT_FALSE(Bridge()->GetDlgItemText(999, &read));
    EXPECT_STREQ(read.GetCString(), "unchanged");
    EXPECT_FALSE(Bridge()->GetDlgItemText(kOk, nullptr));
}

TEST_F(BridgeText, CheckStateTakesOnlyOneAndZero) {
    auto* box = static_cast<QCheckBox*>(window->Widget(kCheckBox));
    Bridge()->SetDlgItemCheck(kCheckBox, 1);
    EXPECT_EQ(Bridge()->GetDlgItemCheck(kCheckBox), 1);
    // The box is checked at this point and a value of 2 leaves it so; only the 0 further down
    // clears it.
    Bridge()->SetDlgItemCheck(kCheckBox, 2);
    EXPECT_TRUE(box->isChecked());
    Bridge()->SetDlgItemCheck(kCheckBox, 0);
    EXPECT_FALSE(box->isChecked());
    box->setTristate(true);
    box->setCheckState(Qt::PartiallyChecked);
    // A partly checked box reads as 0, and so does a control that has no check state at all.
    EXPECT_EQ(Bridge()->GetDlgItemCheck(kCheckBox), 0);
    EXPECT_EQ(Bridge()->GetDlgItemCheck(kTextField), 0);
    EXPECT_TRUE(window->log.empty()) << "setting a state is no click";
}

TEST_F(BridgeText, EnablingAndHidingAreTheControlsOwnState) {
    Bridge()->SetDlgItemEnable(kTextField, false);
    EXPECT_FALSE(Bridge()->GetDlgItemEnable(kTextField));
    EXPECT_FALSE(window->Widget(kTextField)->isEnabled());
    Bridge()->SetDlgItemEnable(kTextField, true);
    EXPECT_TRUE(Bridge()->GetDlgItemEnable(kTextField));
    Bridge()->SetDlgItemVisible(kLabel, false);
    EXPECT_FALSE(Bridge()->GetDlgItemVisible(kLabel));
    // A missing control reads as hidden and disabled, the same as one that was switched off.
    EXPECT_FALSE(Bridge()->GetDlgItemVisible(999));
    EXPECT_FALSE(Bridge()->GetDlgItemEnable(999));
}

} // namespace
