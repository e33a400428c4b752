// What the host keeps of a score besides its records and frames, for the programs that show and
// play it: how the file numbers its measures, the time signature in force in each, and each note's
// pitch and the dynamics in force at it. The tool never reaches these (they are not in the FX_
// interface) and no edit changes them, so they are not journaled and not part of the digest.
//
// A document built through the host API has the defaults: measures numbered by their ordinal, 4/4,
// notes without a pitch at dynamics 100. A MusicXML read fills them from the file.
//
// Owned by its document (through its state). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhost {

/// The time signature in force in a measure: beats of beatType (3 of 4 for 3/4). A composite
/// signature ("3+2" of 8) counts its sum.
struct TimeSignature {
    int16_t beats = 4;
    int16_t beatType = 4;
    bool operator==(const TimeSignature&) const = default;
    /// One beat in host units (1024 to the quarter): 1024 * 4 / beatType.
    int32_t BeatUnits() const;
};

/// A note's pitch as written: step 'A'..'G' with the alteration in semitones and the octave
/// (middle C is C4), or for an unpitched note its display step and octave. step 0: no pitch.
struct Pitch {
    char step = 0;
    int8_t alter = 0;
    int8_t octave = 0;
    bool unpitched = false;
    bool operator==(const Pitch&) const = default;
    /// "C4", "F#3", "Bb5", "Ebb2", "C##4"; "" without a pitch.
    std::string Name() const;
    /// The MIDI key number (middle C 60); -1 without a pitch or outside 0..127.
    int MidiKey() const;
};

/// What a note carries besides its entry: its pitch and the dynamics in force at it (the
/// <sound dynamics> percentage, 100 when none is given), which its velocity is relative to.
struct NoteFacts {
    Pitch pitch;
    double dynamics = 100;
};

class Notation {
public:
    /// Makes room for measures 1..count (never shrinks): a new measure is numbered by its
    /// ordinal ("7") and in 4/4. The document calls this as its measure count grows.
    void Reserve(int count);
    /// The measure's number as the file writes it ("0" for a pickup, "12a"), else its ordinal as
    /// text; "" for a measure that is not there. The view lives as long as the document.
    std::string_view MeasureNumber(int measure) const;
    /// Sets the number of a measure (and makes room for it).
    void SetMeasureNumber(int measure, std::string number);
    /// The ordinal of the measure the file numbers so, 0 when none does; the first when several do.
    int FindMeasure(std::string_view number) const;
    /// Every measure the file numbers so, ascending ordinals; empty when none does. A program
    /// that takes measure numbers from its user refuses a number given twice with this list.
    std::vector<int> MeasuresNumbered(std::string_view number) const;
    /// The time signature in force in the measure (4/4 unless set or outside the measures).
    TimeSignature Time(int measure) const;
    void SetTime(int measure, TimeSignature time);

    /// The facts of a note by entry and note ID; null when none were set.
    const NoteFacts* Note(int32_t entnum, int16_t noteID) const;
    /// Sets a note's facts; cheapest when notes come in ascending entry and note-ID order.
    void SetNote(int32_t entnum, int16_t noteID, const NoteFacts& facts);

private:
    struct Measure {
        std::string number;
        TimeSignature time;
    };
    struct KeyedNote {
        int32_t entnum = 0;
        int16_t noteID = 0;
        NoteFacts facts;
    };
    std::vector<Measure> measures_; // [measure - 1]
    std::vector<KeyedNote> notes_;  // sorted by (entnum, noteID)
};

} // namespace tvxhost
