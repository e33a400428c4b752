#include "tolvexframework/ui/fcuserwindow.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/ui/fcctrlbutton.h"
#include "tolvexframework/ui/fcctrldatalist.h"
#include "tolvexframework/ui/fcctrledit.h"
#include "tolvexframework/ui/fcctrllistbox.h"
#include "tolvexframework/ui/fcctrlpopup.h"
#include "tolvexframework/ui/fcctrlradiobutton.h"
#include "tolvexframework/ui/fcctrlslider.h"
#include "tolvexframework/ui/fcctrlstatic.h"
#include "tolvexframework/ui/fcctrlswitcher.h"
#include "tolvexframework/ui/fcctrltree.h"
#include "tolvexframework/ui/fcctrlupdown.h"
#include "tolvexframework/ui/fcui.h"

#include <algorithm>
#include <cstdio>
#include <limits>

// ---- Handlers -----------------------------------------------------------------------------------

void FCUserWindow::InitWindow() {
    // A flag still set from an earlier opening would let the button handlers record a result
    // without closing the window.
    _closing = false;
    int left = 0, top = 0, width = 0, height = 0;
    _ReadFrame(&left, &top, &width, &height);
    // Minimum and maximum start equal: a frame 400 wide and 300 high gives 400 and 300 for both.
    // Values put in the limit fields before this call are overwritten, so a dialog sets its own
    // limits afterwards.
    _maxWidth = _minWidth = _lastWidth = width;
    _maxHeight = _minHeight = _lastHeight = height;
}

void FCUserWindow::CloseButtonPressed() {
    // Stored before CloseWindow so that code run during closing can already read it. It is also
    // stored when closing has begun, so the last handler called decides the result.
    _modalResult = MODALRESULT_CANCEL;
    if (!_closing) {
        CloseWindow();
    }
}

void FCUserWindow::OkButtonPressed() {
    _modalResult = MODALRESULT_OK;
    if (!_closing) {
        CloseWindow();
    }
}

void FCUserWindow::CancelButtonPressed() {
    _modalResult = MODALRESULT_CANCEL;
    if (!_closing) {
        CloseWindow();
    }
}

bool FCUserWindow::HandleCommand(FCControl*) {
    return false;
}

void FCUserWindow::HandleUpDownPressed(FCControl*, int) {}

void FCUserWindow::HandleTimer(short) {}

void FCUserWindow::HandleActivate(bool) {}

void FCUserWindow::HandleResize(int, int, int, int) {}

void FCUserWindow::_HandleResizeChange(int newWidth, int newHeight) {
    // The shade's own frame change is no resize of the dialog's content.
    if (_shaded) {
        return;
    }
    // A last width of 0 means there is no earlier size to compare with, so the report only becomes
    // the baseline. With a last size of 400 by 300, a report of 500 by 300 calls HandleResize(500,
    // 300, 400, 300), and 500 by 300 is the old size next time.
    if (_lastWidth != 0) {
        HandleResize(newWidth, newHeight, _lastWidth, _lastHeight);
    }
    _lastWidth = newWidth;
    _lastHeight = newHeight;
}

// ---- Controls -----------------------------------------------------------------------------------

FCControl* FCUserWindow::FindControl(int controlId) const {
    for (int i = 0; i < GetCount(); ++i) {
        FCControl* control = GetControlAt(i);
        if (control != nullptr && control->GetControlID() == controlId) {
            return control;
        }
    }
    return nullptr;
}

FCControl* FCUserWindow::GetControlAt(int index) const {
    // The cast is unchecked, so the elements of this collection must be FCControl objects.
    return static_cast<FCControl*>(GetItemAt(index));
}

FCControl* FCUserWindow::AddControl(FCControl* control) {
    if (control == nullptr) {
        return nullptr;
    }
    if (control->GetOwnerWindow() != nullptr) {
        // Two windows would both delete it.
        std::fprintf(stderr,
                     "FCUserWindow::AddControl: control %d already belongs to a window; a control is "
                     "added to one window only\n",
                     control->GetControlID());
        return nullptr;
    }
    // From here the window's collection deletes the control. The owner set next is what makes a
    // later AddControl refuse it, in this window or another.
    Add(control);
    control->_SetOwnerWindow(this);
    return control;
}

namespace {
// The pointer returned is for use only: the window deletes the control, so the caller must not.
// IDs are not checked for duplicates; of two controls with the same ID, FindControl returns the
// one added first.
template <class Control> Control* AddNew(FCUserWindow* window, short controlId) {
    auto* control = new Control(controlId);
    window->AddControl(control);
    return control;
}
} // namespace

