/*
 * Converts between the field's text and numbers: setters format into an FCString and call SetText,
 * getters call GetText, parse and then clamp. No number is stored, so each read reflects what the
 * field holds at that moment.
 */
#include "tolvexframework/ui/fcctrledit.h"

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/qt/fcwindowcontrollerqt.h"

#include <charconv>
#include <cmath>

namespace {
// The maximum is applied last, so it wins when the bounds cross: 5 with minimum 10 and maximum 3
// becomes 10, then 3.
template <class T> T RaiseThenLower(T value, T minimum, T maximum) {
    if (value < minimum) {
        value = minimum;
    }
    if (value > maximum) {
        value = maximum;
    }
    return value;
}
} // namespace

void FCCtrlEdit::SetInteger(int value) {
    FCString text;
    text.SetInteger(value);
    SetText(&text);
}

int FCCtrlEdit::GetInteger(int minimum, int maximum) {
    FCString text;
    GetText(&text);
    int value = text.GetInteger(0);
    if (minimum < maximum) {
        value = RaiseThenLower(value, minimum, maximum);
    }
    return value;
}

void FCCtrlEdit::SetMeasurement(double value, short unit) {
    FCString text;
    text.SetMeasurement(static_cast<float>(value), unit);
    SetText(&text);
}

void FCCtrlEdit::SetMeasurementInteger(double value, short unit) {
    SetMeasurement(value, unit);
}

double FCCtrlEdit::GetMeasurement(short unit, double minimum, double maximum) {
    // This 0 is returned before any clamping, so it can lie outside the given bounds.
    if (_GetController() == nullptr) {
        return 0;
    }
    FCString text;
    GetText(&text);
    return RaiseThenLower(static_cast<double>(text.GetMeasurement(unit)), minimum, maximum);
}

double FCCtrlEdit::GetMeasurementInteger(short unit, int minimum, int maximum) {
    if (_GetController() == nullptr) {
        return 0;
    }
    FCString text;
    GetText(&text);
    const double value = text.GetMeasurement(unit);
    // Adding half away from zero before cutting the fraction rounds both signs alike: 2.5 gives 3
    // and -2.5 gives -3.
    const double rounded = std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
    return RaiseThenLower(rounded, static_cast<double>(minimum), static_cast<double>(maximum));
}

void FCCtrlEdit::SetFloat(float value) {
    // "%0.2f" with a "." whatever the process locale (the toolkit sets it from the user's).
    char buffer[64];
    // to_chars writes no terminator, so one byte of the buffer is held back for it; 3.14159
    // becomes "3.14".
    auto result = std::to_chars(buffer, buffer + sizeof(buffer) - 1, static_cast<double>(value),
                                std::chars_format::fixed, 2);
    *result.ptr = '\0';
    FCString text(buffer);
    SetText(&text);
}

float FCCtrlEdit::GetFloat(float minimum, float maximum) {
    FCString text;
    GetText(&text);
    return RaiseThenLower(text.GetFloat(0), minimum, maximum);
}

void FCCtrlEdit::AdjustIntegerWithin(int minimum, int maximum) {
    // Equal bounds switch off GetInteger's clamping, so the number as typed can be compared: 150
    // within 0 to 100 is rewritten as 100, while 50 leaves the text untouched.
    const int value = GetInteger(0, 0);
    const int adjusted = RaiseThenLower(value, minimum, maximum);
    if (adjusted != value) {
        SetInteger(adjusted);
    }
}

void FCCtrlEdit::SetFocus() {
    if (auto* controller = _GetController()) {
        controller->SetEditFocus(GetControlID());
    }
}
