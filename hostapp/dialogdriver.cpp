#include "hostapp/dialogdriver.h"

#include "hostdriver/alertrules.h"
#include "hostdriver/windowpicture.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <QCheckBox>
#include <QPushButton>

namespace tvxhostapp {

namespace {

// Each option's check box and percentage field, and how messages name it; by DialogOption.
struct OptionControls {
    int checkBox;
    int field;
    const char* name;
};
constexpr OptionControls kOptions[] = {
    {mirrexcontrols::kUseVelocity, mirrexcontrols::kVelocity, "velocity"},
    {mirrexcontrols::kUseStartTime, mirrexcontrols::kStartTime, "start time"},
    {mirrexcontrols::kUseEndTime, mirrexcontrols::kEndTime, "end time"},
};

const OptionControls& Controls(DialogOption option) {
    return kOptions[static_cast<size_t>(option)];
}

int CheckBoxId(DialogOption option) {
    return Controls(option).checkBox;
}

int FieldId(DialogOption option) {
    return Controls(option).field;
}

const char* OptionName(DialogOption option) {
    return Controls(option).name;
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

int DialogDriver::SelectedLine() const {
    return window_.SelectedListLine(mirrexcontrols::kStaffList);
}

bool DialogDriver::SelectLine(int line) {
    return window_.ClickListLine(mirrexcontrols::kStaffList, line, nullptr);
}

bool DialogDriver::OptionChecked(DialogOption option) const {
    const QCheckBox* box = window_.CheckBox(CheckBoxId(option));
    return box != nullptr && box->isChecked();
}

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
    if (!SetOptionChecked(option, true, error)) {
        return false;
    }
    const QWidget* field = window_.Control(FieldId(option));
    if (field == nullptr || !field->isEnabled()) {
        *error = std::string("the dialog's ") + OptionName(option) + " field is missing or disabled";
        return false;
    }
    if (!window_.TypeInto(FieldId(option), QString::number(percent), nullptr)) {
        *error = std::string("typing into the dialog's ") + OptionName(option) + " field gave \"" +
                 window_.FieldText(FieldId(option)).toStdString() + "\"";
        return false;
    }
    return true;
}

bool DialogDriver::SetOption(DialogOption option, bool on, int percent, std::string* error) {
    return on ? TypePercentage(option, percent, error) : SetOptionChecked(option, false, error);
}

bool DialogDriver::SaveScreenshot(const std::string& path, std::string* error) const {
    if (window_.Window() == nullptr) {
        *error = path + ": no dialog to photograph";
        return false;
    }
    return tvxdriver::SaveWindowPicture(window_.Window(), path, error);
}

bool DialogDriver::PressAction(const tvxhost::Document& document, const tvxdriver::AlertRule& rule,
                               const std::function<void(const tvxdriver::SeenAlert&)>& onSeen,
                               ToolPress* press, std::string* error) {
    *press = ToolPress{};
    const QPushButton* button = window_.Button(mirrexcontrols::kAction);
    if (button == nullptr || !button->isEnabled()) {
        *error = "the dialog's action button is missing or disabled";
        return false;
    }
    const size_t undoDepth = document.UndoDepth();
    bool pressed = false;
    {
        tvxdriver::AlertAnswerer answerer(rule, onSeen);
        pressed = window_.PressButton(mirrexcontrols::kAction, error);
        press->alerts = answerer.Seen();
    }
    if (document.UndoDepth() > undoDepth) {
        press->edit = document.UndoName();
        return pressed;
    }
    for (const tvxdriver::SeenAlert& alert : press->alerts) {
        press->refused = press->refused || !tvxdriver::IsQuestion(alert) || alert.answer != "Yes";
    }
    return pressed;
}

bool DialogDriver::PressClose(std::string* error) {
    return window_.PressButton(mirrexcontrols::kClose, error) && !window_.IsOpen();
}

} // namespace tvxhostapp
