// What a document sounds like: the sounding notes of a region of it, with the recorded
// performance data applied, on a track per staff, and the tempo they are played at. The player,
// the audio renderer and the MIDI file writer all play one of these.
//
// Sounding notes, by these rules:
// - A note starts at its position plus its start offset and ends at its end (position plus actual
//   duration) plus its end offset, in ticks (the host's units, 1024 to the quarter) from the start
//   of the region, at the tempo in force. It sounds for at least kShortestNote.
// - Its key velocity is the dynamics in force times 0.9, rounded half away from zero, plus its
//   velocity, clamped to 1..127.
// - Its key is its pitch transposed from written to sounding; an unpitched note sounds its
//   instrument's percussion key, else its display step's key. A note without a pitch, or whose
//   key falls outside 0..127, is not heard (counted in Performance::silentNotes).
// - A tie chain sounds once (the chains by playback/tiechains.h: a note tied on is continued by a
//   note of its staff with the same key that starts where it ends, one marked tied from first);
//   the chain starts at its first note's onset with its velocity and ends at the latest release
//   of its notes. Grace notes are never tied.
// - Grace notes sound just before their main note: the grace notes before an entry sound one
//   after another, each for kGraceLength ticks, the last ending at the main note's position; then
//   each grace note's own offsets apply.
// - Nothing is cut: a note that starts before the region's start (a negative offset, a grace
//   note before the first beat) is kept, and what plays it starts that much earlier (LeadIn).
//
// Bars, as a sequencer counts them (Performance::bars): one per measure of the range, on the
// measure's bar line, with the measure's time signature, or, for a measure longer or shorter than
// it, a signature of its own length (3/4 for three beats of a 4/4 measure). The range's first
// measure, when it is shorter than its time signature (a pickup) or entered after its start, is the
// end of a bar: its bar starts that much earlier, with its full time signature. Notes that start
// before that bar add whole bars of that signature before it, at the first tempo. What is played
// starts on the first bar line (LeadIn), so that a file's bar 1 is a bar of the score.
//
// Each track plays a General MIDI program: its instrument's, else the one its names call for
// (playback/generalmidi.h).
//
// A value type, built on the main thread from the host's rows and notation; immutable once built,
// so that an audio thread may read it.
#pragma once

#include "host/document.h"
#include "host/notation.h"
#include "host/noterows.h"
#include "kit/fxtypes.h"
#include "playback/tempomap.h"
#include "playback/tiechains.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvxplayback {

/// Each grace note sounds a 32nd note.
constexpr int64_t kGraceLength = 128;
/// A note sounds at least a 64th note, whatever its end offset says.
constexpr int64_t kShortestNote = 16;

/// What to play: a run of measures (the host's ordinals) and the staves by slot.
struct PlaybackRange {
    int firstMeasure = 1;
    int lastMeasure = 0;             ///< 0: through the last measure
    int32_t startPos = 0;            ///< the first position played in the first measure
    int32_t endPos = FX_MEASURE_END; ///< the last position played in the last measure
    std::vector<int16_t> staffSlots; ///< empty: every staff

    /// The region of a host selection: its measures, positions and slots.
    static PlaybackRange OfRegion(const EREGION& region);
};

/// One staff as it is played.
struct PlaybackTrack {
    int16_t slot = 0;
    int16_t staff = 0;
    std::string name;                   ///< as the host displays it (UTF-8); "" without one
    uint8_t channel = 0;                ///< the MIDI channel, 0..15 (9 for percussion)
    tvxhost::MidiInstrument instrument; ///< as the file names it
    uint8_t program = 0;                ///< the General MIDI program played, 0..127
    bool percussion = false;
};

/// A bar of the performance as a MIDI file's time signatures count it.
struct Bar {
    int64_t tick = 0; ///< where it starts; negative in the lead-in
    /// The time signature a file writes for it: beatType a power of two (1..64); 0/0 when MIDI
    /// cannot write the bar's length (a tuplet's share of a beat).
    int16_t beats = 4;
    int16_t beatType = 4;
    int measure = 0; ///< the measure's ordinal; 0 for a bar of the lead-in
    bool operator==(const Bar&) const = default;
};

