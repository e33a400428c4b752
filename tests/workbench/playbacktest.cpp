// Playback in the workbench: Play (Space, the toolbar) from the selection's start or the view's
// left edge, the cursor moving through the view and the view following it, mute and solo on the
// lane headers (kept per document, shown dimmed, heard by the player's rule), stopping on edits,
// tab switches and closing; and without an audio device or SoundFont a message in the status bar
// and nothing else broken.
//
// The tests have no audio device. Where sound has to run, a stand-in output makes it when the test
// says, calling the player as its driver's thread would (Start, Process); the window polls the
// player as it does with a device.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/laneheader.h"
#include "apps/workbench/playbackcontroller.h"
#include "apps/workbench/viewpalette.h"
#include "apps/workbench/workbenchsteps.h"
#include "hostdriver/alertrules.h"
#include "playback/performance.h"

#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using tvxworkbench::WaitUntil;
using tvxworkbench::WorkbenchTest;
using workbench::PlaybackController;
using workbench::ScorePosition;

const char kRag[] = "musicxml/music21/joplin_maple_leaf_rag.musicxml";

/// Stands in for the audio device: the sound is made only when the test says, as a driver's
/// thread makes it, so that the player's position moves as it does while a device plays.
class StandInOutput : public workbench::AudioOutput {
public:
    bool Start(tvxplayback::Player& player, int64_t fromTick, std::string*) override {
        player.Start(fromTick);
        player_ = &player;
        running_ = true;
        return true;
    }
    void Stop(tvxplayback::Player&) override { running_ = false; }
    bool Running(const tvxplayback::Player& player) const override {
        return running_ && player.Position() < player.Loaded().End();
    }
    std::string Name(const tvxplayback::Player&) const override { return std::string(); }

    /// Makes `seconds` of sound, in the blocks a driver asks for.
    void Make(double seconds) {
        ASSERT_TRUE(running_) << "nothing is playing";
        std::vector<float> left(512), right(512);
        for (int remaining = int(seconds * 44100); remaining > 0; remaining -= 512) {
            const int frames = std::min(512, remaining);
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            player_->Process(frames, left.data(), right.data());
        }
    }

private:
    tvxplayback::Player* player_ = nullptr;
    bool running_ = false;
};

class PlaybackTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        tab = Open(tvxworkbench::ExamplePath("string-quartet.musicxml"));
        ASSERT_NE(tab, nullptr);
    }
    PlaybackController& Playback() { return Window().Playback(); }
    /// Sends the sound to a stand-in the test drives.
    StandInOutput& StandIn() {
        auto output = std::make_unique<StandInOutput>();
        StandInOutput& standIn = *output;
        Playback().SetOutput(std::move(output));
        return standIn;
    }
    /// Selects every staff from a measure's position through the end of another measure.
    void Select(int firstMeasure, int32_t startPos, int lastMeasure) {
        EREGION region = tab->Document()->WholeDocumentRegion();
        region.startMeas = int16_t(firstMeasure);
        region.startPos = startPos;
        region.endMeas = int16_t(lastMeasure);
        region.endPos = FX_MEASURE_END;
        tab->Document()->SetSelection(region);
        tab->Sync();
    }
    /// Runs the tool from Violin I into the other three staves: one edit.
    void SyncLowerStaves() {
        EREGION region = tab->Document()->WholeDocumentRegion();
        region.startSlot = 2;
        tab->Document()->SetSelection(region);
        tab->Sync();
        const size_t depth = tab->Document()->UndoDepth();
        ASSERT_NE(PickPlugin(0), nullptr);
        RunTool(0);
        ASSERT_EQ(tab->Document()->UndoDepth(), depth + 1);
    }
    void PressSpace() {
        Window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        QTest::keyClick(&Window(), Qt::Key_Space);
    }
    /// The place the player sounds now, as the cursor should show it.
    ScorePosition Sounding() {
        const auto [measure, pos] = Playback().Player().Loaded().PlaceOf(Playback().Player().Position());
        return ScorePosition{measure, pos};
    }
    /// Makes sound and waits for the window's poll to show it.
    void Make(StandInOutput& standIn, double seconds) {
        standIn.Make(seconds);
        const ScorePosition now = Sounding();
        EXPECT_TRUE(WaitUntil([&] { return View()->Cursor() == now || !Playback().IsPlaying(); }))
            << "the cursor stayed at m. " << View()->Cursor().value_or(ScorePosition{}).measure;
    }
    QAbstractButton* Button(int lane, PlaybackController::LaneButton which) {
        QAbstractButton* button = PlaybackController::Button(tab, lane, which);
        EXPECT_NE(button, nullptr) << "lane " << lane;
        return button;
    }
    QAbstractButton* Mute(int lane) { return Button(lane, PlaybackController::LaneButton::Mute); }
    QAbstractButton* Solo(int lane) { return Button(lane, PlaybackController::LaneButton::Solo); }
    /// The lanes dimmed, by their headers and by the view's veil over a note of theirs.
    std::vector<bool> Dimmed() {
        const QImage picture = View()->viewport()->grab().toImage();
        std::vector<bool> dimmed;
        for (int lane = 0; lane < 4; ++lane) {
            const QPoint note = View()->NoteRect(workbench::NoteRef{lane, 1}).center();
            const bool veiled = picture.pixelColor(note) != workbench::palette::Layer(0);
            EXPECT_EQ(View()->Header(lane)->Dimmed(), veiled) << "lane " << lane;
            dimmed.push_back(veiled);
        }
        return dimmed;
    }
    std::string Message() { return Window().Message().toStdString(); }

    workbench::DocumentTab* tab = nullptr;
};

