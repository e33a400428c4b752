// The tool's dialog as the command line uses it: its window found by the tool's control IDs
// (qxmirrex/mirrexcontrolids.h), the staff list read and a line picked, the options set, the
// action and close buttons pressed and the window photographed, each through a user's input
// (tvxdriver::ToolWindow). Failures are worded for the user of the command line.
//
// The driver does not own the window; a window that goes away leaves it answering false. Main
// thread only.
#pragma once

#include "hostdriver/toolwindow.h"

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

    /// Presses the action button; alerts it raises must be answered meanwhile (CommandLineAnswers).
    bool PressAction(std::string* error);
    /// Presses the close button; true when the window then is closed.
    bool PressClose();

private:
    tvxdriver::ToolWindow window_;
};

} // namespace mirrex
