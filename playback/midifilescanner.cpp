#include "playback/midifilescanner.h"

namespace tvxplayback {

namespace {

class Bytes {
public:
    Bytes(std::string_view bytes, size_t base) : bytes_(bytes), base_(base) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    size_t Left() const { return bytes_.size() - at_; }
    /// The offset in the file of the next byte.
    size_t Offset() const { return base_ + at_; }
    bool Byte(uint8_t* value) {
        if (AtEnd()) {
            return false;
        }
        *value = uint8_t(bytes_[at_++]);
        return true;
    }
    void Skip(size_t count) { at_ += count; }
    std::string_view Take(size_t count) {
        const std::string_view piece = bytes_.substr(at_, count);
        at_ += piece.size();
        return piece;
    }
    uint32_t Big(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = value << 8 | uint8_t(bytes_[at_++]);
        }
        return value;
    }
    /// A variable-length quantity of at most four bytes; false where it is longer or cut short.
    bool Quantity(uint64_t* value) {
        *value = 0;
        uint8_t byte = 0x80;
        for (int length = 0; byte & 0x80; ++length) {
            if (length == 4 || !Byte(&byte)) {
                return false;
            }
            *value = *value << 7 | (byte & 0x7F);
        }
        return true;
    }

private:
    std::string_view bytes_;
    size_t base_;
    size_t at_ = 0;
};

std::string At(size_t offset) {
    return " at byte " + std::to_string(offset);
}

// Scans one track chunk's events into sink; false with *error saying what is wrong.
bool ScanTrack(std::string_view chunk, size_t base, uint16_t track, MidiEventSink& sink, std::string* error) {
    const std::string where = "track " + std::to_string(track + 1);
    Bytes in(chunk, base);
    int64_t tick = 0;
    uint8_t status = 0;
    bool ended = false;
    MidiEvent event;
    event.track = track;
    while (!in.AtEnd() && !ended) {
        const size_t eventAt = in.Offset();
        uint64_t delta = 0;
        if (!in.Quantity(&delta)) {
            *error = in.AtEnd() ? where + " ends inside an event's delta time" + At(in.Offset())
                                : where + ": a delta time longer than four bytes" + At(eventAt);
            return false;
        }
        tick += int64_t(delta);
        const size_t statusAt = in.Offset();
        uint8_t first = 0;
        if (!in.Byte(&first)) {
            *error = where + " ends after a delta time, without its event" + At(statusAt);
            return false;
        }
        event.tick = tick;
        event.offset = statusAt;
        event.type = 0;
        if (first == 0xFF || first == 0xF0 || first == 0xF7) {
            const char* kind = first == 0xFF ? "meta" : "system-exclusive";
            if (first == 0xFF && !in.Byte(&event.type)) {
                *error = where + " ends inside a meta event" + At(statusAt);
                return false;
            }
            uint64_t size = 0;
            if (!in.Quantity(&size)) {
                *error = where + ": a bad length of a " + kind + " event" + At(statusAt);
                return false;
            }
            if (size > in.Left()) {
                *error = where + ": a " + kind + " event of " + std::to_string(size) +
                         " bytes runs past the end of its chunk" + At(statusAt);
                return false;
            }
            event.status = first;
            event.data = in.Take(size_t(size));
            ended = event.Meta(0x2F);
            if (!sink.Event(event, error)) {
                return false;
            }
            continue;
        }
        size_t dataAt = statusAt;
        int dataCount = 0;
        if (first & 0x80) {
            if (first >= 0xF0) {
                *error = where + ": status byte 0x" + "0123456789ABCDEF"[first >> 4] +
                         "0123456789ABCDEF"[first & 15] + " has no place in a MIDI file" + At(statusAt);
                return false;
            }
            status = first;
            dataAt = in.Offset();
        } else {
            if (status == 0) {
                *error = where + ": a data byte with no status before it" + At(statusAt);
                return false;
            }
            ++dataCount;
        }
        const uint8_t kind = status & 0xF0;
        const int needed = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        for (; dataCount < needed; ++dataCount) {
            const size_t byteAt = in.Offset();
            uint8_t byte = 0;
            if (!in.Byte(&byte)) {
                *error = where + " ends inside a channel event" + At(byteAt);
                return false;
            }
            if (byte & 0x80) {
                *error = where + ": a channel event is cut short by a status byte" + At(byteAt);
                return false;
            }
        }
        event.status = status;
        event.data = chunk.substr(dataAt - base, size_t(needed));
        if (!sink.Event(event, error)) {
            return false;
        }
    }
    sink.TrackEnd(track, tick, base + chunk.size());
    return true;
}

} // namespace

bool MidiEventSink::Header(const MidiHeader&, std::string*) {
    return true;
}

void MidiEventSink::TrackEnd(uint16_t, int64_t, size_t) {}

bool ScanMidiFile(std::string_view bytes, MidiEventSink& sink, std::string* error) {
    if (bytes.size() < 14 || bytes.substr(0, 4) != "MThd") {
        *error = bytes.size() >= 4 && bytes.substr(0, 4) == "MThd"
                     ? "not a whole Standard MIDI File: its header is cut short"
                     : "not a Standard MIDI File: it does not begin with MThd";
        return false;
    }
    Bytes in(bytes, 0);
    in.Skip(4);
    const uint32_t headerSize = in.Big(4);
    if (headerSize < 6 || headerSize > in.Left()) {
        *error = "a header chunk of " + std::to_string(headerSize) + " bytes (it has six)";
        return false;
    }
    MidiHeader header;
    header.format = int(in.Big(2));
    header.tracks = int(in.Big(2));
    header.division = uint16_t(in.Big(2));
    in.Skip(headerSize - 6);
    if (header.format > 2) {
        *error = "format " + std::to_string(header.format) + " is no Standard MIDI File format (0, 1 or 2)";
        return false;
    }
    if (!sink.Header(header, error)) {
        return false;
    }
    int tracks = 0;
    while (tracks < header.tracks) {
        const size_t chunkAt = in.Offset();
        if (in.Left() < 8) {
            *error = "the header names " + std::to_string(header.tracks) +
                     " tracks, but the file ends after " + std::to_string(tracks) + At(chunkAt);
            return false;
        }
        const std::string_view type = in.Take(4);
        const uint32_t size = in.Big(4);
        if (size > in.Left()) {
            *error = (type == "MTrk" ? "track " + std::to_string(tracks + 1) : "a chunk") + " of " +
                     std::to_string(size) + " bytes is cut short: the file ends " +
                     std::to_string(in.Left()) + " bytes into it" + At(chunkAt);
            return false;
        }
        const size_t bodyAt = in.Offset();
        const std::string_view body = in.Take(size);
        if (type != "MTrk") {
            continue;
        }
        if (!ScanTrack(body, bodyAt, uint16_t(tracks), sink, error)) {
            return false;
        }
        ++tracks;
    }
    return true;
}

} // namespace tvxplayback
