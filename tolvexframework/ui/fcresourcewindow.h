// FCResourceWindow: a dialog window whose layout is the window definition named by its resource
// number (see tolvexframework/qt/fcwindowcontrollerqt.h for where definitions live). A dialog class
// derives from it, adds its controls once after construction, and overrides the handlers it needs.
//
// Ownership: the window owns its window controller (created in the constructor, destroyed with the
// window) and its controls. The parent window is only remembered, never owned or used.
//
// Lifecycle: constructed, nothing loaded. ShowModeless or ExecuteModal loads a fresh platform window
// and calls InitWindow() during loading; CloseWindow() (by the close box, a button handler, or the
// dialog) drops it again, once per opening. The control objects outlive every loading.
#pragma once

#include "tolvexframework/ui/fcuserwindow.h"

class FCResourceWindow : public FCUserWindow {
public:
    /// Creates the window controller for this window and the resource number; nothing is loaded.
    explicit FCResourceWindow(int resourceNumber);
    /// DestroyWindow(), then the controller goes, then the controls.
    ~FCResourceWindow() override;
    FCResourceWindow(const FCResourceWindow&) = delete;
    FCResourceWindow& operator=(const FCResourceWindow&) = delete;

    /// Closing begins, then DestroyWindow(). An override ends by calling this.
    void CloseWindow() override;

    /// The host handle is not used. When loaded: shows and activates the window. Otherwise loads
    /// and shows it (InitWindow() runs during loading). Returns at once.
    void ShowModeless(OpaqueWindowPtr* hostWindow);
    /// Remembers parent as the parent window, then as above.
    void ShowModeless(FCUserWindow* parent);
    /// Resets the modal result to 0 and sets the modal mark, then loads the window centred on the
    /// screen and runs it modally. Returns the modal result once the window has closed; 0 when the
    /// window was loaded already (nothing is shown) or did not load.
    int ExecuteModal(OpaqueWindowPtr* hostWindow);
    /// Remembers parent, then runs the window modally without centring it. The modal result and
    /// the modal mark stay as they were until a handler changes them. Returns as above.
    int ExecuteModal(FCUserWindow* parent);

    int GetResourceNumber() const { return _resourceNumber; }
    /// The window last given to a parent form of ShowModeless or ExecuteModal; null until then.
    FCUserWindow* GetParentWindow() const { return _parent; }

private:
    void _ShowModeless();
    int _RunModal(FCUserWindow* parent);

    int _resourceNumber;
    FCUserWindow* _parent = nullptr;
};
