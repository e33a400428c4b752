// The dialog instance between invoke and terminate. Main thread only.
#pragma once

class FCMirrexWindow;
class FCUI;

/// The one dialog: null until the first invoke and again after terminate; owned here.
extern FCMirrexWindow* pMainWindow;

/// Creates the dialog on the first call (reading the option file, linking the controls) and shows
/// it modeless; later calls show the same object again. ui must outlive the dialog; null: nothing.
void DisplayUserWindow(FCUI* ui);
