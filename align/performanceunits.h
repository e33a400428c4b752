// A note's recorded values in the units a user works in, and back: velocity as the file's
// dynamics in percent (the dynamics in force plus the record's velocity ÷ 0.9) or as MIDI key
// velocity (what playback sounds: its BaseKeyVelocity of the dynamics in force plus the record's
// velocity), start and end offsets in the divisions of a quarter in force at the note (the file's
// attack and release) or in milliseconds at the tempo in force at its place; and each note's
// place in score time (ticks, 1024 to the quarter, from the start of measure 1).
//
// Back to the host: a velocity in whole steps (a key velocity less playback's BaseKeyVelocity, so
// that the note plays it; a percentage's step rounded half away from zero), held to what plays
// (key velocity 1..127); offsets in whole host units, held to a record's 16 bits. Values within
// 1e-9 of a half round away from zero, as their decimal would.
//
// Built from a document's notation and file, which it views: it lives no longer than the
// document. Main thread only, like the document.
#pragma once

#include "align/shapeop.h"
#include "host/document.h"
#include "host/musicxml/fileunits.h"
#include "host/noterows.h"

#include <cstdint>
#include <vector>

namespace tvxalign {

/// Round half away from zero, a value within 1e-9 of a half counted as the half.
int64_t RoundHalfAway(double value);

class PerformanceUnits {
public:
    explicit PerformanceUnits(const tvxhost::Document& document);

    /// Where the note stands in score time: its measure's start plus its position.
    int64_t TickOf(const tvxhost::NoteRow& note) const { return TickOf(note.measure, note.pos); }
    /// The same of a place: a measure (ordinal) and a position in it.
    int64_t TickOf(int measure, int32_t pos) const;
    /// The tempo in force at the note's place, in quarters a minute (120 without marks).
    double TempoAt(const tvxhost::NoteRow& note) const;
    /// The divisions of a quarter in force at the note (1024 for a note no file holds).
    double DivisionsAt(const tvxhost::NoteRow& note) const;

    /// The field's current value in a unit: velocity from the row's velocity and dynamics in
    /// force, start and end from its offsets. File units are dynamics percent and divisions;
    /// host units the record's own.
    double ValueIn(const tvxhost::NoteRow& note, ShapeField field, ShapeUnit unit) const;
    /// A value in a unit as the host's (unrounded: the velocity step, or the offset in ticks).
    double HostValue(const tvxhost::NoteRow& note, ShapeField field, ShapeUnit unit, double value) const;
    /// The values as the file spells them.
    const tvxhost::FileUnits& Files() const { return fileUnits_; }

    /// Ticks of a span of milliseconds at the note's tempo.
    double TicksOfMilliseconds(const tvxhost::NoteRow& note, double milliseconds) const;

    /// A host value rounded and held to what the host carries; *held tells whether holding moved it.
    static int16_t Carried(const tvxhost::NoteRow& note, ShapeField field, double hostValue, bool* held);

private:
    tvxhost::FileUnits fileUnits_;
    std::vector<int64_t> measureStarts_; // [measure - 1]
    struct Tempo {
        int measure = 1;
        int32_t pos = 0;
        double quartersPerMinute = 120;
    };
    std::vector<Tempo> tempi_; // in score order
};

} // namespace tvxalign
