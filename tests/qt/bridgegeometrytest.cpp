// Geometry through the bridge: controls in content-area points (top-left origin, boxes looked
// through), the table as its own scroll area, the window frame, the remembered position and the
// shade; and the lookup of controls and boxes by tag.
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

#include "bridgetestwindow.h"
#include "tolvexframework/ui/fcui.h"

using namespace tvxqt;

namespace {

// The window is shown in SetUp because the geometry is read from live widgets. Tests change it
// through the bridge or the framework window and compare the result with the Qt widgets or with a
// second reading.
class BridgeGeometry : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        Show();
    }
    _FCWindowController_qt* Bridge() { return window->Controller(); }
};

struct ControlCase {
    const char* name;
    int tag;
    /// Where the definition puts it, in content-area points.
    int left, top, width, height;
};

class BridgeControlGeometry : public BridgeGeometry, public ::testing::WithParamInterface<ControlCase> {};

// A control reads as its rectangle in the content area; moving it to the left and top it read
// leaves it in place; a new size keeps its top-left corner.
TEST_P(BridgeControlGeometry, RectRoundTripsAndResizingKeepsTheTopLeft) {
    const ControlCase& c = GetParam();
    Rect rect;
    ASSERT_TRUE(Bridge()->GetDlgItemRect(c.tag, &rect));
    // Rect holds top, left, bottom, right, while the case gives left, top, width, height. The
    // label's 20, 76, 100, 24 becomes {76, 20, 100, 120}. The casts are needed because braces do
    // not allow int to narrow to int16_t.
    EXPECT_TRUE(SameRect(
        rect, Rect{int16_t(c.top), int16_t(c.left), int16_t(c.top + c.height), int16_t(c.left + c.width)}));

    Bridge()->SetDlgItemPos(c.tag, rect.left, rect.top, true);
    EXPECT_TRUE(SameRect(window->ControlRect(c.tag), rect));

    Bridge()->SetDlgItemPos(c.tag, c.left + 7, c.top + 5, false);
    Bridge()->SetDlgItemSize(c.tag, 150, 48, true);
    // For the label, the move gives left 27 and top 81, and the size of 150 by 48 then gives {81,
    // 27, 129, 177}. If resizing kept the bottom edge instead, the top would be 24 points higher.
    const Rect moved = window->ControlRect(c.tag);
    EXPECT_TRUE(SameRect(moved, Rect{int16_t(c.top + 5), int16_t(c.left + 7), int16_t(c.top + 5 + 48),
                                     int16_t(c.left + 7 + 150)}));
}

