// The control kinds the tool itself does not use, on the definition 30002: a pop-up (401), a
// segmented control (402), a slider (403), an outline (404), a scrolling text edit (405) and two
// radio buttons (406, 407).
#include <QComboBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

#include "bridgetestwindow.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/ui/fcctrledit.h"
#include "tolvexframework/ui/fcctrlpopup.h"
#include "tolvexframework/ui/fcctrlradiobutton.h"
#include "tolvexframework/ui/fcctrlslider.h"
#include "tolvexframework/ui/fcctrlswitcher.h"
#include "tolvexframework/ui/fcctrltree.h"

using namespace tvxqt;

namespace {

// Puts one control of each kind on a modeless window over 30002 and checks both directions of the
// bridge: calls on the framework object must show in the Qt widget, and key presses or clicks on
// the widget must come back as command entries. The fixture adds the controls before the window is
// shown and empties the log afterwards, so each test sees only its own commands. Most tests then
// compare that shared log with the exact entries expected.
constexpr int kPopup = 401;
constexpr int kSwitcher = 402;
constexpr int kSlider = 403;
constexpr int kOutline = 404;
constexpr int kNotes = 405;
constexpr int kFirstRadio = 406;

class BridgeKinds : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<FCResourceWindowWithLog>();
        popup = window->AddPopup(kPopup);
        switcher = window->AddSwitcher(kSwitcher);
        slider = window->AddSlider(kSlider);
        tree = window->AddTree(kOutline);
        radio = window->AddRadioButton(kFirstRadio);
        window->AddEdit(kNotes);
        // The controls have to be added before this call, which builds the widgets they are tied
        // to. The cast on the null pointer picks the overload that takes a host handle.
        window->ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
        ASSERT_TRUE(window->WindowExists());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->Widget(kPopup)->window()));
        // Whatever the loading itself reported is dropped here, so a test may compare the whole
        // log instead of its tail.
        window->log.clear();
    }
    void TearDown() override {
        // The window goes first, because dropping it is what queues deferred deletions;
        // FlushDeletes then carries them out before the next test starts.
        window.reset();
        FlushDeletes();
    }

    /// A resource window over 30002 that logs its commands.
    class FCResourceWindowWithLog : public FCResourceWindow {
    public:
        FCResourceWindowWithLog() : FCResourceWindow(30002) {}
        bool HandleCommand(FCControl* control) override {
            log.push_back(CommandEntry(control));
            return false;
        }
        // The static casts that tests apply to this result are unchecked, so the tag must belong
        // to a widget of the type named there.
        QWidget* Widget(int tag) { return static_cast<QWidget*>(_GetWindowController()->_GetQtID(tag)); }
        Log log;
    };

    std::unique_ptr<FCResourceWindowWithLog> window;
    // The control pointers come from the Add calls on the window and are not deleted here; they
    // are to be used only while the window lives.
    FCCtrlPopup* popup = nullptr;
    FCCtrlSwitcher* switcher = nullptr;
    FCCtrlSlider* slider = nullptr;
    FCCtrlTree* tree = nullptr;
    FCCtrlRadioButton* radio = nullptr;
};

TEST_F(BridgeKinds, PopupKeepsEqualItemsApartAndReportsTheUsersChoice) {
    FCString item("Staff");
    popup->AddString(&item);
    // The same text goes in twice and must give two entries, so the items have to be told apart by
    // index and not by their text.
    popup->AddString(&item);
    EXPECT_EQ(popup->GetCount(), 2);
    popup->SetSelectedItem(0);
    EXPECT_TRUE(window->log.empty()) << "selecting from code is no choice";

    QWidget* box = window->Widget(kPopup);
    box->setFocus();
    // From item 0, one Down key moves to item 1 and logs a single command; the selection made from
    // code before it logged none.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(popup->GetSelectedItem(), 1);
    EXPECT_EQ(window->log, (Log{"command:401"}));
    popup->DeleteItem(0);
    EXPECT_EQ(popup->GetCount(), 1);
}

