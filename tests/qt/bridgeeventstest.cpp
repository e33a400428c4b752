// Events from the widgets reach the framework window's handlers: buttons by tag and command kind,
// check boxes, typing, the stepper, the Return and Escape keys, and a table's selection and check
// boxes through its list.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "bridgetestwindow.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/ui/fcctrlbutton.h"
#include "tolvexframework/ui/fcctrlcheckbox.h"
#include "tolvexframework/ui/fcctrledit.h"
#include "tolvexframework/ui/fcctrlupdown.h"
#include "tolvexframework/ui/fcdatalistrow.h"

using namespace tvxqt;

namespace {

// Fills the window with one control of each kind before it is shown. The handlers write to the
// window's log, and the tests compare that log after sending real mouse and key events to the
// widgets.
class BridgeEvents : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        window->AddButton(kOk)->SetCommandKind(FCControl::COMMAND_OK);
        // The cancel button has the close kind on purpose. Its click must still log "cancel",
        // which shows that the tag decides before the command kind does.
        window->AddButton(kCancel)->SetCommandKind(FCControl::COMMAND_CLOSE);
        window->AddButton(kCloseKindButton)->SetCommandKind(FCControl::COMMAND_CLOSE);
        window->AddButton(kUntaggedButton);
        window->AddCheckbox(kCheckBox);
        window->AddEdit(kTextField);
        window->AddUpDown(kStepper);
        // The list writes to the window's own log, so the order between a list handler and a
        // window handler can be checked.
        list = new LoggingDataList(kTable, &window->log);
        window->AddControl(list);
    }
    /// Shows the window and starts the log after the calls of the showing.
    void Show() {
        BridgeTest::Show();
        // A fatal assertion inside BridgeTest::Show leaves only that function, so its failure has
        // to be asked for here before the window is used.
        if (!HasFatalFailure()) {
            window->log.clear();
        }
    }
    /// Three rows of two strings each, in one text column.
    void FillList(bool withCheckColumn) {
        // The check column is added first and becomes column 0, which moves the names to column 1.
        // Without it the names are in column 0.
        if (withCheckColumn) {
            list->UseLeftCheckboxColumn();
        }
        FCString title("Name");
        list->AddColumn(&title, 120);
        for (const char* name : {"Violin", "Viola", "Cello"}) {
            auto* row = new FCDataListRow();
            row->AddCopy(name);
            list->AddRow(row);
        }
    }
    QTableView* Table() { return static_cast<QTableView*>(window->Widget(kTable)); }
    void ClickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // visualRect gives viewport coordinates, so the click has to go to the viewport. Sent to
        // the table itself, the same point would be off by the headers and the frame.
        const QRect cell = Table()->visualRect(Table()->model()->index(row, column));
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    LoggingDataList* list = nullptr;
};

// The expected log is compared whole and in order, so an extra handler call fails the test just as
// a missing one does.
struct ButtonCase {
    const char* name;
    int tag;
    Log expected;
};

class BridgeButtons : public BridgeEvents, public ::testing::WithParamInterface<ButtonCase> {};

// Tag 1 is OK and tag 2 cancel whatever their command kind; other tags go by the control object's
// command kind, or to HandleCommand (null without a control object); tag 0 is not wired.
TEST_P(BridgeButtons, ClickCallsTheHandlerOfTheTagAndCommandKind) {
    Show();
    QTest::mouseClick(static_cast<QWidget*>(window->Widget(GetParam().tag)), Qt::LeftButton);
    EXPECT_EQ(window->log, GetParam().expected);
}

