#include "apps/workbench/scoremodel.h"

#include "playback/performance.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace workbench {

namespace {

using tvxhost::NoteRow;

constexpr int kMinimumKeys = 8; // a lane shows at least this many keys
// Pitchless notes are drawn from this key upwards, and a lane without notes centres its range on
// it.
constexpr uint8_t kPitchlessKey = 60;

// Packs the entry above the 16 bits of the note, so entry 3, note 1 gives 0x30001. The unsigned
// casts keep a negative value's sign bits from spilling into the other part.
uint64_t NoteKey(int32_t entry, int16_t note) {
    return uint64_t(uint32_t(entry)) << 16 | uint16_t(note);
}

/// Grace notes wait here until their run is complete, so that each can be placed by its run's
/// length: the run's notes stand one after the other just before their main note, where
/// playback sounds them.
class GraceRun {
public:
    // Whether the row continues the pending run. Index 0 in another entry starts a new run, while
    // index 0 in the same entry is a further note of the first grace chord. This relies on a run's
    // rows coming one after the other.
    bool Holds(const NoteRow& row) const {
        return !pending_.empty() && row.grace && row.slot == slot_ && row.measure == measure_ &&
               row.layer == layer_ && !(row.graceIndex == 0 && row.entry != lastEntry_);
    }
    void Add(const NoteRow& row, LaneNote note) {
        slot_ = row.slot;
        measure_ = row.measure;
        layer_ = row.layer;
        lastEntry_ = row.entry;
        indexes_.push_back(std::max<int16_t>(row.graceIndex, 0));
        pending_.push_back(note);
    }
    /// Places the pending notes into lane.
    void Flush(Lane& lane) {
        // An empty list has no largest element to read below. It also makes repeated flushes
        // harmless, since slot_ keeps its value after a run is placed.
        if (pending_.empty()) {
            return;
        }
        const int run = *std::max_element(indexes_.begin(), indexes_.end()) + 1;
        for (size_t i = 0; i < pending_.size(); ++i) {
            LaneNote& note = pending_[i];
            // The tick is still the run's common position here. With indexes 0, 1 and 2 the run is
            // 3, so the notes move back by 3, 2 and 1 grace lengths; notes of one chord share an
            // index and stay together.
            note.tick -= (run - indexes_[i]) * note.length;
            lane.notes.push_back(note);
        }
        pending_.clear();
        indexes_.clear();
    }
    int16_t Slot() const { return slot_; }

private:
    std::vector<LaneNote> pending_;
    std::vector<int> indexes_;
    int16_t slot_ = 0;
    int32_t measure_ = 0;
    int16_t layer_ = 0;
    int32_t lastEntry_ = 0;
};

} // namespace

ScoreModel ScoreModel::Build(const tvxhost::Document& document) {
    ScoreModel model;
    model.units_ = std::make_shared<const tvxalign::PerformanceUnits>(document);
    model.timeline_ = ScoreTimeline::Of(document);
    const tvxhost::Notation& notation = document.GetNotation();
    model.notation_ = &notation;
    const int measures = model.timeline_.MeasureCount();
    model.times_.reserve(size_t(measures));
    model.numbers_.reserve(size_t(measures));
    for (int m = 1; m <= measures; ++m) {
        model.times_.push_back(notation.Time(m));
        model.numbers_.emplace_back(notation.MeasureNumber(m));
    }
    model.groups_ = tvxhost::GroupRows(document);

    const std::vector<tvxhost::StaffRow> staves = tvxhost::StaffRows(document);
    std::vector<std::string> lines = tvxhost::StaffListLines(document);
    model.lanes_.resize(staves.size());
    for (size_t i = 0; i < staves.size(); ++i) {
        Lane& lane = model.lanes_[i];
        lane.slot = staves[i].slot;
        lane.staff = staves[i].staff;
        lane.name = i < lines.size() ? std::move(lines[i]) : staves[i].name;
        for (int m = 1; m <= measures; ++m) {
            const int32_t origin = model.timeline_.MeasureStart(m);
            for (int layer = 0; layer < 4; ++layer) {
                for (const EXENTRY& entry : document.FrameEntries(lane.staff, m, layer)) {
                    if ((entry.ef & FX_EF_GRACE) != 0) {
                        continue;
                    }
                    const int32_t pos = entry.measPos;
                    const int32_t actual = entry.actualDur;
                    lane.bounds.push_back(origin + pos);
                    lane.bounds.push_back(origin + pos + std::max(actual, 0));
                }
            }
        }
        std::sort(lane.bounds.begin(), lane.bounds.end());
        lane.bounds.erase(std::unique(lane.bounds.begin(), lane.bounds.end()), lane.bounds.end());
    }

    model.rows_ = tvxhost::NoteRows(document);
    GraceRun graces;
    for (size_t r = 0; r < model.rows_.size(); ++r) {
        const NoteRow& row = model.rows_[r];
        if (row.slot < 1 || row.slot > int(model.lanes_.size())) {
            continue;
        }
        if (!graces.Holds(row) && graces.Slot() > 0) {
            graces.Flush(model.lanes_[size_t(graces.Slot() - 1)]);
        }
        LaneNote note;
        note.tick = model.timeline_.MeasureStart(row.measure) + row.pos;
        note.length = row.grace ? int32_t(tvxplayback::kGraceLength) : std::max<int32_t>(row.actual, 1);
        note.start = row.start;
        note.end = row.end;
        const int key = row.pitch.MidiKey();
        note.key = key >= 0 ? uint8_t(key) : uint8_t(std::min(kPitchlessKey + row.note, 127));
        note.layer = uint8_t(std::clamp<int16_t>(row.layer, 0, 3));
        note.velocity = tvxplayback::KeyVelocity(row.dynamics, row.velocity);
        note.baseVelocity = tvxplayback::KeyVelocity(row.dynamics, 0);
        note.flags = uint8_t((row.grace ? kNoteGrace : 0) | (row.record ? kNoteRecord : 0) |
                             (key < 0 ? kNotePitchless : 0));
        note.row = uint32_t(r);
        if (row.grace) {
            graces.Add(row, note);
        } else {
            model.lanes_[size_t(row.slot - 1)].notes.push_back(note);
        }
    }
    if (graces.Slot() > 0) {
        graces.Flush(model.lanes_[size_t(graces.Slot() - 1)]);
    }

    model.noteOfRow_.assign(model.rows_.size(), 0);
    for (Lane& lane : model.lanes_) {
        std::stable_sort(lane.notes.begin(), lane.notes.end(),
                         [](const LaneNote& a, const LaneNote& b) { return a.tick < b.tick; });
        int low = 128, high = -1;
        for (uint32_t i = 0; i < lane.notes.size(); ++i) {
            const LaneNote& note = lane.notes[i];
            model.noteOfRow_[note.row] = i;
            low = std::min<int>(low, note.key);
            high = std::max<int>(high, note.key);
            lane.reachBefore = std::max<int32_t>(lane.reachBefore, -note.start);
            lane.reachAfter =
                std::max<int32_t>(lane.reachAfter, note.length + std::max<int16_t>(note.end, 0));
        }
        if (high >= 0) {
            lane.lowestNote = low;
            lane.highestNote = high;
        } else {
            low = high = kPitchlessKey;
        }
        low -= 1;
        high += 1;
        if (high - low + 1 < kMinimumKeys) {
            const int grow = kMinimumKeys - (high - low + 1);
            low -= grow / 2;
            high += grow - grow / 2;
        }
        const int shift = low < 0 ? -low : (high > 127 ? 127 - high : 0);
        lane.lowKey = std::max(low + shift, 0);
        lane.highKey = std::min(high + shift, 127);
        lane.summary.Build(lane, model.timeline_.End());
    }
    return model;
}

