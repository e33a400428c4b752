#include "playback/midifilereader.h"

#include "playback/midifilescanner.h"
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

std::string At(size_t offset) {
    return " at byte " + std::to_string(offset);
}

// Notes sounding per channel and key (channel * 128 + key), earliest first: onset and velocity.
using Sounding = std::vector<std::vector<std::pair<int64_t, uint8_t>>>;

// The notes, pedal and tempo of the events, in ticks; the file's division checked.
class TakeSink : public MidiEventSink {
public:
    TickTake ticks;
    MidiHeader header;
    double secondsPerTick = 0; ///< for an SMPTE division; 0 for ticks to the quarter note
    int tracks = 0;

    bool Header(const MidiHeader& h, std::string* error) override {
        header = h;
        if (h.format == 2) {
            *error = "format 2 (independent sequences without a common time) holds no single performance";
            return false;
        }
        if (h.division & 0x8000) {
            const int frames = -int(int8_t(h.division >> 8));
            const int ticksPerFrame = h.division & 0xFF;
            if (frames <= 0 || ticksPerFrame == 0) {
                *error = "an SMPTE division of " + std::to_string(frames) + " frames of " +
                         std::to_string(ticksPerFrame) + " ticks a second";
                return false;
            }
            secondsPerTick = 1.0 / ((frames == 29 ? 30000.0 / 1001.0 : double(frames)) * ticksPerFrame);
        } else if (h.division == 0) {
            *error = "a division of 0 ticks to the quarter note";
            return false;
        }
        return true;
    }

    bool Event(const MidiEvent& e, std::string* error) override {
        if (e.Meta(0x51)) {
            const std::string where = "track " + std::to_string(e.track + 1);
            if (e.data.size() != 3) {
                *error = where + ": a tempo event of " + std::to_string(e.data.size()) +
                         " bytes (a tempo has three)" + At(e.offset);
                return false;
            }
            const uint32_t micros = uint32_t(uint8_t(e.data[0])) << 16 | uint32_t(uint8_t(e.data[1])) << 8 |
                                    uint32_t(uint8_t(e.data[2]));
            if (micros == 0) {
                *error = where + ": a tempo of 0 microseconds to the quarter note" + At(e.offset);
                return false;
            }
            ticks.tempi.push_back({e.tick, micros});
            return true;
        }
        if (e.status >= 0xF0) {
            return true;
        }
        const uint8_t kind = e.Kind(), channel = e.Channel();
        const uint8_t key = uint8_t(e.data[0]);
        if (kind == 0x90 && e.data[1] != 0) {
            auto& keyNotes = sounding_[channel * 128 + key];
            if (keyNotes.empty()) {
                touched_.push_back(uint16_t(channel * 128 + key));
            }
            keyNotes.push_back({e.tick, uint8_t(e.data[1])});
        } else if (kind == 0x80 || kind == 0x90) {
            auto& keyNotes = sounding_[channel * 128 + key];
            if (!keyNotes.empty()) {
                ticks.notes.push_back(
                    {keyNotes.front().first, e.tick, key, keyNotes.front().second, channel, e.track});
                keyNotes.erase(keyNotes.begin());
            }
        } else if (kind == 0xB0 && key == kSustainController) {
            ticks.pedal.push_back({e.tick, uint8_t(e.data[1]), channel, e.track});
        }
        return true;
    }

    // A note still sounding ends with its track.
    void TrackEnd(uint16_t track, int64_t tick, size_t) override {
        for (uint16_t i : touched_) {
            for (const auto& [onset, velocity] : sounding_[i]) {
                ticks.notes.push_back({onset, tick, uint8_t(i % 128), velocity, uint8_t(i / 128), track});
            }
            sounding_[i].clear();
        }
        touched_.clear();
        ticks.end = std::max(ticks.end, tick);
        ++tracks;
    }

private:
    Sounding sounding_ = Sounding(16 * 128); // empty between tracks; its lists reused
    std::vector<uint16_t> touched_;          // the lists of sounding_ that hold notes
};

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
    TakeSink sink;
    if (!ScanMidiFile(bytes, sink, error)) {
        return false;
    }
    TickTake& ticks = sink.ticks;
    const Clock clock = sink.secondsPerTick > 0 ? Clock(sink.secondsPerTick)
                                                : Clock(sink.header.division, std::move(ticks.tempi));
    std::sort(ticks.notes.begin(), ticks.notes.end(), [](const TickNote& a, const TickNote& b) {
        return std::tie(a.onset, a.key, a.offset, a.channel, a.track) <
               std::tie(b.onset, b.key, b.offset, b.channel, b.track);
    });
    std::stable_sort(ticks.pedal.begin(), ticks.pedal.end(),
                     [](const TickPedal& a, const TickPedal& b) { return a.tick < b.tick; });
    MidiTake result;
    result.format = sink.header.format;
    result.trackCount = sink.tracks;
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
