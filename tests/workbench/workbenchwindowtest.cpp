// The workbench as its user meets it: a corpus score opened, a region selected with the mouse,
// the tool picked from the Plug-ins menu and run in its floating dialog, the changes marked in
// the view, undone and redone with the keys, saved; the dialog following the current tab; the
// prompt for unsaved changes; a malformed file refused.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/laneheader.h"
#include "apps/workbench/notedetails.h"
#include "apps/workbench/startpage.h"
#include "apps/workbench/viewpalette.h"
#include "host/tolvexhost.h"
#include "hostdriver/alertrules.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include <sys/stat.h>

namespace {

using tvxworkbench::WaitUntil;
using tvxworkbench::WorkbenchTest;
using Lines = std::vector<std::string>;

// Relative to tests/data. CopyData drops the subfolders, so the tests read the copy back by its
// bare file name.
const char kRag[] = "musicxml/music21/joplin_maple_leaf_rag.musicxml";

/// The <note> start tags of a score's text in order, and the text with their attack, release and
/// dynamics attributes taken out.
struct NoteTags {
    std::vector<std::string> tags;
    std::string rest;
};
// Walks the tags in order, copying the text between them unchanged and each tag without its
// performance attributes. Two texts with an equal rest therefore differ in those attributes at
// most.
NoteTags SplitPerformance(const std::string& text) {
    // The word boundary keeps longer names that begin the same way, such as notehead, from
    // matching.
    static const std::regex tag(R"(<note\b[^>]*>)");
    // The space before an attribute goes with it, so a tag that gained dynamics="90" leaves the
    // same rest as one that never had it.
    static const std::regex attribute(R"(\s(attack|release|dynamics)="[^"]*")");
    NoteTags split;
    size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag); it != std::sregex_iterator(); ++it) {
        split.rest += text.substr(last, size_t(it->position()) - last);
        split.rest += std::regex_replace(it->str(), attribute, "");
        split.tags.push_back(it->str());
        last = size_t(it->position() + it->length());
    }
    // The text after the last tag; without tags this is the whole text.
    split.rest += text.substr(last);
    return split;
}

/// Pixels of the changed notes' colour in a picture of the lanes.
int ChangedPixels(workbench::PerformanceView* view) {
    // RGB32 gives one 32-bit value a pixel, which lets each scan line be read as QRgb.
    const QImage picture = view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb changed = workbench::palette::kChanged.rgb();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // The top byte is masked off on both sides, so just the colour counts. The match is
            // exact: a pixel blended with its background is not counted.
            count += (line[x] & 0xFFFFFF) == (changed & 0xFFFFFF) ? 1 : 0;
        }
    }
    return count;
}

// Adds nothing to the harness; it gives these tests a suite name and the default Configure.
class WorkbenchRoad : public WorkbenchTest {};

