// Editing the performance in the real view, as a user does with the mouse and keys: a velocity
// stem dragged to where the lane's scale reads a value (and by pixels with Shift), a line drawn
// over a velocity lane, a sounding edge dragged, the inspector's fields typed in, the arrow keys,
// and a command of Edit > Performance through its dialog. Each is one named edit that
// Edit > Undo takes back, its notes marked as after a run.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/notedetails.h"
#include "apps/workbench/shapedialog.h"
#include "apps/workbench/workbenchsteps.h"
#include "playback/performance.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using tvxworkbench::WorkbenchTest;
using workbench::NoteRef;

class PerformanceEditTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        tab = Open(tvxworkbench::ExamplePath("string-quartet.musicxml"));
        ASSERT_NE(tab, nullptr);
        before = tab->Document()->Digest();
    }
    const workbench::LaneNote& Drawn(const NoteRef& ref) {
        return View()->Model()->Lanes()[size_t(ref.lane)].notes[ref.note];
    }
    const tvxhost::NoteRow& Row(const NoteRef& ref) { return View()->Model()->Rows()[Drawn(ref).row]; }
    int KeyVelocity(const NoteRef& ref) { return Drawn(ref).velocity; }
    QWidget* Lanes() { return View()->viewport(); }
    void Press(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mousePress(Lanes(), Qt::LeftButton, modifiers, at);
    }
    void MoveTo(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent move(QEvent::MouseMove, at, Lanes()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         modifiers);
        QApplication::sendEvent(Lanes(), &move);
    }
    void Release(const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseRelease(Lanes(), Qt::LeftButton, modifiers, at);
        tvxdriver::SettleEvents();
    }
    /// One edit named so, marked as after a run, that Edit > Undo takes back to the score as read.
    void ExpectOneUndoableEdit(const std::string& name, size_t changed) {
        EXPECT_EQ(tab->Document()->UndoName(), name);
        EXPECT_EQ(tab->Document()->UndoDepth(), 1u);
        EXPECT_EQ(View()->Model()->ChangedCount(), changed);
        EXPECT_EQ(Window().UndoAction()->text().toStdString(), "&Undo " + name);
        Window().UndoAction()->trigger();
        tvxdriver::SettleEvents();
        EXPECT_EQ(tab->Document()->Digest(), before);
        EXPECT_EQ(View()->Model()->ChangedCount(), 0u);
    }
    workbench::DocumentTab* tab = nullptr;
    std::string before;
};

// The first violin's third note, G5, plays at MIDI velocity 108, 256 late (attack 1).
TEST_F(PerformanceEditTest, AStemDraggedTakesTheValueTheScaleReads) {
    const NoteRef note{0, 2};
    ASSERT_EQ(KeyVelocity(note), 108);
    const int x = View()->SoundingEdgeX(note, false) + 1;
    const QPoint top(x, View()->StemTopAt(0, 108));
    const QPoint at64(x, View()->StemTopAt(0, 64));
    Press(top);
    MoveTo((top + at64) / 2);
    MoveTo(at64);
    Release(at64);
    // The scale reads whole steps: at a pixel, the value the lane's scale gives its row.
    const int read = View()->Geometry().VelocityAt(0, at64.y() + View()->ScrollOffset().y());
    const int stepsPerPixel = int(std::ceil(127.0 / (View()->Geometry().Box(0).velocityHeight - 1)));
    EXPECT_LE(std::abs(read - 64), stepsPerPixel);
    EXPECT_EQ(KeyVelocity(note), read);
    EXPECT_EQ(tab->Document()->UndoName(), "Set velocity, 1 note");
    EXPECT_TRUE(Drawn(note).flags & workbench::kNoteChanged);

    SCOPED_TRACE("with Shift a stem moves one step a pixel");
    const QPoint from(x, View()->StemTopAt(0, read));
    Press(from, Qt::ShiftModifier);
    MoveTo(from - QPoint(0, 9), Qt::ShiftModifier);
    Release(from - QPoint(0, 9), Qt::ShiftModifier);
    EXPECT_EQ(KeyVelocity(note), read + 9);
    EXPECT_EQ(tab->Document()->UndoDepth(), 2u);
    Window().UndoAction()->trigger();
    ExpectOneUndoableEdit("Set velocity, 1 note", 0);
}