FCCtrlButton* FCUserWindow::AddButton(short controlId) {
    return AddNew<FCCtrlButton>(this, controlId);
}
FCCtrlCheckbox* FCUserWindow::AddCheckbox(short controlId) {
    return AddNew<FCCtrlCheckbox>(this, controlId);
}
FCCtrlDataList* FCUserWindow::AddDataList(short controlId) {
    return AddNew<FCCtrlDataList>(this, controlId);
}
FCCtrlEdit* FCUserWindow::AddEdit(short controlId) {
    return AddNew<FCCtrlEdit>(this, controlId);
}
FCCtrlListBox* FCUserWindow::AddListBox(short controlId) {
    return AddNew<FCCtrlListBox>(this, controlId);
}
FCCtrlPopup* FCUserWindow::AddPopup(short controlId) {
    return AddNew<FCCtrlPopup>(this, controlId);
}
FCCtrlRadioButton* FCUserWindow::AddRadioButton(short controlId) {
    return AddNew<FCCtrlRadioButton>(this, controlId);
}
FCCtrlSlider* FCUserWindow::AddSlider(short controlId) {
    return AddNew<FCCtrlSlider>(this, controlId);
}
FCCtrlStatic* FCUserWindow::AddStatic(short controlId) {
    return AddNew<FCCtrlStatic>(this, controlId);
}
FCCtrlSwitcher* FCUserWindow::AddSwitcher(short controlId) {
    return AddNew<FCCtrlSwitcher>(this, controlId);
}
FCCtrlTree* FCUserWindow::AddTree(short controlId) {
    return AddNew<FCCtrlTree>(this, controlId);
}
FCCtrlUpDown* FCUserWindow::AddUpDown(short controlId) {
    return AddNew<FCCtrlUpDown>(this, controlId);
}

// ---- Showing and closing ------------------------------------------------------------------------

void FCUserWindow::DestroyWindow() {
    if (WindowExists()) {
        _controller->DestroyWindow();
    }
}

void FCUserWindow::Hide() {
    if (WindowExists()) {
        _controller->ShowWindow(false);
    }
}

void FCUserWindow::ShowAndActivate() {
    if (WindowExists()) {
        _controller->ShowWindow(true);
        Activate();
    }
}

void FCUserWindow::Activate() {
    if (WindowExists()) {
        _controller->ActivateWindow();
    }
}

bool FCUserWindow::IsVisible() {
    return WindowExists() && _controller->IsWindowVisible();
}

bool FCUserWindow::WindowExists() const {
    // The null test comes first, so a true answer also tells the callers that _controller may be
    // dereferenced.
    return _controller != nullptr && _controller->IsWindowLoaded();
}

void FCUserWindow::SetCaption(FCString* caption) {
    // Only the controller is required here, not a loaded window, so a title can be handed over
    // before loading.
    if (_controller != nullptr) {
        FCString empty;
        _controller->SetWindowCaption(caption != nullptr ? caption : &empty);
    }
}

void FCUserWindow::SetWindowAlpha(short percent) {
    if (_controller != nullptr) {
        _controller->SetWindowAlpha(percent);
    }
}

// ---- Geometry -----------------------------------------------------------------------------------

namespace {

int HeldPosition(int value) {
    return std::clamp(value, -FCUserWindow::FRAME_LIMIT, FCUserWindow::FRAME_LIMIT);
}

int HeldSize(int value) {
    return std::clamp(value, 0, FCUserWindow::FRAME_LIMIT);
}

} // namespace

void FCUserWindow::_ReadFrame(int* left, int* top, int* width, int* height) {
    Rect frame;
    if (_controller != nullptr) {
        _controller->GetWindowFrameRect(&frame);
    }
    *left = frame.left;
    *top = frame.top;
    *width = frame.right - frame.left;
    *height = frame.bottom - frame.top;
}

void FCUserWindow::_SetFrame(int left, int top, int width, int height) {
    if (_controller == nullptr) {
        return;
    }
    left = HeldPosition(left);
    top = HeldPosition(top);
    width = HeldSize(width);
    height = HeldSize(height);
    Rect frame;
    frame.left = static_cast<int16_t>(left);
    frame.top = static_cast<int16_t>(top);
    frame.right = static_cast<int16_t>(left + width);
    frame.bottom = static_cast<int16_t>(top + height);
    _controller->SetWindowFrameRect(&frame);
}

