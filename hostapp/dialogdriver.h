// The tool's dialog as a host program uses it on its user's behalf: its window found by the tool's
// control IDs (qxmirrex/mirrexcontrolids.h), the staff list read and a line picked, the options
// set, the action button pressed with the tool's alerts answered by rule, the close button pressed
// and the window photographed, each through a user's input (tvxdriver::ToolWindow). Failures are
// worded for the user of a host program.
//
// The driver does not own the window; a window that goes away leaves it answering false. Main
// thread only; needs a QApplication.
#pragma once

#include "host/document.h"
#include "hostdriver/alertanswerer.h"
#include "hostdriver/toolwindow.h"

#include <functional>
#include <string>
#include <vector>

namespace tvxhostapp {

/// One option of the dialog: a check box and its percentage field (the driver keeps their IDs in
/// this order).
enum class DialogOption { Velocity, StartTime, EndTime };

/// What one press of the action button came to.
struct ToolPress {
    std::string edit; ///< the name of the edit the press committed; empty when it committed none
    /// A box refused the action: one that was not a question, or a question answered otherwise
    /// than Yes (closed unanswered too). A press that committed an edit was not refused.
    bool refused = false;
    std::vector<tvxdriver::SeenAlert> alerts; ///< the boxes the press brought up, in order
};

class DialogDriver {
public:
    DialogDriver() = default;
    /// Drives that window, found already (ToolWindow::FindOpen), without letting events run.
    explicit DialogDriver(QWidget* window) : window_(window) {}

    /// Finds the open dialog. False with *error when no top-level window carries the tool's controls.
    bool Attach(std::string* error);
    /// The window held; null when none is or it went away.
    QWidget* Window() const { return window_.Window(); }

    /// The staff list's lines, top to bottom, each line break inside a line shown as one space.
    std::vector<std::string> StaffLines() const;
    /// The line selected in the staff list (0-based); -1 for none.
    int SelectedLine() const;

    /// Clicks a line of the staff list (0-based). False when there is no such line or it did not
    /// become selected.
    bool SelectLine(int line);

    /// The check box state of an option.
    bool OptionChecked(DialogOption option) const;
    /// Turns an option on or off by clicking its check box when it is not already so.
    bool SetOptionChecked(DialogOption option, bool on, std::string* error);
    /// Turns an option on and types the percentage into its field, replacing what it held.
    bool TypePercentage(DialogOption option, int percent, std::string* error);
    /// Off: SetOptionChecked(false); on: TypePercentage(percent).
    bool SetOption(DialogOption option, bool on, int percent, std::string* error);

    /// Saves a picture of the window as it stands now. False with *error when it cannot be written.
    bool SaveScreenshot(const std::string& path, std::string* error) const;

    /// Presses the action button on the document's selection as it stands; the boxes it brings up
    /// are answered by `rule` (each heard by onSeen while it is shown, when given) and go into
    /// *press with the edit the press committed. False with *error when the button is missing or
    /// disabled.
    bool PressAction(const tvxhost::Document& document, const tvxdriver::AlertRule& rule,
                     const std::function<void(const tvxdriver::SeenAlert&)>& onSeen, ToolPress* press,
                     std::string* error);
    /// Presses the close button; true when the window then is closed. *error (when given) says why
    /// not.
    bool PressClose(std::string* error = nullptr);

private:
    tvxdriver::ToolWindow window_;
};

} // namespace tvxhostapp
