// What the reader makes of a MusicXML score before any of it reaches a host document: staves with
// their raw-text names, groups, and the entries of every frame. Reading fills it completely or
// fails, so a document is only built from a score that converted without error.
#pragma once

#include "host/internal/musicxml/temposource.h"
#include "host/notation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvxhost::musicxml {

/// One entry (note, chord or rest) of a frame, in host units (1024 to the quarter).
struct ImportedEntry {
    int32_t pos = 0;
    int16_t duration = 0; ///< notated, from <type> and <dot>
    int32_t actual = 0;   ///< from <duration>; 0 for grace notes
    bool rest = false;
    bool grace = false;
    bool crossStaff = false; ///< a chord member stands on another staff of the part
    int16_t staffOfPart = 0; ///< the staff (from 1) within its part that the entry stands on
    /// The entry's notes in the reader's note table, in file order: a chord's notes follow one
    /// another there as in the file, so they are the noteCount rows from firstNote on.
    uint32_t firstNote = 0;
    uint8_t noteCount = 0;
};

/// The entries of one layer of one measure on one staff, in time order.
struct ImportedFrame {
    int16_t staff = 0; ///< staff number from 1
    int measure = 0;   ///< from 1
    int layer = 0;     ///< 0..3
    std::vector<ImportedEntry> entries;
};

struct ImportedGroup {
    int16_t firstStaff = 0;
    int16_t lastStaff = 0;
    std::string rawName; ///< with the font-tag prefix
    int16_t value = 0;   ///< 1: the staves of one multi-staff part
};

/// How the file numbers a measure and the time signature in force at its start, taken from the
/// first part that has the measure, and how far any part's time cursor went in it.
struct ImportedMeasure {
    std::string number;
    TimeSignature time;
    int32_t length = 0;
    /// Bar lines and endings from the first part that has the measure, jumps from every part.
    MeasureForm form;
    bool implicit = false; ///< the first part that has the measure marks it implicit="yes"
};

struct ImportedScore {
    /// Raw-text full names of the staves, staff number i + 1 at index i; empty for no name.
    std::vector<std::string> staffNames;
    std::vector<ImportedGroup> groups;
    int measureCount = 0;
    std::vector<ImportedMeasure> measures; ///< [measure - 1], measureCount of them
    std::vector<ImportedFrame> frames;
    /// The pitch, ties and instrument of each note of the reader's note table, by the same index
    /// (the dynamics in force are the note source's).
    std::vector<NoteFacts> facts;
    /// The id attribute of each note of the note table, one after another: note i's id ends at
    /// idEnds[i] and starts where the one before ended.
    std::string ids;
    std::vector<uint32_t> idEnds;
    /// How each staff sounds, staff number i + 1 at index i.
    std::vector<StaffSound> sounds;
    /// The tempo marks in score order, one per place (the first part to mark a place wins).
    std::vector<TempoMark> tempi;
    /// Where every tempo mark of every part stands in the file, in file order.
    std::vector<TempoSource> tempoSources;
    /// The rehearsal marks in score order, one per place (the first part to mark a place wins).
    std::vector<RehearsalMark> rehearsals;
    /// What was read in another way than the file says, each "label:line: what", in file order.
    std::vector<std::string> warnings;
};

} // namespace tvxhost::musicxml