// The ok, cancel and close handlers are each followed by "closewindow", while a plain command
// leaves the window alone. SetUp makes no control object for kUnboundButton, so its handler gets
// null. kUntaggedButton does have one, and its click still logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Tags, BridgeButtons,
    ::testing::Values(ButtonCase{"OkButton", kOk, {"ok", "closewindow"}},
                      ButtonCase{"CancelButtonOfCloseKind", kCancel, {"cancel", "closewindow"}},
                      ButtonCase{"CommandKindClose", kCloseKindButton, {"close", "closewindow"}},
                      ButtonCase{"NoControlObject", kUnboundButton, {"command:null"}},
                      ButtonCase{"TagZero", kUntaggedButton, {}}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST_F(BridgeEvents, EachCheckBoxClickIsOneCommandAndTogglesTheBox) {
    Show();
    auto* box = static_cast<FCCtrlCheckbox*>(window->FindControl(kCheckBox));
    // On the box itself: the widget is wider than its box and label.
    const QPoint onTheBox(8, window->Widget(kCheckBox)->height() / 2);
    QTest::mouseClick(window->Widget(kCheckBox), Qt::LeftButton, Qt::NoModifier, onTheBox);
    EXPECT_EQ(box->GetCheck(), 1);
    QTest::mouseClick(window->Widget(kCheckBox), Qt::LeftButton, Qt::NoModifier, onTheBox);
    EXPECT_EQ(box->GetCheck(), 0);
    EXPECT_EQ(window->log, (Log{"command:103", "command:103"}));
}

TEST_F(BridgeEvents, EveryTypedCharacterIsOneCommandButSettingTheTextIsNone) {
    Show();
    FCString preset("9");
    // Were setting the text reported, the log would hold four entries instead of three. The result
    // "9abc" also shows that typing goes on after the preset text.
    window->FindControl(kTextField)->SetText(&preset);
    QTest::keyClicks(window->Widget(kTextField), "abc");
    EXPECT_EQ(window->log, (Log{"command:104", "command:104", "command:104"}));
    FCString text;
    window->FindControl(kTextField)->GetText(&text);
    EXPECT_STREQ(text.GetCString(), "9abc");
}

TEST_F(BridgeEvents, StepperClickSetsTheValueBeforeTheHandlerGetsTheChange) {
    Show();
    auto* stepper = static_cast<FCCtrlUpDown*>(window->FindControl(kStepper));
    stepper->SetRange(0, 10);
    stepper->SetValue(4);
    EXPECT_TRUE(window->log.empty()) << "setting the value is no click";
    auto* spin = static_cast<QSpinBox*>(window->Widget(kStepper));
    spin->setFocus();
    // The Up key steps a spin box just as its upper arrow does. The last number in the log is the
    // change, not the value: going from 4 to 5 logs 1.
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(window->log, (Log{"updown:106:1"}));
    EXPECT_EQ(stepper->GetValue(), 5);
}

TEST_F(BridgeEvents, ReturnPressesOkButEscapeDoesNothingInAModelessWindow) {
    Show();
    // Escape is tried first because Return ends in closing the window. Both keys go to the text
    // field, so Return has to find its way to the OK button from there.
    QTest::keyClick(window->Widget(kTextField), Qt::Key_Escape);
    EXPECT_TRUE(window->log.empty());
    EXPECT_TRUE(window->WindowExists());
    QTest::keyClick(window->Widget(kTextField), Qt::Key_Return);
    EXPECT_EQ(window->log, (Log{"ok", "closewindow"}));
}

TEST_F(BridgeEvents, SelectingARowCallsTheListBeforeTheWindow) {
    Show();
    FillList(false);
    ClickCell(1, 0);
    EXPECT_EQ(list->GetSelectedLine(), 1);
    // A Control-click on the selected row deselects it. Each of the two changes logs the list's
    // call and then the window's, which makes four entries.
    ClickCell(1, 0, Qt::ControlModifier);
    EXPECT_EQ(list->GetSelectedLine(), -1);
    EXPECT_EQ(window->log, (Log{"select:1", "command:200", "unselect", "command:200"}));
}

TEST_F(BridgeEvents, ClickingARowCheckBoxChecksTheRowAndTellsTheList) {
    Show();
    FillList(true);
    const QModelIndex cell = Table()->model()->index(2, 0);
    QStyleOptionViewItem option;
    option.initFrom(Table());
    // initFrom sets the rectangle to that of the whole table, so the cell's rectangle has to be
    // set after it. The style places the check box relative to this rectangle, and only when the
    // option has the check indicator feature. Asking the style keeps the click on the box under
    // any platform theme.
    option.rect = Table()->visualRect(cell);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect indicator =
        Table()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, Table());
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, indicator.center());

    EXPECT_TRUE(list->GetItemAt(2)->GetCheck());
    EXPECT_EQ(cell.data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Only this entry is counted, because the same click may also select the row and log that.
    EXPECT_EQ(std::count(window->log.begin(), window->log.end(), "check:2:on"), 1);
    EXPECT_FALSE(list->GetItemAt(1)->GetCheck());
}

TEST_F(BridgeEvents, DoubleClickReachesOnlyTheList) {
    Show();
    FillList(false);
    // The row is selected first and the log cleared, so the double-click that follows changes no
    // selection. A "command:200" entry could then come only from the double-click itself.
    ClickCell(0, 0);
    window->log.clear();
    const QRect cell = Table()->visualRect(Table()->model()->index(0, 0));
    QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(std::count(window->log.begin(), window->log.end(), "doubleclick"), 1);
    EXPECT_EQ(std::count(window->log.begin(), window->log.end(), "command:200"), 0);
}

} // namespace
