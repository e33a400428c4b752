// File > Import Performance through the real window: the example study and its take (the right
// hand played, one note struck a semitone high and one left out) chosen in the import's dialog,
// the take drawn over the lanes with each performed note joined to its score note, the note left
// out and the wrong pitch marked, the inspector telling what the take played of a note; then
// Apply as one undo step, and Cancel writing nothing.

#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/importdialog.h"
#include "apps/workbench/importoverlay.h"
#include "apps/workbench/notedetails.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

using workbench::NoteRef;

class ImportViewTest : public tvxworkbench::WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        tab = Open(CopyData("../../examples/piano-study.musicxml"));
        ASSERT_NE(tab, nullptr);
        before = tab->Document()->Digest();
    }

    // Picks File > Import Performance and fills its dialog as a user does: the take, the right
    // hand's staff alone.
    bool ImportTheTake() {
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<workbench::ImportDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TakeEdit()->setText(
                QString::fromStdString(tvxworkbench::ExamplePath("piano-study-take.mid")));
            dialog->StaffList()->item(1)->setCheckState(Qt::Unchecked);
            QTest::mouseClick(dialog->AlignButton(), Qt::LeftButton);
        });
        Window().Importer().Action()->trigger();
        tvxdriver::SettleEvents();
        return Window().Importer().Session() != nullptr;
    }

    workbench::DocumentTab* tab = nullptr;
    std::string before;
};

TEST_F(ImportViewTest, TheTakeIsShownThenAppliedAsOneUndoStep) {
    ASSERT_TRUE(ImportTheTake());
    workbench::ImportSession& session = *Window().Importer().Session();
    EXPECT_EQ(tab->Document()->Digest(), before) << "nothing is written before Apply";
    EXPECT_EQ(
        session.Summary().toStdString(),
        "piano-study-take.mid: 30 notes; measures 1-8, pass 1 \u00b7 29 matched \u00b7 1 not played \u00b7 "
        "1 pitch played wrong \u00b7 0 other extra notes");
    const workbench::ImportMarks& marks = session.Overlay()->Marks();
    ASSERT_EQ(marks.matches.size(), 29u);
    ASSERT_EQ(marks.missing.size(), 2u);
    EXPECT_TRUE(marks.extra.empty());
    // Each performed note stands on its score note's lane and key, near its place.
    for (const workbench::ImportMarks::Match& match : marks.matches) {
        const workbench::LaneNote& note =
            tab->Model().Lanes()[size_t(match.note.lane)].notes[match.note.note];
        EXPECT_EQ(match.played.lane, 0);
        EXPECT_EQ(match.played.key, note.key);
        EXPECT_NEAR(match.played.tick, note.tick, 96);
    }
    // The right hand's eleventh note (A5, measure 3) was struck as A#5, its twenty-second (G5,
    // measure 6) left out.
    int wrong = 0;
    for (const workbench::ImportMarks::Missing& missing : marks.missing) {
        const workbench::LaneNote& note =
            tab->Model().Lanes()[size_t(missing.note.lane)].notes[missing.note.note];
        const tvxhost::NoteRow& row = tab->Model().Rows()[note.row];
        if (missing.instead) {
            ++wrong;
            EXPECT_EQ(row.measure, 3);
            EXPECT_EQ(missing.instead->key, note.key + 1);
        } else {
            EXPECT_EQ(row.measure, 6);
        }
    }
    EXPECT_EQ(wrong, 1);
    EXPECT_TRUE(session.Overlay()->isVisible());
    EXPECT_TRUE(session.Panel()->isVisible());

    SCOPED_TRACE("the inspector tells what the take played of a note");
    Window().PinNote(0, 0);
    EXPECT_EQ(Window().Details()->Performed().left(21).toStdString(), "Take: played 0.018 to");
    EXPECT_NE(Window().Details()->Performed().indexOf(QStringLiteral("E5, velocity")), -1);

    QTest::mouseClick(session.ApplyButton(), Qt::LeftButton);
    tvxdriver::SettleEvents();
    EXPECT_EQ(Window().Importer().Session(), nullptr);
    EXPECT_TRUE(tab->View()->viewport()->findChildren<workbench::ImportOverlay*>().empty());
    tvxhost::Document& document = *tab->Document();
    EXPECT_EQ(document.UndoName(), "Import performance");
    EXPECT_EQ(document.UndoDepth(), 1u);
    EXPECT_EQ(tab->Model().ChangedCount(), 29u);
    EXPECT_EQ(Window().Details()->Performed().toStdString(), "");
    const std::string after = document.Digest();
    Window().UndoAction()->trigger();
    EXPECT_EQ(document.Digest(), before);
    Window().RedoAction()->trigger();
    EXPECT_EQ(document.Digest(), after);
}

TEST_F(ImportViewTest, CancelWritesNothing) {
    ASSERT_TRUE(ImportTheTake());
    QTest::mouseClick(Window().Importer().Session()->CancelButton(), Qt::LeftButton);
    tvxdriver::SettleEvents();
    EXPECT_EQ(Window().Importer().Session(), nullptr);
    EXPECT_EQ(tab->Document()->Digest(), before);
    EXPECT_EQ(tab->Document()->UndoDepth(), 0u);
    EXPECT_EQ(Window().Message().toStdString(), "Import cancelled: nothing was written");
}

TEST_F(ImportViewTest, ATakeThatCannotBeReadIsNamed) {
    workbench::ImportSetup setup;
    setup.take = tvxworkbench::ExamplePath("piano-study.musicxml");
    std::string error;
    EXPECT_FALSE(Window().Importer().Start(setup, &error));
    EXPECT_NE(error.find("piano-study.musicxml: not a Standard MIDI File"), std::string::npos) << error;
    EXPECT_EQ(Window().Importer().Session(), nullptr);
}

} // namespace
