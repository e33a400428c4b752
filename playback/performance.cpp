#include "playback/performance.h"

#include "host/noterows.h"
#include "playback/generalmidi.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tvxplayback {

using tvxhost::MidiInstrument;
using tvxhost::Notation;
using tvxhost::NoteRow;
using tvxhost::StaffSound;

namespace {

// Counted from 0, so this is the channel MIDI users call 10.
constexpr uint8_t kPercussionChannel = 9;

// A note of the range before ties are joined: its sound, and where it stands in the score.
struct Candidate {
    SoundingNote sound;
    int64_t nominalStart = 0;
    int64_t nominalEnd = 0;
    int16_t layer = 0;
    bool tieStart = false;
    bool tieStop = false;
    bool grace = false;
};

// How many grace notes stand before each grace note's main entry: the length of its run.
std::vector<int> GraceRunLengths(const std::vector<NoteRow>& rows) {
    std::vector<int> runs(rows.size(), 0);
    size_t i = 0;
    while (i < rows.size()) {
        if (!rows[i].grace) {
            ++i;
            continue;
        }
        size_t end = i;
        int length = 0;
        // Notes of a grace chord share an index, so an index may repeat or rise by one, while a
        // fall below the last one starts a new run. Indexes 0, 0, 1, 0 give a first run of three
        // rows with length 2.
        while (end < rows.size() && rows[end].grace && rows[end].slot == rows[i].slot &&
               rows[end].measure == rows[i].measure && rows[end].layer == rows[i].layer &&
               rows[end].graceIndex >= length - 1) {
            length = std::max(length, rows[end].graceIndex + 1);
            ++end;
        }
        for (size_t k = i; k < end; ++k) {
            runs[k] = length;
        }
        i = end;
    }
    return runs;
}

// Joins each track's tie chains (playback/tiechains.h) into one sound each, at its first note's
// onset and velocity, to the latest release of its notes; the others pass as they are.
std::vector<SoundingNote> JoinTies(const std::vector<Candidate>& candidates) {
    std::vector<TieNote> tied;
    tied.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        tied.push_back({c.sound.track, c.sound.key, c.layer, c.nominalStart, c.nominalEnd, c.tieStart,
                        c.tieStop, c.grace});
    }
    const std::vector<size_t> heads = TieChainHeads(tied);
    std::vector<SoundingNote> notes;
    notes.reserve(candidates.size());
    std::vector<size_t> sound(candidates.size(), 0);
    for (size_t i = 0; i < candidates.size(); ++i) {
        if (heads[i] == i) {
            sound[i] = notes.size();
            notes.push_back(candidates[i].sound);
        }
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        SoundingNote& first = notes[sound[heads[i]]];
        first.release = std::max(first.release, candidates[i].sound.release);
    }
    return notes;
}

// The time signature a MIDI file writes for a bar `length` ticks long where `time` is in force: in
// the time signature's beat (a power of two; else quarters), halved until the bar is a whole number
// of them: 4/4 for a full bar of 4/4, 3/4 for three of its beats, 3/8 for three eighths. 0/0 when
// no beat down to a 64th fits, or more than 255 beats would be needed.
std::pair<int16_t, int16_t> FileSignature(int64_t length, tvxhost::TimeSignature time) {
    int type = time.beatType >= 1 && time.beatType <= 64 && (time.beatType & (time.beatType - 1)) == 0
                   ? time.beatType
                   : 4;
    for (; type <= 64; type *= 2) {
        const int64_t unit = 4 * kTicksPerQuarter / type;
        if (length > 0 && length % unit == 0 && length / unit <= 255) {
            return {int16_t(length / unit), int16_t(type)};
        }
    }
    return {0, 0};
}

