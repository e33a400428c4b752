// _FCWindowController_qt: the framework half of the window bridge. Each FCResourceWindow creates one
// in its constructor and owns it; the framework talks to the on-screen window only through it.
//
// Window definitions. A window's layout is a Qt Designer file compiled into the plug-in's Qt
// resources at
//
//     :/tolvexwindows/<resource number in decimal>.ui      (for example :/tolvexwindows/20128.ui)
//
// and built by the window definition reader (fcwindowdefinition.h) each time the window is
// shown. The contract with the file:
// - every widget the framework addresses carries the dynamic int property "tag" equal to its
//   control ID, unique within the window; tag 0 (or no tag) is no control ID;
// - the push button with tag 1 is OK and the default button (Return); tag 2 is cancel and, in a
//   window opened by ExecuteModal, answers Escape;
// - a box (QGroupBox or QFrame) has no tag: it is found by an objectName holding its decimal ID;
// - a list is a QTableView (its own scroll area) and may hold no columns: the list adds them;
//   an outline is a QTreeView;
// - the top-level widget's size in the file is the window's minimum size. For a QMainWindow the
//   central widget is the content area, for any other top-level widget the widget itself.
// Widget kinds: QAbstractButton (push, check, radio), QLineEdit / QPlainTextEdit / QLabel (text),
// QSpinBox (stepper), QSlider, QComboBox (pop-up), QTabBar (segmented control; Designer does not
// offer it, but a definition may name it and the bridge's loader makes it), QTableView, QTreeView.
//
// Ownership. While a window is loaded the controller owns one platform controller
// (_FCPlatformWindowController, whose concrete class is named after the plug-in), which owns the
// loaded top-level widget and receives its signals and events. The owner window is not owned. A
// loading's widgets, columns and timers go away with DestroyWindow; nothing on screen is cached, so
// every control operation finds its widget by tag afresh.
//
// Geometry. Window rectangles are the window's frame in screen coordinates; control rectangles are
// relative to the content area's top-left corner. Both have y growing downwards (no flip); every
// conversion of a floating value truncates toward zero.
//
// Failures. A missing widget, or one of another kind than the operation needs, makes a setter do
// nothing and a getter answer its neutral value (false, 0, -1, an unchanged string). The
// window-level operations other than IsWindowLoaded, ShowModeless, ExecuteModal and DestroyWindow
// expect a loaded window and do nothing (or answer 0) without one.
//
// Threads: the GUI thread only. Signals and events reach the owner window synchronously.
#pragma once

#include <vector>

#include "tolvexframework/qt/rect.h"

class FCString;
class FCUserWindow;
class FCCtrlDataList;
class FCCtrlTree;
class FCTreeNode;
class QEventLoop;
class QTimer;
class _FCPlatformWindowController;

class _FCWindowController_qt {
public:
    /// Owner and resource number from the arguments; open, nothing loaded, no timers.
    _FCWindowController_qt(FCUserWindow* owner, int resourceNumber);
    /// DestroyWindow(), then the timers' list goes.
    virtual ~_FCWindowController_qt();

    _FCWindowController_qt(const _FCWindowController_qt&) = delete;
    _FCWindowController_qt& operator=(const _FCWindowController_qt&) = delete;

    // ---- The window as a whole ------------------------------------------------------------------

    /// Whether a platform window is loaded.
    bool IsWindowLoaded() const { return _platformController != nullptr; }
    /// Loads the window definition (the owner's InitWindow() runs during loading), shows the
    /// window and brings it to the front. Nothing when a window is loaded already. Without a
    /// definition at the resource path nothing is loaded and InitWindow() is not called.
    void ShowModeless();
    /// Loads the definition as an application-modal window, centres it on the screen when parent is
    /// null (the parent is used for nothing else), and runs a modal event loop until the window
    /// closes. True when the window's own closing ended the loop; false at once, showing nothing,
    /// when a window is loaded already or the definition does not load.
    bool ExecuteModal(FCUserWindow* parent);
    /// true: shows the window and raises it; false: hides it (it stays loaded).
    void ShowWindow(bool show);
    /// Raises the window and asks for activation even when the application is in the background.
    void ActivateWindow();
    bool IsWindowVisible();
    /// Closes the platform window as the close box does; the framework itself does not call it.
    void CloseWindow();
    /// Stops every timer, closes the platform window when it was open (without a second
    /// CloseWindow() of the owner) and drops it. In a modal loop the closing ends the loop.
    /// Nothing when no window is loaded.
    void DestroyWindow();
    /// Schedules a repaint of the content area.
    void RepaintWindow();
    void SetWindowCaption(FCString* caption);
    /// Opacity: percent / 100, clamped to 0.0 ... 1.0.
    void SetWindowAlpha(int percent);
    /// The window's frame (title bar included) in screen coordinates. All 0 without a window.
    void GetWindowFrameRect(Rect* rect);
    /// Moves the frame's top-left corner to (left, top) and sizes the frame to the rectangle's
    /// width and height. A height below the window's minimum (a shaded window) lowers the
    /// minimum for as long as the frame stays that small.
    void SetWindowFrameRect(Rect* rect);
    /// The available area (the screen less its panels and docks) of the screen the frame overlaps
    /// most, or of the screen nearest to the frame's centre when it overlaps none. Needs no loaded
    /// window. false, area untouched, when area is null or there is no screen.
    bool GetScreenAreaOfFrame(const Rect& frame, Rect* area) const;
    /// The content area in its own coordinates: top 0, left 0, bottom its height, right its width.
    /// All 0 without a window. The control geometry uses its height.
    void GetWindowContentRect(Rect* rect);
    /// The height of the window's title bar: the frame's top margin once the window system has
    /// decorated it, the style's title bar height before.
    int GetWindowTitleHeight();
    /// The window's maximum frame width (or height); the other dimension keeps its maximum.
    void SetMaximumResizeWidth(int width);
    void SetMaximumResizeHeight(int height);

