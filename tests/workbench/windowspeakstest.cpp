// What the window does without being asked twice: it makes the tool's option file at its first
// start (and leaves one that is there alone), so that the tool keeps its options; File > Export
// Audio and Export MIDI write the score's performance with a progress dialog whose Cancel writes
// nothing; Space plays from the tab bar too, while a text field keeps its spaces.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/notedetails.h"
#include "hostdriver/alertrules.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using tvxworkbench::WorkbenchTest;

constexpr const char* kOptionFile = workbench::WorkbenchWindow::kToolOptionFile;

class WindowSpeaks : public WorkbenchTest {};

TEST_F(WindowSpeaks, TheToolsOptionFileIsMadeAtTheFirstStartAndKeptAfter) {
    ASSERT_TRUE(Folder().Exists(kOptionFile));
    EXPECT_EQ(Folder().Read(kOptionFile), "");
    workbench::DocumentTab* tab = Open(tvxworkbench::ExamplePath("string-quartet.musicxml"));
    ASSERT_NE(tab, nullptr);
    Drag(1, 200, 3, 4 * 4096 - 100);
    ASSERT_NE(PickPlugin(0), nullptr);
    RunTool(0);
    // The tool stores its options and its window's place as it ends.
    Window().Plugins().UnloadAll();
    const std::string kept = Folder().Read(kOptionFile);
    EXPECT_NE(kept.find('='), std::string::npos) << kept;

    SCOPED_TRACE("a later start leaves the file as it is");
    workbench::WorkbenchSetup setup;
    setup.executableFolder = false;
    setup.settings = &Settings();
    setup.playback.drivers = {tvxworkbench::kNoAudioDriver};
    { workbench::WorkbenchWindow again(setup); }
    EXPECT_EQ(Folder().Read(kOptionFile), kept);
}

class Export : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        ASSERT_NE(Open(tvxworkbench::ExamplePath("string-quartet.musicxml")), nullptr);
    }
    std::string Head(const std::string& name, size_t bytes) { return Folder().Read(name).substr(0, bytes); }
};

TEST_F(Export, AudioAndMidiOfTheWholeScore) {
    EXPECT_TRUE(Window().ExportAudio(QString::fromStdString(Folder().File("quartet.wav"))));
    EXPECT_EQ(Head("quartet.wav", 4), "RIFF");
    EXPECT_EQ(Window().Message().toStdString().rfind(
                  "Exported " + Folder().File("quartet.wav") + " (43 notes on 4 staves)", 0),
              0u)
        << Window().Message().toStdString();
    EXPECT_TRUE(Window().ExportMidi(QString::fromStdString(Folder().File("quartet.mid"))));
    EXPECT_EQ(Head("quartet.mid", 4), "MThd");
}

TEST_F(Export, CancelWritesNothing) {
    // The dialog shows at once; its Cancel is pressed as soon as events run.
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            for (auto* progress : widget->findChildren<QProgressDialog*>()) {
                for (QPushButton* button : progress->findChildren<QPushButton*>()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        }
    });
    EXPECT_FALSE(Window().ExportAudio(QString::fromStdString(Folder().File("cancelled.wav"))));
    EXPECT_EQ(Window().Message().toStdString(), "Export cancelled; nothing was written");
    for (const auto& entry : std::filesystem::directory_iterator(Folder().Path())) {
        EXPECT_EQ(entry.path().filename().string().find("cancelled"), std::string::npos) << entry.path();
    }
}

TEST_F(Export, ANameOfAnotherKindIsRefused) {
    tvxdriver::AlertAnswerer boxes(tvxdriver::YesToQuestions());
    EXPECT_FALSE(Window().ExportMidi(QString::fromStdString(Folder().File("quartet.wav"))));
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].title, "Cannot Export MIDI");
    EXPECT_NE(boxes.Seen()[0].detail.find("a MIDI file's name ends in .mid or .midi"), std::string::npos);
    EXPECT_FALSE(Folder().Exists("quartet.wav"));
}

TEST_F(WindowSpeaks, SpacePlaysFromTheTabBarButNotFromAText) {
    ASSERT_NE(Open(tvxworkbench::ExamplePath("string-quartet.musicxml")), nullptr);
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTabBar* bar = Window().findChild<QTabWidget*>()->tabBar();
    bar->setFocus();
    ASSERT_TRUE(bar->hasFocus());
    // Through the window system, as a key typed reaches the window.
    QTest::keyClick(Window().windowHandle(), Qt::Key_Space);
    tvxdriver::SettleEvents();
    // The tests' player has no device: the attempt is what shows.
    EXPECT_EQ(Window().Message().toStdString().rfind("No audio device", 0), 0u)
        << Window().Message().toStdString();

    Window().PinNote(1, 0);
    QLineEdit* field = Window().Details()->Editor("dynamics");
    field->setFocus();
    field->setText("10");
    Window().Details()->findChild<QLineEdit*>("dynamics")->setCursorPosition(2);
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(field->text().toStdString(), "10 ");
}

} // namespace
