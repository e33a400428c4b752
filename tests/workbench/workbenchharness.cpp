#include "tests/workbench/workbenchharness.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest/QTest>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace tvxworkbench {

namespace {

// The environment variable wins over the path compiled in, so a moved source tree can still be
// found at run time.
std::string SourceRoot() {
    const char* root = std::getenv("TVX_SOURCE_DIR");
    return root != nullptr ? root : TVX_WORKBENCH_SOURCE_DIR;
}

} // namespace

std::string DataPath(const std::string& relative) {
    return SourceRoot() + "/tests/data/" + relative;
}

std::string ExamplePath(const std::string& name) {
    return SourceRoot() + "/examples/" + name;
}

// The condition is tested before the clock, so one that already holds returns at once, and it gets
// a last test after the final wait. qWait keeps events running meanwhile.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

void WorkbenchTest::SetUp() {
    tvxtest::HostTest::SetUp();
    ASSERT_FALSE(folder_.Path().empty());
    host().SetFolder(8, folder_.Path());
    host().SetFolder(16, folder_.Path());
    settings_ = std::make_unique<QSettings>(QString::fromStdString(folder_.File("workbench.ini")),
                                            QSettings::IniFormat);
    workbench::WorkbenchSetup setup;
    setup.executableFolder = false;
    setup.settings = settings_.get();
    setup.exampleScore = ExamplePath("string-quartet.musicxml");
    setup.playback.drivers = {kNoAudioDriver};
    // Overrides run after the defaults are filled in and before the window reads them; the folder
    // and settings already exist here.
    Configure(setup);
    window_ = std::make_unique<workbench::WorkbenchWindow>(setup);
    window_->resize(1280, 800);
    window_->show();
    // Clicks and drags aim at widget geometry, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    ASSERT_EQ(window_->Plugins().BundleCount(), 1u)
        << "the bundle did not load from " << QXMIRREX_BUNDLE_PATH;
}

void WorkbenchTest::Configure(workbench::WorkbenchSetup& setup) {
    setup.pluginFolders = {std::filesystem::path(QXMIRREX_BUNDLE_PATH).parent_path().string()};
}

void WorkbenchTest::TearDown() {
    // The window holds a raw pointer to the settings and lives on the host, so it is destroyed
    // before either.
    window_.reset();
    settings_.reset();
    tvxtest::HostTest::TearDown();
}

std::string WorkbenchTest::CopyData(const std::string& relative) {
    // Only the file name is kept, without its subfolders, and an earlier copy is overwritten,
    // which gives a repeated test an unchanged file again.
    const std::string target = folder_.File(std::filesystem::path(relative).filename().string());
    std::filesystem::copy_file(DataPath(relative), target, std::filesystem::copy_options::overwrite_existing);
    return target;
}

workbench::DocumentTab* WorkbenchTest::Open(const std::string& path) {
    std::string error;
    // A failure does not stop here: the result is then whatever tab is current, so callers must
    // not take it for the new score.
    EXPECT_TRUE(Window().OpenFile(QString::fromStdString(path), &error)) << error;
    tvxdriver::SettleEvents();
    return Window().CurrentTab();
}

int32_t WorkbenchTest::MeasureTick(int measure) {
    return View()->Model()->Timeline().MeasureStart(measure);
}

void WorkbenchTest::Drag(int fromLane, int32_t fromTick, int toLane, int32_t toTick,
                         Qt::KeyboardModifiers modifiers) {
    QWidget* lanes = View()->viewport();
    const QPoint from = View()->PointAt(fromLane, fromTick);
    const QPoint to = View()->PointAt(toLane, toTick);
    // A point outside the viewport ends the drag before the button is pressed, but the calling
    // test goes on.
    ASSERT_TRUE(lanes->rect().contains(from)) << "the drag starts outside the view";
    ASSERT_TRUE(lanes->rect().contains(to)) << "the drag ends outside the view";
    QTest::mousePress(lanes, Qt::LeftButton, modifiers, from);
    // The move passes through the midpoint, so the view sees a drag under way and not just a jump
    // to its end.
    QTest::mouseMove(lanes, (from + to) / 2);
    QTest::mouseMove(lanes, to);
    QTest::mouseRelease(lanes, Qt::LeftButton, modifiers, to);
    tvxdriver::SettleEvents();
}

QWidget* WorkbenchTest::ToolDialog() {
    return tvxdriver::ToolWindow::FindOpen({mirrexcontrols::kStaffList, mirrexcontrols::kAction});
}

QWidget* WorkbenchTest::PickPlugin(int entry) {
    QMenuBar* bar = Window().menuBar();
    QMenu* menu = Window().PluginsMenu();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    EXPECT_TRUE(WaitUntil([menu] { return menu->isVisible(); })) << "the Plug-ins menu did not open";
    QAction* action = Window().PluginAction(size_t(entry));
    EXPECT_NE(action, nullptr);
    if (action == nullptr || !menu->isVisible()) {
        return nullptr;
    }
    EXPECT_TRUE(action->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QWidget* dialog = nullptr;
    EXPECT_TRUE(WaitUntil([&dialog] { return (dialog = ToolDialog()) != nullptr; })) << "no dialog came up";
    // A dialog left open from a score closed before follows the new one on its own timer: the
    // list holds the new score's staves once it has caught up.
    const size_t staves =
        Window().CurrentTab() != nullptr ? Window().CurrentTab()->Model().Lanes().size() : 0;
    EXPECT_TRUE(WaitUntil([&dialog, staves] {
        return dialog == nullptr ||
               tvxdriver::ToolWindow(dialog).ListLines(mirrexcontrols::kStaffList).size() == staves;
    })) << "the dialog's staff list did not come to the score's staves";
    return dialog;
}

std::vector<tvxdriver::SeenAlert> WorkbenchTest::RunTool(int line, tvxdriver::AlertRule rule) {
    tvxdriver::ToolWindow dialog(ToolDialog());
    std::string error;
    EXPECT_TRUE(dialog.ClickListLine(mirrexcontrols::kStaffList, line, &error)) << error;
    // The answerer must exist before the button is pressed, since a message box can come up while
    // the press is being handled.
    tvxdriver::AlertAnswerer answerer(std::move(rule));
    EXPECT_TRUE(dialog.PressButton(mirrexcontrols::kAction, &error)) << error;
    // The window draws the run when the event loop next waits.
    QTest::qWait(20);
    return answerer.Seen();
}

} // namespace tvxworkbench