    // ---- Timers: repeating QTimers of the loaded window, told apart by their number --------------

    bool TimeridExists(int number) const;
    /// Starts a repeating timer with that number and period (milliseconds) whose ticks reach the
    /// owner's HandleTimer. A number already running logs "Timer already exists!" (qWarning) and
    /// leaves the running timer as it is. Needs a loaded window.
    void CreateTimer(int number, int periodMilliseconds);
    /// Stops and removes every timer with that number.
    void KillTimer(int number);
    void KillAllTimers();

    /// Logs "ERROR: '<operation>' is not yet Qt-supported!" (qWarning). Unsupported operations of
    /// this back-end have no effect; nothing calls this.
    void NotYetImplementedError(const char* operation);
    /// The widget with that tag (a QWidget*), or the box with that objectName; null when none.
    void* _GetQtID(int tag);

    // ---- Entry points for the platform controller (each does nothing without an owner) ----------

    void Notify_InitWindow();
    void Notify_OkButtonPressed();
    void Notify_CancelButtonPressed();
    /// By the command kind of the owner's control with the tag: 1 OK, 3 cancel, 2 close; otherwise,
    /// and when no control has the tag, HandleCommand with the control (null when none).
    void Notify_ButtonPressed(int tag);
    /// HandleCommand with the owner's control for the tag, also when that is null.
    void Notify_HandleCommand(int tag);
    /// The list's HandleUnselect() (row < 0) or HandleSelectChange(row), then HandleCommand.
    void Notify_DataListHandleCommand(int tag, int row);
    void Notify_DataListHandleDoubleClick(int tag, int row);
    /// stepper is the QSpinBox; its value becomes the control's value (SetValue), then
    /// HandleUpDownPressed with the change.
    void Notify_StepperPressed(void* stepper, int tag);
    void Notify_Timer(int number);
    void Notify_WindowActivated(bool activated);
    void Notify_WindowResized(int newWidth, int newHeight, int oldWidth, int oldHeight);
    /// The platform window is about to close: the owner's CloseWindow() once per loading; in a
    /// modal loop, ends the loop with code 1.
    void Notify_WindowClose();

    // ---- Single controls: state, text and focus ------------------------------------------------

    /// A table, and a text edit that scrolls, are their own scroll areas: visibility, focus and
    /// geometry act on the widget itself, and GetDlgItemVisible reads what SetDlgItemVisible set.
    void SetDlgItemVisible(int tag, bool visible);
    bool GetDlgItemVisible(int tag);
    void SetDlgItemKeyboardFocus(int tag);
    /// The style gives a disabled text field its greyed text.
    void SetDlgItemEnable(int tag, bool enable);
    bool GetDlgItemEnable(int tag);
    /// Buttons only: 1 checks, 0 unchecks, anything else is ignored.
    void SetDlgItemCheck(int tag, int check);
    /// 1 for a checked button; 0 otherwise (a partially checked box included).
    int GetDlgItemCheck(int tag);
    /// Buttons and boxes take the text as title, text fields and labels as text. Unicode mode
    /// from the units; 8-bit mode from the C form read as UTF-8.
    void SetDlgItemText(int tag, FCString* text);
    /// As SetDlgItemText. A scrolling text edit (QPlainTextEdit) sizes its document to the text
    /// by itself, so nothing else is needed.
    void SetDlgItemTextAndResize(int tag, FCString* text);
    /// The title or text into text. Unicode mode: the UTF-16 units with U+2028 as 13; 8-bit mode:
    /// the non-lossy ASCII form, at most 4999 bytes. False (text unchanged) for a null string or
    /// a missing control.
    bool GetDlgItemText(int tag, FCString* text);
    /// Text fields only: the field takes the keyboard focus.
    void SetEditFocus(int tag);
    void EditScrollToBottom(int tag);
    /// Buttons only: the keyboard shortcut is removed.
    void ClearShortcutKey(int tag);

    // ---- Single controls: geometry (content-area points, top-left origin) ----------------------

