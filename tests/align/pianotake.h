// A piano score of our own and takes of it: the score as MusicXML (two staves, a right hand of
// eighths with a tie chain and a grace note, a left hand of two-note chords on the beats, eight
// measures of 4/4 at 120 quarters a minute under <sound dynamics="75">), read into the host; its
// take as our playback plays it, each performed note knowing the score note it plays, so that a
// test can change the take (delete, add, bend) and still say which match is right.
#pragma once

#include "align/scoretimeline.h"
#include "host/tolvexhost.h"
#include "playback/midifilereader.h"
#include "tests/support/fixtures.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tvxtest {

/// One note of a score that ScoreXml writes.
struct XmlNote {
    int key;      ///< -1: a rest
    int duration; ///< in the score's divisions; 0: a grace note
    int staff = 1;
    bool chord = false;
    bool tieStart = false;
    bool tieStop = false;
    int voice = 0;       ///< 0: the staff's own (1, or 5 on staff 2)
    bool back = false;   ///< written after a backup to the measure's start
    bool hidden = false; ///< print-object="no"
};

/// A part of two staves in 4/4 at 120 quarters a minute under <sound dynamics="75">, a measure
/// per list, `divisions` to the quarter; a backup to the measure's start before its first note of
/// staff 2. Its notes carry id attributes n1, n2, ... in order.
std::string ScoreXml(const std::vector<std::vector<XmlNote>>& measures, int divisions = 2);

/// The piano score's MusicXML text.
std::string PianoScoreXml();

/// A take's note and the score note (entry, note ID) it plays; entry 0 for a note the score has
/// not.
struct TakeNote {
    tvxplayback::PerformedNote note;
    int32_t entry = 0;
    int16_t noteId = 0;
    int pass = 1; ///< the pass through a repeat it plays
};

/// The document's sounding notes as playback plays them, in seconds at its tempo, from `from`
/// seconds on, ordered as the MIDI reader orders a take.
std::vector<TakeNote> PlayedTake(const tvxhost::Document& document, double from = 0);

/// Puts the notes in the reader's order (onset, key, offset, channel, track).
void SortTake(std::vector<TakeNote>& take);

/// The take's performed notes alone.
tvxplayback::MidiTake TakeOf(const std::vector<TakeNote>& take);

/// A test with the piano score read into a fresh host, and its rows.
class PianoScoreTest : public HostTest {
protected:
    void SetUp() override;
    /// Reads another score in its place.
    void Load(const std::string& xml);
    tvxhost::LoadResult loaded_;
    std::vector<tvxhost::NoteRow> rows_;
};

/// A measure flow in which measures first..last are repeated once (a forward repeat at first, a
/// backward repeat at last), the score otherwise plain.
std::vector<tvxalign::MeasureFlow> RepeatedMeasures(int first, int last);

} // namespace tvxtest