// The bars of the range by the rules above, the lead-in's included, for notes from `earliest` on.
std::vector<Bar> BarsOf(const Performance& performance, const Notation& notation, int firstMeasure,
                        int lastMeasure, int64_t earliest) {
    std::vector<Bar> bars;
    const tvxhost::TimeSignature firstTime = notation.Time(firstMeasure);
    int64_t fullBar = int64_t(firstTime.beats) * firstTime.BeatUnits();
    if (fullBar <= 0) {
        fullBar = 4 * kTicksPerQuarter;
    }
    for (int m = firstMeasure; m <= lastMeasure; ++m) {
        Bar bar;
        bar.measure = m;
        bar.tick = performance.measureStarts[size_t(m - 1)] - performance.rangeStart;
        int64_t length = notation.Length(m);
        if (m == firstMeasure) {
            // Entered after its start (bar.tick < 0), or a pickup: the end of a full bar.
            const int64_t before = std::max<int64_t>(fullBar - length, 0);
            bar.tick -= before;
            length = std::max(length, fullBar);
        }
        std::tie(bar.beats, bar.beatType) = FileSignature(length, notation.Time(m));
        bars.push_back(bar);
    }
    if (bars.empty() || earliest >= bars.front().tick) {
        return bars;
    }
    const int64_t count = (bars.front().tick - earliest + fullBar - 1) / fullBar;
    const auto [beats, beatType] = FileSignature(fullBar, firstTime);
    std::vector<Bar> leadIn;
    for (int64_t i = count; i > 0; --i) {
        leadIn.push_back(Bar{bars.front().tick - i * fullBar, beats, beatType, 0});
    }
    bars.insert(bars.begin(), leadIn.begin(), leadIn.end());
    return bars;
}

bool Selected(const PlaybackRange& range, int lastMeasure, const NoteRow& row) {
    if (!tvxhost::InMeasureSpan(row, range.firstMeasure, range.startPos, lastMeasure, range.endPos)) {
        return false;
    }
    return range.staffSlots.empty() ||
           std::find(range.staffSlots.begin(), range.staffSlots.end(), row.slot) != range.staffSlots.end();
}

} // namespace

int SoundingKey(const NoteRow& row, const StaffSound& sound) {
    if (row.pitch.step == 0) {
        return -1;
    }
    if (row.pitch.unpitched) {
        const int key = sound.Instrument(row.instrument).unpitched;
        return key >= 0 ? key : row.pitch.MidiKey();
    }
    const int written = row.pitch.MidiKey();
    if (written < 0) {
        return -1;
    }
    const int key = written + sound.TranspositionAt(row.measure, row.pos).semitones;
    return key >= 0 && key <= 127 ? key : -1;
}

int BaseKeyVelocity(double dynamics) {
    const double base = std::round(dynamics * 0.9); // std::round: half away from 0
    return int(std::clamp(base, -1e6, 1e6));
}

uint8_t KeyVelocity(double dynamics, int16_t velocity) {
    return uint8_t(std::clamp(BaseKeyVelocity(dynamics) + int(velocity), 1, 127));
}

PlaybackRange PlaybackRange::OfRegion(const EREGION& region) {
    PlaybackRange range;
    range.firstMeasure = region.startMeas;
    range.lastMeasure = region.endMeas;
    range.startPos = region.startPos;
    range.endPos = region.endPos;
    for (int slot = region.startSlot; slot <= region.endSlot; ++slot) {
        range.staffSlots.push_back(int16_t(slot));
    }
    return range;
}

int64_t Performance::LeadIn() const {
    int64_t earliest = bars.empty() ? 0 : std::min<int64_t>(bars.front().tick, 0);
    for (const SoundingNote& note : notes) {
        earliest = std::min(earliest, note.onset);
    }
    return -earliest;
}

int64_t Performance::End() const {
    int64_t end = length;
    for (const SoundingNote& note : notes) {
        end = std::max(end, note.release);
    }
    return end;
}

double Performance::Seconds() const {
    // Measured from the first sound instead of tick 0, so the time of the lead-in is counted.
    return tempo.Seconds(End()) - tempo.Seconds(-LeadIn());
}

int64_t Performance::TickOf(int measure, int32_t pos) const {
    if (measureStarts.empty()) {
        return -rangeStart;
    }
    // The measure is held to those of the document, but the position is added as given and may
    // reach past the measure's end.
    measure = std::clamp(measure, 1, int(measureStarts.size()));
    return measureStarts[size_t(measure - 1)] + pos - rangeStart;
}

std::pair<int, int32_t> Performance::PlaceOf(int64_t tick) const {
    const int64_t absolute = tick + rangeStart;
    if (measureStarts.empty() || absolute < 0) {
        return {1, 0};
    }
    // Finds the first measure starting after the tick; its index equals the ordinal of the measure
    // before it. With starts 0, 4096 and 8192, tick 5000 gives index 2, so measure 2 at position
    // 904.
    const auto after = std::upper_bound(measureStarts.begin(), measureStarts.end(), absolute);
    const int measure = int(after - measureStarts.begin());
    const int64_t start = measureStarts[size_t(measure - 1)];
    return {measure, int32_t(std::min(absolute, std::max(scoreEnd, start)) - start)};
}