    /// False, rectangle untouched, when not found.
    bool GetDlgItemRect(int tag, Rect* rect);
    /// Moves the control's top-left corner; its size stays. A round trip with GetDlgItemRect's
    /// left and top leaves it in place. redrawNow repaints at once, else on the next paint.
    void SetDlgItemPos(int tag, int left, int top, bool redrawNow);
    /// Sizes the control keeping its top-left corner.
    void SetDlgItemSize(int tag, int width, int height, bool redrawNow);
    void SetDlgItemWidth(int tag, int width);
    /// New height keeping the top edge.
    void SetDlgItemHeight(int tag, int height);

    // ---- Steppers, sliders, pop-ups, segmented controls ----------------------------------------

    void SetStepperMinMax(int tag, int minimum, int maximum);
    int GetStepperMin(int tag);
    int GetStepperMax(int tag);
    void SetStepperValue(int tag, int value);
    /// Setting a bound also sets the tick interval so that maximum - minimum + 1 ticks show.
    void SetSliderMin(int tag, int minimum);
    void SetSliderMax(int tag, int maximum);
    void SetSliderThumbValue(int tag, int value);
    /// -1 when no slider.
    int GetSliderThumbValue(int tag);
    void ClearAllPopupItems(int tag);
    /// 0 when no pop-up.
    int GetPopupItemCount(int tag);
    void AppendPopupItem(int tag, FCString* text);
    void DeletePopupItem(int tag, int index);
    void SelectPopupItem(int tag, int index);
    /// -1 when none selected or no pop-up.
    int GetSelectedPopupItem(int tag);
    /// A single tab with an empty label takes the text; otherwise a new tab is appended.
    void SwitcherAddPage(int tag, FCString* text);
    /// -1 when no segmented control.
    int SwitcherGetPageCount(int tag);
    int SwitcherGetSelectedPage(int tag);
    void SwitcherSetSelectedPage(int tag, int page);

    // ---- Tables: columns "check" and "col1", "col2", ...; rows come from the attached list ------

    /// Attaches the list to the table with its control ID (dynamic property "DataList") and gives
    /// the table a model that asks the list for rows and cells. A table keeps the list it was
    /// first attached to for as long as the window is loaded.
    void TableViewAssureConnected(FCCtrlDataList* list);
    /// Appends text column colN (N one above the highest colN so far, 1 for the first), with the
    /// title, width and a font of the size; rows become the font's line height + 3, at least 16.
    /// True, also when there is no table.
    bool TableViewAddColumn(int tag, FCString* title, int width, int fontSize);
    /// Appends the check column ("check", 26 wide, fixed) unless the table has one first already.
    void TableViewUseLeftCheckboxColumn(int tag);
    bool TableViewHasCheckboxes(int tag);
    /// Columns, less the check column unless withCheckColumn; -1 when no table.
    int TableViewGetColumnCount(int tag, bool withCheckColumn);
    /// Width of text column column (from 0, past the check column); 0 without columns or beyond
    /// the last; -1 when no table.
    int TableViewGetColumnWidth(int tag, int column);
    /// Header title of the column at that position, the check column counted; nothing beyond the last.
    void TableViewSetColumnTitle(int tag, int column, FCString* title);
    void TableViewDeleteAllColumns(int tag);
    void TableViewSetNoHeader(int tag);
    void TableViewExpandLastColumn(int tag);
    void TableViewRedraw(int tag);
    void TableViewScrollToTop(int tag);
    /// -1 when no row is selected or no table.
    int TableViewGetSelectedLine(int tag);
    void TableViewSelectLine(int tag, int row, bool scroll);
    void TableViewClearSelection(int tag);
    void TableViewUpdateCheckbox(int tag, int row);

    // ---- Outlines (column "treecolumn"; nodes come from the attached tree) ----------------------

    void OutlineViewAssureConnected(FCCtrlTree* tree);
    void OutlineViewSetupColumn(int tag, int fontSize);
    /// Null when nothing is selected or no outline.
    FCTreeNode* OutlineViewGetSelectedNode(int tag);
    /// Selects the node, expanding its ancestors.
    void OutlineViewSetSelectedNode(int tag, FCTreeNode* node);
    void OutlineViewExpandNode(int tag, FCTreeNode* node);
    void OutlineViewCloseAllContainers(int tag);
    void OutlineViewRefreshData(int tag);

    /// The platform controller of the loaded window; null when none. For the bridge's own use.
    _FCPlatformWindowController* _GetPlatformController() const { return _platformController; }
    FCUserWindow* _GetOwner() const { return _owner; }
    int _GetResourceNumber() const { return _resourceNumber; }

private:
    struct Timer {
        int number;
        QTimer* timer;
    };

    /// Creates the platform controller and loads the definition; false when it does not load.
    bool LoadWindow(bool modal);
    /// Drops the platform controller (its widget goes once control is back in the event loop).
    void ReleasePlatformController();

    bool _open = true;
    int _resourceNumber;
    bool _modalLoopRunning = false;
    bool _modalDialog = false;
    FCUserWindow* _owner;
    _FCPlatformWindowController* _platformController = nullptr;
    std::vector<Timer> _timers;
    /// The event loop ExecuteModal runs; null outside it.
    QEventLoop* _modalLoop = nullptr;
    /// Set by the destructor: the platform controller is deleted at once, not from the event loop.
    bool _destroying = false;
};