// Where play starts: the selection's start, else the view's left edge; earlier when a note of
// that place sounds before it, so that it is heard (the quartet plays at 120, 1024 to the quarter).
struct StartRow {
    const char* name;
    int measure;         ///< the selection's first measure; 0: no selection
    int32_t pos;         ///< its start position
    int32_t leftEdge;    ///< without a selection: the tick scrolled to the left edge
    int32_t startsAt;    ///< the tick the sound starts at
    const char* message; ///< the status bar's
};

void PrintTo(const StartRow& row, std::ostream* out) {
    *out << row.name;
}

const StartRow kStartRows[] = {
    // Violin I's first note is recorded 256 early.
    {"SelectionAtANoteThatStartsEarly", 1, 0, 0, -256, "Playing from m. 1 beat 1"},
    {"SelectionMidMeasure", 2, 2048, 0, 4096 + 2048, "Playing from m. 2 beat 3"},
    // Measure 3 opens with Violin I's grace note (a 32nd before its main note) and a main note
    // recorded 256 early.
    {"SelectionBeforeGraceNotes", 3, 0, 0, 8192 - 256, "Playing from m. 3 beat 1"},
    {"LeftEdgeAtTheStart", 0, 0, 0, -256, "Playing from m. 1 beat 1"},
    {"LeftEdgeScrolled", 0, 0, 4096 + 2048, 4096 + 2048, "Playing from m. 2 beat 3"},
};

class PlaybackStart : public PlaybackTest, public ::testing::WithParamInterface<StartRow> {};

TEST_P(PlaybackStart, FromTheSelectionOrTheLeftEdge) {
    const StartRow& row = GetParam();
    StandIn();
    View()->SetZoom(120, View()->KeyPixels());
    if (row.measure != 0) {
        Select(row.measure, row.pos, 4);
    } else {
        tab->ClearSelection();
    }
    // At 120 pixels a quarter the left edge falls on the tick asked for.
    View()->horizontalScrollBar()->setValue(int(View()->Geometry().X(row.leftEdge)));
    ASSERT_EQ(View()->Geometry().TickAt(View()->ScrollOffset().x()), row.leftEdge);

    PressSpace();
    ASSERT_TRUE(Playback().IsPlaying()) << Message();
    EXPECT_EQ(Playback().StartedFrom(), row.startsAt);
    EXPECT_NEAR(Playback().Player().Position(), Playback().StartedFrom(), 1);
    EXPECT_EQ(View()->Cursor(), Sounding());
    EXPECT_EQ(Message(), row.message);
    EXPECT_EQ(Window().PlayAction()->text().toStdString(), "&Stop");
    // The start is in view.
    const int x = View()->PointAt(0, View()->Model()->Timeline().TickOf(View()->Cursor().value())).x();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, View()->viewport()->width());

    PressSpace();
    EXPECT_FALSE(Playback().IsPlaying());
    EXPECT_EQ(View()->Cursor(), std::nullopt);
    EXPECT_EQ(Window().PlayAction()->text().toStdString(), "&Play");
}

