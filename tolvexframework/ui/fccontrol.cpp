/*
 * Forwards operations on a control to its owner's window controller, naming the control by ID.
 * Moves and relative resizes take another path while the owner buffers: the target is stored here
 * and marked pending instead of being sent. Until the marks are cleared, GetLeft and GetTop answer
 * from a stored move, while GetWidth and GetHeight still read the screen.
 */
#include "tolvexframework/ui/fccontrol.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/ui/fcuserwindow.h"

// The ID is kept as a short, so it must lie within -32768 to 32767 to match the on-screen control.
FCControl::FCControl(int controlId) : _controlId(static_cast<short>(controlId)) {}

// Looked up on every call and not kept, so a change of owner or controller takes effect at once.
_FCWindowController_qt* FCControl::_GetController() const {
    return _owner != nullptr ? _owner->_GetWindowController() : nullptr;
}

void FCControl::SetEnable(bool enable) {
    if (auto* controller = _GetController()) {
        controller->SetDlgItemEnable(_controlId, enable);
    }
}

bool FCControl::GetEnable() {
    auto* controller = _GetController();
    return controller != nullptr && controller->GetDlgItemEnable(_controlId);
}

void FCControl::SetVisible(bool visible) {
    if (auto* controller = _GetController()) {
        controller->SetDlgItemVisible(_controlId, visible);
    }
}

bool FCControl::GetVisible() {
    auto* controller = _GetController();
    return controller != nullptr && controller->GetDlgItemVisible(_controlId);
}

void FCControl::SetKeyboardFocus() {
    if (auto* controller = _GetController()) {
        controller->SetDlgItemKeyboardFocus(_controlId);
    }
}

void FCControl::SetText(FCString* text) {
    auto* controller = _GetController();
    if (controller == nullptr) {
        return;
    }
    // Stands in for a null text, so the controller is given a real string in either case.
    FCString empty;
    controller->SetDlgItemText(_controlId, text != nullptr ? text : &empty);
}

void FCControl::SetTextAndResize(FCString* text) {
    auto* controller = _GetController();
    if (controller == nullptr) {
        return;
    }
    FCString empty;
    controller->SetDlgItemTextAndResize(_controlId, text != nullptr ? text : &empty);
}

void FCControl::GetText(FCString* string) {
    auto* controller = _GetController();
    if (controller != nullptr && string != nullptr) {
        controller->GetDlgItemText(_controlId, string);
    }
}

namespace {
// The on-screen rectangle; false when there is no controller or no such control.
bool ReadRect(_FCWindowController_qt* controller, int controlId, Rect* rect) {
    // The null test must come first. Callers use rect only when this answers true.
    return controller != nullptr && controller->GetDlgItemRect(controlId, rect);
}
} // namespace

int FCControl::GetLeft() {
    // Answered before the controller is asked, so a waiting target is reported even when the
    // control cannot be found on screen.
    if (_movePending) {
        return _bufferedLeft;
    }
    Rect rect;
    return ReadRect(_GetController(), _controlId, &rect) ? rect.left : -1;
}

int FCControl::GetTop() {
    if (_movePending) {
        return _bufferedTop;
    }
    Rect rect;
    return ReadRect(_GetController(), _controlId, &rect) ? rect.top : -1;
}

int FCControl::GetWidth() {
    Rect rect;
    // A left edge of 20 and a right edge of 120 give 100. The 16-bit edges are widened to int
    // before subtracting, so the difference cannot overflow.
    return ReadRect(_GetController(), _controlId, &rect) ? rect.right - rect.left : -1;
}

int FCControl::GetHeight() {
    Rect rect;
    return ReadRect(_GetController(), _controlId, &rect) ? rect.bottom - rect.top : -1;
}

void FCControl::SetWidth(int width) {
    // Goes straight to the controller and leaves a waiting resize, with its own width, still
    // pending.
    if (auto* controller = _GetController()) {
        controller->SetDlgItemWidth(_controlId, width);
    }
}

void FCControl::SetHeight(int height) {
    if (auto* controller = _GetController()) {
        controller->SetDlgItemHeight(_controlId, height);
    }
}

// With the control at left 10 and a move to 30 waiting, a dx of 5 makes the target 15, not 35.
void FCControl::MoveRelative(int dx, int dy) {
    Rect rect;
    if (!ReadRect(_GetController(), _controlId, &rect)) {
        return;
    }
    // From the on-screen position: a second buffered move replaces the first, it does not add up.
    MoveAbsolute(rect.left + dx, rect.top + dy);
}

void FCControl::MoveAbsolute(int left, int top) {
    auto* controller = _GetController();
    if (controller == nullptr) {
        return;
    }
    // _owner needs no test here: _GetController gives a controller only when there is an owner.
    if (_owner->_IsBufferingMoves()) {
        _movePending = true;
        _bufferedLeft = left;
        _bufferedTop = top;
    } else {
        controller->SetDlgItemPos(_controlId, left, top, true);
    }
}

void FCControl::ResizeRelative(int dw, int dh) {
    auto* controller = _GetController();
    Rect rect;
    // Also covers a null controller, so both controller and _owner can be used below.
    if (!ReadRect(controller, _controlId, &rect)) {
        return;
    }
    // Measured from the screen, not from a waiting resize: at width 100, buffered calls with 10
    // and then 5 leave 105 as the target, not 115.
    const int width = rect.right - rect.left + dw;
    const int height = rect.bottom - rect.top + dh;
    if (_owner->_IsBufferingMoves()) {
        _resizePending = true;
        _bufferedWidth = width;
        _bufferedHeight = height;
    } else {
        controller->SetDlgItemSize(_controlId, width, height, true);
    }
}
