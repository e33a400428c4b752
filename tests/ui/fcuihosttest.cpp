// FCUI's requests to the host's document window, against the stand-in host.
#include "kit/fxtypes.h"
#include "tests/support/fixtures.h"
#include "tolvexframework/data/fcfontinfo.h"
#include "tolvexframework/ui/fcui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Field by field: the struct has padding after its 16-bit fields.
bool SameRegion(const EREGION& a, const EREGION& b) {
    // A field added to EREGION has to be added here too, or regions that differ only in it would
    // count as equal.
    return a.startInstList == b.startInstList && a.startSlot == b.startSlot && a.startMeas == b.startMeas &&
           a.startPos == b.startPos && a.endInstList == b.endInstList && a.endSlot == b.endSlot &&
           a.endMeas == b.endMeas && a.endPos == b.endPos;
}

class UIHostTest : public tvxtest::HostTest {
protected:
    // An arbitrary address that is compared but not dereferenced in these tests. It is declared
    // before ui, whose initializer reads it.
    OpaqueWindowPtr* hostWindow = reinterpret_cast<OpaqueWindowPtr*>(0x5150);
    FCUI ui{hostWindow};
};

TEST_F(UIHostTest, KeepsTheHostWindowReference) {
    EXPECT_EQ(ui.GetWindowReference(), hostWindow);
}

TEST_F(UIHostTest, RedrawDocumentRedrawsTheWholeDocumentRegion) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 6);
    // A selection of its own, so a redraw of the selection would show.
    document.SetSelection(EREGION{0, 2, 3, 0, 0, 3, 4, FX_MEASURE_END});

    ui.RedrawDocument();

    EXPECT_EQ(host().RedrawCount(), 1);
    // The first check compares with the host's own idea of the whole document. The two numbers
    // after it pin the region to the score built here, 6 measures and 4 staves, in case both sides
    // were wrong alike.
    EXPECT_TRUE(SameRegion(host().LastRedrawRegion(), document.WholeDocumentRegion()));
    EXPECT_EQ(host().LastRedrawRegion().endMeas, 6);
    EXPECT_EQ(host().LastRedrawRegion().endSlot, 4);
}

TEST_F(UIHostTest, RedrawDocumentWithoutADocumentAsksNothing) {
    ui.RedrawDocument();
    EXPECT_EQ(host().RedrawCount(), 0);
}

// The host reports a page and a measure together, but only the one that fits the view is passed
// on: outside page view the page is 0 although 2 was set.
TEST_F(UIHostTest, ScrollViewInformation) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 8);
    TVXWINDOWINFO info{};
    info.pageView = 0;
    info.currentPage = 2;
    info.currentMeas = 5;
    info.zoomPercent = 150;
    info.documentWindow = &document;
    host().SetWindowInfo(info);

    EXPECT_FALSE(ui.IsPageView());
    EXPECT_EQ(ui.GetCurrentPage(), 0);
    EXPECT_EQ(ui.GetCurrentMeasure(), 5);
    EXPECT_EQ(ui.GetZoomLevel(), 150);
    EXPECT_EQ(ui.GetDocumentWindow(), &document);
}

// The reverse of the scroll view: the page is passed on, and the measure is 0 although 9 was set.
TEST_F(UIHostTest, PageViewInformation) {
    NewDocument();
    TVXWINDOWINFO info{};
    info.pageView = 1;
    info.currentPage = 3;
    info.currentMeas = 9;
    info.zoomPercent = 75;
    host().SetWindowInfo(info);

    EXPECT_TRUE(ui.IsPageView());
    EXPECT_EQ(ui.GetCurrentPage(), 3);
    EXPECT_EQ(ui.GetCurrentMeasure(), 0);
    EXPECT_EQ(ui.GetZoomLevel(), 75);
}

TEST_F(UIHostTest, WithoutWindowInformation) {
    EXPECT_FALSE(ui.IsPageView());
    EXPECT_EQ(ui.GetCurrentPage(), 0);
    EXPECT_EQ(ui.GetCurrentMeasure(), 0);
    // Without information the zoom is 100 and not 0, so a caller can scale by it without a special
    // case.
    EXPECT_EQ(ui.GetZoomLevel(), 100);
    EXPECT_EQ(ui.GetDocumentWindow(), nullptr);
}

TEST_F(UIHostTest, MaxLayersIsTheHosts) {
    EXPECT_EQ(ui.GetMaxLayers(), 4);
}

TEST_F(UIHostTest, MoveToMeasureOnAGivenStaff) {
    tvxhost::Document& document = NewDocument();
    tvxtest::BuildFourStaffScore(document, 8);
    ui.MoveToMeasure(7, 3);
    // Each request is a pair of measure and staff, in the order of MoveToMeasure's arguments.
    const std::vector<std::pair<int32_t, int16_t>> expected{{7, 3}};
    EXPECT_EQ(host().ScrollRequests(), expected);
    EXPECT_EQ(ui.GetCurrentMeasure(), 7);
}

TEST_F(UIHostTest, MoveToMeasureOnStaffZeroTakesTheFirstExistingStaff) {
    tvxhost::Document& document = NewDocument();
    document.SetMeasureCount(4);
    // The staff with the higher number is added first, so the expected 5 shows that the lowest
    // number decides and not the order of adding.
    document.AddStaff("Horn", false, 9);
    document.AddStaff("Flute", false, 5);
    ui.MoveToMeasure(2, 0);
    const std::vector<std::pair<int32_t, int16_t>> expected{{2, 5}};
    EXPECT_EQ(host().ScrollRequests(), expected);
}