std::vector<uint8_t> ChannelsOfStaves(const tvxhost::Document& document) {
    const Notation& notation = document.GetNotation();
    const std::vector<int16_t> order = document.StaffOrder();
    std::vector<uint8_t> channels(order.size(), 0);
    bool taken[16] = {};
    taken[kPercussionChannel] = true; // only percussion goes there unless a file says otherwise
    // Named channels are claimed for all staves before any is handed out, so an unnamed part early
    // in the score cannot take one that a later staff names.
    for (int16_t staff : order) {
        const int8_t named = notation.Sound(staff).Instrument(0).channel;
        if (named >= 0) {
            taken[named] = true;
        }
    }
    std::map<int, uint8_t> ofPart; // parts without a named channel
    int next = 0;                  // where sharing starts over when every channel is taken
    for (size_t slot = 0; slot < order.size(); ++slot) {
        const StaffSound& sound = notation.Sound(order[slot]);
        const int8_t named = sound.Instrument(0).channel;
        if (named >= 0) {
            channels[slot] = uint8_t(named);
            continue;
        }
        if (sound.percussion) {
            channels[slot] = kPercussionChannel;
            continue;
        }
        // Part 0 is a staff of its own: its slot stands for the part.
        const int part = sound.part > 0 ? sound.part : -int(slot) - 1;
        // Staves without a part get keys from -1 downwards, which cannot meet the positive part
        // numbers.
        const auto known = ofPart.find(part);
        if (known != ofPart.end()) {
            channels[slot] = known->second;
            continue;
        }
        int free = -1;
        for (int c = 0; c < 16 && free < 0; ++c) {
            if (!taken[c]) {
                free = c;
            }
        }
        // Sharing goes round from channel 0, and stepping on from 8 passes over 9 to 10.
        if (free < 0) {
            free = next;
            next = (next + 1) % 16;
            if (next == kPercussionChannel) {
                next = (next + 1) % 16;
            }
        }
        taken[free] = true;
        ofPart[part] = uint8_t(free);
        channels[slot] = uint8_t(free);
    }
    return channels;
}

