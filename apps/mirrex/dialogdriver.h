// Drives the tool's dialog as a user does: finds its window among the application's top-level
// widgets by the control tags the tool gives its controls, picks a line of the staff list, sets
// the options, presses the action and close buttons, and photographs the window.
//
// Control tags: 1 action button, 2 close button, 102 staff list, 103/104 velocity check box and
// field, 106/107 start time, 109/110 end time.
//
// The driver does not own the window; it holds a guarded pointer, so a window that goes away
// leaves the driver answering false. Main thread only.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace mirrex {

/// One option of the dialog: a check box and its percentage field.
enum class DialogOption { Velocity, StartTime, EndTime };

class DialogDriver {
public:
    /// Finds the open dialog. False with *error when no top-level window carries the tool's controls.
    bool Attach(std::string* error);

    /// The staff list's lines, top to bottom, each line break inside a line shown as one space.
    std::vector<std::string> StaffLines() const;

    /// Clicks a line of the staff list (0-based). False when there is no such line or it did not
    /// become selected.
    bool SelectLine(int line);

    /// The check box state of an option.
    bool OptionChecked(DialogOption option) const;
    /// Turns an option on or off by clicking its check box when it is not already so.
    bool SetOptionChecked(DialogOption option, bool on, std::string* error);
    /// Turns an option on and types the percentage into its field, replacing what it held.
    bool TypePercentage(DialogOption option, int percent, std::string* error);

    /// Saves a picture of the window as it stands now. False with *error when it cannot be written.
    bool SaveScreenshot(const std::string& path, std::string* error) const;

    /// Presses the action button; alerts it raises must be answered meanwhile (AlertAnswerer).
    bool PressAction(std::string* error);
    /// Presses the close button; true when the window then is closed.
    bool PressClose();

    static QString LineText(const QString& text);

private:
    QWidget* Control(int tag) const;

    QPointer<QWidget> window_;
};

} // namespace mirrex