TEST_F(BridgeKinds, SwitcherPagesAndTheUsersClicks) {
    FCString first("Notes"), second("Rests");
    switcher->AddPage(&first);
    switcher->AddPage(&second);
    EXPECT_EQ(switcher->GetPageCount(), 2);
    switcher->SetSelectedPage(0);
    EXPECT_TRUE(window->log.empty()) << "pages set from code are no clicks";

    auto* tabs = static_cast<QTabBar*>(window->Widget(kSwitcher));
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(switcher->GetSelectedPage(), 1);
    // Page 1 is already selected, so no page changes here, yet a second command is expected. A
    // bridge that listened only for changes of the current tab would log one.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(window->log, (Log{"command:402", "command:402"})) << "a click on the selected page counts too";
}

TEST_F(BridgeKinds, SliderBoundsSetOneTickPerValue) {
    slider->SetMinValue(2);
    slider->SetMaxValue(8);
    slider->SetThumbPosition(5);
    auto* widget = static_cast<QSlider*>(window->Widget(kSlider));
    EXPECT_EQ(widget->minimum(), 2);
    EXPECT_EQ(widget->maximum(), 8);
    EXPECT_EQ(widget->tickInterval(), 1);
    EXPECT_EQ(slider->GetThumbPosition(), 5);
    // Asking for the thumb value of a control that is no slider, here the pop-up, yields -1.
    EXPECT_EQ(window->_GetWindowController()->GetSliderThumbValue(kPopup), -1);
}

TEST_F(BridgeKinds, OutlineShowsTheTreeAndSelectsNodesInsideClosedParents) {
    FCString strings("Strings"), violin("Violin"), winds("Winds");
    FCTreeNode* group = tree->AddNode(nullptr, true, &strings);
    FCTreeNode* leaf = tree->AddNode(group, false, &violin);
    tree->AddNode(nullptr, true, &winds);
    tree->UpdateView();
    // The second refresh must rebuild the rows and not append them: the two top-level nodes still
    // give a row count of 2, not 4.
    tree->UpdateView();

    auto* outline = static_cast<QTreeView*>(window->Widget(kOutline));
    QAbstractItemModel* model = outline->model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->columnCount(), 1);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Strings");
    EXPECT_EQ(model->index(0, 0, model->index(0, 0)).data().toString(), "Violin");
    EXPECT_FALSE(outline->isExpanded(model->index(0, 0)));

    // The leaf sits inside a closed parent, so selecting it has to open that parent as well.
    tree->SetSelectedNode(leaf);
    EXPECT_EQ(tree->GetSelectedNode(), leaf);
    EXPECT_TRUE(outline->isExpanded(model->index(0, 0)));
    // Unlike the pop-up and the switcher, the outline reports a selection made from code, and does
    // so exactly once.
    EXPECT_EQ(window->log, (Log{"command:404"}));
    tree->CloseAllContainers();
    EXPECT_FALSE(outline->isExpanded(model->index(0, 0)));
}

TEST_F(BridgeKinds, ScrollingTextReportsTypingButNotTextSetFromCode) {
    FCString text("Andante");
    window->_GetWindowController()->SetDlgItemText(kNotes, &text);
    EXPECT_TRUE(window->log.empty());
    QTest::keyClicks(window->Widget(kNotes), "xy");
    // Two typed characters give two commands, one for each change of the text.
    EXPECT_EQ(window->log, (Log{"command:405", "command:405"}));
    FCString read;
    ASSERT_TRUE(window->_GetWindowController()->GetDlgItemText(kNotes, &read));
    // The typed characters land in front of the text because the cursor stands at the start after
    // text is set from code.
    EXPECT_STREQ(read.GetCString(), "xyAndante");
}

TEST_F(BridgeKinds, AnExclusiveRadioButtonCanBeTurnedOffFromCode) {
    radio->SetCheck(true);
    EXPECT_TRUE(radio->GetCheck());
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so a plain
    // setChecked(false) would have no effect here. The last check makes sure that the button is
    // still auto-exclusive afterwards.
    radio->SetCheck(false);
    EXPECT_FALSE(radio->GetCheck());
    EXPECT_TRUE(static_cast<QRadioButton*>(window->Widget(kFirstRadio))->autoExclusive());
}

} // namespace
