/*
 * Drives the dialog through control IDs and adds messages that name the option concerned. Attach
 * comes first, since the other methods work on the window it finds. Three switch functions map a
 * DialogOption to its check box, its field and its printed name, and the option methods build on
 * them. Where window_ is given a null error pointer, the message is written here instead or the
 * bool result is enough.
 */
#include "apps/mirrex/dialogdriver.h"

#include "hostdriver/windowpicture.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <QCheckBox>
#include <QPushButton>

namespace mirrex {

namespace {

// EndTime takes the return after the switch, so every path gives an ID. A new option needs a case
// in all three functions, or it would act on the end time controls.
int CheckBoxId(DialogOption option) {
    switch (option) {
    case DialogOption::Velocity:
        return mirrexcontrols::kUseVelocity;
    case DialogOption::StartTime:
        return mirrexcontrols::kUseStartTime;
    case DialogOption::EndTime:
        break;
    }
    return mirrexcontrols::kUseEndTime;
}

int FieldId(DialogOption option) {
    switch (option) {
    case DialogOption::Velocity:
        return mirrexcontrols::kVelocity;
    case DialogOption::StartTime:
        return mirrexcontrols::kStartTime;
    case DialogOption::EndTime:
        break;
    }
    return mirrexcontrols::kEndTime;
}

const char* OptionName(DialogOption option) {
    switch (option) {
    case DialogOption::Velocity:
        return "velocity";
    case DialogOption::StartTime:
        return "start time";
    case DialogOption::EndTime:
        break;
    }
    return "end time";
}

} // namespace

bool DialogDriver::Attach(std::string* error) {
    if (!window_.Attach({mirrexcontrols::kStaffList, mirrexcontrols::kAction})) {
        *error = "the tool showed no dialog with a staff list";
        return false;
    }
    return true;
}

std::vector<std::string> DialogDriver::StaffLines() const {
    return window_.ListLines(mirrexcontrols::kStaffList);
}

bool DialogDriver::SelectLine(int line) {
    return window_.ClickListLine(mirrexcontrols::kStaffList, line, nullptr);
}

// A missing check box reads as not checked.
bool DialogDriver::OptionChecked(DialogOption option) const {
    const QCheckBox* box = window_.CheckBox(CheckBoxId(option));
    return box != nullptr && box->isChecked();
}

// Tells a missing check box from one that did not react. error must not be null, as it is written
// without a test.
bool DialogDriver::SetOptionChecked(DialogOption option, bool on, std::string* error) {
    if (window_.CheckBox(CheckBoxId(option)) == nullptr) {
        *error = std::string("the dialog has no ") + OptionName(option) + " check box";
        return false;
    }
    if (!window_.SetChecked(CheckBoxId(option), on, nullptr)) {
        *error = std::string("the ") + OptionName(option) + " check box did not change";
        return false;
    }
    return true;
}

bool DialogDriver::TypePercentage(DialogOption option, int percent, std::string* error) {
    // The option is switched on first because the test below rejects a disabled field. The
    // percentage is not range-checked here.
    if (!SetOptionChecked(option, true, error)) {
        return false;
    }
    const QWidget* field = window_.Control(FieldId(option));
    if (field == nullptr || !field->isEnabled()) {
        *error = std::string("the dialog's ") + OptionName(option) + " field is missing or disabled";
        return false;
    }
    // On failure the message quotes what the field holds, since that can differ from the number
    // typed.
    if (!window_.TypeInto(FieldId(option), QString::number(percent), nullptr)) {
        *error = std::string("typing into the dialog's ") + OptionName(option) + " field gave \"" +
                 window_.FieldText(FieldId(option)).toStdString() + "\"";
        return false;
    }
    return true;
}

bool DialogDriver::SaveScreenshot(const std::string& path, std::string* error) const {
    if (window_.Window() == nullptr) {
        *error = path + ": no dialog to photograph";
        return false;
    }
    return tvxdriver::SaveWindowPicture(window_.Window(), path, error);
}

bool DialogDriver::PressAction(std::string* error) {
    const QPushButton* button = window_.Button(mirrexcontrols::kAction);
    if (button == nullptr || !button->isEnabled()) {
        *error = "the dialog's action button is missing or disabled";
        return false;
    }
    return window_.PressButton(mirrexcontrols::kAction, error);
}

// A press that leaves the window open counts as a failure.
bool DialogDriver::PressClose() {
    return window_.PressButton(mirrexcontrols::kClose, nullptr) && !window_.IsOpen();
}

} // namespace mirrex
