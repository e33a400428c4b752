// The test window of the bridge tests: an FCResourceWindow over the definition 30001
// (windows/30001.ui) that writes every handler call into a log, and a data list that writes its
// handler calls into the same log, so a test sees the order of calls across both.
//
// The definition, 400 x 300 without layouts: buttons with tags 1 (OK), 2 (cancel), 3, 4 and 0, the
// check box 103, the text field 104, the stepper 106, the label 105, the table 200, and a box named
// "300" holding a box named "301" holding the text field 302.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/qt/rect.h"
#include "tolvexframework/ui/fccontrol.h"
#include "tolvexframework/ui/fcctrldatalist.h"
#include "tolvexframework/ui/fcresourcewindow.h"

namespace tvxqt {

constexpr int kBridgeWindow = 30001;
constexpr int kOk = 1;
constexpr int kCancel = 2;
constexpr int kCloseKindButton = 3;
constexpr int kUnboundButton = 4;
constexpr int kUntaggedButton = 0;
constexpr int kCheckBox = 103;
constexpr int kTextField = 104;
constexpr int kLabel = 105;
constexpr int kStepper = 106;
constexpr int kTable = 200;
constexpr int kOuterBox = 300;
constexpr int kInnerBox = 301;
constexpr int kNestedField = 302;

using Log = std::vector<std::string>;

/// "command:<id>", or "command:null" for a command without a control object.
inline std::string CommandEntry(FCControl* control) {
    return "command:" + (control ? std::to_string(control->GetControlID()) : std::string("null"));
}

class LoggingDataList : public FCCtrlDataList {
public:
    LoggingDataList(int id, Log* log) : FCCtrlDataList(id), _log(log) {}
    void HandleSelectChange(int row) override { _log->push_back("select:" + std::to_string(row)); }
    void HandleUnselect() override { _log->push_back("unselect"); }
    void HandleCheckChange(int row, bool checked) override {
        _log->push_back("check:" + std::to_string(row) + (checked ? ":on" : ":off"));
        FCCtrlDataList::HandleCheckChange(row, checked);
    }
    void HandleDoubleClick() override { _log->push_back("doubleclick"); }

private:
    Log* _log;
};

class BridgeWindow : public FCResourceWindow {
public:
    BridgeWindow() : FCResourceWindow(kBridgeWindow) {}

    void InitWindow() override {
        FCResourceWindow::InitWindow();
        log.push_back("init");
        frameAtInit = Frame();
    }
    void CloseWindow() override {
        log.push_back("closewindow");
        FCResourceWindow::CloseWindow();
    }
    void OkButtonPressed() override {
        log.push_back("ok");
        FCResourceWindow::OkButtonPressed();
    }
    void CancelButtonPressed() override {
        log.push_back("cancel");
        FCResourceWindow::CancelButtonPressed();
    }
    void CloseButtonPressed() override {
        log.push_back("close");
        FCResourceWindow::CloseButtonPressed();
    }
    bool HandleCommand(FCControl* control) override {
        log.push_back(CommandEntry(control));
        return false;
    }
    void HandleUpDownPressed(FCControl* control, int delta) override {
        log.push_back("updown:" + std::to_string(control ? control->GetControlID() : 0) + ":" +
                      std::to_string(delta));
    }
    void HandleTimer(short number) override { ticks.push_back(number); }
    void HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight) override {
        resizes.push_back({newWidth, newHeight, oldWidth, oldHeight});
    }

    _FCWindowController_qt* Controller() { return _GetWindowController(); }
    /// The on-screen widget with the tag; null when none or not loaded.
    QWidget* Widget(int tag) { return static_cast<QWidget*>(Controller()->_GetQtID(tag)); }
    QWidget* TopLevel() {
        QWidget* any = Widget(kOk);
        return any ? any->window() : nullptr;
    }
    Rect Frame() {
        Rect frame;
        Controller()->GetWindowFrameRect(&frame);
        return frame;
    }
    Rect ControlRect(int tag) {
        Rect rect;
        Controller()->GetDlgItemRect(tag, &rect);
        return rect;
    }

    Log log;
    std::vector<short> ticks;
    /// HandleResize calls: new width, new height, old width, old height.
    std::vector<std::array<int, 4>> resizes;
    Rect frameAtInit;
};

/// Deletes what the bridge handed to the event loop for deletion (dropped windows, stopped timers).
inline void FlushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// The fixture of the bridge tests: a fresh BridgeWindow for each test, dropped after it together
/// with what the bridge left to the event loop to delete.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<BridgeWindow>(); }
    void TearDown() override {
        window.reset();
        FlushDeletes();
    }
    /// Shows the window modeless and waits until it is on screen.
    void Show() {
        window->ShowModeless(static_cast<OpaqueWindowPtr*>(nullptr));
        ASSERT_TRUE(window->WindowExists());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window->TopLevel()));
    }

    std::unique_ptr<BridgeWindow> window;
};

inline int Width(const Rect& r) {
    return r.right - r.left;
}
inline int Height(const Rect& r) {
    return r.bottom - r.top;
}

inline bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

} // namespace tvxqt
