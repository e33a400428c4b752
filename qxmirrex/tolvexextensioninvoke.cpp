// Invoke and terminate: the one dialog and the one FCUI that live between them.
#include "qxmirrex/tolvexextensioninvoke.h"

#include "kit/tolvexextension.h"
#include "qxmirrex/fcmirrexwindow.h"
#include "tolvexframework/ui/fcui.h"

#define TVX_EXPORT __attribute__((visibility("default")))

FCMirrexWindow* pMainWindow = nullptr;

void DisplayUserWindow(FCUI* ui) {
    if (ui == nullptr) {
        return;
    }
    if (pMainWindow == nullptr) {
        pMainWindow = new FCMirrexWindow(ui);
        pMainWindow->LinkControls();
    }
    pMainWindow->ShowModeless(ui->GetWindowReference());
}

extern "C" {

TVX_EXPORT int32_t TolvexExtensionInvoke(OpaqueWindowPtr* hostWindow) {
    // Built once, with the window reference of the first invoke; destroyed when the bundle is
    // unloaded or the process ends.
    static FCUI ui(hostWindow);
    DisplayUserWindow(&ui);
    return 0;
}

TVX_EXPORT void TolvexExtensionTerminate() {
    if (pMainWindow == nullptr) {
        return;
    }
    // A host quits with the dialog still open more often than not: close it the usual way first,
    // so the options and the position on screen are those the user left, not those of the last
    // close.
    if (pMainWindow->WindowExists()) {
        pMainWindow->CloseWindow();
    }
    pMainWindow->StoreUserPrefs();
    delete pMainWindow;
    pMainWindow = nullptr;
}

} // extern "C"
