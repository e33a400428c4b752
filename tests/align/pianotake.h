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

/// The score's MusicXML text. Its notes carry id attributes n1, n2, ...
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
    tvxhost::LoadResult loaded_;
    std::vector<tvxhost::NoteRow> rows_;
};

/// A measure flow in which measures first..last are repeated once (a forward repeat at first, a
/// backward repeat at last), the score otherwise plain.
std::vector<tvxalign::MeasureFlow> RepeatedMeasures(int first, int last);

} // namespace tvxtest