Performance BuildPerformance(const tvxhost::Document& document, const PlaybackRange& range) {
    Performance performance;
    const Notation& notation = document.GetNotation();
    const int measures = document.MeasureCount();
    performance.measureStarts.reserve(size_t(measures));
    int64_t at = 0;
    for (int m = 1; m <= measures; ++m) {
        performance.measureStarts.push_back(at);
        at += notation.Length(m);
    }
    performance.scoreEnd = at;
    const int lastMeasure = range.lastMeasure > 0 ? std::min(range.lastMeasure, measures) : measures;
    if (measures == 0 || range.firstMeasure < 1 || range.firstMeasure > lastMeasure) {
        return performance;
    }
    performance.rangeStart = performance.measureStarts[size_t(range.firstMeasure - 1)] + range.startPos;
    const int64_t lastLength = notation.Length(lastMeasure);
    const int64_t endInLast = range.endPos >= lastLength ? lastLength : int64_t(range.endPos) + 1;
    performance.length = std::max<int64_t>(0, performance.measureStarts[size_t(lastMeasure - 1)] + endInLast -
                                                  performance.rangeStart);

    // The tempo in force at the start, then the marks after it.
    double initial = 120;
    std::vector<std::pair<int64_t, double>> later;
    for (const tvxhost::TempoMark& mark : notation.Tempi()) {
        if (mark.measure < 1 || mark.measure > measures) {
            continue;
        }
        const int64_t tick =
            performance.measureStarts[size_t(mark.measure - 1)] + mark.pos - performance.rangeStart;
        if (tick <= 0) {
            initial = mark.quartersPerMinute;
        } else {
            later.emplace_back(tick, mark.quartersPerMinute);
        }
    }
    performance.tempo = TempoMap(initial);
    for (const auto& [tick, rate] : later) {
        performance.tempo.Add(tick, rate);
    }

    // A track per staff of the range, in slot order.
    const std::vector<tvxhost::StaffRow> staves = tvxhost::StaffRows(document);
    const std::vector<std::string> lines = tvxhost::StaffListLines(document);
    const std::vector<uint8_t> channels = ChannelsOfStaves(document);
    std::vector<int> trackOfSlot(staves.size() + 1, -1);
    for (const tvxhost::StaffRow& staff : staves) {
        if (!range.staffSlots.empty() && std::find(range.staffSlots.begin(), range.staffSlots.end(),
                                                   staff.slot) == range.staffSlots.end()) {
            continue;
        }
        const StaffSound& sound = notation.Sound(staff.staff);
        PlaybackTrack track;
        track.slot = staff.slot;
        track.staff = staff.staff;
        track.name = size_t(staff.slot) <= lines.size() ? lines[size_t(staff.slot - 1)] : staff.name;
        track.channel = channels[size_t(staff.slot - 1)];
        track.instrument = sound.Instrument(0);
        track.percussion = sound.percussion || track.channel == kPercussionChannel;
        track.program =
            ProgramOf(track.instrument, track.percussion,
                      {track.instrument.sound, track.instrument.name, sound.partName, staff.name});
        trackOfSlot[size_t(staff.slot)] = int(performance.tracks.size());
        performance.tracks.push_back(std::move(track));
    }

    const std::vector<NoteRow> rows = tvxhost::NoteRows(document);
    const std::vector<int> graceRuns = GraceRunLengths(rows);
    std::vector<Candidate> candidates;
    for (size_t i = 0; i < rows.size(); ++i) {
        const NoteRow& row = rows[i];
        if (!Selected(range, lastMeasure, row) || row.slot < 1 || size_t(row.slot) >= trackOfSlot.size() ||
            trackOfSlot[size_t(row.slot)] < 0) {
            continue;
        }
        const StaffSound& sound = notation.Sound(row.staff);
        const int key = SoundingKey(row, sound);
        if (key < 0) {
            ++performance.silentNotes;
            continue;
        }
        Candidate c;
        const int64_t place =
            performance.measureStarts[size_t(row.measure - 1)] + row.pos - performance.rangeStart;
        if (row.grace) {
            c.nominalStart = place - int64_t(graceRuns[i] - row.graceIndex) * kGraceLength;
            c.nominalEnd = c.nominalStart + kGraceLength;
        } else {
            c.nominalStart = place;
            c.nominalEnd = place + row.actual;
        }
        c.grace = row.grace;
        c.layer = row.layer;
        c.tieStart = row.tieStart;
        c.tieStop = row.tieStop;
        c.sound.track = uint32_t(trackOfSlot[size_t(row.slot)]);
        c.sound.key = uint8_t(key);
        c.sound.velocity = KeyVelocity(row.dynamics, row.velocity);
        c.sound.entry = row.entry;
        c.sound.noteId = row.noteId;
        c.sound.onset = c.nominalStart + row.start;
        c.sound.release = std::max(c.nominalEnd + row.end, c.sound.onset + kShortestNote);
        candidates.push_back(c);
        // A doubling sounds the note an octave away as well.
        const int8_t doubled = row.pitch.unpitched ? 0 : sound.TranspositionAt(row.measure, row.pos).doubled;
        const int octave = key + 12 * doubled;
        if (doubled != 0 && octave >= 0 && octave <= 127) {
            c.sound.key = uint8_t(octave);
            candidates.push_back(c);
        }
    }
    performance.notes = JoinTies(candidates);
    std::sort(performance.notes.begin(), performance.notes.end(),
              [](const SoundingNote& a, const SoundingNote& b) {
                  return std::tie(a.onset, a.track, a.key) < std::tie(b.onset, b.track, b.key);
              });

    const int64_t earliest = performance.notes.empty() ? 0 : performance.notes.front().onset;
    performance.bars = BarsOf(performance, notation, range.firstMeasure, lastMeasure, earliest);
    for (const tvxhost::RehearsalMark& mark : notation.Rehearsals()) {
        if (mark.measure < range.firstMeasure || mark.measure > lastMeasure) {
            continue;
        }
        const int64_t tick = performance.TickOf(mark.measure, mark.pos);
        if (tick >= 0 && tick < std::max<int64_t>(performance.length, 1)) {
            performance.markers.push_back(Marker{tick, mark.text});
        }
    }
    return performance;
}

} // namespace tvxplayback
