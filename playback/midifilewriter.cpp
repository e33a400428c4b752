#include "playback/midifilewriter.h"

#include "playback/noteevents.h"
#include "util/atomicfile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace tvxplayback {

namespace {

// A longest delta time a variable-length quantity holds; longer silences are bridged by empty
// text events.
constexpr int64_t kMaxDelta = 0x0FFFFFFF;

// A number as a variable-length quantity: seven bits a byte, the highest first.
std::string Quantity(uint64_t value) {
    std::string bytes(1, char(value & 0x7F));
    while ((value >>= 7) != 0) {
        bytes.insert(bytes.begin(), char(0x80 | (value & 0x7F)));
    }
    return bytes;
}

// A meta event: its type, the length of its data, the data.
std::string MetaEvent(uint8_t type, const std::string& data) {
    return std::string{'\xFF', char(type)} + Quantity(data.size()) + data;
}

class TrackChunk {
public:
    /// Appends an event at an absolute tick (never before the last one).
    void At(int64_t tick, std::initializer_list<uint8_t> bytes) { At(tick, bytes.begin(), bytes.size()); }
    void At(int64_t tick, const uint8_t* bytes, size_t size) {
        int64_t delta = std::max<int64_t>(tick - last_, 0);
        while (delta > kMaxDelta) {
            Delta(kMaxDelta);
            body_ += {'\xFF', '\x01', '\x00'};
            delta -= kMaxDelta;
        }
        Delta(delta);
        body_.append(reinterpret_cast<const char*>(bytes), size);
        last_ = std::max(last_, tick);
    }
    void At(int64_t tick, const std::string& bytes) {
        At(tick, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
    /// The chunk with its end-of-track event at `end`.
    std::string Finish(int64_t end) {
        At(std::max(end, last_), {0xFF, 0x2F, 0x00});
        std::string chunk = "MTrk";
        const uint32_t size = uint32_t(body_.size());
        chunk += {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
        return chunk + body_;
    }

private:
    void Delta(int64_t delta) { body_ += Quantity(uint64_t(delta)); }
    std::string body_;
    int64_t last_ = 0;
};

} // namespace

std::string MidiFileBytes(const Performance& performance) {
    const int64_t shift = performance.LeadIn();
    const int64_t end = performance.End() + shift;
    std::vector<std::string> chunks;

    // The conductor track: the time signatures of the bars where they change, the tempo map and
    // the rehearsal marks. Tick 0 holds what is in force at the start, the lead-in included.
    std::vector<std::pair<int64_t, std::string>> conducting;
    std::pair<int16_t, int16_t> written{0, 0};
    for (const Bar& bar : performance.bars) {
        if (bar.beatType <= 0 || std::pair(bar.beats, bar.beatType) == written) {
            continue;
        }
        written = {bar.beats, bar.beatType};
        const uint8_t power = uint8_t(std::countr_zero(unsigned(bar.beatType)));
        conducting.push_back({std::max<int64_t>(bar.tick + shift, 0),
                              {'\xFF', 0x58, 0x04, char(bar.beats), char(power), 24, 8}});
    }
    for (const TempoMap::Segment& segment : performance.tempo.Segments()) {
        const uint32_t micros =
            uint32_t(std::clamp(std::lround(60e6 / segment.quartersPerMinute), 1L, 0xFFFFFFL));
        conducting.push_back({segment.tick == 0 ? 0 : segment.tick + shift,
                              {'\xFF', 0x51, 0x03, char(micros >> 16), char(micros >> 8), char(micros)}});
    }
    for (const Marker& marker : performance.markers) {
        conducting.push_back({marker.tick + shift, MetaEvent(0x06, marker.text)});
    }
    std::stable_sort(conducting.begin(), conducting.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    TrackChunk conductor;
    conductor.At(0, MetaEvent(0x03, "Tempo"));
    for (const auto& [tick, event] : conducting) {
        conductor.At(tick, event);
    }
    chunks.push_back(conductor.Finish(end));

    std::vector<TrackChunk> tracks(performance.tracks.size());
    for (size_t i = 0; i < performance.tracks.size(); ++i) {
        const PlaybackTrack& track = performance.tracks[i];
        TrackChunk& chunk = tracks[i];
        chunk.At(0,
                 MetaEvent(0x03, track.name.empty() ? "Staff " + std::to_string(track.staff) : track.name));
        const uint8_t channel = track.channel & 0x0F;
        chunk.At(0, {uint8_t(0xC0 | channel), uint8_t(track.program & 0x7F)});
        chunk.At(0, {uint8_t(0xB0 | channel), 7, uint8_t(track.instrument.volume & 0x7F)});
        chunk.At(0, {uint8_t(0xB0 | channel), 10, uint8_t(track.instrument.pan & 0x7F)});
    }
    for (const NoteEvent& e : NoteEvents(performance, KeySharing::kPerMidiChannel)) {
        const uint8_t channel = performance.tracks[e.track].channel & 0x0F;
        tracks[e.track].At(e.tick + shift, {uint8_t((e.velocity != 0 ? 0x90 : 0x80) | channel), e.key,
                                            uint8_t(e.velocity != 0 ? e.velocity : 64)});
    }
    for (TrackChunk& chunk : tracks) {
        chunks.push_back(chunk.Finish(end));
    }

    const uint16_t count = uint16_t(std::min<size_t>(chunks.size(), 0xFFFF));
    std::string bytes = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    bytes += {char(count >> 8), char(count), char(kTicksPerQuarter >> 8), char(kTicksPerQuarter & 0xFF)};
    for (size_t i = 0; i < count; ++i) {
        bytes += chunks[i];
    }
    return bytes;
}

bool WriteMidiFile(const Performance& performance, const std::string& path, std::string* error) {
    tvxutil::AtomicFile file(path);
    return file.Open(error) && file.Write(MidiFileBytes(performance), error) && file.Commit(error);
}

} // namespace tvxplayback