size_t ScoreModel::MarkChanges(const std::vector<tvxhost::NoteChange>& changes) {
    std::unordered_map<uint64_t, const tvxhost::NoteChange*> byKey;
    byKey.reserve(changes.size());
    for (const tvxhost::NoteChange& change : changes) {
        byKey.emplace(NoteKey(change.after.entry, change.after.note), &change);
    }
    for (Lane& lane : lanes_) {
        lane.ghosts.clear();
    }
    changed_ = 0;
    for (uint32_t r = 0; r < rows_.size() && !byKey.empty(); ++r) {
        const auto found = byKey.find(NoteKey(rows_[r].entry, rows_[r].note));
        int laneIndex = 0;
        uint32_t note = 0;
        if (found == byKey.end() || !NoteOfRow(r, &laneIndex, &note)) {
            continue;
        }
        const NoteRow& old = found->second->before;
        Lane& lane = lanes_[size_t(laneIndex)];
        lane.notes[note].flags |= kNoteChanged;
        lane.ghosts.push_back(Ghost{note, old.start, old.end, old.velocity,
                                    tvxplayback::KeyVelocity(old.dynamics, old.velocity), old.record});
        ++changed_;
    }
    for (Lane& lane : lanes_) {
        std::sort(lane.ghosts.begin(), lane.ghosts.end(),
                  [](const Ghost& a, const Ghost& b) { return a.note < b.note; });
        if (!lane.ghosts.empty()) {
            lane.summary.Build(lane, timeline_.End()); // the changed notes stand apart in it
        }
    }
    return changed_;
}

tvxhost::TimeSignature ScoreModel::Time(int measure) const {
    if (measure < 1 || measure > int(times_.size())) {
        return tvxhost::TimeSignature{};
    }
    return times_[size_t(measure - 1)];
}

std::string ScoreModel::MeasureNumber(int measure) const {
    if (measure < 1 || measure > int(numbers_.size())) {
        return std::string();
    }
    return numbers_[size_t(measure - 1)];
}

std::string ScoreModel::BeatText(int measure, int32_t pos) const {
    return notation_ != nullptr ? notation_->BeatText(measure, pos) : Time(measure).BeatText(pos);
}

int32_t ScoreModel::FirstBeatLine(int measure) const {
    const int32_t beat = std::max<int32_t>(1, Time(measure).BeatUnits());
    const int32_t lead = notation_ != nullptr ? notation_->PickupLead(measure) : 0;
    const int32_t first = (beat - lead % beat) % beat;
    return first > 0 ? first : beat;
}

// The outputs are written only when it returns true.
bool ScoreModel::NoteOfRow(uint32_t row, int* lane, uint32_t* note) const {
    if (row >= rows_.size()) {
        return false;
    }
    const int index = rows_[row].slot - 1;
    if (index < 0 || index >= int(lanes_.size())) {
        return false;
    }
    *lane = index;
    *note = noteOfRow_[row];
    return true;
}

const Ghost* ScoreModel::GhostOf(int lane, uint32_t note) const {
    if (lane < 0 || lane >= int(lanes_.size())) {
        return nullptr;
    }
    const std::vector<Ghost>& ghosts = lanes_[size_t(lane)].ghosts;
    const auto found = std::lower_bound(ghosts.begin(), ghosts.end(), note,
                                        [](const Ghost& g, uint32_t n) { return g.note < n; });
    // The search stops at the first ghost at or after the note, which may belong to a later one.
    // The pointer is into the lane's list and does not outlast the next MarkChanges.
    return found != ghosts.end() && found->note == note ? &*found : nullptr;
}

} // namespace workbench
