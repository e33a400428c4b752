// FCUserWindow: the platform-independent half of a dialog window. It holds the window's controls,
// the modal result, the size limits, the position remembered for the next opening, the shade state,
// and the buffered moving of controls; every operation on the on-screen window goes through its
// window controller (_FCWindowController_qt), which FCResourceWindow creates.
//
// Ownership: the window's collection elements are its controls (FCControl); the window owns them and
// deletes them when it is destroyed. The add operations create the control, take it into the list
// and make the window its owner. The window controller is owned by the concrete window class that
// sets it.
//
// Handlers: a dialog overrides the virtual handlers it needs. An override of InitWindow calls the
// base first; an override of CloseWindow ends with the concrete class's CloseWindow. The button
// handlers set the modal result (1 OK, 2 cancel or close) and call CloseWindow() unless closing has
// begun, so CloseWindow() runs once per opening whichever path closes the window.
//
// Without a loaded platform window the operations that need one do nothing (Hide, Activate,
// DestroyWindow, timers, Windowshade, StartBufferControlMovement) or answer false
// (IsVisible, WindowExists, EndBufferControlMovement). Without one, GetWidth answers 0, SetWidth and
// StorePosition change nothing (the remembered position is kept), and RestorePosition answers false.
//
// Geometry: whole points in screen coordinates, origin at the top left of the main screen, y down;
// window geometry is the frame, title bar included. Main thread only.
#pragma once

#include "tolvexframework/core/fccollection.h"

class FCControl;
class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlDataList;
class FCCtrlEdit;
class FCCtrlListBox;
class FCCtrlPopup;
class FCCtrlRadioButton;
class FCCtrlSlider;
class FCCtrlStatic;
class FCCtrlSwitcher;
class FCCtrlTree;
class FCCtrlUpDown;
class FCString;
class _FCWindowController_qt;
struct OpaqueWindowPtr;

class FCUserWindow : public __FCCollection {
public:
    /// Modal results.
    enum MODALRESULT { MODALRESULT_NONE = 0, MODALRESULT_OK = 1, MODALRESULT_CANCEL = 2 };

    /// Everything zero, false or null.
    FCUserWindow() = default;
    /// Deletes the controls (the collection's elements).
    ~FCUserWindow() override = default;

    // ClassName() stays __FCCollection's.

    // ---- Handlers -------------------------------------------------------------------------------

