// What the host keeps of a score besides its records and frames, for the programs that show and
// play it: how the file numbers its measures, the time signature in force in each and how long
// each is, the tempo and rehearsal marks, how each staff sounds (its part's name, MIDI instruments
// and transposition), each note's pitch, ties, instrument, id and the dynamics in force at it, and
// the score's form (repeat bar lines, endings and jumps per measure). The tool never reaches these
// (they are not in the FX_ interface) and no edit changes them, so they are not journaled and not
// part of the digest; but for the tempo a program adds as the document's content
// (Document::SetAddedDirections, journaled with its edits), which the tempo marks show.
//
// A document built through the host API has the defaults: measures numbered by their ordinal, 4/4
// and as long as their time signature, no repeats, 120 quarters a minute, no rehearsal marks, every
// staff its own part without a name or a named MIDI program or channel (left to the player), notes
// without a pitch, ties or id at dynamics 100. A MusicXML read fills them from the file.
//
// Owned by its document (through its state). Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
    /// The beat a measure position falls on, counted from 1, as musicians name it: "1", "2.5",
    /// "3.333" (at most three decimals, rounded half away from zero).
    std::string BeatText(int32_t pos) const;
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

/// What a note carries besides its entry: its pitch, its ties, whether the score shows it, which
/// of its staff's instruments plays it, and the dynamics in force at it (the <sound dynamics>
/// percentage, 100 when none is given), which its velocity is relative to.
struct NoteFacts {
    Pitch pitch;
    bool tieStart = false; ///< tied into a later note of the same pitch
    bool tieStop = false;  ///< tied from an earlier one
    /// Sounds but is not shown (print-object="no"): an ornament written out for playback, say.
    bool hidden = false;
    int8_t instrument = 0; ///< index into the staff's StaffSound::instruments
    double dynamics = 100;
};

/// How written pitches sound: semitones from written to sounding (<transpose> chromatic plus 12
/// for each octave-change), and whether each note is doubled an octave below (-1) or above (+1).
struct Transposition {
    int16_t semitones = 0;
    int8_t doubled = 0;
    bool operator==(const Transposition&) const = default;
};

/// One instrument of a part as MIDI plays it (<midi-instrument>), in MIDI's own terms.
struct MidiInstrument {
    int8_t channel = -1;   ///< 0..15 (the file's 1..16 less one); -1 when the file names none
    int8_t program = -1;   ///< 0..127, General MIDI (the file's 1..128 less one); -1 when none is named
    uint8_t volume = 100;  ///< controller 7: the file's percentage of 127; MIDI's 100 when not given
    uint8_t pan = 64;      ///< controller 10: 0 left, 64 centre, 127 right (from -90..90 degrees)
    int8_t unpitched = -1; ///< the key an unpitched note of this instrument sounds; -1 none given
    std::string name;      ///< its <instrument-name> (UTF-8), "" when none
    std::string sound;     ///< its <instrument-sound>, such as "strings.violin"; "" when none
    bool operator==(const MidiInstrument&) const = default;
};

/// A transposition that takes effect at a place in a staff and holds until the next.
struct TranspositionChange {
    int measure = 1;
    int32_t pos = 0;
    Transposition transposition;
    bool operator==(const TranspositionChange&) const = default;
};

/// How a staff sounds: its part's instruments in the file's order (the first is the staff's own
/// sound: its channel, program, volume and pan), whether the part is percussion (played on MIDI
/// channel 10), which part it belongs to (staves of one part share the part's channel) and the
/// transpositions in force from their places on.
struct StaffSound {
    std::vector<MidiInstrument> instruments = {MidiInstrument{}}; ///< never empty
    bool percussion = false;
    int16_t part = 0;     ///< from 1, in score order; 0: the staff is a part of its own
    std::string partName; ///< the part's name as the file gives it (UTF-8), "" when none
    std::vector<TranspositionChange> transpositions; ///< in score order; none: not transposed
    /// The transposition in force at a place of the staff.
    Transposition TranspositionAt(int measure, int32_t pos) const;
    /// An instrument by index; the first for an index the part does not have.
    const MidiInstrument& Instrument(int index) const;
    bool operator==(const StaffSound&) const = default;
};

/// A rehearsal mark ("A", "12") at a place of the score.
struct RehearsalMark {
    int measure = 1;
    int32_t pos = 0;
    std::string text;
    bool operator==(const RehearsalMark&) const = default;
};

