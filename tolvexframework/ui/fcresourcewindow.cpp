/*
 * Opens, runs and closes a dialog through the window controller that the constructor creates. The
 * modeless forms reuse a loaded window, while the modal forms run a new one and then read back the
 * modal result.
 */
#include "tolvexframework/ui/fcresourcewindow.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"

FCResourceWindow::FCResourceWindow(int resourceNumber) : _resourceNumber(resourceNumber) {
    _SetWindowController(new _FCWindowController_qt(this, resourceNumber));
}

FCResourceWindow::~FCResourceWindow() {
    DestroyWindow();
    _FCWindowController_qt* controller = _GetWindowController();
    // Detached before the delete, so the window never points to a destroyed controller.
    _SetWindowController(nullptr);
    delete controller;
    // The controls go with the collection.
}

void FCResourceWindow::CloseWindow() {
    _SetClosing(true);
    DestroyWindow();
}

void FCResourceWindow::_ShowModeless() {
    _FCWindowController_qt* controller = _GetWindowController();
    if (controller == nullptr) {
        return;
    }
    if (controller->IsWindowLoaded()) {
        controller->ShowWindow(true);
        Activate();
    } else {
        controller->ShowModeless();
    }
}

void FCResourceWindow::ShowModeless(OpaqueWindowPtr*) {
    _ShowModeless();
}

void FCResourceWindow::ShowModeless(FCUserWindow* parent) {
    _parent = parent;
    _ShowModeless();
}

int FCResourceWindow::_RunModal(FCUserWindow* parent) {
    _FCWindowController_qt* controller = _GetWindowController();
    if (controller == nullptr || !controller->ExecuteModal(parent)) {
        // The same 0 that the reset result has, so a caller cannot tell a failed load from a
        // dialog closed without setting a result.
        return 0;
    }
    return GetModalResult();
}

int FCResourceWindow::ExecuteModal(OpaqueWindowPtr*) {
    _SetModalMark(true);
    SetModalResult(MODALRESULT_NONE);
    return _RunModal(nullptr);
}

int FCResourceWindow::ExecuteModal(FCUserWindow* parent) {
    _parent = parent;
    return _RunModal(parent);
}