TEST_F(UIHostTest, MoveToMeasureLooksNoFurtherThanStaff101) {
    tvxhost::Document& document = NewDocument();
    document.SetMeasureCount(4);
    document.AddStaff("Far away", false, 102);
    ui.MoveToMeasure(2, 0);
    // Staff 102 exists but lies past the end of the search, so no request is sent, not even one
    // with staff 0.
    EXPECT_TRUE(host().ScrollRequests().empty());

    // Staff 101 is still within the search. With staff 102 also present, this fixes the limit from
    // both sides.
    document.AddStaff("Last searched", false, 101);
    ui.MoveToMeasure(3, 0);
    const std::vector<std::pair<int32_t, int16_t>> expected{{3, 101}};
    EXPECT_EQ(host().ScrollRequests(), expected);
}

TEST_F(UIHostTest, MoveToMeasureWithoutStavesDoesNothing) {
    NewDocument();
    ui.MoveToMeasure(1, 0);
    EXPECT_TRUE(host().ScrollRequests().empty());
}

// The codes are a list so that a command which sends nothing, {}, differs from one that sends the
// code 0, {0}.
struct MenuRow {
    const char* name;
    int command;
    bool expectedResult;
    std::vector<uint32_t> expectedCodes; ///< what reaches the host
};

// Commands 1 to 44 have a host code. Entry 0 also reaches the host, with code 0, but the result is
// false; 45 and -1 are stopped before the host. The staff styles are consecutive, so style 8 is
// command 26 + 8 = 34.
const MenuRow kMenuRows[] = {
    {"EntryZeroPassesCodeZero", 0, false, {0}},
    {"FirstCommand", 1, true, {MakeFxTag('M', 'S', 'p', 'N')}},
    {"StaffStyleZero", 26, true, {MakeFxTag('S', 't', 'S', '0')}},
    {"StaffStyleEight", 34, true, {MakeFxTag('S', 't', 'S', '8')}},
    {"LastCommand", 44, true, {MakeFxTag('T', 'O', 'R', 'p')}},
    {"PastTheTable", 45, false, {}},
    {"Negative", -1, false, {}},
};

class UIMenuCommandTest : public tvxtest::HostTest, public ::testing::WithParamInterface<MenuRow> {};

TEST_P(UIMenuCommandTest, RunsTheTablesHostCommand) {
    NewDocument();
    FCUI ui(nullptr);
    const MenuRow& row = GetParam();
    // The cast lets the table hold numbers that are not menu commands.
    EXPECT_EQ(ui.MenuCommand(static_cast<FCUI::MENU_COMMANDS>(row.command)), row.expectedResult);
    EXPECT_EQ(host().MenuCommands(), row.expectedCodes);
}

INSTANTIATE_TEST_SUITE_P(Table, UIMenuCommandTest, ::testing::ValuesIn(kMenuRows),
                         [](const ::testing::TestParamInfo<MenuRow>& info) { return info.param.name; });

TEST(UIMenuCommandTable, EveryEntryButTheFirstIsADistinctHostCommand) {
    std::vector<unsigned int> codes;
    // Entry 0 is skipped because it has no code of its own. MENUCMD_COUNT itself is not a command,
    // and the 44 codes collected mean that it is 45.
    for (int command = 1; command < FCUI::MENUCMD_COUNT; ++command) {
        const unsigned int code = FCUI::_GetMenuCommandCode(command);
        EXPECT_NE(code, 0u) << command;
        // Counted before the code is stored, so an earlier entry with the same code is found and
        // the entry does not match itself.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0) << command;
        codes.push_back(code);
    }
    EXPECT_EQ(codes.size(), 44u);
    EXPECT_EQ(FCUI::_GetMenuCommandCode(FCUI::MENUCMD_VwPg), MakeFxTag('V', 'w', 'P', 'g'));
    // Entry 0 and a number past the table both give 0, so a zero code alone does not tell them
    // apart.
    EXPECT_EQ(FCUI::_GetMenuCommandCode(0), 0u);
    EXPECT_EQ(FCUI::_GetMenuCommandCode(45), 0u);
}

// Each dialog is given a number to start from, but a cancelled dialog answers 0 and not that
// number.
TEST_F(UIHostTest, SelectionDialogsAnswerTheCancellingUser) {
    NewDocument();
    EXPECT_EQ(ui.DisplayTextExpressionDialog(12), 0);
    EXPECT_EQ(ui.DisplayArticulationDialog(3), 0);
    EXPECT_EQ(ui.DisplayShapeDialog(1), 0);
    // The dialogs changed nothing, so nothing is redrawn.
    EXPECT_EQ(host().RedrawCount(), 0);
}

TEST_F(UIHostTest, SymbolDialog) {
    NewDocument();
    FCFontInfo font;
    EXPECT_EQ(ui.DisplaySymbolDialog(&font, 0xE050), 0);
    // A null font is accepted and answers like a cancelled dialog, with 0 instead of the symbol
    // passed in.
    EXPECT_EQ(ui.DisplaySymbolDialog(nullptr, 0xE050), 0);
}

} // namespace
