// The performance view under the mouse and keys: a drag's ends snap to entries and bar lines,
// Shift extends, a click selects a note's entry or nothing, Ctrl+A everything, the ruler whole
// measures and a header a whole lane; the selection is the host's and the status bar's. Pointing
// at a note shows it in the inspector; Ctrl+wheel zooms about the pointer; the hooks playback
// builds on (cursor, header buttons, dimmed lanes) hold across new models.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/laneheader.h"
#include "apps/workbench/measureruler.h"
#include "apps/workbench/notedetails.h"
#include "apps/workbench/viewpalette.h"
#include "tests/support/syntheticscore.h"

#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

using tvxworkbench::WorkbenchTest;

// Sends mouse, wheel and key events to the open string quartet and reads the outcome back from the
// document's selection, the status bar, the inspector and the view itself. PointAt and NoteRect
// turn lanes, ticks and notes into pixels, so the tests depend on no fixed layout of the lanes.
// Lanes and notes count from 0, slots and measures from 1; a measure here is 4096 ticks and a
// quarter 1024. The test of zoomed-out drawing uses the plain base fixture instead, because it
// builds a score of its own.
class PerformanceViewTest : public WorkbenchTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the helpers and tests can use
    // tab without checking it.
    void SetUp() override {
        WorkbenchTest::SetUp();
        tab = Open(tvxworkbench::ExamplePath("string-quartet.musicxml"));
        ASSERT_NE(tab, nullptr);
    }
    // Returns a copy of the region, so it has to be called again after each gesture.
    EREGION Selection() { return tab->Document()->Selection(); }
    std::string Status() { return Window().SelectionStatus().toStdString(); }
    /// Sends the pointer over a viewport point without a button held.
    void Hover(const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, View()->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the hovered note can be checked on
        // the next line.
        QApplication::sendEvent(View()->viewport(), &move);
    }
    workbench::DocumentTab* tab = nullptr;
};

TEST_F(PerformanceViewTest, DragsSnapShiftExtendsClicksPickEntries) {
    SCOPED_TRACE("a drag over three lanes snaps to the entries nearest its ends");
    // Tick 1124 snaps back to 1024, beat 2 of measure 1. Tick 9116 snaps forward to 9216, which is
    // 1024 into measure 3. The region's end is inclusive and so becomes 1023, and lanes 0 to 2
    // become slots 1 to 3.
    Drag(0, 1024 + 100, 2, 2 * 4096 + 1024 - 100);
    EREGION region = Selection();
    EXPECT_EQ(region.startSlot, 1);
    EXPECT_EQ(region.endSlot, 3);
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.startPos, 1024);
    EXPECT_EQ(region.endMeas, 3);
    EXPECT_EQ(region.endPos, 1023);
    EXPECT_EQ(Status(), "Staves 1\u20133 (Violin I \u2013 Viola), m. 1 beat 2 up to m. 3 beat 2");

    SCOPED_TRACE("Shift extends from the corner farthest from the press");
    // The press in measure 4 does not start a new region: the far corner, slot 1 at position 1024
    // of measure 1, stays fixed. The release at tick 16284 snaps to the bar line at 16384, and an
    // end on a bar line is given as FX_MEASURE_END of the measure before it.
    Drag(3, 3 * 4096 + 100, 3, 4 * 4096 - 100, Qt::ShiftModifier);
    region = Selection();
    EXPECT_EQ(region.startSlot, 1);
    EXPECT_EQ(region.endSlot, 4);
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.startPos, 1024);
    EXPECT_EQ(region.endMeas, 4);
    EXPECT_EQ(region.endPos, FX_MEASURE_END);

    SCOPED_TRACE("a click on a note selects its entry");
    // The second note of the top lane is a quarter on beat 2, so its entry spans 1024 to 2047.
    const workbench::NoteRef second{0, 1};
    const QPoint onNote = View()->NoteRect(second).center();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, onNote);
    region = Selection();
    EXPECT_EQ(region.startSlot, 1);
    EXPECT_EQ(region.endSlot, 1);
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.startPos, 1024);
    EXPECT_EQ(region.endMeas, 1);
    EXPECT_EQ(region.endPos, 2047);

    SCOPED_TRACE("a click on no note selects nothing");
    const workbench::Lane& lane = View()->Model()->Lanes()[0];
    // The point lies in the row of the lane's highest key, at a tick where no note is drawn on
    // that row.
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->PointAt(0, 3000, lane.highKey));
    // Measures count from 1, so a start measure of 0 means that there is no region.
    EXPECT_EQ(Selection().startMeas, 0);
    EXPECT_EQ(Status(), "No selection");

    SCOPED_TRACE("Ctrl+A selects everything");
    // Qt runs a window's shortcuts only while that window is active, so the key must wait for the
    // activation.
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(&Window(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Status(), "Staves 1\u20134 (Violin I \u2013 Violoncello), m. 1 beat 1 through m. 4");
}