// The second violin has no performance data: its notes of measure 1 play at 90. The line runs
// over the second to the fourth.
TEST_F(PerformanceEditTest, ALineDrawnOverTheVelocityLaneRampsTheNotesUnderIt) {
    const workbench::LaneBox& box = View()->Geometry().Box(1);
    const int scrollY = View()->ScrollOffset().y();
    const QPoint from(View()->SoundingEdgeX(NoteRef{1, 1}, false) - 8, View()->StemTopAt(1, 40));
    const QPoint to(View()->SoundingEdgeX(NoteRef{1, 3}, false) + 8, View()->StemTopAt(1, 120));
    ASSERT_GE(from.y(), box.velocityTop - scrollY);
    Press(from);
    MoveTo((from + to) / 2);
    MoveTo(to);
    Release(to);
    ASSERT_EQ(tab->Document()->UndoName(), "Ramp velocity, 3 notes");
    EXPECT_EQ(KeyVelocity(NoteRef{1, 0}), 90);
    // Each note takes the line's value where its stem stands, rising from about 40 to about 120.
    int previous = 0;
    for (uint32_t i = 1; i < 4; ++i) {
        const NoteRef note{1, i};
        const double t = double(View()->SoundingEdgeX(note, false) - from.x()) / double(to.x() - from.x());
        const double line = from.y() + t * (to.y() - from.y());
        const int read = View()->Geometry().VelocityAt(1, line + scrollY);
        SCOPED_TRACE("note " + std::to_string(i));
        EXPECT_LE(std::abs(KeyVelocity(note) - read), 3);
        EXPECT_GT(KeyVelocity(note), previous);
        previous = KeyVelocity(note);
    }
    ExpectOneUndoableEdit("Ramp velocity, 3 notes", 3);
}

TEST_F(PerformanceEditTest, ASoundingEdgeDraggedMovesItsOffsetAndTheNotatedBarStays) {
    const NoteRef note{0, 2}; // G5: attack 1, 256 late
    ASSERT_EQ(Drawn(note).start, 256);
    const int32_t tick = Drawn(note).tick;
    const QPoint edge(View()->SoundingEdgeX(note, false), View()->NoteRect(note).center().y());
    const double pixelsPerTick = View()->Geometry().PixelsPerTick();
    Press(edge);
    MoveTo(edge + QPoint(7, 0));
    Release(edge + QPoint(14, 0));
    EXPECT_EQ(Drawn(note).start, 256 + std::lround(14 / pixelsPerTick));
    EXPECT_EQ(Drawn(note).tick, tick);
    EXPECT_EQ(tab->Document()->UndoName(), "Set start, 1 note");

    SCOPED_TRACE("a click on an edge, or a stem, selects the note's entry as a click on the note does");
    for (const QPoint& at : {QPoint(View()->SoundingEdgeX(note, false), View()->NoteRect(note).center().y()),
                             QPoint(View()->SoundingEdgeX(note, false) + 1, View()->StemTopAt(0, 100))}) {
        QTest::mouseClick(Lanes(), Qt::LeftButton, {}, at);
        tvxdriver::SettleEvents();
        const EREGION region = tab->Document()->Selection();
        EXPECT_EQ(region.startSlot, 1);
        EXPECT_EQ(region.startMeas, 1);
        EXPECT_EQ(region.startPos, 2048);
        EXPECT_EQ(region.endPos, 3071);
    }
    EXPECT_EQ(tab->Document()->UndoDepth(), 1u);

    SCOPED_TRACE("the end, with Shift a quarter as far");
    const int16_t end = Drawn(note).end;
    const QPoint right(View()->SoundingEdgeX(note, true), View()->NoteRect(note).center().y());
    Press(right, Qt::ShiftModifier);
    Release(right + QPoint(20, 0), Qt::ShiftModifier);
    EXPECT_EQ(Drawn(note).end, end + std::lround(20 / pixelsPerTick / 4));
    EXPECT_EQ(tab->Document()->UndoName(), "Set end, 1 note");
    Window().UndoAction()->trigger();
    ExpectOneUndoableEdit("Set start, 1 note", 0);
}