INSTANTIATE_TEST_SUITE_P(Workbench, PlaybackStart, ::testing::ValuesIn(kStartRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The cursor moves as the sound runs; when it runs off the view the view follows, unless the user
// scrolled the view away from it; at the end play stops by itself.
TEST_F(PlaybackTest, TheCursorMovesAndTheViewFollowsIt) {
    StandInOutput& standIn = StandIn();
    View()->SetZoom(300, View()->KeyPixels()); // a measure is wider than the view
    View()->horizontalScrollBar()->setValue(0);
    QToolBar* bar = Window().findChild<QToolBar*>("playbackToolBar");
    ASSERT_NE(bar, nullptr);
    QTest::mouseClick(bar->widgetForAction(Window().PlayAction()), Qt::LeftButton);
    ASSERT_TRUE(Playback().IsPlaying()) << Message();
    ASSERT_EQ(Playback().StartedFrom(), -256);

    // Half a second at 120 is a quarter note.
    Make(standIn, 0.5);
    EXPECT_NEAR(Playback().Player().Position(), -256 + 1024, 1);
    EXPECT_EQ(View()->Cursor()->measure, 1);
    EXPECT_NEAR(View()->Cursor()->pos, 768, 1);
    EXPECT_EQ(View()->horizontalScrollBar()->value(), 0);

    const auto cursorX = [this] {
        return View()->PointAt(0, View()->Model()->Timeline().TickOf(View()->Cursor().value())).x();
    };
    Make(standIn, 1.5);
    ASSERT_TRUE(View()->Cursor().has_value());
    EXPECT_EQ(*View()->Cursor(), (ScorePosition{1, 3840}));
    EXPECT_GT(View()->horizontalScrollBar()->value(), 0) << "the view did not follow";
    EXPECT_GE(cursorX(), 0);
    EXPECT_LT(cursorX(), View()->viewport()->width());

    View()->horizontalScrollBar()->setValue(0);
    Make(standIn, 0.5);
    EXPECT_EQ(View()->horizontalScrollBar()->value(), 0) << "the view followed a cursor scrolled away";
    EXPECT_GE(cursorX(), View()->viewport()->width());

    Make(standIn, Playback().Player().Loaded().Seconds());
    EXPECT_TRUE(WaitUntil([this] { return !Playback().IsPlaying(); }));
    EXPECT_EQ(View()->Cursor(), std::nullopt);
    EXPECT_EQ(Window().PlayAction()->text().toStdString(), "&Play");
}

// Mute and solo on each lane header: the lanes not heard are dimmed and the player does not play
// them; the choice belongs to its document and outlives a rebuild of the view after a run.
TEST_F(PlaybackTest, MuteAndSoloPerLane) {
    for (int lane = 0; lane < 4; ++lane) {
        ASSERT_NE(Mute(lane), nullptr);
        ASSERT_NE(Solo(lane), nullptr);
        EXPECT_TRUE(Mute(lane)->isVisible());
        EXPECT_EQ(Mute(lane)->parentWidget(), View()->Header(lane));
    }
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, false, false, false}));
    QTest::mouseClick(Mute(1), Qt::LeftButton);
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, true, false, false}));
    QTest::mouseClick(Solo(0), Qt::LeftButton);
    QTest::mouseClick(Solo(2), Qt::LeftButton);
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, true, false, true}));

    StandIn();
    Window().TogglePlayback();
    ASSERT_TRUE(Playback().IsPlaying()) << Message();
    const tvxplayback::Player& player = Playback().Player();
    const auto audible = [&player] {
        return std::vector<bool>{player.IsAudible(0), player.IsAudible(1), player.IsAudible(2),
                                 player.IsAudible(3)};
    };
    EXPECT_EQ(audible(), (std::vector<bool>{true, false, true, false}));
    // While it plays: the player hears of it at once.
    QTest::mouseClick(Solo(2), Qt::LeftButton);
    EXPECT_EQ(audible(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, true, true, true}));

    SCOPED_TRACE("a run rebuilds the view: the buttons and the mix stay, the next play hears them");
    QAbstractButton* mute = Mute(1);
    SyncLowerStaves();
    EXPECT_FALSE(Playback().IsPlaying());
    EXPECT_EQ(Mute(1), mute);
    EXPECT_TRUE(Mute(1)->isChecked());
    EXPECT_TRUE(Solo(0)->isChecked());
    EXPECT_FALSE(Solo(2)->isChecked());
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, true, true, true}));
    Window().TogglePlayback();
    ASSERT_TRUE(Playback().IsPlaying()) << Message();
    EXPECT_EQ(audible(), (std::vector<bool>{true, false, false, false}));

    SCOPED_TRACE("another score has its own; coming back keeps this one's");
    workbench::DocumentTab* rag = Open(CopyData(kRag));
    EXPECT_FALSE(Playback().IsPlaying()) << "showing another tab stops";
    EXPECT_FALSE(PlaybackController::Button(rag, 0, PlaybackController::LaneButton::Mute)->isChecked());
    EXPECT_FALSE(rag->View()->Header(0)->Dimmed());
    EXPECT_FALSE(rag->View()->Header(1)->Dimmed());
    Window().TogglePlayback();
    ASSERT_TRUE(Playback().IsPlaying()) << Message();
    EXPECT_TRUE(player.IsAudible(0));
    EXPECT_TRUE(player.IsAudible(1));
    Window().SetCurrentTab(0);
    EXPECT_FALSE(Playback().IsPlaying());
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, true, true, true}));
}

