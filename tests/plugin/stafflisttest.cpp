// The dialog's staff list: what each line says, and when the list is built again.
#include "tests/plugin/pluginharness.h"

#include <QApplication>
#include <QEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using tvxplugin::PluginTest;
using tvxtest::TaggedName;
using Lines = std::vector<std::string>;

// One host version with the lines expected from it. The name becomes the end of the test's name,
// so it may hold only letters, digits and underscores and must differ between rows.
struct VersionRow {
    const char* name;
    uint32_t version;
    Lines lines;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VersionRow; without it a failure would print the row as raw bytes.
void PrintTo(const VersionRow& row, std::ostream* out) {
    *out << row.name;
}

class StaffListByVersion : public PluginTest, public ::testing::WithParamInterface<VersionRow> {};

TEST_P(StaffListByVersion, NamesGroupSuffixesAndFallbacks) {
    StartAtVersion(GetParam().version);
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildGroupedScore(document);
    Invoke();
    EXPECT_EQ(ListLines(), GetParam().lines);
    // -1 stands for no selected line: a first opening selects nothing by itself.
    EXPECT_EQ(SelectedLine(), -1);
    // The host's own account of the list, which programs show beside the dialog, is that of a
    // Unicode host.
    if (GetParam().version >= 0x11000000) {
        EXPECT_EQ(tvxhost::StaffListLines(document), GetParam().lines);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, StaffListByVersion,
    ::testing::Values(VersionRow{"Unicode",
                                 0x12000000,
                                 {"Piano (top staff)", "Piano (bottom staff)", "Choir (1/4)", "Choir (2/4)",
                                  "Choir (3/4)", "Choir (4/4)", "Violins (top staff)",
                                  "Violins (bottom staff)", "Strings (3/4)", "Strings (4/4)", "Staff #12",
                                  "Flute", "Clarinet in B\u266d", "Blockfl\u00f6te"}},
                      VersionRow{"EightBit",
                                 0x0F000000,
                                 {"Staff #2", "Staff #3", "Staff #4", "Staff #5", "Staff #6", "Staff #7",
                                  "Staff #8", "Staff #9", "Staff #10", "Staff #11", "Staff #12", "Flute",
                                  "Clarinet in Bb", "Blockfl\u00f6te"}}),
    [](const ::testing::TestParamInfo<VersionRow>& info) { return info.param.name; });

class StaffListTest : public PluginTest {
protected:
    static Lines FourStaffLines() { return {"Violin I", "Violin II", "Viola", "Violoncello"}; }
};

TEST_F(StaffListTest, SwitchingDocumentOrPartRebuildsTheListAndClearsTheSelection) {
    tvxhost::Document& first = NewDocument();
    tvxtest::BuildFourStaffScore(first);
    Invoke();
    ASSERT_EQ(ListLines(), FourStaffLines());
    ClickLine(2);
    ASSERT_EQ(SelectedLine(), 2);
    ASSERT_TRUE(ActionButton()->isEnabled());

    tvxhost::Document& second = NewDocument();
    // Both staves must be in before the wait below lets a timer tick run. A list built with Horn
    // alone would stay that way, because a staff added to the same document and part starts no new
    // build.
    second.AddStaff(TaggedName("Horn"));
    second.AddStaff(TaggedName("Tuba"));
    EXPECT_EVENTUALLY_EQ(ListLines(), (Lines{"Horn", "Tuba"}));
    EXPECT_EQ(SelectedLine(), -1);
    EXPECT_FALSE(ActionButton()->isEnabled());

    ASSERT_TRUE(host().SetCurrentDocument(first.Id()));
    EXPECT_EVENTUALLY_EQ(ListLines(), FourStaffLines());
    EXPECT_EQ(SelectedLine(), -1);

    // Same staves in another part: the list is built again all the same, so the selection goes.
    ClickLine(1);
    ASSERT_EQ(SelectedLine(), 1);
    ASSERT_TRUE(first.SetCurrentPart(first.AddPart()));
    // The wait is on the selection, not on the lines: the lines read the same before and after
    // this build, so waiting for them would succeed before the build had happened.
    EXPECT_EVENTUALLY_EQ(SelectedLine(), -1);
    EXPECT_EQ(ListLines(), FourStaffLines());
    EXPECT_FALSE(ActionButton()->isEnabled());
}

TEST_F(StaffListTest, ActivationRebuildsAtOnce) {
    tvxtest::BuildFourStaffScore(NewDocument());
    Invoke();
    NewDocument().AddStaff(TaggedName("Horn"));
    // No event is processed in between, so no timer tick can have done it.
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers before it returns, so the list can be compared on the next line. A posted
    // event would need the event loop, which could also let the timer run.
    QApplication::sendEvent(Dialog(), &activate);
    EXPECT_EQ(ListLines(), (Lines{"Horn"}));
}

TEST_F(StaffListTest, ListStaysAsBuiltWhileDocumentAndPartStay) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document);
    Invoke();
    ClickLine(3);
    document.AddStaff(TaggedName("Harp"));
    QTest::qWait(600); // three ticks of the list's timer
    // The document now has five staves and the list still shows four.
    EXPECT_EQ(ListLines(), FourStaffLines());
    EXPECT_EQ(SelectedLine(), 3);

    // The next opening shows the new staff.
    PressClose();
    Invoke();
    EXPECT_EQ(ListLines(), (Lines{"Violin I", "Violin II", "Viola", "Violoncello", "Harp"}));
}

TEST_F(StaffListTest, ReopeningSelectsThePreviousSourceAndScrollsToIt) {
    tvxhost::Document& document = NewDocument();
    for (int i = 1; i <= 40; ++i) {
        document.AddStaff(TaggedName("Part " + std::to_string(i)));
    }
    Invoke();
    ClickLine(33);
    PressClose();
    ASSERT_EQ(Dialog(), nullptr);

    Invoke();
    ASSERT_EQ(SelectedLine(), 33);
    // This table belongs to the second dialog, so the pointer must not be used after the next
    // PressClose.
    QTableView* list = StaffList();
    const QModelIndex index = list->model()->index(33, list->model()->columnCount() - 1);
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(index)));
    EXPECT_TRUE(ActionButton()->isEnabled());

    // Closed with nothing selected: nothing is selected next time.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualRect(index).center());
    // The Control-click on the selected line took it out of the selection.
    ASSERT_EQ(SelectedLine(), -1);
    PressClose();
    Invoke();
    EXPECT_EQ(SelectedLine(), -1);
    EXPECT_FALSE(ActionButton()->isEnabled());
}

TEST_F(StaffListTest, ReopeningOnAnotherDocumentSelectsNothing) {
    tvxtest::BuildFourStaffScore(NewDocument());
    Invoke();
    ClickLine(1);
    PressClose();
    tvxtest::BuildFourStaffScore(NewDocument());
    Invoke();
    EXPECT_EQ(SelectedLine(), -1);
}

} // namespace