TEST_F(PerformanceViewTest, TheRulerPicksMeasuresAHeaderALane) {
    workbench::MeasureRuler* ruler = View()->Ruler();
    // The viewport's x is used on the ruler unchanged, which needs the two to share their left
    // edge.
    const auto rulerX = [&](int32_t tick) { return View()->PointAt(0, tick).x(); };
    // Both ends lie 300 ticks past a bar line, in measures 2 and 3. The ruler takes each measure
    // touched as a whole; snapping to the nearest bar line would have left measure 3 out.
    QTest::mousePress(ruler, Qt::LeftButton, {}, QPoint(rulerX(4096 + 300), 10));
    QTest::mouseMove(ruler, QPoint(rulerX(2 * 4096 + 300), 10));
    QTest::mouseRelease(ruler, Qt::LeftButton, {}, QPoint(rulerX(2 * 4096 + 300), 10));
    EREGION region = Selection();
    EXPECT_EQ(region.startSlot, 1);
    EXPECT_EQ(region.endSlot, 4);
    EXPECT_EQ(region.startMeas, 2);
    EXPECT_EQ(region.startPos, 0);
    EXPECT_EQ(region.endMeas, 3);
    EXPECT_EQ(region.endPos, FX_MEASURE_END);
    EXPECT_EQ(ruler->ShownNumbers(), (QStringList{"1", "2", "3", "4"}));

    workbench::LaneHeader* header = View()->Header(2);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(20, 5));
    region = Selection();
    EXPECT_EQ(region.startSlot, 3);
    EXPECT_EQ(region.endSlot, 3);
    EXPECT_EQ(region.startMeas, 1);
    EXPECT_EQ(region.endMeas, 4);
    EXPECT_EQ(region.endPos, FX_MEASURE_END);
    // The lane clicked before stays as the anchor, so the range runs from slot 1 to slot 3 and
    // takes in slot 2, which was never clicked.
    QTest::mouseClick(View()->Header(0), Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 5));
    EXPECT_EQ(Selection().startSlot, 1);
    EXPECT_EQ(Selection().endSlot, 3);
}

// The first violin's first note: E5 at velocity 11, 256 early: attack="-1" dynamics="112" in a
// file of 4 divisions.
TEST_F(PerformanceViewTest, PointingAtANoteShowsItInTheInspector) {
    workbench::NoteDetails* inspector = Window().Details();
    EXPECT_EQ(inspector->Field("staff"), QString());
    Hover(View()->NoteRect(workbench::NoteRef{0, 0}).center());
    ASSERT_EQ(View()->Hovered(), (workbench::NoteRef{0, 0}));
    EXPECT_EQ(inspector->Field("staff").toStdString(), "Violin I (slot 1, staff 1)");
    EXPECT_EQ(inspector->Field("measure").toStdString(), "1 (measure 1 of the score)");
    EXPECT_EQ(inspector->Field("beat").toStdString(), "1 of 4/4 (position 0)");
    EXPECT_EQ(inspector->Field("pitch").toStdString(), "E5 (key 76)");
    EXPECT_EQ(inspector->Field("velocity").toStdString(),
              "+11 \u2192 MIDI velocity 101 | dynamics 112 (base 100)");
    EXPECT_EQ(inspector->Field("start").toStdString(), "\u2212256 | attack -1 (4 per quarter)");
    EXPECT_EQ(inspector->Field("end").toStdString(), "0 | no release");

    // Off the notes the inspector shows the note clicked last, else nothing.
    const workbench::Lane& lane = View()->Model()->Lanes()[0];
    Hover(View()->PointAt(0, 3000, lane.highKey));
    EXPECT_EQ(View()->Hovered(), std::nullopt);
    EXPECT_EQ(inspector->Field("staff"), QString());
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, {},
                      View()->NoteRect(workbench::NoteRef{3, 0}).center());
    Hover(View()->PointAt(0, 3000, lane.highKey));
    EXPECT_EQ(inspector->Field("staff").toStdString(), "Violoncello (slot 4, staff 4)");
}

