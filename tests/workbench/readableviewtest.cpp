// The performance view as a musician reads it: a keyboard beside each lane level with its rows,
// its Cs named and its range in the header; one pitch scale for all lanes on request, kept in the
// settings; the velocity lane's 0-127 scale and grid and the value of the note under the pointer;
// notes coloured by velocity on request. Read off the pixels the view paints.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/keyboardstrip.h"
#include "apps/workbench/laneheader.h"
#include "apps/workbench/viewpalette.h"

#include <QAction>
#include <QApplication>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using tvxworkbench::WorkbenchTest;
using workbench::NoteRef;
namespace palette = workbench::palette;

class ReadableViewTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        tab = Open(tvxworkbench::ExamplePath("string-quartet.musicxml"));
        ASSERT_NE(tab, nullptr);
    }
    QImage Picture(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    /// The middle of a key's row in a lane, in viewport (and strip) y.
    int RowMiddle(int lane, int key) {
        const workbench::LaneGeometry& geometry = View()->Geometry();
        return int((geometry.KeyTop(lane, key) + geometry.KeyTop(lane, key - 1)) / 2) -
               View()->ScrollOffset().y();
    }
    workbench::DocumentTab* tab = nullptr;
};

TEST_F(ReadableViewTest, KeyNamesAreMidiKeysWithMiddleCAsC4) {
    const std::vector<std::pair<int, const char*>> rows = {{60, "C4"},  {61, "C#4"}, {21, "A0"},
                                                           {108, "C8"}, {0, "C-1"},  {127, "G9"}};
    for (const auto& [key, name] : rows) {
        EXPECT_EQ(workbench::KeyboardStrip::KeyName(key).toStdString(), name);
    }
}

// Violin I plays C5 to B5 (the grace note): its keyboard shows black keys on the black rows, white
// on the white, level with the lane, and its header the range.
TEST_F(ReadableViewTest, TheKeyboardStandsLevelWithItsLaneAndNamesItsRange) {
    EXPECT_EQ(View()->Header(0)->Range().toStdString(), "C5\u2013B5");
    EXPECT_EQ(View()->Header(3)->Range().toStdString(), "G2\u2013F3");
    const QImage strip = Picture(View()->Keys());
    const int x = 10; // across the black keys' width
    EXPECT_EQ(strip.pixelColor(x, RowMiddle(0, 73)), palette::kKeyBlack) << "C#5";
    EXPECT_EQ(strip.pixelColor(x, RowMiddle(0, 74)), palette::kKeyWhite) << "D5";
    EXPECT_EQ(strip.pixelColor(x, RowMiddle(0, 78)), palette::kKeyBlack) << "F#5";
    // The range bar runs along the keys the notes use, and no further.
    EXPECT_EQ(strip.pixelColor(1, RowMiddle(0, 72)), palette::kKeyInRange);
    EXPECT_EQ(strip.pixelColor(1, RowMiddle(0, 83)), palette::kKeyInRange);
    EXPECT_NE(strip.pixelColor(1, RowMiddle(0, 84)), palette::kKeyInRange);
    // C5 is named: dark text in the white part of its row.
    bool named = false;
    for (int column = 30; column < workbench::KeyboardStrip::kWidth - 2; ++column) {
        named = named || strip.pixelColor(column, RowMiddle(0, 72)).lightness() < 120;
    }
    EXPECT_TRUE(named);
}

