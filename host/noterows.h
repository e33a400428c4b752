// A document's staves and notes as typed rows, the one road by which host programs read them:
// the staves in score order with the names the host displays, the groups that bracket them, and
// every note with where it stands, its pitch and its performance data. Programs print and compare
// these; the formats (text, JSON) belong to them.
//
// Rows are copies, except the views NoteRow::number, NoteRow::id and MeasureRow::number, which
// view the document's measure numbers and note ids and stay valid until the document is closed.
// Main thread only.
#pragma once

#include "host/document.h"
#include "host/notation.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhost {

struct StaffRow {
    int16_t slot = 0;  ///< from 1, in score order
    int16_t staff = 0; ///< the staff number
    std::string name;  ///< the full name as the host displays it (UTF-8); "" without one
    bool operator==(const StaffRow&) const = default;
};

struct NoteRow {
    int16_t slot = 0;
    int16_t staff = 0;
    int32_t measure = 0;     ///< the ordinal, from 1
    std::string_view number; ///< the file's number of that measure ("0", "12a"), else the ordinal
    int16_t layer = 0;       ///< 0..3
    int32_t entry = 0;       ///< the entry number
    int32_t pos = 0;         ///< measure position, 1024 to the quarter
    int16_t duration = 0;    ///< notated
    int32_t actual = 0;      ///< actual (0 for grace notes)
    bool grace = false;
    int16_t graceIndex = -1; ///< grace notes directly before this one in its layer; -1 for others
    int16_t note = 0;        ///< index within the entry
    int16_t noteId = 0;
    std::string_view id;   ///< the note's id attribute as the file writes it; "" without one
    Pitch pitch;           ///< step 0 when the document has none for the note
    bool tieStart = false; ///< tied into a later note of the same pitch
    bool tieStop = false;  ///< tied from an earlier one
    bool hidden = false;   ///< sounds but is not shown (NoteFacts::hidden)
    int8_t instrument = 0; ///< which of the staff's instruments plays it (Notation::Sound)
    double dynamics = 100; ///< the dynamics in force at the note, percent
    bool record = false;   ///< the note has a performance record
    int16_t velocity = 0;  ///< 0 without a record, as start and end
    int16_t start = 0;
    int16_t end = 0;
    bool operator==(const NoteRow&) const = default;
};

/// Every staff of the score's order.
std::vector<StaffRow> StaffRows(const Document& document);

/// A staff group: the bracket the score draws over a run of staves, with its name.
struct GroupRow {
    int16_t group = 0;      ///< the group number
    int16_t firstStaff = 0; ///< the staff numbers the group names as its first and last
    int16_t lastStaff = 0;
    int16_t firstSlot = 0; ///< their slots in score order; 0 for a staff that has none
    int16_t lastSlot = 0;
    std::string name;        ///< the full name as the host displays it (UTF-8); "" without one
    bool instrument = false; ///< the group stands for one instrument (its value at offset 32 is 1)
    bool operator==(const GroupRow&) const = default;
};

/// Every group, by group number.
std::vector<GroupRow> GroupRows(const Document& document);

/// Each slot's line in the tool's staff list as a host of version 0x11000000 or later shows it,
/// slot 1 first: the staff's own name; for a staff without one, the name of the smallest named
/// one-instrument group that holds it (the earlier of two the same size) with " (top staff)",
/// " (bottom staff)" or " (i/n)", else "Staff #N" (N the staff number). Group names show their
/// accidentals as signs, as staff names do.
std::vector<std::string> StaffListLines(const Document& document);

/// One measure of the score: how the file numbers it, its time signature and length, and its
/// place in the score's form (repeats, endings, jumps) for programs that unfold the repeats.
struct MeasureRow {
    int32_t measure = 0;     ///< the ordinal, from 1
    std::string_view number; ///< the file's number ("0", "12a"), else the ordinal
    TimeSignature time;
    int32_t length = 0; ///< host units, as far as the file fills it (Notation::Length)
    MeasureForm form;
    bool operator==(const MeasureRow&) const = default;
};

/// Every measure, in order.
std::vector<MeasureRow> MeasureRows(const Document& document);

/// Every note (rests have none), ordered by slot, measure, layer, entry and note.
std::vector<NoteRow> NoteRows(const Document& document);

/// The notes of these entries, in the order NoteRows gives them; entries the document no longer
/// has, or whose staff stands in no slot, are left out.
std::vector<NoteRow> NoteRowsOfEntries(const Document& document, std::vector<int32_t> entries);

/// A note whose performance values differ between two takes of the rows.
struct NoteChange {
    NoteRow before; ///< as `after` with the earlier values; all 0 and no record when it was not there
    NoteRow after;
};

/// The notes of `after` whose velocity, start or end differ from the same entry's same note in
/// `before`, in the order of `after`.
std::vector<NoteChange> ChangedNotes(const std::vector<NoteRow>& before, const std::vector<NoteRow>& after);

/// Whether a note stands between two places of the score, whatever its staff: from position
/// startPos of measure firstMeasure through position endPos of lastMeasure, both included
/// (FX_MEASURE_END reaches the measure's end), measures by ordinal. The one rule of which notes a
/// region holds: shaping, the report of a run and playback all ask it.
bool InMeasureSpan(const NoteRow& note, int32_t firstMeasure, int32_t startPos, int32_t lastMeasure,
                   int32_t endPos);
/// Whether a note stands in a region as the host's selection holds one: in its slots and
/// InMeasureSpan of its measures and positions.
bool InRegion(const NoteRow& note, const EREGION& region);
/// The indexes of the rows InRegion, in order.
std::vector<uint32_t> NoteIndexesInRegion(const std::vector<NoteRow>& rows, const EREGION& region);
/// The rows InRegion, in order.
std::vector<NoteRow> NotesInRegion(const std::vector<NoteRow>& rows, const EREGION& region);

} // namespace tvxhost