/// The tempi the host plays, quarter notes a minute: a file's or a program's tempo outside them is
/// brought to the nearer, so that a score cannot ask for days of sound.
inline constexpr double kSlowestTempo = 1;
inline constexpr double kFastestTempo = 1000;

/// A tempo mark: from this place of the score on, so many quarter notes a minute.
struct TempoMark {
    int measure = 1;
    int32_t pos = 0;
    double quartersPerMinute = 120;
    bool operator==(const TempoMark&) const = default;
};

/// A direction a program adds to the score for playback, kept as the document's content (an edit
/// writes it, undo takes it back) and written into the file as a new element when the document
/// is saved: the player's tempo, or the sustain pedal pressed or lifted.
struct AddedDirection {
    enum class Kind : uint8_t {
        /// From here on quartersPerMinute. A run of added tempo, from its first mark to its
        /// TempoEnd (else the score's end), sets the file's own tempo marks within it aside.
        Tempo,
        /// An added run of tempo ends here: the file's tempo in force here holds again.
        TempoEnd,
        PedalDown, ///< the sustain pedal pressed, in the part of `staff`
        PedalUp,   ///< lifted
    };
    Kind kind = Kind::Tempo;
    int32_t measure = 1;
    int32_t pos = 0;
    int16_t staff = 0; ///< pedal: the staff it is marked under; tempo: 0, the whole score
    double quartersPerMinute = 0;
    bool operator==(const AddedDirection&) const = default;
};

/// A jump the file gives for playback (a <sound> attribute): where it stands in its measure and
/// the attribute's value as written (a segno's or coda's name, "yes", or a fine's divisions).
struct Jump {
    enum class Kind : uint8_t {
        DaCapo,        ///< dacapo: back to the start
        DalSegno,      ///< dalsegno: back to the segno named by the value
        Segno,         ///< segno: a place a dal segno returns to
        Coda,          ///< coda: a place a to-coda jumps to
        ToCoda,        ///< tocoda: on to the coda named by the value
        Fine,          ///< fine: the end, after a jump back
        ForwardRepeat, ///< forward-repeat: a repeat starts here though no bar line shows one
    };
    Kind kind = Kind::DaCapo;
    std::string value;
    int32_t pos = 0; ///< measure position, 1024 to the quarter
    bool operator==(const Jump&) const = default;
};

/// How a measure takes part in the score's form: its repeat bar lines, the ending (first, second,
/// ...) that starts or stops at it, and its jumps. What playback and the alignment of a played
/// take need to unfold the repeats; they are kept as the file writes them, not unfolded.
struct MeasureForm {
    bool repeatForward = false;  ///< a repeated section starts with this measure
    bool repeatBackward = false; ///< a repeated section ends with this measure
    int16_t repeatTimes = 0;     ///< backward: how often the section is played; 0: not given (twice)
    bool endingStarts = false;   ///< an ending starts with this measure
    enum class EndingStop : uint8_t {
        None,
        Stop,        ///< an ending ends with this measure, with its closing hook
        Discontinue, ///< an ending ends with this measure, open (a last ending)
    };
    EndingStop endingStop = EndingStop::None;
    /// The passes the ending that starts or stops here is played on ("1, 2" gives 1 and 2); empty
    /// where none does, or where its number names no pass.
    std::vector<int16_t> endingNumbers;
    std::vector<Jump> jumps; ///< in file order
    bool operator==(const MeasureForm&) const = default;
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
    /// How long the measure is in host units: as far as the file fills it (a pickup is shorter
    /// than its time signature), else as long as its time signature; 0 outside the measures.
    int32_t Length(int measure) const;
    /// Sets the length the file fills; 0 goes back to the time signature's.
    void SetLength(int measure, int32_t length);
    /// Whether the file marks the measure implicit (`implicit="yes"`: it does not count as a
    /// measure of its own, as a pickup, or the second part of a measure split by a bar line).
    bool Implicit(int measure) const;
    void SetImplicit(int measure, bool implicit);
    /// The part of the time signature that comes before the measure's start: for a pickup (a
    /// measure the file marks implicit, or the first measure of a score of several, shorter than
    /// its time signature) what its time signature holds before the measure's notes, so that its
    /// beats are counted from its end; 0 for every other measure (a short last measure, or a score's
    /// only one, is counted from its start, as musicians count it).
    int32_t PickupLead(int measure) const;
    /// The beat a position of the measure falls on, as musicians count it: TimeSignature::BeatText
    /// of the position after the pickup's lead ("4" and "4.5" for a two-eighth pickup in 4/4).
    /// The one place beats are counted: every report, dump, message and view calls this.
    std::string BeatText(int measure, int32_t pos) const;
    /// The measure's repeats, ending marks and jumps; none outside the measures.
    const MeasureForm& Form(int measure) const;
    void SetForm(int measure, MeasureForm form);