TEST_F(PerformanceViewTest, ZoomAboutThePointerAndFit) {
    const double before = View()->PixelsPerQuarter();
    const QPoint at = View()->PointAt(1, 2 * 4096);
    // An angle delta of 120 is one notch of a common mouse wheel, and one notch has to scale the
    // view by 1.25.
    QWheelEvent wheel(at, View()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View()->viewport(), &wheel);
    EXPECT_NEAR(View()->PixelsPerQuarter(), before * 1.25, 0.01);
    // The tick under the pointer must stay there. Pixel positions are whole numbers, so rounding
    // may move it by one.
    EXPECT_NEAR(View()->PointAt(1, 2 * 4096).x(), at.x(), 1);

    QTest::keyClick(&Window(), Qt::Key_0, Qt::ControlModifier);
    // The size is read after the fit, since scroll bars that come or go change the room in the
    // viewport.
    const QSize room = View()->viewport()->size();
    EXPECT_LE(View()->Geometry().TotalWidth(), room.width() + 1);
    EXPECT_LE(View()->Geometry().TotalHeight(), room.height());
    // The lower bound catches a fit that shrinks the lanes far more than the room requires.
    EXPECT_GT(View()->Geometry().TotalHeight(), room.height() * 3 / 4);
}

// Zoomed out to a whole large score, a pixel holds many notes: they are drawn in aggregate, every
// lane and both layers still to be seen.
TEST_F(WorkbenchTest, ZoomedOutNotesAreDrawnInAggregate) {
    tvxtest::SyntheticScore score = tvxtest::MakeSyntheticScore(8, 400);
    tvxhost::Document& document = host().NewDocument();
    tvxtest::BuildSyntheticDocument(document, score);
    workbench::DocumentTab* tab = Window().ShowDocument(document, "synthetic.musicxml");
    tvxdriver::SettleEvents();
    tab->View()->FitAll();
    const workbench::LaneGeometry& geometry = tab->View()->Geometry();
    // The reciprocal is the number of ticks to a pixel. Without a summary level for that scale the
    // counts below would say nothing about aggregate drawing, so the test ends here.
    ASSERT_GE(tab->Model().Lanes()[0].summary.LevelFor(1.0 / geometry.PixelsPerTick()), 0);
    const QImage picture = tab->View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int lane = 0; lane < 8; ++lane) {
        const workbench::LaneBox& box = geometry.Box(lane);
        // A colour that was not seen reads as 0 from the map, which the check for a missing second
        // layer relies on.
        std::map<QRgb, int> colours;
        // Counting stays within this lane's note area, so the colours of neighbouring lanes cannot
        // make up for a missing layer.
        for (int y = box.top; y < box.top + box.noteHeight; ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // The alpha bits are set here and in the lookups, so that only the colour decides
                // a match. A blended shade counts as a different colour.
                ++colours[picture.pixel(x, y) | 0xFF000000];
            }
        }
        SCOPED_TRACE("lane " + std::to_string(lane));
        EXPECT_GT(colours[workbench::palette::Layer(0).rgb() | 0xFF000000], 100);
        // Every fourth staff has its last quarter of each measure in a second layer.
        const int second = colours[workbench::palette::Layer(1).rgb() | 0xFF000000];
        if (lane % 4 == 3) {
            EXPECT_GT(second, 100);
        } else {
            EXPECT_EQ(second, 0);
        }
    }
}

TEST_F(PerformanceViewTest, CursorButtonsAndDimmedLanesForPlayback) {
    View()->SetCursor(workbench::ScorePosition{2, 512});
    EXPECT_EQ(View()->Cursor(), (workbench::ScorePosition{2, 512}));
    const QImage picture = View()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = View()->PointAt(0, 4096 + 512);
    // Measure 2 starts at tick 4096, so the cursor belongs at 4608. The pixel at that x, near the
    // top edge, must have exactly the cursor's colour.
    EXPECT_EQ(picture.pixelColor(at.x(), 2), workbench::palette::kCursor);
    View()->SetCursor(std::nullopt);
    EXPECT_EQ(View()->Cursor(), std::nullopt);

    // The button starts without a parent. AddButton has to make the header its parent, which then
    // deletes it as Qt parents do.
    auto* mute = new QToolButton;
    mute->setText("M");
    View()->Header(1)->AddButton(mute);
    View()->SetLaneDimmed(1, true);
    tvxdriver::SettleEvents();
    EXPECT_EQ(mute->parentWidget(), View()->Header(1));
    // Qt hides a widget when its parent changes, so being a child of the header does not yet prove
    // that the button shows.
    EXPECT_TRUE(mute->isVisible());
    EXPECT_TRUE(View()->Header(1)->Dimmed());
    // The list holds pointers, so the comparison after SetModel asks for the same button objects
    // in the same order, not for equal new ones.
    const QList<QAbstractButton*> buttons = View()->Header(1)->Buttons();
    EXPECT_TRUE(buttons.contains(mute));
    // A new model of the same staves (after a run, an undo) keeps the headers and their buttons.
    View()->SetModel(tab->SharedModel());
    EXPECT_EQ(View()->Header(1)->Buttons(), buttons);
    EXPECT_TRUE(View()->Header(1)->Dimmed());
}

} // namespace
