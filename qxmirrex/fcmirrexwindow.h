// FCMirrexWindow: the tool's modeless dialog (window definition 20128). The user picks the source
// staff in a list of the document's staves, sets the three options, selects the target region in
// the score and presses the action button; Process checks the situation, asks when in doubt and
// runs FCMirrexBlockHandler inside one undoable edit named after the target.
//
// Ownership: made once by DisplayUserWindow and kept, through pMainWindow, until terminate; the
// platform window may be loaded and dropped any number of times in between. The window owns its
// thirteen controls (made by LinkControls); the FCUI is the caller's and must outlive the window.
//
// Options reach GlobalUserSettings, and from there the option file, only through CloseWindow
// (and LoadUserPrefs on construction); Process reads the controls directly.
//
// Main thread only: events, the staff-list timer and the alerts all run on the host's run loop.
#pragma once

#include "qxmirrex/mirrexcontrolids.h"
#include "tolvexframework/data/fcpart.h"
#include "tolvexframework/data/fcstafflistmap.h"
#include "tolvexframework/ui/fcresourcewindow.h"

class FCCtrlButton;
class FCCtrlCheckbox;
class FCCtrlEdit;
class FCCtrlListBox;
class FCCtrlStatic;
class FCString;
class FCUI;

class FCMirrexWindow : public FCResourceWindow {
public:
    /// The window definition's resource number.
    static constexpr int kResourceNumber = mirrexcontrols::kResourceNumber;
    /// The timer that keeps the staff list in step with the current document and part.
    static constexpr short kStaffListTimer = 3;
    static constexpr unsigned long kStaffListTimerPeriod = 200;

    /// Control IDs, equal to the tags in the window definition (mirrexcontrolids.h).
    enum CONTROLID : short {
        ID_ACTION = mirrexcontrols::kAction,
        ID_CLOSE = mirrexcontrols::kClose,
        ID_SOURCELABEL = mirrexcontrols::kSourceLabel,
        ID_STAFFLIST = mirrexcontrols::kStaffList,
        ID_USEVELOCITY = mirrexcontrols::kUseVelocity,
        ID_VELOCITY = mirrexcontrols::kVelocity,
        ID_VELOCITYTEXT = mirrexcontrols::kVelocityText,
        ID_USESTARTTIME = mirrexcontrols::kUseStartTime,
        ID_STARTTIME = mirrexcontrols::kStartTime,
        ID_STARTTIMETEXT = mirrexcontrols::kStartTimeText,
        ID_USEENDTIME = mirrexcontrols::kUseEndTime,
        ID_ENDTIME = mirrexcontrols::kEndTime,
        ID_ENDTIMETEXT = mirrexcontrols::kEndTimeText
    };

    /// ui: the UI services for alerts, beep, redraw and the screen size; not owned. Reads the option
    /// file into GlobalUserSettings and the remembered window position.
    explicit FCMirrexWindow(FCUI* ui);
    ~FCMirrexWindow() override;

    /// Creates the thirteen controls in ID order above; call once, before the first show.
    void LinkControls();
    /// GlobalUserSettings into the check boxes and percentage fields.
    void InitSettings();
    /// Action button enabled exactly while a list line is selected; each percentage field and its
    /// text enabled exactly while its check box is on.
    void EnableControls();
    /// Rebuilds the list and its map from the score's staff order. The remembered source staff is
    /// selected (and scrolled into view) only while the document and part are those of the last
    /// build; otherwise nothing is selected and the remembered staff is forgotten.
    void UpdateStaffList();
    /// UpdateStaffList and EnableControls, only when the user switched document or part since the
    /// last build.
    void UpdateStaffListIfNeeded();
    /// The action: checks, questions, then the engine inside one edit. Alerts use the FCUI.
    void Process();

    void CloseWindow() override;
    void InitWindow() override;
    /// Process only; the dialog stays open and the modal result is untouched.
    void OkButtonPressed() override;
    bool HandleCommand(FCControl* control) override;
    void HandleTimer(short timer) override;
    void HandleActivate(bool activated) override;
    /// Buttons move and the list grows by the change of the frame's size, in one buffered move.
    void HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight) override;

    /// The option file into GlobalUserSettings and the restore position; nothing changes when
    /// the file cannot be read.
    void LoadUserPrefs();
    /// The stored position and GlobalUserSettings into the option file, keeping every other pair;
    /// only when the file already exists (nothing is created).
    void StoreUserPrefs();

    /// The staff number remembered as the source: 0 for none, -1 after a close with no line
    /// selected.
    int GetSourceStaff() const { return _sourceStaff; }

private:
    /// The edit name for the region's slots: "Mirrex to " and the staff or the number of staves.
    static void _MakeUndoName(int startSlot, int endSlot, short instList, FCString* name);

    FCPart _partMarker;
    int _sourceStaff = 0;
    FCStaffListMap _staffListMap;
    FCCtrlButton* _actionButton = nullptr;
    FCCtrlButton* _closeButton = nullptr;
    FCCtrlStatic* _sourceLabel = nullptr;
    FCCtrlListBox* _staffList = nullptr;
    FCCtrlCheckbox* _useVelocity = nullptr;
    FCCtrlEdit* _velocity = nullptr;
    FCCtrlStatic* _velocityText = nullptr;
    FCCtrlCheckbox* _useStartTime = nullptr;
    FCCtrlEdit* _startTime = nullptr;
    FCCtrlStatic* _startTimeText = nullptr;
    FCCtrlCheckbox* _useEndTime = nullptr;
    FCCtrlEdit* _endTime = nullptr;
    FCCtrlStatic* _endTimeText = nullptr;
    FCUI* _ui;
};