// The nested field's position is given in the content area, not relative to its inner box, so it
// passes only if the offsets of both boxes are counted in.
INSTANTIATE_TEST_SUITE_P(
    Controls, BridgeControlGeometry,
    ::testing::Values(ControlCase{"Label", kLabel, 20, 76, 100, 24},
                      ControlCase{"TableAsItsScrollArea", kTable, 20, 110, 200, 100},
                      ControlCase{"FieldInsideTwoBoxes", kNestedField, 270, 190, 80, 24}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(BridgeGeometry, TheTableItselfIsWhatMovesAndResizes) {
    auto* table = static_cast<QTableView*>(window->Widget(kTable));
    Bridge()->SetDlgItemPos(kTable, 30, 120, true);
    Bridge()->SetDlgItemHeight(kTable, 60);
    // QRect takes left, top, width, height. The width is still the 200 of the definition, since
    // only the position and the height were set.
    EXPECT_EQ(table->geometry(), QRect(30, 120, 200, 60));
    Bridge()->SetDlgItemVisible(kTable, false);
    // isHidden tells whether the widget itself was hidden, while isVisible would also depend on
    // its parents.
    EXPECT_TRUE(table->isHidden());
}

TEST_F(BridgeGeometry, MissingControlsLeaveTheRectangleAlone) {
    // Four different values, so that a write to any one side would be noticed.
    Rect rect{1, 2, 3, 4};
    EXPECT_FALSE(Bridge()->GetDlgItemRect(999, &rect));
    EXPECT_TRUE(SameRect(rect, Rect{1, 2, 3, 4}));
}

TEST_F(BridgeGeometry, ControlsAreFoundInsideBoxesAndBoxesByTheirName) {
    QWidget* outer = window->Widget(kOuterBox);
    QWidget* inner = window->Widget(kInnerBox);
    ASSERT_NE(outer, nullptr);
    // A box carries its tag as decimal text in its object name, and the lookup by tag finds it
    // that way.
    EXPECT_EQ(outer->objectName(), "300");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->parentWidget(), outer);
    ASSERT_NE(window->Widget(kNestedField), nullptr);
    EXPECT_EQ(window->Widget(kNestedField)->parentWidget(), inner);
    EXPECT_EQ(window->Widget(999), nullptr);
}

TEST_F(BridgeGeometry, TheFrameRectangleRoundTrips) {
    Rect frame{40, 30, 0, 0};
    // The new frame is larger than the present one, by 20 in height and 10 in width, so the
    // minimum size cannot interfere with the round trip.
    frame.bottom = static_cast<int16_t>(frame.top + Height(window->Frame()) + 20);
    frame.right = static_cast<int16_t>(frame.left + Width(window->Frame()) + 10);
    Bridge()->SetWindowFrameRect(&frame);
    EXPECT_TRUE(SameRect(window->Frame(), frame));

    Rect content;
    Bridge()->GetWindowContentRect(&content);
    EXPECT_EQ(content.top, 0);
    // The content rectangle starts at 0 and is as high as the top-level widget, whose height in Qt
    // leaves out the title bar.
    EXPECT_EQ(content.bottom, window->TopLevel()->height());
}

TEST_F(BridgeGeometry, TheFrameCannotBeMadeSmallerThanTheDefinitionByTheUser) {
    const QWidget* top = window->TopLevel();
    EXPECT_EQ(top->minimumSize(), QSize(400, 300));
    window->SetMaximumResizeHeight(Height(window->Frame()) + 100);
    // The limit is given for the frame but Qt keeps it for the content: the frame's height plus
    // 100 becomes 300 + 100 = 400, since the title bar drops out. The width stays unlimited.
    EXPECT_EQ(top->maximumHeight(), 400);
    EXPECT_EQ(top->maximumWidth(), QWIDGETSIZE_MAX);
}

TEST_F(BridgeGeometry, RestoringWithoutASizeMovesAndKeepsTheSize) {
    const Rect before = window->Frame();
    window->SetRestorePositionOnlyData(70, 80);
    ASSERT_TRUE(window->RestorePosition());
    const Rect after = window->Frame();
    EXPECT_EQ(after.left, 70);
    EXPECT_EQ(after.top, 80);
    EXPECT_EQ(Width(after), Width(before));
    EXPECT_EQ(Height(after), Height(before));

    window->StorePosition(false);
    EXPECT_EQ(window->GetStoredX(), 70);
    // Storing without the size leaves -1 as the width, which marks that only a position was kept.
    EXPECT_EQ(window->GetStoredWidth(), -1);
}

TEST_F(BridgeGeometry, RestoringASizeBelowTheMinimumGivesTheMinimum) {
    const Rect definition = window->Frame();
    window->SetRestorePositionData(50, 60, 100, 40);
    ASSERT_TRUE(window->RestorePosition());
    const Rect after = window->Frame();
    // The arguments are x, y, width, height. The asked 100 by 40 is below the minimum, so the
    // frame goes to left 50 and top 60 with the definition's size.
    EXPECT_TRUE(
        SameRect(after, Rect{60, 50, int16_t(60 + Height(definition)), int16_t(50 + Width(definition))}));

    window->SetMaximumResizeHeight(Height(definition) + 200);
    window->SetRestorePositionData(50, 60, Width(definition), Height(definition) + 50);
    ASSERT_TRUE(window->RestorePosition());
    EXPECT_EQ(Height(window->Frame()), Height(definition) + 50);
    window->StorePosition(true);
    // The stored height is that of the whole frame, so restoring it later gives the same frame
    // again.
    EXPECT_EQ(window->GetStoredHeight(), Height(definition) + 50);
}

TEST_F(BridgeGeometry, ShadingKeepsTheTitleBarAndUnshadingTheHeight) {
    const Rect open = window->Frame();
    window->Windowshade(true);
    const Rect shaded = window->Frame();
    EXPECT_EQ(shaded.top, open.top);
    // The height of a title bar depends on the platform, so the test asks only for less than a
    // quarter of the open height. The minimum height of 300 cannot hold while the window is that
    // low, which is why it is checked again after unshading.
    EXPECT_LT(Height(shaded), Height(open) / 4);
    EXPECT_EQ(Width(shaded), Width(open));

    window->Windowshade(false);
    EXPECT_TRUE(SameRect(window->Frame(), open));
    EXPECT_EQ(window->TopLevel()->minimumSize(), QSize(400, 300)) << "the definition's minimum is back";
}

TEST_F(BridgeGeometry, NoShadingWhileAnAlertIsUp) {
    const Rect open = window->Frame();
    __bWindowshadeAllowed = false;
    window->Windowshade(true);
    // The flag is global, so it is set back before any check. Left false, it would stop the
    // shading in tests that run later in the same process.
    __bWindowshadeAllowed = true;
    EXPECT_TRUE(SameRect(window->Frame(), open));
    EXPECT_FALSE(window->IsShaded());
}

} // namespace
