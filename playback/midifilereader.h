// Reading a played performance from a Standard MIDI File: the notes with their times in seconds
// through the file's tempo map, and the sustain pedal beside them. The bytes are read by
// midifilescanner.h; this makes a performance of its events.
//
// - Formats 0 and 1; format 2 (independent sequences, no common time) is refused.
// - Divisions in ticks to the quarter note, with the tempo map (set-tempo events from any track,
//   500,000 microseconds to the quarter until the first), or in SMPTE frames (frames per second
//   times ticks per frame, where tempo events do not apply; 29 is 29.97 drop-frame).
// - Meta and system-exclusive events other than tempo are passed over.
// - A note-on with velocity 0 is a note-off. A note starts at a note-on and ends at the next
//   note-off of its key on the same track and channel, the earliest-started note first, so two
//   notes of one key that overlap are two notes. A note-off with nothing sounding is ignored; a
//   note still sounding when its track ends ends there.
// - The sustain pedal (controller 64, any track and channel) is kept as its changes and does not
//   lengthen the notes: a note's offset is its key's release.
//
// Bad bytes are an error that says what is wrong and where (the track and byte offset); nothing is
// partly read. Pure functions, safe on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvxplayback {

/// One performed note.
struct PerformedNote {
    double onset = 0;  ///< seconds from the start of the file
    double offset = 0; ///< the key's release, seconds; never before onset
    uint8_t key = 60;
    uint8_t velocity = 64; ///< 1..127
    uint8_t channel = 0;   ///< 0..15
    uint16_t track = 0;    ///< the track chunk, from 0
    bool operator==(const PerformedNote&) const = default;
};

/// A change of the sustain pedal (controller 64).
struct PedalChange {
    double seconds = 0;
    uint8_t value = 0; ///< 0..127; 64 and above hold the dampers off the strings
    uint8_t channel = 0;
    uint16_t track = 0;
    bool operator==(const PedalChange&) const = default;
    bool Down() const { return value >= 64; }
};

/// What a MIDI file holds of a performance.
struct MidiTake {
    int format = 0;
    int trackCount = 0;
    /// By onset, then key, offset, channel and track.
    std::vector<PerformedNote> notes;
    /// In time order (the file's order for changes at one time).
    std::vector<PedalChange> pedal;
    /// Seconds of the file's last event (the end of its longest track).
    double seconds = 0;
};

/// The largest MIDI file read: far beyond any performance, so that a wrong file is refused by
/// its size before it is read.
constexpr uint64_t kMaxMidiFileBytes = uint64_t(64) << 20;

/// Reads a file's bytes into *take. false with *error saying what is wrong ("track 2 is cut short
/// at byte 1234"), and *take left as it was.
bool ParseMidiFile(std::string_view bytes, MidiTake* take, std::string* error);

/// Reads the regular file at path. false with *error naming the file and what is wrong
/// ("take.mid: not a Standard MIDI File: it does not begin with MThd").
bool ReadMidiFile(const std::string& path, MidiTake* take, std::string* error);

} // namespace tvxplayback