// What plays is the document as it stands: an edit stops the play, and the next play hears it;
// closing the tab that plays stops it.
TEST_F(PlaybackTest, EditsStopThePlayAndTheNextHearsThem) {
    StandIn();
    tvxhost::Document& document = *tab->Document();
    const std::vector<tvxplayback::SoundingNote> read = tvxplayback::BuildPerformance(document).notes;
    Window().TogglePlayback();
    ASSERT_TRUE(Playback().IsPlaying()) << Message();
    EXPECT_EQ(Playback().Player().Loaded().notes, read);

    SyncLowerStaves();
    EXPECT_FALSE(Playback().IsPlaying());
    const std::vector<tvxplayback::SoundingNote> synced = tvxplayback::BuildPerformance(document).notes;
    ASSERT_NE(synced, read);
    Window().TogglePlayback();
    ASSERT_TRUE(Playback().IsPlaying()) << Message();
    EXPECT_EQ(Playback().Player().Loaded().notes, synced);

    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(&Window(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(document.UndoDepth(), 0u);
    EXPECT_FALSE(Playback().IsPlaying());
    Window().TogglePlayback();
    EXPECT_EQ(Playback().Player().Loaded().notes, read);

    ASSERT_TRUE(Playback().IsPlaying());
    tvxdriver::AlertAnswerer discard(tvxdriver::LabelsInTurn({"Don't Save"}));
    ASSERT_TRUE(Window().CloseTab(0));
    EXPECT_FALSE(Playback().IsPlaying());
    EXPECT_EQ(Playback().PlayingTab(), nullptr);
    EXPECT_FALSE(Window().PlayAction()->isEnabled());
}

// The command line's steps press the lanes' buttons and Play as a user would (the pictures of the
// docs are made so); a slot the score lacks fails its step.
TEST_F(PlaybackTest, StepsPressTheButtonsAndPlay) {
    workbench::WorkbenchOptions options;
    options.solo = {1, 2};
    options.mute = {2};
    options.play = true;
    std::string error;
    EXPECT_EQ(workbench::RunWorkbenchSteps(Window(), options, &error), workbench::kExitOk) << error;
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(Message().rfind("No audio device: ", 0), 0u) << Message();

    options = workbench::WorkbenchOptions();
    options.solo = {5};
    EXPECT_EQ(workbench::RunWorkbenchSteps(Window(), options, &error), workbench::kExitStepFailed);
    EXPECT_EQ(error, "--solo 5: the score has no such slot");
}

// Without an audio device, or a SoundFont, Play says why in the status bar and returns to Play: no
// box, no cursor, and the rest of the workbench goes on working.
struct FailureRow {
    const char* name;
    const char* soundFontOption; ///< --soundfont; "" for none
    const char* soundFontSetting;
    const char* message; ///< how the status bar's message starts; the test folder is FOLDER
};

void PrintTo(const FailureRow& row, std::ostream* out) {
    *out << row.name;
}

const FailureRow kFailureRows[] = {
    {"NoAudioDevice", "", "", "No audio device: tvx-no-audio-device"},
    {"MissingSoundFont", "FOLDER/missing.sf2", "",
     "Cannot play: FOLDER/missing.sf2: cannot open the SoundFont"},
    {"SoundFontFromTheSetting", "", "FOLDER/set.sf2",
     "Cannot play: FOLDER/set.sf2: cannot open the SoundFont"},
    {"TheOptionBeforeTheSetting", "FOLDER/given.sf2", "FOLDER/set.sf2",
     "Cannot play: FOLDER/given.sf2: cannot open the SoundFont"},
};

std::string InFolder(std::string text, const std::string& folder) {
    for (size_t at = text.find("FOLDER"); at != std::string::npos; at = text.find("FOLDER")) {
        text.replace(at, 6, folder);
    }
    return text;
}

class PlaybackFailure : public PlaybackTest, public ::testing::WithParamInterface<FailureRow> {
protected:
    void Configure(workbench::WorkbenchSetup& setup) override {
        PlaybackTest::Configure(setup);
        setup.playback.soundFont = InFolder(GetParam().soundFontOption, Folder().Path());
        if (*GetParam().soundFontSetting != 0) {
            Settings().setValue(
                workbench::WorkbenchWindow::kSoundFontSetting,
                QString::fromStdString(InFolder(GetParam().soundFontSetting, Folder().Path())));
        }
    }
};

TEST_P(PlaybackFailure, SaysWhyInTheStatusBarAndNothingElseBreaks) {
    const std::string expected = InFolder(GetParam().message, Folder().Path());
    QMenu* menu = nullptr;
    for (QAction* action : Window().menuBar()->actions()) {
        menu = action->text() == "Pla&yback" ? action->menu() : menu;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(Window().PlayAction()));
    QTest::mouseClick(Mute(3), Qt::LeftButton);

    tvxdriver::AlertAnswerer boxes(tvxdriver::YesToQuestions());
    for (int attempt = 0; attempt < 2; ++attempt) {
        PressSpace();
        tvxdriver::SettleEvents();
        EXPECT_EQ(Message().rfind(expected, 0), 0u) << Message();
        EXPECT_FALSE(Playback().IsPlaying());
        EXPECT_EQ(View()->Cursor(), std::nullopt);
        EXPECT_EQ(Window().PlayAction()->text().toStdString(), "&Play");
        EXPECT_TRUE(Window().PlayAction()->isEnabled());
    }
    EXPECT_TRUE(boxes.Seen().empty());

    // The rest goes on: mute and solo, selecting, a run of the tool.
    QTest::mouseClick(Solo(0), Qt::LeftButton);
    EXPECT_EQ(Dimmed(), (std::vector<bool>{false, true, true, true}));
    Drag(1, MeasureTick(2) + 200, 3, MeasureTick(4) - 40); // off the notes' edges, which edit
    EXPECT_EQ(tab->Document()->Selection().startSlot, 2);
    EXPECT_EQ(tab->Document()->Selection().endSlot, 4);
    SyncLowerStaves();
}

INSTANTIATE_TEST_SUITE_P(Workbench, PlaybackFailure, ::testing::ValuesIn(kFailureRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
