// One shaping operation on one of a note's recorded values (velocity, start or end), and the
// words users write it in: `=V` sets, `+V` and `-V` add, `*P%` multiplies (velocity: the dynamics;
// start and end: the offset), `mean:P%` moves each value P percent of the way to the selection's
// mean (a negative P away from it), `ramp:A..B` runs from A at the selection's first onset to B at
// its last, linear in score time, `reset` takes the value back to none.
//
// Numbers are in the file's units unless a suffix says otherwise: velocity in dynamics percent
// (the file's `dynamics`) or, with `midi`, in MIDI key velocity; start and end in the divisions of
// a quarter in force at the note (the file's `attack` and `release`) or, with `ms`, in
// milliseconds at the tempo in force; with `host`, in the record's own units (velocity steps over
// the dynamics in force, 1024ths of a quarter). A suffix stands after the number it qualifies;
// in a ramp after either or both ends, the same on both ("ramp:-20..20ms", "ramp:-20ms..20ms").
//
// Values only; no state, any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvxalign {

/// The recorded value an operation shapes.
enum class ShapeField { Velocity, Start, End };

/// The field's name as reports and edit names write it: "velocity", "start", "end".
const char* FieldName(ShapeField field);

/// What an operation's numbers count.
enum class ShapeUnit {
    File,         ///< velocity: dynamics percent; start and end: divisions of a quarter in force
    Midi,         ///< velocity only: MIDI key velocity
    Milliseconds, ///< start and end only: milliseconds at the tempo in force
    Host,         ///< the record's own: velocity steps over the dynamics in force, 1024ths of a quarter
};

struct ShapeOp {
    enum class Kind { Set, Add, Scale, Mean, Ramp, Reset };
    Kind kind = Kind::Set;
    double value = 0; ///< Set and Add: the value; Scale and Mean: percent; Ramp: where it starts
    double to = 0;    ///< Ramp: where it ends
    ShapeUnit unit = ShapeUnit::File;
    bool operator==(const ShapeOp&) const = default;

    static ShapeOp Set(double value, ShapeUnit unit = ShapeUnit::File) { return {Kind::Set, value, 0, unit}; }
    static ShapeOp Add(double value, ShapeUnit unit = ShapeUnit::File) { return {Kind::Add, value, 0, unit}; }
    static ShapeOp Scale(double percent) { return {Kind::Scale, percent, 0, ShapeUnit::File}; }
    static ShapeOp Mean(double percent) { return {Kind::Mean, percent, 0, ShapeUnit::File}; }
    static ShapeOp Ramp(double from, double to, ShapeUnit unit = ShapeUnit::File) {
        return {Kind::Ramp, from, to, unit};
    }
    static ShapeOp Reset() { return {Kind::Reset, 0, 0, ShapeUnit::File}; }
};

/// Reads an operation on a field; nullopt with *error saying what is wrong ("`*` needs a
/// percentage such as *110%", "ms is a unit of start and end, not of velocity").
std::optional<ShapeOp> ParseShapeOp(std::string_view text, ShapeField field, std::string* error);

/// The operation as ParseShapeOp reads it ("ramp:40..100", "+12ms", "*110%").
std::string ShapeOpText(const ShapeOp& op);

/// What the operation does to the field, as an edit's name says it: "Set velocity", "Ramp start",
/// "Add to end", "Subtract from velocity", "Scale velocity", "Compress velocity" (toward the
/// mean), "Expand end" (away from it), "Reset start".
std::string ShapeOpPhrase(const ShapeOp& op, ShapeField field);

} // namespace tvxalign