    /// Every concrete window class supplies it; it must end by dropping the platform window.
    virtual void CloseWindow() = 0;
    /// Called once per loading, before the window is first shown: closing ends; the size limits and
    /// the last size become the frame's present size.
    virtual void InitWindow();
    /// Modal result 2; CloseWindow() unless closing.
    virtual void CloseButtonPressed();
    /// Modal result 1; CloseWindow() unless closing.
    virtual void OkButtonPressed();
    /// Modal result 2; CloseWindow() unless closing.
    virtual void CancelButtonPressed();
    /// A control was used; control is null when no control object has the on-screen control's ID.
    /// The result is ignored by every caller. Base: false.
    virtual bool HandleCommand(FCControl* control);
    /// A stepper was clicked; delta = its new value - its old value. Base: nothing.
    virtual void HandleUpDownPressed(FCControl* control, int delta);
    /// A tick of the timer with that number. Base: nothing.
    virtual void HandleTimer(short timerNumber);
    /// activated: the window became the main window; false: it stopped being it. Base: nothing.
    virtual void HandleActivate(bool activated);
    /// The frame's size changed (the first report after InitWindow included). Base: nothing.
    virtual void HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight);

    /// Called by the controller with the frame's new size: HandleResize with the last size unless
    /// shaded or nothing was reported yet, then the new size becomes the last size.
    void _HandleResizeChange(int newWidth, int newHeight);

    // ---- Controls -------------------------------------------------------------------------------

    /// The first control, in the order added, with that ID; null when none.
    FCControl* FindControl(int controlId) const;
    /// The control at index in the order added; null when out of range.
    FCControl* GetControlAt(int index) const;
    /// Takes control into the window's list and makes the window its owner; returns control.
    /// Null: nothing, null returned. A control already owned by a window is refused (null).
    FCControl* AddControl(FCControl* control);
    FCCtrlButton* AddButton(short controlId);
    FCCtrlCheckbox* AddCheckbox(short controlId);
    FCCtrlDataList* AddDataList(short controlId);
    FCCtrlEdit* AddEdit(short controlId);
    FCCtrlListBox* AddListBox(short controlId);
    FCCtrlPopup* AddPopup(short controlId);
    FCCtrlRadioButton* AddRadioButton(short controlId);
    FCCtrlSlider* AddSlider(short controlId);
    FCCtrlStatic* AddStatic(short controlId);
    FCCtrlSwitcher* AddSwitcher(short controlId);
    FCCtrlTree* AddTree(short controlId);
    FCCtrlUpDown* AddUpDown(short controlId);

    // ---- Showing and closing --------------------------------------------------------------------

    /// When loaded: the controller drops the platform window (timers stop). Otherwise nothing.
    void DestroyWindow();
    /// When loaded: off the screen, still loaded.
    void Hide();
    /// Shows the loaded window and brings it to the front.
    void ShowAndActivate();
    /// When loaded: brings the window to the front.
    void Activate();
    /// When loaded: whether the window is visible; else false.
    bool IsVisible();
    /// Whether a window controller exists and its platform window is loaded.
    bool WindowExists() const;
    /// The window title; null: the empty title.
    void SetCaption(FCString* caption);
    /// Opacity in percent, clamped by the controller to 0 ... 100.
    void SetWindowAlpha(short percent);
    /// Does nothing.
    void SetEnabled(bool) {}

    short GetModalResult() const { return _modalResult; }
    void SetModalResult(short result) { _modalResult = result; }
    /// Whether the window was started with the host-handle form of ExecuteModal.
    bool IsModal() const { return _modalMark; }
    /// Whether CloseWindow has begun since the last InitWindow.
    bool IsClosing() const { return _closing; }

    // ---- Geometry and the remembered position ---------------------------------------------------

    /// The frame's width.
    int GetWidth();
    /// The frame's right edge becomes left + width; the frame's size read back becomes the last size.
    /// Nothing without a loaded window.
    void SetWidth(int width);
    /// Remembers the frame's left and top (and its size, which is recorded in any case but valid
    /// only when storeSize). A shaded window is measured unshaded. Nothing without a loaded window.
    void StorePosition(bool storeSize);
    /// Puts the frame at the remembered position, with the remembered size (raised to the minimum
    /// size) when one is stored, else keeping the present size; reports the size change through
    /// HandleResize. The frame is set as stored unless no screen's available area shows any of its
    /// title bar (the strip of the title bar's height along its top): such a frame, which the user
    /// could not reach, is moved onto the screen nearest to it and made smaller when larger than
    /// that screen, down to the minimum size, its top left corner on the screen. False, nothing
    /// changed, when no position is stored or no window is loaded.
    bool RestorePosition();
    /// Frame values are held to -FRAME_LIMIT ... FRAME_LIMIT (positions) and 0 ... FRAME_LIMIT
    /// (sizes) before any arithmetic, so that no sum of two overflows and every edge fits the
    /// 16-bit Rect.
    static constexpr int FRAME_LIMIT = 16383;
    /// Position and size stored, each held to the FRAME_LIMIT range (a width of -1 becomes 0). A
    /// shaded window also returns to this height when unshaded.
    void SetRestorePositionData(int left, int top, int width, int height);
    /// Position stored (held to the FRAME_LIMIT range), size not (stored width and height become 0).
    void SetRestorePositionOnlyData(int left, int top);
    /// -1 when nothing is stored.
    int GetStoredX() const { return _positionStored ? _storedLeft : -1; }
    int GetStoredY() const { return _positionStored ? _storedTop : -1; }
    int GetStoredWidth() const { return _sizeStored ? _storedWidth : -1; }
    int GetStoredHeight() const { return _sizeStored ? _storedHeight : -1; }
    /// true: collapses the loaded window to its title bar; false: restores the height it had. The top
    /// edge stays. Nothing while an alert is on screen, without a loaded window, or when the window
    /// already is in that state.
    void Windowshade(bool shade);
    bool IsShaded() const { return _shaded; }

    // Size limits: plain fields, taken from the frame by InitWindow. The maximum setters also pass the
    // new value to the loaded platform window.
    int GetMaximumResizeWidth() const { return _maxWidth; }
    int GetMaximumResizeHeight() const { return _maxHeight; }
    int GetMinimumResizeWidth() const { return _minWidth; }
    int GetMinimumResizeHeight() const { return _minHeight; }
    void SetMaximumResizeWidth(int width);
    void SetMaximumResizeHeight(int height);
    /// The floors of a restored size. The platform window's own minimum stays its definition's size.
    void SetMinimumResizeWidth(int width) { _minWidth = width; }
    void SetMinimumResizeHeight(int height) { _minHeight = height; }

    // ---- Timers ---------------------------------------------------------------------------------

    /// periodMs > 0: starts repeating timer number timerNumber (a number already running keeps its
    /// period); 0: stops it. Number 0 and a window that is not loaded: nothing.
    void SetTimer(short timerNumber, unsigned long periodMs);
    void StopTimer(short timerNumber) { SetTimer(timerNumber, 0); }

    // ---- Buffered moving of controls ------------------------------------------------------------

    /// When loaded: clears every control's pending marks and starts collecting moves and resizes.
    void StartBufferControlMovement();
    /// Applies every pending move and resize once, repaints once and stops buffering. False, and
    /// buffering stays as it was, when not buffering, not loaded, without controls, or when nothing
    /// is pending.
    bool EndBufferControlMovement();
    bool _IsBufferingMoves() const { return _bufferingMoves; }

    /// The window controller; null until a concrete window class sets it.
    _FCWindowController_qt* _GetWindowController() const { return _controller; }

protected:
    void _SetWindowController(_FCWindowController_qt* controller) { _controller = controller; }
    void _SetClosing(bool closing) { _closing = closing; }
    void _SetModalMark(bool modal) { _modalMark = modal; }

private:
    void _ReadFrame(int* left, int* top, int* width, int* height);
    /// Sets the frame; the values are held to the FRAME_LIMIT range first.
    void _SetFrame(int left, int top, int width, int height);
    /// RestorePosition's rescue of a frame whose title bar no screen shows (values already held to
    /// the FRAME_LIMIT range).
    void _KeepOnScreen(int* left, int* top, int* width, int* height);

    short _modalResult = MODALRESULT_NONE;
    _FCWindowController_qt* _controller = nullptr;
    int _maxWidth = 0;
    int _minWidth = 0;
    int _maxHeight = 0;
    int _minHeight = 0;
    int _lastWidth = 0;
    int _lastHeight = 0;
    bool _positionStored = false;
    int _storedLeft = 0;
    int _storedTop = 0;
    bool _sizeStored = false;
    int _storedWidth = 0;
    int _storedHeight = 0;
    bool _shaded = false;
    int _unshadedHeight = 0;
    bool _bufferingMoves = false;
    bool _modalMark = false;
    bool _closing = false;
};