/// A rehearsal mark where it falls in the range.
struct Marker {
    int64_t tick = 0;
    std::string text;
    bool operator==(const Marker&) const = default;
};

struct SoundingNote {
    int64_t onset = 0;   ///< ticks from the start of the range; negative before it
    int64_t release = 0; ///< above onset
    uint32_t track = 0;  ///< index into Performance::tracks
    uint8_t key = 60;
    uint8_t velocity = 90;
    int32_t entry = 0; ///< the note that starts the sound: its entry and note ID
    int16_t noteId = 0;
    bool operator==(const SoundingNote&) const = default;
};

class Performance {
public:
    std::vector<PlaybackTrack> tracks;
    /// By onset, then track, then key.
    std::vector<SoundingNote> notes;
    /// The tempo from the start of the range (tick 0) on; a lead-in plays at the tempo of tick 0.
    TempoMap tempo;
    /// The range's own length in ticks (from its start to the end of its last position).
    int64_t length = 0;
    /// Notes of the range that cannot be heard: no pitch, or a key outside 0..127.
    size_t silentNotes = 0;
    /// By tick: the lead-in's bars, then a bar per measure of the range. Empty without measures.
    std::vector<Bar> bars;
    /// The rehearsal marks of the range, by tick.
    std::vector<Marker> markers;

    /// Ticks before tick 0 at which what is played starts: the first bar line, or the first note
    /// when it starts earlier (a performance not built by BuildPerformance); 0 for neither.
    int64_t LeadIn() const;
    /// The last tick anything sounds at: the range's end, or the last release when later.
    int64_t End() const;
    /// Seconds from the start of the lead-in to End().
    double Seconds() const;

    /// The tick of a place of the score (measure ordinal, position), from the range's start.
    int64_t TickOf(int measure, int32_t pos) const;
    /// The place of the score at a tick: measure ordinal and position, the position within that
    /// measure's length; before the first measure, measure 1 at 0; past the last, its end.
    std::pair<int, int32_t> PlaceOf(int64_t tick) const;

    /// Where each measure of the document starts, in ticks from the start of measure 1.
    std::vector<int64_t> measureStarts;
    /// Where the document's last measure ends, in the same ticks.
    int64_t scoreEnd = 0;
    /// The tick (from the start of measure 1) that is tick 0 of the range.
    int64_t rangeStart = 0;
};

/// The MIDI key a note sounds, by the rule above; -1 for a note that is not heard.
int SoundingKey(const tvxhost::NoteRow& row, const tvxhost::StaffSound& sound);

/// The key velocity a note without a velocity of its own plays at dynamics `dynamics` (percent),
/// before it is held to 1..127: 0.9 x the dynamics, rounded half away from zero. Every note's key
/// velocity is this plus its velocity, held to 1..127; what converts key velocities to the host's
/// velocities and back goes through it, so that what it writes is what plays.
int BaseKeyVelocity(double dynamics);

/// The key velocity of a note at dynamics `dynamics` (percent) with recorded velocity `velocity`,
/// by the rule above.
uint8_t KeyVelocity(double dynamics, int16_t velocity);

/// The sounding notes of a document's range, by the rules above. Staves of the range are played
/// in slot order, each on its own track; a range outside the document gives no notes.
Performance BuildPerformance(const tvxhost::Document& document, const PlaybackRange& range = {});

/// The MIDI channel of each staff, by slot (index 0 is slot 1): the channel its part names, else
/// 10 (index 9) for percussion, else the lowest channel no part has taken, skipping 10; the staves
/// of one part share their part's. When every channel is taken, parts share them in turn.
std::vector<uint8_t> ChannelsOfStaves(const tvxhost::Document& document);

} // namespace tvxplayback
