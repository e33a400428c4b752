/*
 * Ties a stepper to an edit field, or lets it work alone. A Connect call stores the field, its
 * kind and its bounds; SetValue then writes a changed value to that field as well as to the
 * stepper. The kind also decides whether the bounds come from the connection or from the stepper
 * itself.
 */
#include "tolvexframework/ui/fcctrlupdown.h"

#include "tolvexframework/qt/fcwindowcontrollerqt.h"
#include "tolvexframework/ui/fcctrledit.h"

void FCCtrlUpDown::ConnectIntegerEdit(FCCtrlEdit* edit, int minimum, int maximum) {
    // SetValue later writes through this pointer, so the field must stay alive while it is
    // connected. Passing null disconnects it.
    _connectedEdit = edit;
    _connectedKind = edit != nullptr ? CONNECTED_INTEGER : CONNECTED_NONE;
    _intMinimum = minimum;
    _intMaximum = maximum;
}

void FCCtrlUpDown::ConnectMeasurementEdit(FCCtrlEdit* edit, double minimum, double maximum) {
    _connectedEdit = edit;
    _connectedKind = edit != nullptr ? CONNECTED_MEASUREMENT : CONNECTED_NONE;
    _measurementMinimum = minimum;
    _measurementMaximum = maximum;
}

void FCCtrlUpDown::SetRange(int minimum, int maximum) {
    if (auto* controller = _GetController()) {
        // This changes the stepper alone: while a field is connected, GetMinimum and GetMaximum
        // still answer the bounds given with the connection.
        controller->SetStepperMinMax(GetControlID(), minimum, maximum);
    }
}

int FCCtrlUpDown::GetMinimum() {
    switch (_connectedKind) {
    case CONNECTED_INTEGER:
        return _intMinimum;
    case CONNECTED_MEASUREMENT:
        // The cast cuts the fraction, so a minimum of 2.75 is reported as 2.
        return static_cast<int>(_measurementMinimum);
    default: {
        auto* controller = _GetController();
        return controller != nullptr ? controller->GetStepperMin(GetControlID()) : 0;
    }
    }
}

int FCCtrlUpDown::GetMaximum() {
    switch (_connectedKind) {
    case CONNECTED_INTEGER:
        return _intMaximum;
    case CONNECTED_MEASUREMENT:
        return static_cast<int>(_measurementMaximum);
    default: {
        auto* controller = _GetController();
        return controller != nullptr ? controller->GetStepperMax(GetControlID()) : 0;
    }
    }
}

void FCCtrlUpDown::SetValue(int value) {
    const int old = _lastValue;
    _lastValue = value;
    // An unchanged value skips the field, so its text is not rewritten.
    if (value != old && _connectedEdit != nullptr) {
        if (_connectedKind == CONNECTED_MEASUREMENT) {
            if (_measurementMinimum > value) {
                value = static_cast<int>(_measurementMinimum);
            }
            if (value > _measurementMaximum) {
                value = static_cast<int>(_measurementMaximum);
            }
            _connectedEdit->SetMeasurement(value, 0);
        } else if (_connectedKind == CONNECTED_INTEGER) {
            if (value < _intMinimum) {
                value = _intMinimum;
            }
            if (value > _intMaximum) {
                value = _intMaximum;
            }
            _connectedEdit->SetInteger(value);
        }
    }
    if (auto* controller = _GetController()) {
        controller->SetStepperValue(GetControlID(), value);
    }
}
