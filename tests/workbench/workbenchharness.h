// The workbench end to end: a WorkbenchWindow in this process (on the offscreen platform) with the
// real bundle in its plug-in folder, used as its user uses it: mouse drags over the view, the
// Plug-ins menu opened and an entry clicked, the tool's dialog driven through its widgets, message
// boxes answered by rule (hostdriver/).
#pragma once

#include "apps/workbench/documenttab.h"
#include "apps/workbench/performanceview.h"
#include "apps/workbench/workbenchwindow.h"
#include "hostdriver/alertanswerer.h"
#include "hostdriver/toolwindow.h"
#include "qxmirrex/mirrexcontrolids.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include <QSettings>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvxworkbench {

/// An audio driver no machine has: the workbench's tests never play through a real device.
inline constexpr char kNoAudioDriver[] = "tvx-no-audio-device";

/// tests/data/<relative> under the source tree.
std::string DataPath(const std::string& relative);
/// examples/<name> under the source tree.
std::string ExamplePath(const std::string& name);

/// Processes events until condition holds or timeoutMs has passed; whether it held.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 3000);

/// A fresh host and a workbench window whose plug-in folder holds the built bundle, its settings
/// and host folders in a test folder, its player on kNoAudioDriver. TearDown destroys the window, which
/// unloads the bundle.
class WorkbenchTest : public tvxtest::HostTest {
protected:
    void SetUp() override;
    void TearDown() override;
    /// The window's setup before it is made: the bundle's folder given as with --plugin-dir.
    virtual void Configure(workbench::WorkbenchSetup& setup);

    workbench::WorkbenchWindow& Window() { return *window_; }
    tvxtest::TestFolder& Folder() { return folder_; }
    QSettings& Settings() { return *settings_; }

    /// Copies a data file into the test folder (so that saving cannot touch the original).
    std::string CopyData(const std::string& relative);
    /// Opens a score; a failure when it does not open.
    workbench::DocumentTab* Open(const std::string& path);
    workbench::PerformanceView* View() { return Window().CurrentTab()->View(); }

    /// Drags over the current view from one lane and tick to another, as a mouse does.
    void Drag(int fromLane, int32_t fromTick, int toLane, int32_t toTick,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    /// The start of a measure (ordinal) on the current view's timeline.
    int32_t MeasureTick(int measure);

    /// Opens the Plug-ins menu from the menu bar and clicks its entry; the tool's dialog, found by
    /// its controls (a failure when none comes up).
    QWidget* PickPlugin(int entry);
    /// The tool's open dialog, or null.
    static QWidget* ToolDialog();
    /// Clicks a line of the dialog's staff list and its action button; the boxes that came up,
    /// answered by rule.
    std::vector<tvxdriver::SeenAlert> RunTool(int line, tvxdriver::AlertRule rule = {});

private:
    tvxtest::TestFolder folder_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<workbench::WorkbenchWindow> window_;
};

} // namespace tvxworkbench