TEST_F(ReadableViewTest, OnePitchScaleForAllLanesIsAnOptionKeptInTheSettings) {
    const workbench::LaneGeometry& geometry = View()->Geometry();
    EXPECT_NE(geometry.LowKey(0), geometry.LowKey(3));
    Window().SharedScaleAction()->trigger();
    tvxdriver::SettleEvents();
    for (int lane = 1; lane < 4; ++lane) {
        EXPECT_EQ(geometry.LowKey(lane), geometry.LowKey(0));
        EXPECT_EQ(geometry.HighKey(lane), geometry.HighKey(0));
        // A key stands as far below its lane's top in every lane.
        EXPECT_DOUBLE_EQ(geometry.KeyTop(lane, 60) - geometry.Box(lane).top,
                         geometry.KeyTop(0, 60) - geometry.Box(0).top);
    }
    EXPECT_LE(geometry.LowKey(0), 43);  // the cello's G2
    EXPECT_GE(geometry.HighKey(0), 83); // the first violin's B5
    EXPECT_TRUE(Settings().value("view/sharedPitchScale").toBool());
    // A score opened later takes the option too.
    workbench::DocumentTab* second = Open(tvxworkbench::DataPath("musicxml/music21/bach_bwv66.6.musicxml"));
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->View()->SharedPitchScale());
    Window().SharedScaleAction()->trigger();
    EXPECT_FALSE(second->View()->SharedPitchScale());
    EXPECT_FALSE(tab->View()->SharedPitchScale());
}

// The first violin's G5 plays at 108; its stem stands on a scale from 0 (a stem of one pixel) at
// the lane's bottom row to 127 a row below its top, under a grid at 32, 64 and 96.
TEST_F(ReadableViewTest, TheVelocityLaneHasAScaleAGridAndTheHoveredValue) {
    const workbench::LaneBox& box = View()->Geometry().Box(0);
    const int top = box.velocityTop - View()->ScrollOffset().y();
    EXPECT_EQ(View()->StemTopAt(0, 127), top + 1);
    EXPECT_EQ(View()->StemTopAt(0, 0), top + box.velocityHeight - 1);
    const QImage lanes = Picture(View()->viewport());
    const int clear = View()->SoundingEdgeX(NoteRef{0, 2}, false) + 20; // between stems
    EXPECT_EQ(lanes.pixelColor(clear, View()->StemTopAt(0, 64)), palette::kVelocityGridMiddle);
    EXPECT_EQ(lanes.pixelColor(clear, View()->StemTopAt(0, 96)), palette::kVelocityGrid);

    const QPoint onNote = View()->NoteRect(NoteRef{0, 2}).center();
    QMouseEvent move(QEvent::MouseMove, onNote, View()->viewport()->mapToGlobal(onNote), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(View()->viewport(), &move);
    ASSERT_EQ(View()->Hovered(), (NoteRef{0, 2}));
    const QImage hovered = Picture(View()->viewport());
    // The value's tag stands beside the stem's top.
    const int stemTop = View()->StemTopAt(0, 108);
    int tag = 0;
    for (int x = View()->SoundingEdgeX(NoteRef{0, 2}, false) + 5;
         x < View()->SoundingEdgeX(NoteRef{0, 2}, false) + 30; ++x) {
        tag += hovered.pixelColor(x, stemTop) == palette::kHover ? 1 : 0;
    }
    EXPECT_GT(tag, 5);
    // And the keyboard lights the note's key.
    const QImage strip = Picture(View()->Keys());
    EXPECT_NE(strip.pixelColor(30, RowMiddle(0, 79)), palette::kKeyWhite) << "G5 lit";
}

TEST_F(ReadableViewTest, NotesCanTakeTheirVelocitysColour) {
    const NoteRef note{0, 2}; // G5 at 108, wide enough to be drawn in detail
    const QPoint inside = View()->NoteRect(note).center();
    EXPECT_EQ(Picture(View()->viewport()).pixelColor(inside), palette::Layer(0));
    Window().ColourByVelocityAction()->trigger();
    EXPECT_TRUE(View()->ColourByVelocity());
    EXPECT_EQ(Picture(View()->viewport()).pixel(inside), palette::Velocity(108).rgb());
    EXPECT_NE(palette::Velocity(20).rgb(), palette::Velocity(108).rgb());
    EXPECT_TRUE(Settings().value("view/colourByVelocity").toBool());
}

} // namespace
