#include "playback/midifilereader.h"

#include "util/regularfile.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace tvxplayback {

namespace {

constexpr uint32_t kDefaultMicrosPerQuarter = 500000;
constexpr uint8_t kSustainController = 64;

// A note as its track gives it, in ticks, before the tempo map turns it into seconds.
struct TickNote {
    int64_t onset = 0;
    int64_t offset = 0;
    uint8_t key = 0;
    uint8_t velocity = 0;
    uint8_t channel = 0;
    uint16_t track = 0;
};

struct TickPedal {
    int64_t tick = 0;
    uint8_t value = 0;
    uint8_t channel = 0;
    uint16_t track = 0;
};

struct TempoChange {
    int64_t tick = 0;
    uint32_t micros = kDefaultMicrosPerQuarter;
};

// What the tracks hold, in ticks.
struct TickTake {
    std::vector<TickNote> notes;
    std::vector<TickPedal> pedal;
    std::vector<TempoChange> tempi; // in file order per track, tracks one after another
    int64_t end = 0;
};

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
    bool Skip(uint64_t count) {
        if (count > Left()) {
            return false;
        }
        at_ += size_t(count);
        return true;
    }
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

private:
    std::string_view bytes_;
    size_t base_;
    size_t at_ = 0;
};

std::string At(size_t offset) {
    return " at byte " + std::to_string(offset);
}

// Notes sounding per channel and key (channel * 128 + key), earliest first: onset and velocity.
using Sounding = std::vector<std::vector<std::pair<int64_t, uint8_t>>>;

// Reads one track chunk's events into *take; false with *error saying what is wrong. sounding is
// empty on entry and after a track read (its lists are reused from track to track).
bool ReadTrack(std::string_view chunk, size_t base, uint16_t track, TickTake* take, Sounding& sounding,
               std::string* error) {
    const std::string where = "track " + std::to_string(track + 1);
    Bytes in(chunk, base);
    std::vector<uint16_t> touched; // the lists of sounding that hold notes
    int64_t tick = 0;
    uint8_t status = 0;
    bool ended = false;
    while (!in.AtEnd() && !ended) {
        const size_t eventAt = in.Offset();
        uint32_t delta = 0;
        uint8_t byte = 0x80;
        int length = 0;
        while (byte & 0x80) {
            if (!in.Byte(&byte)) {
                *error = where + " ends inside an event's delta time" + At(in.Offset());
                return false;
            }
            if (++length > 4) {
                *error = where + ": a delta time longer than four bytes" + At(eventAt);
                return false;
            }
            delta = delta << 7 | (byte & 0x7F);
        }
        tick += delta;
        const size_t statusAt = in.Offset();
        uint8_t first = 0;
        if (!in.Byte(&first)) {
            *error = where + " ends after a delta time, without its event" + At(statusAt);
            return false;
        }
        if (first == 0xFF || first == 0xF0 || first == 0xF7) {
            uint8_t type = 0;
            if (first == 0xFF && !in.Byte(&type)) {
                *error = where + " ends inside a meta event" + At(statusAt);
                return false;
            }
            uint64_t size = 0;
            byte = 0x80;
            length = 0;
            while (byte & 0x80) {
                if (!in.Byte(&byte) || ++length > 4) {
                    *error = where + ": a bad length of a " + (first == 0xFF ? "meta" : "system-exclusive") +
                             " event" + At(statusAt);
                    return false;
                }
                size = size << 7 | (byte & 0x7F);
            }
            if (size > in.Left()) {
                *error = where + ": a " + (first == 0xFF ? "meta" : "system-exclusive") + " event of " +
                         std::to_string(size) + " bytes runs past the end of its chunk" + At(statusAt);
                return false;
            }
            const std::string_view data = in.Take(size_t(size));
            if (first == 0xFF && type == 0x2F) {
                ended = true;
            } else if (first == 0xFF && type == 0x51) {
                if (data.size() != 3) {
                    *error = where + ": a tempo event of " + std::to_string(data.size()) +
                             " bytes (a tempo has three)" + At(statusAt);
                    return false;
                }
                const uint32_t micros = uint32_t(uint8_t(data[0])) << 16 | uint32_t(uint8_t(data[1])) << 8 |
                                        uint32_t(uint8_t(data[2]));
                if (micros == 0) {
                    *error = where + ": a tempo of 0 microseconds to the quarter note" + At(statusAt);
                    return false;
                }
                take->tempi.push_back({tick, micros});
            }
            // Running status survives meta and system-exclusive events, as tolerant readers
            // keep it: a valid file never relies on either behaviour.
            continue;
        }
        uint8_t data[2] = {0, 0};
        int dataCount = 0;
        if (first & 0x80) {
            if (first >= 0xF0) {
                *error = where + ": status byte 0x" + "0123456789ABCDEF"[first >> 4] +
                         "0123456789ABCDEF"[first & 15] + " has no place in a MIDI file" + At(statusAt);
                return false;
            }
            status = first;
        } else {
            if (status == 0) {
                *error = where + ": a data byte with no status before it" + At(statusAt);
                return false;
            }
            data[dataCount++] = first;
        }
        const uint8_t kind = status & 0xF0;
        const int needed = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        while (dataCount < needed) {
            const size_t dataAt = in.Offset();
            if (!in.Byte(&data[dataCount])) {
                *error = where + " ends inside a channel event" + At(dataAt);
                return false;
            }
            if (data[dataCount] & 0x80) {
                *error = where + ": a channel event is cut short by a status byte" + At(dataAt);
                return false;
            }
            ++dataCount;
        }
        const uint8_t channel = status & 0x0F;
        if (kind == 0x90 && data[1] != 0) {
            auto& keyNotes = sounding[channel * 128 + data[0]];
            if (keyNotes.empty()) {
                touched.push_back(uint16_t(channel * 128 + data[0]));
            }
            keyNotes.push_back({tick, data[1]});
        } else if (kind == 0x80 || kind == 0x90) {
            auto& keyNotes = sounding[channel * 128 + data[0]];
            if (!keyNotes.empty()) {
                take->notes.push_back(
                    {keyNotes.front().first, tick, data[0], keyNotes.front().second, channel, track});
                keyNotes.erase(keyNotes.begin());
            }
        } else if (kind == 0xB0 && data[0] == kSustainController) {
            take->pedal.push_back({tick, data[1], channel, track});
        }
    }
    for (uint16_t i : touched) {
        for (const auto& [onset, velocity] : sounding[i]) {
            take->notes.push_back({onset, tick, uint8_t(i % 128), velocity, uint8_t(i / 128), track});
        }
        sounding[i].clear();
    }
    take->end = std::max(take->end, tick);
    return true;
}