void FCUserWindow::_KeepOnScreen(int* left, int* top, int* width, int* height) {
    if (_controller == nullptr) {
        return;
    }
    // The title bar is what the user takes a window by: while any screen shows some of it, the
    // frame stays as it was stored, even when the rest of it lies off the screens.
    const int titleHeight = std::max(_controller->GetWindowTitleHeight(), 1);
    Rect titleBar;
    titleBar.left = static_cast<int16_t>(*left);
    titleBar.top = static_cast<int16_t>(*top);
    titleBar.right = static_cast<int16_t>(*left + std::max(*width, 1));
    titleBar.bottom = static_cast<int16_t>(HeldPosition(*top + titleHeight));
    Rect area;
    if (!_controller->GetScreenAreaOfFrame(titleBar, &area)) {
        return;
    }
    if (titleBar.left < area.right && area.left < titleBar.right && titleBar.top < area.bottom &&
        area.top < titleBar.bottom) {
        return;
    }
    // No screen shows the title bar: the window could not be reached. It comes back onto the
    // screen nearest to it, held to that screen's size (not below its minimum size) and moved as
    // little as that takes.
    Rect frame;
    frame.left = static_cast<int16_t>(*left);
    frame.top = static_cast<int16_t>(*top);
    frame.right = static_cast<int16_t>(*left + *width);
    frame.bottom = static_cast<int16_t>(*top + *height);
    if (!_controller->GetScreenAreaOfFrame(frame, &area)) {
        return;
    }
    *width = std::max(std::min(*width, area.right - area.left), _minWidth);
    *height = std::max(std::min(*height, area.bottom - area.top), _minHeight);
    // The top left corner last: a window larger than the screen keeps its title bar on it.
    *left = std::max<int>(area.left, std::min(*left, area.right - *width));
    *top = std::max<int>(area.top, std::min(*top, area.bottom - *height));
}

int FCUserWindow::GetWidth() {
    int left = 0, top = 0, width = 0, height = 0;
    _ReadFrame(&left, &top, &width, &height);
    return width;
}

void FCUserWindow::SetWidth(int width) {
    if (!WindowExists()) {
        return;
    }
    int left = 0, top = 0, oldWidth = 0, height = 0;
    _ReadFrame(&left, &top, &oldWidth, &height);
    _SetFrame(left, top, width, height);
    // Reads the frame back so that the last size is the one the window really has, not the one
    // asked for.
    _ReadFrame(&left, &top, &_lastWidth, &_lastHeight);
}

void FCUserWindow::StorePosition(bool storeSize) {
    // Without a window there is no frame: storing it would overwrite the remembered position with
    // an empty one.
    if (!WindowExists()) {
        return;
    }
    const bool wasShaded = _shaded;
    if (wasShaded) {
        // Measuring the collapsed frame would store the title bar's height as the window's height.
        Windowshade(false);
    }
    _ReadFrame(&_storedLeft, &_storedTop, &_storedWidth, &_storedHeight);
    _positionStored = true;
    _sizeStored = storeSize;
    if (wasShaded) {
        Windowshade(true);
    }
}

bool FCUserWindow::RestorePosition() {
    if (!_positionStored || !WindowExists()) {
        return false;
    }
    const bool wasShaded = _shaded;
    if (wasShaded) {
        Windowshade(false);
    }
    if (_sizeStored) {
        _storedWidth = std::max(_storedWidth, _minWidth);
        _storedHeight = std::max(_storedHeight, _minHeight);
    }
    int left = 0, top = 0, width = 0, height = 0;
    _ReadFrame(&left, &top, &width, &height);
    if (_sizeStored) {
        width = _storedWidth;
        height = _storedHeight;
    }
    left = _storedLeft;
    top = _storedTop;
    // A frame remembered on a screen that is gone, or stored out of any screen's reach, comes
    // back where the user can see and move it; any other comes back as it was stored.
    _KeepOnScreen(&left, &top, &width, &height);
    _SetFrame(left, top, width, height);
    if (!_shaded) {
        if (_lastWidth != 0) {
            HandleResize(width, height, _lastWidth, _lastHeight);
        }
        _lastWidth = width;
        _lastHeight = height;
    }
    if (wasShaded) {
        Windowshade(true);
    }
    return true;
}

void FCUserWindow::SetRestorePositionData(int left, int top, int width, int height) {
    // Stored values come from an option file any plug-in may write: held before any sum.
    _positionStored = true;
    _sizeStored = true;
    _storedLeft = HeldPosition(left);
    _storedTop = HeldPosition(top);
    _storedWidth = HeldSize(width);
    _storedHeight = HeldSize(height);
    if (_shaded) {
        _unshadedHeight = _storedHeight;
    }
}

