// What the performance view shows of a document, read once through the host's rows: a lane per
// staff in score order (its name as the tool's staff list gives it, its notes by time, the entry
// boundaries a selection snaps to), the groups, the measures' times and time signatures, and
// after a run the changed notes with their old values (the ghosts).
//
// A value built from a document; it holds the rows (whose measure numbers view the document's
// notation, so it must not outlive the document) and nothing else of it. Main thread only.
#pragma once

#include "align/performanceunits.h"
#include "apps/workbench/lanesummary.h"
#include "apps/workbench/scoretimeline.h"
#include "host/document.h"
#include "host/musicxml/fileunits.h"
#include "host/notation.h"
#include "host/noterows.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

/// Bits of LaneNote::flags.
enum LaneNoteFlag : uint8_t {
    kNoteGrace = 1,
    kNoteRecord = 2,    ///< the note has a performance record
    kNotePitchless = 4, ///< no pitch: drawn at a key by its place in the chord
    kNoteChanged = 8,   ///< changed by the last run: it has a ghost
};

/// One note as the view draws it. Ticks are the timeline's (host units from the score's start).
struct LaneNote {
    int32_t tick = 0;   ///< nominal start (a grace note's: where playback sounds it, before its main note)
    int32_t length = 0; ///< nominal length, at least 1
    int16_t start = 0;  ///< recorded offsets of the sounding start and end
    int16_t end = 0;
    uint8_t key = 60;          ///< the row it is drawn on (MIDI key)
    uint8_t layer = 0;         ///< 0..3
    uint8_t velocity = 90;     ///< key velocity: the dynamics in force x 0.9 plus the note's, 1..127
    uint8_t baseVelocity = 90; ///< the key velocity the note has without its own
    uint8_t flags = 0;
    uint32_t row = 0; ///< index into ScoreModel::Rows()

    int32_t SoundingStart() const { return tick + start; }
    int32_t SoundingEnd() const { return tick + length + end; }
};

/// A changed note's values before the run.
struct Ghost {
    uint32_t note = 0; ///< index into its lane's notes
    int16_t start = 0;
    int16_t end = 0;
    int16_t rawVelocity = 0; ///< the record's velocity
    uint8_t velocity = 90;   ///< as key velocity
    bool record = false;     ///< the note had a record
};

struct Lane {
    int16_t slot = 0;
    int16_t staff = 0;
    std::string name;            ///< the tool's staff list line (UTF-8)
    std::vector<LaneNote> notes; ///< by nominal tick
    std::vector<int32_t> bounds; ///< entry starts and ends (rests too), sorted, unique
    std::vector<Ghost> ghosts;   ///< by note index
    int lowKey = 57;             ///< the key range drawn, padding included
    int highKey = 64;
    int lowestNote = -1; ///< the keys its notes are drawn at, lowest and highest; -1 without notes
    int highestNote = -1;
    int32_t reachBefore = 0; ///< how far any note's drawing reaches before its tick
    int32_t reachAfter = 0;  ///< how far any note's drawing reaches after its tick
    LaneSummary summary;     ///< the notes summed up for drawing zoomed far out
};

class ScoreModel {
public:
    ScoreModel() = default;
    static ScoreModel Build(const tvxhost::Document& document);

    /// Marks the changed notes (an edit's, tvxhost::EditChanges) and keeps their old values as
    /// ghosts. Returns how many of them the model shows.
    size_t MarkChanges(const std::vector<tvxhost::NoteChange>& changes);
    size_t ChangedCount() const { return changed_; }

    const std::vector<tvxhost::NoteRow>& Rows() const { return rows_; }
    const std::vector<Lane>& Lanes() const { return lanes_; }
    const std::vector<tvxhost::GroupRow>& Groups() const { return groups_; }
    const ScoreTimeline& Timeline() const { return timeline_; }
    /// The time signature in force in a measure (4/4 outside).
    tvxhost::TimeSignature Time(int measure) const;
    /// The file's number of a measure; "" outside.
    std::string MeasureNumber(int measure) const;
    /// The beat a position of a measure falls on, as the document's notation counts it (a
    /// pickup's from its end: tvxhost::Notation::BeatText).
    std::string BeatText(int measure, int32_t pos) const;
    /// Where the first beat line after a measure's bar line stands, the beats counted as BeatText
    /// counts them (a pickup's from its end); the others follow a beat apart.
    int32_t FirstBeatLine(int measure) const;
    size_t NoteCount() const { return rows_.size(); }
    /// The notes' values in their file's units (for a document not read from a file, the host's);
    /// a model made by Build only.
    const tvxhost::FileUnits& FileUnits() const { return units_->Files(); }
    /// The notes' values in the units a user edits them in (percent, MIDI velocity, divisions,
    /// milliseconds); a model made by Build only.
    const tvxalign::PerformanceUnits& Units() const { return *units_; }

    /// The lane and note index a row is drawn as; false for a row index out of range.
    bool NoteOfRow(uint32_t row, int* lane, uint32_t* note) const;
    /// The ghost of a lane's note; null when it has none.
    const Ghost* GhostOf(int lane, uint32_t note) const;

private:
    std::vector<tvxhost::NoteRow> rows_;
    std::vector<Lane> lanes_;
    std::vector<tvxhost::GroupRow> groups_;
    ScoreTimeline timeline_;
    std::vector<tvxhost::TimeSignature> times_;   // [measure - 1]
    std::vector<std::string> numbers_;            // [measure - 1]
    const tvxhost::Notation* notation_ = nullptr; // the document's, for its beats
    std::vector<uint32_t> noteOfRow_;             // [row]: index in its lane's notes
    std::shared_ptr<const tvxalign::PerformanceUnits> units_;
    size_t changed_ = 0;
};

} // namespace workbench
