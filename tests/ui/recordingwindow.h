// A resource window over the test definition 30100 (tests/ui/windows/30100.ui) that records which
// handlers ran, for the window and control tests. The definition: OK button 1, cancel button 2,
// button 3, check box 103, text field 104, label 105, stepper 106, table 200, without a layout.
#pragma once

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/qt/rect.h"
#include "tolvexframework/ui/fcresourcewindow.h"

#include <QWidget>

#include <vector>

namespace tvxtest {

constexpr int kTestWindow = 30100;
constexpr int kOkButton = 1;
constexpr int kCancelButton = 2;
constexpr int kThirdButton = 3;
constexpr int kCheckBox = 103;
constexpr int kTextField = 104;
constexpr int kLabel = 105;
constexpr int kStepper = 106;
constexpr int kTable = 200;

struct ResizeCall {
    int newWidth, newHeight, oldWidth, oldHeight;
};

class RecordingWindow : public FCResourceWindow {
public:
    RecordingWindow() : FCResourceWindow(kTestWindow) {}
    ~RecordingWindow() override = default;

    void InitWindow() override {
        FCResourceWindow::InitWindow();
        ++initCalls;
        if (restoreInInit) {
            restoredInInit = RestorePosition();
        }
    }
    void CloseWindow() override {
        ++closeCalls;
        FCResourceWindow::CloseWindow();
    }
    void HandleTimer(short number) override { ticks.push_back(number); }
    void HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight) override {
        resizes.push_back({newWidth, newHeight, oldWidth, oldHeight});
    }

    /// The frame as the controller reports it.
    Rect Frame() {
        Rect frame;
        _GetWindowController()->GetWindowFrameRect(&frame);
        return frame;
    }
    /// The on-screen widget with the tag; null when none or not loaded.
    QWidget* Widget(int tag) { return static_cast<QWidget*>(_GetWindowController()->_GetQtID(tag)); }

    /// InitWindow restores the remembered position, as a dialog does.
    bool restoreInInit = false;
    bool restoredInInit = false;
    int initCalls = 0;
    int closeCalls = 0;
    std::vector<short> ticks;
    std::vector<ResizeCall> resizes;
};

inline int Width(const Rect& r) {
    return r.right - r.left;
}
inline int Height(const Rect& r) {
    return r.bottom - r.top;
}

} // namespace tvxtest