    /// The tempo marks in force, in score order, one per place: the file's, and within the runs
    /// of tempo a program added (SetAddedTempo) the added marks instead, with a mark of the file's
    /// tempo in force where a run ends; none: 120 quarters a minute throughout.
    const std::vector<TempoMark>& Tempi() const { return tempi_; }
    /// The file's own tempo marks, whatever was added.
    const std::vector<TempoMark>& FileTempi() const { return fileTempi_; }
    /// Adds a mark of the file, or replaces the one at the same place.
    void SetTempo(const TempoMark& mark);
    /// The tempo a program added: the Tempo and TempoEnd directions among these (the others are
    /// passed over), in score order; none: the file's marks alone.
    void SetAddedTempo(const std::vector<AddedDirection>& directions);
    /// The file's tempo in force at a place: its last mark at or before it, 120 before the first.
    double FileTempoAt(int measure, int32_t pos) const;
    /// The tempo in force at a place (Tempi's last mark at or before it, 120 before the first).
    double TempoAt(int measure, int32_t pos) const;
    /// Whether a file's mark at this place is set aside by a run of added tempo.
    bool TempoSetAside(int measure, int32_t pos) const;

    /// The rehearsal marks in score order, one per place.
    const std::vector<RehearsalMark>& Rehearsals() const { return rehearsals_; }
    /// Adds a mark, or replaces the one at the same place.
    void SetRehearsal(const RehearsalMark& mark);

    /// How a staff sounds; the defaults for a staff that was given none.
    const StaffSound& Sound(int16_t staff) const;
    void SetSound(int16_t staff, StaffSound sound);

    /// The facts of a note by entry and note ID; null when none were set.
    const NoteFacts* Note(int32_t entnum, int16_t noteID) const;
    /// Sets a note's facts (its id stays as it was); cheapest when notes come in ascending entry
    /// and note-ID order.
    void SetNote(int32_t entnum, int16_t noteID, const NoteFacts& facts);
    /// As above, with the note's id as the file writes it ("" for none).
    void SetNote(int32_t entnum, int16_t noteID, const NoteFacts& facts, std::string_view id);
    /// The note's id as the file writes it; "" for none. The view lives until the next id is set
    /// (a read sets them all before any program asks).
    std::string_view NoteId(int32_t entnum, int16_t noteID) const;

private:
    struct Measure {
        std::string number;
        TimeSignature time;
        int32_t length = 0; ///< 0: the time signature's
        bool implicit = false;
        MeasureForm form;
    };
    struct KeyedNote {
        int32_t entnum = 0;
        int16_t noteID = 0;
        NoteFacts facts;
        uint32_t idBegin = 0; ///< the id in ids_
        uint32_t idSize = 0;
    };
    KeyedNote& Keyed(int32_t entnum, int16_t noteID);
    std::vector<Measure> measures_; // [measure - 1]
    std::vector<KeyedNote> notes_;  // sorted by (entnum, noteID)
    void MergeTempi();
    std::vector<TempoMark> fileTempi_;       // sorted by (measure, pos)
    std::vector<AddedDirection> addedTempo_; // Tempo and TempoEnd, sorted by (measure, pos)
    std::vector<TempoMark> tempi_;           // in force: merged from the two
    // The runs of added tempo, [from, to) as (measure, pos); to the score's end without a TempoEnd.
    std::vector<std::pair<std::pair<int, int32_t>, std::pair<int, int32_t>>> addedRuns_;
    std::vector<RehearsalMark> rehearsals_; // sorted by (measure, pos)
    std::vector<StaffSound> sounds_;        // [staff - 1]
    std::string ids_;                       // the notes' ids, one after another
};

} // namespace tvxhost