// Ticks to seconds: through the tempo map for a division in ticks to the quarter, at a fixed rate
// for an SMPTE division.
class Clock {
public:
    /// A fixed number of seconds per tick.
    explicit Clock(double secondsPerTick) { segments_.push_back({0, 0, secondsPerTick}); }
    /// The tempo changes in effect, by tick (an equal tick: the later change holds).
    Clock(int ticksPerQuarter, std::vector<TempoChange> tempi) {
        std::stable_sort(tempi.begin(), tempi.end(),
                         [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        segments_.push_back({0, 0, kDefaultMicrosPerQuarter * 1e-6 / ticksPerQuarter});
        for (const TempoChange& change : tempi) {
            const double rate = change.micros * 1e-6 / ticksPerQuarter;
            Segment& last = segments_.back();
            if (change.tick == last.tick) {
                last.secondsPerTick = rate;
            } else {
                segments_.push_back({change.tick, Seconds(change.tick), rate});
            }
        }
    }
    double Seconds(int64_t tick) const {
        auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                      [](int64_t t, const Segment& s) { return t < s.tick; });
        const Segment& s = *(after - 1);
        return s.seconds + double(tick - s.tick) * s.secondsPerTick;
    }

private:
    struct Segment {
        int64_t tick;
        double seconds;
        double secondsPerTick;
    };
    std::vector<Segment> segments_; // never empty; the first at tick 0
};

} // namespace

bool ParseMidiFile(std::string_view bytes, MidiTake* take, std::string* error) {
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
    const int format = int(in.Big(2));
    const int declaredTracks = int(in.Big(2));
    const uint16_t division = uint16_t(in.Big(2));
    in.Skip(headerSize - 6);
    if (format == 2) {
        *error = "format 2 (independent sequences without a common time) holds no single performance";
        return false;
    }
    if (format > 2) {
        *error = "format " + std::to_string(format) + " is no Standard MIDI File format (0, 1 or 2)";
        return false;
    }
    double secondsPerTick = 0;
    if (division & 0x8000) {
        const int frames = -int(int8_t(division >> 8));
        const int ticksPerFrame = division & 0xFF;
        if (frames <= 0 || ticksPerFrame == 0) {
            *error = "an SMPTE division of " + std::to_string(frames) + " frames of " +
                     std::to_string(ticksPerFrame) + " ticks a second";
            return false;
        }
        secondsPerTick = 1.0 / ((frames == 29 ? 30000.0 / 1001.0 : double(frames)) * ticksPerFrame);
    } else if (division == 0) {
        *error = "a division of 0 ticks to the quarter note";
        return false;
    }

    TickTake ticks;
    Sounding sounding(16 * 128);
    int tracks = 0;
    while (tracks < declaredTracks) {
        const size_t chunkAt = in.Offset();
        if (in.Left() < 8) {
            *error = "the header names " + std::to_string(declaredTracks) +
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
            continue; // chunks of other kinds are skipped, as the format asks
        }
        if (!ReadTrack(body, bodyAt, uint16_t(tracks), &ticks, sounding, error)) {
            return false;
        }
        ++tracks;
    }

    const Clock clock = secondsPerTick > 0 ? Clock(secondsPerTick) : Clock(division, std::move(ticks.tempi));
    std::sort(ticks.notes.begin(), ticks.notes.end(), [](const TickNote& a, const TickNote& b) {
        return std::tie(a.onset, a.key, a.offset, a.channel, a.track) <
               std::tie(b.onset, b.key, b.offset, b.channel, b.track);
    });
    std::stable_sort(ticks.pedal.begin(), ticks.pedal.end(),
                     [](const TickPedal& a, const TickPedal& b) { return a.tick < b.tick; });
    MidiTake result;
    result.format = format;
    result.trackCount = tracks;
    result.notes.reserve(ticks.notes.size());
    for (const TickNote& n : ticks.notes) {
        result.notes.push_back(
            {clock.Seconds(n.onset), clock.Seconds(n.offset), n.key, n.velocity, n.channel, n.track});
    }
    result.pedal.reserve(ticks.pedal.size());
    for (const TickPedal& p : ticks.pedal) {
        result.pedal.push_back({clock.Seconds(p.tick), p.value, p.channel, p.track});
    }
    result.seconds = clock.Seconds(ticks.end);
    *take = std::move(result);
    return true;
}

bool ReadMidiFile(const std::string& path, MidiTake* take, std::string* error) {
    std::string bytes;
    if (!tvxutil::ReadRegularFile(path, kMaxMidiFileBytes, &bytes, error)) {
        return false;
    }
    if (!ParseMidiFile(bytes, take, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

} // namespace tvxplayback