TEST_F(WorkbenchRoad, SelectRunMarkUndoRedoSave) {
    const std::string path = CopyData(kRag);
    const std::string original = Folder().Read("joplin_maple_leaf_rag.musicxml");
    workbench::DocumentTab* tab = Open(path);
    ASSERT_NE(tab, nullptr);
    tvxhost::Document& document = *tab->Document();
    const std::string read = document.Digest();

    SCOPED_TRACE("select the bass staff, measures 1 and 2, with the mouse");
    ASSERT_EQ(tab->Model().MeasureNumber(1), "0");
    // The rag opens with a pickup numbered 0: measures 1 and 2 are the second and third.
    Drag(1, MeasureTick(2) + 40, 1, MeasureTick(4) - 40);
    const EREGION region = document.Selection();
    EXPECT_EQ(region.startSlot, 2);
    EXPECT_EQ(region.endSlot, 2);
    EXPECT_EQ(region.startMeas, 2);
    EXPECT_EQ(region.startPos, 0);
    EXPECT_EQ(region.endMeas, 3);
    EXPECT_EQ(region.endPos, FX_MEASURE_END);
    EXPECT_EQ(Window().SelectionStatus().toStdString(),
              "Staff 2 (Piano (bottom staff)), m. 1 beat 1 through m. 2");

    SCOPED_TRACE("the Plug-ins menu opens the dialog, whose lines the lanes carry");
    QWidget* dialog = PickPlugin(0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isWindow());
    EXPECT_FALSE(dialog->isModal());
    const Lines lines = tvxdriver::ToolWindow(dialog).ListLines(mirrexcontrols::kStaffList);
    EXPECT_EQ(lines, (Lines{"Piano (top staff)", "Piano (bottom staff)"}));
    for (int lane = 0; lane < int(lines.size()); ++lane) {
        EXPECT_EQ(View()->Header(lane)->Name().toStdString(), lines[size_t(lane)]);
    }

    SCOPED_TRACE("the run is drawn at once, its changes marked");
    const std::vector<tvxhost::NoteRow> before = tvxhost::NoteRows(document);
    EXPECT_EQ(ChangedPixels(View()), 0);
    EXPECT_TRUE(RunTool(0).empty());
    EXPECT_EQ(document.UndoName(), "Mirrex to staff #2");
    const size_t changed = tvxhost::ChangedNotes(before, tvxhost::NoteRows(document)).size();
    EXPECT_EQ(changed, 14u); // as `mirrex sync --source 1 --staves 2 --measures 2-3` changes
    EXPECT_EQ(tab->Model().ChangedCount(), changed);
    EXPECT_GT(ChangedPixels(View()), 0);
    EXPECT_TRUE(tab->Modified());
    EXPECT_TRUE(Window().isWindowModified());
    EXPECT_EQ(Window().UndoAction()->text().toStdString(), "&Undo Mirrex to staff #2");
    // The left hand's notes had their own values; the right hand's have none: the run says so.
    EXPECT_EQ(Window().Message().toStdString(),
              "Mirrex to staff #2: 14 notes changed; staff 2 (Piano (bottom staff)): 14 notes had their own "
              "values and took a source note without any");
    const std::string synced = document.Digest();
    EXPECT_NE(synced, read);

    SCOPED_TRACE("Ctrl+Z undoes, Ctrl+Shift+Z redoes");
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(&Window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(document.Digest(), read);
    EXPECT_EQ(tab->Model().ChangedCount(), 0u);
    EXPECT_EQ(ChangedPixels(View()), 0);
    EXPECT_FALSE(tab->Modified());
    EXPECT_EQ(Window().RedoAction()->text().toStdString(), "&Redo Mirrex to staff #2");
    QTest::keyClick(&Window(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(document.Digest(), synced);
    EXPECT_TRUE(tab->Modified());

    SCOPED_TRACE("Ctrl+S writes only the changed notes' performance attributes");
    tvxdriver::AlertAnswerer boxes(tvxdriver::YesToQuestions());
    QTest::keyClick(&Window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.Seen().empty());
    EXPECT_FALSE(tab->Modified());
    const std::string saved = Folder().Read("joplin_maple_leaf_rag.musicxml");
    const NoteTags was = SplitPerformance(original);
    const NoteTags now = SplitPerformance(saved);
    EXPECT_NE(saved, original);
    EXPECT_TRUE(now.rest == was.rest) << "bytes outside the notes' performance attributes changed";
    ASSERT_EQ(now.tags.size(), was.tags.size());
    size_t rewritten = 0;
    for (size_t i = 0; i < now.tags.size(); ++i) {
        rewritten += now.tags[i] != was.tags[i] ? 1 : 0;
    }
    EXPECT_EQ(rewritten, changed);
}

TEST_F(WorkbenchRoad, SwitchingTabsWithTheDialogOpenRebuildsItsList) {
    workbench::DocumentTab* rag = Open(CopyData(kRag));
    // The score opened last is the current one, so the dialog lists the quartet first and the rag
    // is tab 0.
    workbench::DocumentTab* quartet = Open(tvxworkbench::ExamplePath("string-quartet.musicxml"));
    ASSERT_EQ(Window().TabCount(), 2);
    QWidget* dialog = PickPlugin(0);
    ASSERT_NE(dialog, nullptr);
    tvxdriver::ToolWindow tool(dialog);
    const auto lines = [&tool] { return tool.ListLines(mirrexcontrols::kStaffList); };
    EXPECT_EQ(lines(), tvxhost::StaffListLines(*quartet->Document()));

    auto* bar = Window().findChild<QTabWidget*>()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(Window().CurrentTab(), rag);
    EXPECT_EQ(host().CurrentDocument(), rag->Document());
    // The dialog need not rebuild its list within the click, so the test waits. It must be the
    // same dialog throughout, as the lambda reads it each time.
    EXPECT_TRUE(WaitUntil([&] {
        return lines() == Lines{"Piano (top staff)", "Piano (bottom staff)"};
    })) << "the dialog still lists "
        << testing::PrintToString(lines());
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_TRUE(WaitUntil([&] { return lines() == tvxhost::StaffListLines(*quartet->Document()); }));
}

// A modified tab's close button asks; each answer does what it says.
TEST_F(WorkbenchRoad, ClosingAModifiedTabAsks) {
    // One answer to the prompt, whether the tab is then gone, and whether the file on disk has
    // changed.
    struct Row {
        const char* name;
        const char* answer;
        bool closed;
        bool written;
    };
    for (const Row& row : {Row{"Cancel", "Cancel", false, false}, Row{"DontSave", "Don't Save", true, false},
                           Row{"Save", "Save", true, true}}) {
        SCOPED_TRACE(row.name);
        // Each row starts from a newly copied file, so nothing saved by another row can affect the
        // comparison.
        const std::string path = CopyData(kRag);
        const std::string original = Folder().Read("joplin_maple_leaf_rag.musicxml");
        workbench::DocumentTab* tab = Open(path);
        // Taken now because closing may destroy the tab and its document; the id can still be
        // looked up afterwards.
        const uint16_t id = tab->DocumentId();
        Drag(1, MeasureTick(2) + 40, 1, MeasureTick(4) - 40);
        ASSERT_NE(PickPlugin(0), nullptr);
        RunTool(0);
        ASSERT_TRUE(tab->Modified());

        {
            // The block ends this answerer before the clean-up below sets up its own.
            tvxdriver::AlertAnswerer answerer(tvxdriver::LabelsInTurn({row.answer}));
            auto* bar = Window().findChild<QTabWidget*>()->tabBar();
            auto* close = qobject_cast<QAbstractButton*>(bar->tabButton(0, QTabBar::RightSide));
            ASSERT_NE(close, nullptr);
            QTest::mouseClick(close, Qt::LeftButton);
            tvxdriver::SettleEvents();
            // Exactly one prompt, and an assertion because the next lines index the first.
            ASSERT_EQ(answerer.Seen().size(), 1u);
            EXPECT_EQ(answerer.Seen()[0].title, "Unsaved Changes");
            EXPECT_EQ(answerer.Seen()[0].buttons, (Lines{"Save", "Don't Save", "Cancel"}));
        }
        EXPECT_EQ(Window().TabCount(), row.closed ? 0 : 1);
        // The document leaves the host exactly when its tab closes; after Cancel it must still be
        // there.
        EXPECT_EQ(host().FindDocument(id) == nullptr, row.closed);
        EXPECT_EQ(Folder().Read("joplin_maple_leaf_rag.musicxml") != original, row.written);
        // Nothing left open for the next row.
        while (Window().TabCount() > 0) {
            // After Cancel the modified tab is still open and would ask again. The assertion also
            // ends the loop if a tab refuses to close.
            tvxdriver::AlertAnswerer discard(tvxdriver::LabelsInTurn({"Don't Save"}));
            ASSERT_TRUE(Window().CloseTab(0));
        }
    }
}

// Save As onto a FIFO goes through the one writer's rule: refused in a box naming the file and
// what it is, the FIFO left as it was and the score still modified.
TEST_F(WorkbenchRoad, SaveAsOverAFifoIsRefusedAndLeavesIt) {
    workbench::DocumentTab* tab = Open(CopyData(kRag));
    Drag(1, MeasureTick(2) + 40, 1, MeasureTick(4) - 40);
    ASSERT_NE(PickPlugin(0), nullptr);
    RunTool(0);
    ASSERT_TRUE(tab->Modified());
    const std::string fifo = Folder().File("pipe.musicxml");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    {
        tvxdriver::AlertAnswerer answerer(tvxdriver::LabelsInTurn({"OK"}));
        EXPECT_FALSE(Window().SaveAs(tab, QString::fromStdString(fifo)));
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, "Cannot Save Score");
        EXPECT_EQ(answerer.Seen()[0].detail,
                  "cannot write " + fifo + ": it is a FIFO, not a regular file; it was left as it is");
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(tab->Modified());
    // The test folder is the host folder too, where the window made the tool's option file.
    EXPECT_EQ(Folder().Entries(), (std::set<std::string>{"joplin_maple_leaf_rag.musicxml", "pipe.musicxml",
                                                         "qxpluginprefs.txt", "workbench.ini"}))
        << "no temporary file";
    tvxdriver::AlertAnswerer discard(tvxdriver::LabelsInTurn({"Don't Save"}));
    ASSERT_TRUE(Window().CloseTab(0));
}

// Quitting with a modified score asks too; Cancel keeps the window.
TEST_F(WorkbenchRoad, QuittingWithAModifiedScoreAsks) {
    Open(CopyData(kRag));
    Drag(1, MeasureTick(2) + 40, 1, MeasureTick(4) - 40);
    ASSERT_NE(PickPlugin(0), nullptr);
    RunTool(0);
    ASSERT_TRUE(Window().CurrentTab()->Modified());
    {
        tvxdriver::AlertAnswerer answerer(tvxdriver::LabelsInTurn({"Cancel"}));
        // QWidget::close returns false when the window ignores the close event, as it must after
        // Cancel.
        EXPECT_FALSE(Window().close());
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].title, "Unsaved Changes");
    }
    EXPECT_TRUE(Window().isVisible());
    // A cancelled quit leaves the tool's dialog open too.
    EXPECT_NE(ToolDialog(), nullptr);
    // A second answerer, as the first ended with its block. This time the quit goes through
    // without saving.
    tvxdriver::AlertAnswerer answerer(tvxdriver::LabelsInTurn({"Don't Save"}));
    EXPECT_TRUE(Window().close());
    EXPECT_FALSE(Window().isVisible());
    // The tools are done with as the host quits: their windows are closed.
    EXPECT_EQ(ToolDialog(), nullptr);
}

// Plug-in folders from the setting are searched too; a file there that is no bundle is listed,
// disabled, with its reason.
class PluginFoldersTest : public WorkbenchTest {
protected:
    // Runs within SetUp, when the test folder and settings exist but the window, which reads the
    // setting as it is made, does not.
    void Configure(workbench::WorkbenchSetup& setup) override {
        const std::string junk = Folder().File("junk");
        std::filesystem::create_directories(junk);
        Folder().Write("junk/broken.so", "not a library");
        // The real bundle's folder has to be listed as well, since SetUp insists that one bundle
        // loads.
        Settings().setValue(
            "pluginFolders",
            QStringList{
                QString::fromStdString(std::filesystem::path(QXMIRREX_BUNDLE_PATH).parent_path().string()),
                QString::fromStdString(junk)});
        // With the setup's own list empty, the bundle can be found only through the setting.
        setup.pluginFolders.clear();
    }
};

TEST_F(PluginFoldersTest, FromTheSettingWithRefusalsListed) {
    // Asserted because the next line reads the first refusal.
    ASSERT_EQ(Window().Plugins().Refusals().size(), 1u);
    EXPECT_NE(Window().Plugins().Refusals()[0].find("broken.so"), std::string::npos);
    std::vector<std::string> texts;
    // Stays false when no such entry is listed, so the check below covers both its presence and
    // its being disabled.
    bool refusalDisabled = false;
    for (QAction* action : Window().PluginsMenu()->actions()) {
        texts.push_back(action->text().toStdString());
        if (action->text().startsWith("Not loaded: broken.so")) {
            refusalDisabled = !action->isEnabled();
        }
    }
    ASSERT_GE(texts.size(), 3u);
    // The tool that did load comes first in the menu, under the text the bundle gives.
    EXPECT_EQ(texts[0], Window().Plugins().Entries()[0].texts.menuText);
    EXPECT_TRUE(refusalDisabled) << testing::PrintToString(texts);
}

TEST_F(WorkbenchRoad, AMalformedFileIsRefusedWithItsLine) {
    // A good score is opened first, to show that the refusal leaves it open and current.
    Open(CopyData(kRag));
    const size_t documents = host().DocumentIds().size();
    // The score-part element is still open when part-list ends, so the text is not well-formed
    // XML.
    Folder().Write("broken.musicxml",
                   "<?xml version=\"1.0\"?>\n<score-partwise>\n  <part-list>\n"
                   "    <score-part id=\"P1\"><part-name>Oboe</part-name>\n  </part-list>\n");
    tvxdriver::AlertAnswerer answerer(tvxdriver::YesToQuestions());
    // Called without an error string, unlike in Open; the failure is then reported in a message
    // box.
    EXPECT_FALSE(Window().OpenFile(QString::fromStdString(Folder().File("broken.musicxml"))));
    ASSERT_EQ(answerer.Seen().size(), 1u);
    const tvxdriver::SeenAlert& alert = answerer.Seen()[0];
    EXPECT_EQ(alert.title, "Cannot Open Score");
    EXPECT_EQ(alert.text, "broken.musicxml could not be opened.");
    // The detail begins its position as a file name and line number; the pattern leaves the number
    // itself open.
    EXPECT_TRUE(std::regex_search(alert.detail, std::regex(R"(broken\.musicxml:[0-9]+: )"))) << alert.detail;
    EXPECT_EQ(Window().TabCount(), 1);
    // A refused file must leave no half-read document behind in the host.
    EXPECT_EQ(host().DocumentIds().size(), documents);
    EXPECT_EQ(host().CurrentDocument(), Window().CurrentTab()->Document());
}

// Files come in by drop, from the start page's recent files and its example button, and a score
// open already is shown rather than read twice.
TEST_F(WorkbenchRoad, DropRecentFilesAndTheExample) {
    workbench::StartPage* start = Window().Start();
    ASSERT_TRUE(start->isVisible());
    const std::string path = CopyData(kRag);
    QMimeData data;
    // One score and one file that is none: the drop is accepted and opens a single tab.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path)), QUrl::fromLocalFile("notes.txt")});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so acceptance can be checked at once.
    QApplication::sendEvent(&Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &drop);
    EXPECT_EQ(Window().TabCount(), 1);
    EXPECT_FALSE(start->isVisible());
    // value(0) gives an empty string for an empty list, so a missing entry fails the comparison
    // and does not crash.
    EXPECT_EQ(Window().Recent().Files().value(0).toStdString(), path);

    // The score is unmodified, so closing it asks nothing, and with no tab left the start page
    // returns.
    Window().CloseTab(0);
    ASSERT_TRUE(start->isVisible());
    QListWidget* recent = start->RecentList();
    ASSERT_GE(recent->count(), 1);
    QTest::mouseClick(recent->viewport(), Qt::LeftButton, {},
                      recent->visualItemRect(recent->item(0)).center());
    EXPECT_EQ(Window().TabCount(), 1);
    // Opening a path that is already open succeeds, but the tab count stays at one.
    EXPECT_TRUE(Window().OpenFile(QString::fromStdString(path)));
    EXPECT_EQ(Window().TabCount(), 1);

    Window().CloseTab(0);
    // The button opens the score SetUp named as exampleScore.
    QTest::mouseClick(start->ExampleButton(), Qt::LeftButton);
    ASSERT_EQ(Window().TabCount(), 1);
    EXPECT_EQ(Window().CurrentTab()->DisplayName().toStdString(), "string-quartet.musicxml");
}

} // namespace
