// FCControl: the framework side of one control of a dialog window. It holds no copy of the control's
// state, only its control ID (equal to the on-screen control's tag) and its owner window. Every
// operation asks the owner's window controller, which finds the on-screen control by the ID afresh,
// so a control object stays valid however often its window is loaded and dropped.
//
// Ownership: a control is created on the heap, added to exactly one window (FCUserWindow::AddControl
// and its siblings) and deleted by that window. The owner window is not owned.
//
// Without an owner, a window controller, a loaded window or an on-screen control with the ID, setters
// do nothing and getters answer their neutral value: -1 for geometry, false for state, an unchanged
// string for text.
//
// Geometry is in whole points relative to the top-left corner of the window's content area, y down.
// MoveRelative, MoveAbsolute and ResizeRelative honour the owner's buffered moves: while the window
// buffers, they record the target here and FCUserWindow::EndBufferControlMovement applies it.
#pragma once

#include "tolvexframework/core/fcbase.h"

class FCString;
class FCUserWindow;
class _FCWindowController_qt;

class FCControl : public __FCBase {
public:
    /// Which window handler a pressed button (other than tags 1 and 2) triggers.
    enum COMMANDKIND { COMMAND_NONE = 0, COMMAND_OK = 1, COMMAND_CLOSE = 2, COMMAND_CANCEL = 3 };

    /// The given ID, no owner, command kind 0, nothing pending.
    explicit FCControl(int controlId);
    FCControl(const FCControl&) = delete;
    FCControl& operator=(const FCControl&) = delete;

    const char* ClassName() override { return "FCControl"; }

    /// 0 for plain controls, 2 for tables, 3 for outlines. Reported only.
    virtual int _GetControlType() { return 0; }
    /// Nothing: the platform repaints on its own.
    virtual void Repaint() {}
    virtual void SetEnable(bool enable);
    /// Whether found and enabled.
    virtual bool GetEnable();
    /// Shows or hides the control (a table: its scroll area).
    virtual void SetVisible(bool visible);
    /// Sets the text or title; a null string sets the empty text.
    virtual void SetText(FCString* text);
    /// Replaces string's content with the control's text or title; unchanged when not found or
    /// string is null.
    virtual void GetText(FCString* string);
    /// Resizes by (dw, dh) from the on-screen size, keeping the top-left corner; buffered while the
    /// owner buffers moves. Nothing when not found.
    virtual void ResizeRelative(int dw, int dh);

    /// Whether found and not hidden itself (a list reports its own state, not its scroll area's).
    bool GetVisible();
    void SetKeyboardFocus();
    /// As SetText; a scrolling text field also grows to fit the text.
    void SetTextAndResize(FCString* text);

    /// The pending target while a move is buffered, else the on-screen edge; -1 when not found.
    int GetLeft();
    int GetTop();
    /// The on-screen size, never a buffered one; -1 when not found.
    int GetWidth();
    int GetHeight();
    /// Resize at once, not buffered.
    void SetWidth(int width);
    void SetHeight(int height);
    /// Moves to the on-screen position + (dx, dy). A move already waiting is replaced, not added to.
    void MoveRelative(int dx, int dy);
    void MoveAbsolute(int left, int top);

    short GetControlID() const { return _controlId; }
    /// The window holding the control; null until it is added to one.
    FCUserWindow* GetOwnerWindow() const { return _owner; }
    int GetCommandKind() const { return _commandKind; }
    /// One of COMMANDKIND; consulted only for buttons whose ID is neither 1 nor 2.
    void SetCommandKind(int kind) { _commandKind = kind; }

    // Buffered moves, for the owner window.
    bool _IsMovePending() const { return _movePending; }
    bool _IsResizePending() const { return _resizePending; }
    int _GetBufferedLeft() const { return _bufferedLeft; }
    int _GetBufferedTop() const { return _bufferedTop; }
    int _GetBufferedWidth() const { return _bufferedWidth; }
    int _GetBufferedHeight() const { return _bufferedHeight; }
    void _ClearPendingMarks() { _movePending = _resizePending = false; }
    /// Set by the window that takes the control into its list.
    void _SetOwnerWindow(FCUserWindow* owner) { _owner = owner; }

protected:
    /// The owner's window controller; null without owner or controller.
    _FCWindowController_qt* _GetController() const;

private:
    bool _movePending = false;
    bool _resizePending = false;
    int _bufferedLeft = 0;
    int _bufferedTop = 0;
    int _bufferedWidth = 0;
    int _bufferedHeight = 0;
    short _controlId;
    FCUserWindow* _owner = nullptr;
    int _commandKind = COMMAND_NONE;
};
