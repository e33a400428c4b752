// FCCtrlUpDown: a stepper, optionally driving an edit field that shows its value as an integer or a
// measurement. When the user clicks the stepper the window controller calls SetValue with the new
// value before the window's HandleUpDownPressed, so the connected edit follows the stepper.
// The connected edit is not owned (it is a control of the same window). Failure rules as FCControl.
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlEdit;

class FCCtrlUpDown : public FCControl {
public:
    enum CONNECTION { CONNECTED_NONE = 0, CONNECTED_INTEGER = 1, CONNECTED_MEASUREMENT = 2 };

    explicit FCCtrlUpDown(int controlId) : FCControl(controlId) {}
    const char* ClassName() override { return "FCCtrlUpDown"; }

    /// The stepper drives edit as an integer from minimum to maximum. Null edit: no connection.
    void ConnectIntegerEdit(FCCtrlEdit* edit, int minimum, int maximum);
    /// The stepper drives edit as a measurement (EVPUs) from minimum to maximum. Null edit: no
    /// connection.
    void ConnectMeasurementEdit(FCCtrlEdit* edit, double minimum, double maximum);
    int GetConnectedEditKind() const { return _connectedKind; }
    FCCtrlEdit* GetConnectedEdit() const { return _connectedEdit; }

    /// The on-screen stepper's own minimum and maximum.
    void SetRange(int minimum, int maximum);
    /// With an integer edit its range, with a measurement edit its range truncated toward zero,
    /// else the stepper's own bound (0 when not found).
    int GetMinimum();
    int GetMaximum();
    /// Remembers value as the last value; when it changed, writes it (clamped to the edit's range)
    /// into the connected edit; then sets the on-screen stepper to it.
    void SetValue(int value);
    /// The value last given to SetValue (before clamping); 0 at first.
    int GetValue() const { return _lastValue; }

private:
    int _connectedKind = CONNECTED_NONE;
    FCCtrlEdit* _connectedEdit = nullptr;
    int _intMinimum = 0;
    int _intMaximum = 0;
    double _measurementMinimum = 0;
    double _measurementMaximum = 0;
    int _lastValue = 0;
};
