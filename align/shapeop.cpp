#include "align/shapeop.h"

#include <charconv>
#include <cmath>

namespace tvxalign {

namespace {

bool IsNumber(std::string_view text) {
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            ++digits;
        } else if (text[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digits > 0;
}

/// A decimal number (no exponent, no infinity), in the C locale whatever the process's.
std::optional<double> ReadNumber(std::string_view text) {
    if (!IsNumber(text)) {
        return std::nullopt;
    }
    if (text.front() == '+') {
        text.remove_prefix(1);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

/// Takes a unit suffix off a number; File when it has none.
ShapeUnit TakeUnit(std::string_view* text) {
    if (EndsWith(*text, "ms")) {
        text->remove_suffix(2);
        return ShapeUnit::Milliseconds;
    }
    if (EndsWith(*text, "midi")) {
        text->remove_suffix(4);
        return ShapeUnit::Midi;
    }
    if (EndsWith(*text, "host")) {
        text->remove_suffix(4);
        return ShapeUnit::Host;
    }
    return ShapeUnit::File;
}

const char* UnitSuffix(ShapeUnit unit) {
    switch (unit) {
    case ShapeUnit::Milliseconds:
        return "ms";
    case ShapeUnit::Midi:
        return "midi";
    case ShapeUnit::Host:
        return "host";
    case ShapeUnit::File:
        break;
    }
    return "";
}

std::string Number(double value) {
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

/// The unit's check against the field it is used on.
bool UnitFits(ShapeUnit unit, ShapeField field, std::string* error) {
    if (unit == ShapeUnit::Milliseconds && field == ShapeField::Velocity) {
        return Fail(error, "ms is a unit of start and end, not of velocity (velocity takes percent, or "
                           "MIDI velocity with midi)");
    }
    if (unit == ShapeUnit::Midi && field != ShapeField::Velocity) {
        return Fail(error, std::string("midi is a unit of velocity, not of ") + FieldName(field) +
                               " (start and end take divisions, or milliseconds with ms)");
    }
    return true;
}

/// A number with an optional unit suffix.
bool ReadValue(std::string_view text, ShapeField field, double* value, ShapeUnit* unit, std::string* error) {
    std::string_view number = text;
    *unit = TakeUnit(&number);
    const std::optional<double> read = ReadNumber(number);
    if (!read) {
        return Fail(error, "\"" + std::string(text) + "\" is not a number");
    }
    *value = *read;
    return UnitFits(*unit, field, error);
}

/// A percentage: a number followed by %.
bool ReadPercent(std::string_view text, const char* example, double* value, std::string* error) {
    if (!EndsWith(text, "%")) {
        return Fail(error, std::string("a percentage such as ") + example + " is needed");
    }
    text.remove_suffix(1);
    const std::optional<double> read = ReadNumber(text);
    if (!read) {
        return Fail(error, std::string("a percentage such as ") + example + " is needed");
    }
    *value = *read;
    return true;
}

} // namespace

const char* FieldName(ShapeField field) {
    switch (field) {
    case ShapeField::Velocity:
        return "velocity";
    case ShapeField::Start:
        return "start";
    case ShapeField::End:
        break;
    }
    return "end";
}

std::optional<ShapeOp> ParseShapeOp(std::string_view text, ShapeField field, std::string* error) {
    const std::string quoted = "\"" + std::string(text) + "\": ";
    ShapeOp op;
    std::string why;
    const auto failed = [&]() -> std::optional<ShapeOp> {
        Fail(error, quoted + why);
        return std::nullopt;
    };
    if (text == "reset") {
        return ShapeOp::Reset();
    }
    if (text.empty()) {
        why = "an operation is needed: =V, +V, -V, *P%, mean:P%, ramp:A..B or reset";
        return failed();
    }
    if (text.substr(0, 5) == "ramp:") {
        const std::string_view ends = text.substr(5);
        const size_t dots = ends.find("..");
        if (dots == std::string_view::npos) {
            why = "a ramp names both ends, such as ramp:40..100";
            return failed();
        }
        double from = 0, to = 0;
        ShapeUnit fromUnit = ShapeUnit::File, toUnit = ShapeUnit::File;
        if (!ReadValue(ends.substr(0, dots), field, &from, &fromUnit, &why) ||
            !ReadValue(ends.substr(dots + 2), field, &to, &toUnit, &why)) {
            return failed();
        }
        if (fromUnit != toUnit && fromUnit != ShapeUnit::File && toUnit != ShapeUnit::File) {
            why = "both ends of a ramp are in one unit";
            return failed();
        }
        return ShapeOp::Ramp(from, to, toUnit != ShapeUnit::File ? toUnit : fromUnit);
    }
    if (text.substr(0, 5) == "mean:") {
        if (!ReadPercent(text.substr(5), "mean:50%", &op.value, &why)) {
            return failed();
        }
        return ShapeOp::Mean(op.value);
    }
    switch (text.front()) {
    case '*':
        if (!ReadPercent(text.substr(1), "*110%", &op.value, &why)) {
            return failed();
        }
        if (op.value < 0) {
            why = "a scale is not below 0%";
            return failed();
        }
        return ShapeOp::Scale(op.value);
    case '=':
    case '+':
    case '-': {
        const std::string_view number = text.substr(1);
        if (text.front() != '=' && !number.empty() && (number.front() == '+' || number.front() == '-')) {
            why = "one sign is enough";
            return failed();
        }
        if (!ReadValue(number, field, &op.value, &op.unit, &why)) {
            return failed();
        }
        if (text.front() == '=') {
            return ShapeOp::Set(op.value, op.unit);
        }
        return ShapeOp::Add(text.front() == '-' ? -op.value : op.value, op.unit);
    }
    default:
        why = "an operation is =V, +V, -V, *P%, mean:P%, ramp:A..B or reset";
        return failed();
    }
}

std::string ShapeOpText(const ShapeOp& op) {
    const std::string unit = UnitSuffix(op.unit);
    switch (op.kind) {
    case ShapeOp::Kind::Set:
        return "=" + Number(op.value) + unit;
    case ShapeOp::Kind::Add:
        return (op.value < 0 ? "-" : "+") + Number(std::fabs(op.value)) + unit;
    case ShapeOp::Kind::Scale:
        return "*" + Number(op.value) + "%";
    case ShapeOp::Kind::Mean:
        return "mean:" + Number(op.value) + "%";
    case ShapeOp::Kind::Ramp:
        return "ramp:" + Number(op.value) + ".." + Number(op.to) + unit;
    case ShapeOp::Kind::Reset:
        break;
    }
    return "reset";
}

std::string ShapeOpPhrase(const ShapeOp& op, ShapeField field) {
    const std::string name = FieldName(field);
    switch (op.kind) {
    case ShapeOp::Kind::Set:
        return "Set " + name;
    case ShapeOp::Kind::Add:
        return (op.value < 0 ? "Subtract from " : "Add to ") + name;
    case ShapeOp::Kind::Scale:
        return "Scale " + name;
    case ShapeOp::Kind::Mean:
        return (op.value < 0 ? "Expand " : "Compress ") + name;
    case ShapeOp::Kind::Ramp:
        return "Ramp " + name;
    case ShapeOp::Kind::Reset:
        break;
    }
    return "Reset " + name;
}

} // namespace tvxalign