// The second violin's first note, C5, has no record: dynamics 100, no attack.
TEST_F(PerformanceEditTest, TheInspectorsFieldsSetAValueInTheFilesUnitsOrInMilliseconds) {
    const NoteRef note{1, 0};
    QTest::mouseClick(Lanes(), Qt::LeftButton, {}, View()->NoteRect(note).center());
    tvxdriver::SettleEvents();
    workbench::NoteDetails* inspector = Window().Details();
    QLineEdit* dynamics = inspector->Editor("dynamics");
    ASSERT_NE(dynamics, nullptr);
    EXPECT_EQ(dynamics->text().toStdString(), "100");
    dynamics->setFocus();
    dynamics->selectAll();
    QTest::keyClicks(dynamics, "110");
    QTest::keyClick(dynamics, Qt::Key_Return);
    tvxdriver::SettleEvents();
    EXPECT_EQ(Row(note).velocity, 9); // (110 - 100) x 0.9
    EXPECT_EQ(tab->Document()->UndoName(), "Set velocity, 1 note");
    EXPECT_EQ(inspector->Field("velocity").toStdString(),
              "+9 \u2192 MIDI velocity 99 (was 0) | dynamics 110 (base 100)");

    SCOPED_TRACE("20 ms early at 120 quarters a minute: 40.96 host units");
    QLineEdit* startMs = inspector->Editor("startMs");
    startMs->setFocus();
    startMs->selectAll();
    QTest::keyClicks(startMs, "-20");
    QTest::keyClick(startMs, Qt::Key_Return);
    tvxdriver::SettleEvents();
    EXPECT_EQ(Row(note).start, -41);
    EXPECT_EQ(inspector->Editor("attack")->text().toStdString(), "-0.16");
    EXPECT_EQ(inspector->Editor("startMs")->text().toStdString(), "-20.02");
    EXPECT_EQ(tab->Document()->UndoName(), "Set start, 1 note");
    Window().UndoAction()->trigger();
    ExpectOneUndoableEdit("Set velocity, 1 note", 0);
}

TEST_F(PerformanceEditTest, ArrowKeysNudgeTheSelectedNotes) {
    Drag(0, 100, 0, 4096 - 100);
    ASSERT_EQ(View()->SelectedRows().size(), 4u);
    std::vector<int16_t> starts;
    for (uint32_t i = 0; i < 4; ++i) {
        starts.push_back(Drawn(NoteRef{0, i}).start);
    }
    View()->setFocus();
    QTest::keyClick(Lanes(), Qt::Key_Right);
    tvxdriver::SettleEvents();
    EXPECT_EQ(tab->Document()->UndoName(), "Nudge later, 4 notes");
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Drawn(NoteRef{0, i}).start, starts[i] + 20) << "10 ms at 120 is 20.48 host units";
    }
    QTest::keyClick(Lanes(), Qt::Key_Up, Qt::ShiftModifier);
    tvxdriver::SettleEvents();
    EXPECT_EQ(tab->Document()->UndoName(), "Nudge velocity up, 4 notes");
    EXPECT_EQ(KeyVelocity(NoteRef{0, 0}), 111);
    Window().UndoAction()->trigger();
    ExpectOneUndoableEdit("Nudge later, 4 notes", 0);
}

