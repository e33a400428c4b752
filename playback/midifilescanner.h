// The events of a Standard MIDI File, track by track as the file holds them: the byte level under
// the performance the reader makes of a file (midifilereader.h), and what a sequencer's view of a
// written file is built from.
//
// - The header chunk (six bytes or more; formats 0, 1 and 2), then the track chunks it names, in
//   order; chunks of other types are skipped, as the format asks.
// - Each event with its tick from its track's start and its status, running status resolved
//   (running status survives meta and system-exclusive events, as tolerant readers keep it: a
//   valid file never relies on either behaviour). Meta and system-exclusive events are passed
//   whole with their bodies. A track ends at its end-of-track event, or where its chunk ends.
//
// Bad bytes are an error that says what is wrong and where (the track and byte offset). The sink is
// called on the calling thread, in file order; an event's data is a view of the bytes given, valid
// while they are. Otherwise pure, safe on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tvxplayback {

/// The header chunk.
struct MidiHeader {
    int format = 0;
    int tracks = 0;        ///< the track chunks the header names
    uint16_t division = 0; ///< ticks to the quarter note, or SMPTE frames when the top bit is set
};

/// One event of a track.
struct MidiEvent {
    uint16_t track = 0; ///< the track chunk, from 0
    int64_t tick = 0;   ///< from the track's start
    size_t offset = 0;  ///< the event's first byte after its delta time, in the file
    uint8_t status = 0; ///< 0x80..0xEF a channel event; 0xFF meta; 0xF0 or 0xF7 system exclusive
    uint8_t type = 0;   ///< a meta event's type; 0 for the others
    /// A channel event's data bytes (one or two); a meta or system-exclusive event's body.
    std::string_view data;

    uint8_t Kind() const { return status & 0xF0; }
    uint8_t Channel() const { return status & 0x0F; }
    bool Meta(uint8_t metaType) const { return status == 0xFF && type == metaType; }
};

/// What a scan hands its events to.
class MidiEventSink {
public:
    virtual ~MidiEventSink() = default;
    /// The header, before any track. false with *error refuses the file there.
    virtual bool Header(const MidiHeader& header, std::string* error);
    /// One event. false with *error refuses the file there.
    virtual bool Event(const MidiEvent& event, std::string* error) = 0;
    /// A track has ended: the tick of its last event, and the offset of the byte after its chunk.
    virtual void TrackEnd(uint16_t track, int64_t tick, size_t chunkEnd);
};

/// Scans bytes into sink. false with *error saying what is wrong ("track 2 ends inside a channel
/// event at byte 1234"), or what the sink refused the file with.
bool ScanMidiFile(std::string_view bytes, MidiEventSink& sink, std::string* error);

} // namespace tvxplayback