void FCUserWindow::SetRestorePositionOnlyData(int left, int top) {
    _positionStored = true;
    _sizeStored = false;
    _storedLeft = HeldPosition(left);
    _storedTop = HeldPosition(top);
    _storedWidth = 0;
    _storedHeight = 0;
}

void FCUserWindow::Windowshade(bool shade) {
    if (!WindowExists() || _shaded == shade || !__bWindowshadeAllowed) {
        return;
    }
    // Set before the frame changes, because _HandleResizeChange tests it: a report of the collapse
    // is ignored, while a report of the expansion goes through.
    _shaded = shade;
    int left = 0, top = 0, width = 0, height = 0;
    // Position and width are read afresh on each toggle, so a window moved while collapsed opens
    // where it now stands.
    _ReadFrame(&left, &top, &width, &height);
    if (shade) {
        // A window 300 high with a title bar of 22 remembers 300 and shrinks to 22; unshading sets
        // 300 again.
        _unshadedHeight = height;
        height = _controller->GetWindowTitleHeight();
    } else {
        height = _unshadedHeight;
    }
    _SetFrame(left, top, width, height);
}

void FCUserWindow::SetMaximumResizeWidth(int width) {
    // The field is kept without a loaded window too, but the next InitWindow replaces it with the
    // frame's width.
    _maxWidth = width;
    if (WindowExists()) {
        _controller->SetMaximumResizeWidth(width);
    }
}

void FCUserWindow::SetMaximumResizeHeight(int height) {
    _maxHeight = height;
    if (WindowExists()) {
        _controller->SetMaximumResizeHeight(height);
    }
}

// ---- Timers -------------------------------------------------------------------------------------

void FCUserWindow::SetTimer(short timerNumber, unsigned long periodMs) {
    if (!WindowExists() || timerNumber == 0) {
        return;
    }
    if (periodMs == 0) {
        _controller->KillTimer(timerNumber);
    } else {
        // A period beyond the controller's int range runs as the longest it can take.
        const unsigned long longest = static_cast<unsigned long>(std::numeric_limits<int>::max());
        // The limit is applied before the cast: 3000000000 ms does not fit a 32-bit int and runs
        // as 2147483647 ms.
        _controller->CreateTimer(timerNumber, static_cast<int>(std::min(periodMs, longest)));
    }
}

// ---- Buffered moves -----------------------------------------------------------------------------

void FCUserWindow::StartBufferControlMovement() {
    if (!WindowExists()) {
        return;
    }
    // Marks left from earlier would otherwise be applied by the next EndBufferControlMovement
    // along with the new moves.
    for (int i = 0; i < GetCount(); ++i) {
        if (FCControl* control = GetControlAt(i)) {
            control->_ClearPendingMarks();
        }
    }
    _bufferingMoves = true;
}

bool FCUserWindow::EndBufferControlMovement() {
    if (!_bufferingMoves || !WindowExists() || GetCount() == 0) {
        return false;
    }
    bool anyPending = false;
    // This pass only looks, and stops at the first pending control, so a round without changes
    // costs no repaint.
    for (int i = 0; i < GetCount() && !anyPending; ++i) {
        FCControl* control = GetControlAt(i);
        anyPending = control != nullptr && (control->_IsMovePending() || control->_IsResizePending());
    }
    if (!anyPending) {
        return false;
    }
    for (int i = 0; i < GetCount(); ++i) {
        FCControl* control = GetControlAt(i);
        if (control == nullptr) {
            continue;
        }
        // Move and resize are tested separately, so a control that was only moved keeps its size.
        // The controller finds the control by ID, not by object.
        if (control->_IsMovePending()) {
            _controller->SetDlgItemPos(control->GetControlID(), control->_GetBufferedLeft(),
                                       control->_GetBufferedTop(), false);
        }
        if (control->_IsResizePending()) {
            _controller->SetDlgItemSize(control->GetControlID(), control->_GetBufferedWidth(),
                                        control->_GetBufferedHeight(), false);
        }
    }
    _controller->RepaintWindow();
    // Marks are cleared only after their values have been applied, so that no later round applies
    // them again.
    for (int i = 0; i < GetCount(); ++i) {
        if (FCControl* control = GetControlAt(i)) {
            control->_ClearPendingMarks();
        }
    }
    _bufferingMoves = false;
    return true;
}
