// Small documents for the playback tests, built through the host API with the notation a read
// score would have: pitched notes with their performance data, ties and the dynamics in force.
#pragma once

#include "host/tolvexhost.h"

#include <cstdint>
#include <string>

namespace tvxtest {

/// The pitch of a MIDI key, black keys as sharps (60 is C4).
tvxhost::Pitch PitchOfKey(int key);

/// One note to add: where it stands, its key and what was recorded of it.
struct Played {
    int16_t staff = 1;
    int measure = 1;
    int32_t pos = 0;
    int16_t duration = 1024; ///< notated and actual
    int key = 60;
    int16_t start = 0, end = 0, velocity = 0;
    bool tieStart = false, tieStop = false;
    double dynamics = 100;
    int layer = 0;
};

/// Adds the note (a performance record when start, end or velocity is not 0); returns its entry.
int32_t AddPlayed(tvxhost::Document& document, const Played& note);

/// Staves 1..count named "Staff 1", ... and the measures.
void AddStaves(tvxhost::Document& document, int count, int measures);

/// The example quartet of examples/.
std::string ExampleQuartetPath();

} // namespace tvxtest