TEST_F(PerformanceEditTest, EditPerformanceRampsTheSelectionThroughItsDialog) {
    Drag(1, 100, 1, 4096 - 100);
    // The dialog is modal: it is filled in and applied once it shows.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<workbench::ShapeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->FirstBox()->setValue(50);
        dialog->SecondBox()->setValue(110);
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Apply") {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
    });
    EXPECT_TRUE(Window().RunShapeCommand(workbench::ShapeDialog::Command::Ramp));
    tvxdriver::SettleEvents();
    EXPECT_EQ(Window().Message().toStdString(), "Ramp velocity, 4 notes");
    std::vector<int> velocities;
    for (uint32_t i = 0; i < 4; ++i) {
        velocities.push_back(KeyVelocity(NoteRef{1, i}));
    }
    EXPECT_EQ(velocities, (std::vector<int>{45, 63, 81, 99})); // 50, 70, 90, 110 percent
    ExpectOneUndoableEdit("Ramp velocity, 4 notes", 4);

    SCOPED_TRACE("a command on a selection that changes nothing says why");
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<workbench::ShapeDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->accept();
    });
    EXPECT_FALSE(Window().RunShapeCommand(workbench::ShapeDialog::Command::Reset));
    EXPECT_EQ(Window().Message().toStdString(), "Nothing changed: every note already has these values");
}

// The command line's steps draw the same line (for pictures and demonstrations), and name what
// they cannot take.
TEST_F(PerformanceEditTest, TheStepsDrawARampAndNameWhatIsWrong) {
    workbench::WorkbenchOptions options;
    options.hover = "1:1:3";
    std::string error;
    ASSERT_EQ(workbench::RunWorkbenchSteps(Window(), options, &error), workbench::kExitOk) << error;
    EXPECT_EQ(View()->Hovered(), (NoteRef{0, 2}));
    options = workbench::WorkbenchOptions();
    options.drawRamp = {"2:1:2@40", "2:3:4@120"};
    ASSERT_EQ(workbench::RunWorkbenchSteps(Window(), options, &error), workbench::kExitOk) << error;
    EXPECT_EQ(tab->Document()->UndoName(), "Ramp velocity, 10 notes");
    EXPECT_LT(KeyVelocity(NoteRef{1, 1}), KeyVelocity(NoteRef{1, 9}));

    struct Row {
        const char* name;
        std::vector<std::string> ends;
        const char* error;
    };
    const std::vector<Row> rows = {
        {"no velocity",
         {"2:1:2", "2:3:4@120"},
         "--draw-ramp 2:1:2: expected STAFF:MEASURE[:BEAT]@VELOCITY, velocity 1 to 127"},
        {"velocity past 127",
         {"2:1:2@40", "2:3:4@128"},
         "--draw-ramp 2:3:4@128: expected STAFF:MEASURE[:BEAT]@VELOCITY, velocity 1 to 127"},
        // Places are read as mirrex reads --from: the measure the score lacks is named, with those it has.
        {"no such measure",
         {"2:9:1@40", "2:3:4@120"},
         "--draw-ramp 9: the score has no measure numbered \"9\"; its measures are numbered 1-4 (@N is the "
         "N-th measure, @1 to @4)"},
        {"no such staff",
         {"Cello:1:2@40", "2:3:4@120"},
         "--draw-ramp Cello:1:2: expected STAFF:MEASURE[:BEAT], STAFF a slot or a staff's name"},
        {"two staves",
         {"1:1:2@40", "2:3:4@120"},
         "--draw-ramp: a line is drawn over one staff's velocity lane"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        options = workbench::WorkbenchOptions();
        options.drawRamp = row.ends;
        EXPECT_EQ(workbench::RunWorkbenchSteps(Window(), options, &error), workbench::kExitStepFailed);
        EXPECT_EQ(error, row.error);
    }
    EXPECT_EQ(tab->Document()->UndoDepth(), 1u);
}

} // namespace
