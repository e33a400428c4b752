// The MIDI file reader's promises the fuzz target checks, shared with the test that replays its
// corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Reads data as a Standard MIDI File. A refused file must give a message and leave the take as it
/// was; a file that reads must give notes in their order (onset, key, offset, channel, track), each
/// with finite times from 0 on, an offset not before its onset and not after the take's end, a
/// velocity of 1..127, a key and channel in MIDI's range and a track the file has; pedal changes in
/// time order within the take; and the same take when read again. true when all of that holds; on
/// false, *why (when not null) says what went wrong.
bool CheckMidiFileRead(const uint8_t* data, size_t size, std::string* why);
