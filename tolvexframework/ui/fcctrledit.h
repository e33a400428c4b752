// FCCtrlEdit: an editable text field, with reading and writing of integers, decimals and
// measurements. Ownership and failure rules as FCControl. The numbers are read from the text each
// time: text that does not start with a number reads as 0. Without owner or controller the
// measurement reads answer 0 and the integer and decimal reads read an empty text (0, clamped).
#pragma once

#include "tolvexframework/ui/fccontrol.h"

class FCCtrlEdit : public FCControl {
public:
    explicit FCCtrlEdit(int controlId) : FCControl(controlId) {}
    const char* ClassName() override { return "FCCtrlEdit"; }

    /// The number in decimal.
    void SetInteger(int value);
    /// The text's leading integer, clamped to [minimum, maximum] only when minimum < maximum, so
    /// GetInteger(0, 0) answers the number as typed.
    int GetInteger(int minimum, int maximum);
    /// The distance in EVPUs (narrowed to single precision) written in the measurement unit.
    void SetMeasurement(double value, short unit);
    /// Exactly as SetMeasurement.
    void SetMeasurementInteger(double value, short unit);
    /// The text read as a distance in the unit, raised to minimum, then lowered to maximum.
    double GetMeasurement(short unit, double minimum, double maximum);
    /// As GetMeasurement unclamped, rounded half away from zero, then raised to minimum and lowered
    /// to maximum; a whole number.
    double GetMeasurementInteger(short unit, int minimum, int maximum);
    /// The value with two decimals ("%0.2f", "." as the point).
    void SetFloat(float value);
    /// The text's leading number, raised to minimum, then lowered to maximum.
    float GetFloat(float minimum, float maximum);
    /// When the text's integer lies outside [minimum, maximum], writes it clamped; else no change.
    void AdjustIntegerWithin(int minimum, int maximum);
    /// A read-only field is a disabled field.
    void SetReadOnly(bool readOnly) { SetEnable(!readOnly); }
    /// Makes the field the window's keyboard focus.
    void SetFocus();
    // No effect on this platform.
    void SelectAll() {}
    void SetMaxLength(short) {}
    void ScrollToBottom() {}
};
