#include "host/notation.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace tvxhost {

// A 4 gives 1024 and an 8 gives 512; a beat type of zero or less counts as a quarter.
int32_t TimeSignature::BeatUnits() const {
    return beatType > 0 ? 4096 / beatType : 1024;
}

std::string TimeSignature::BeatText(int32_t pos) const {
    // A beat type above 4096 divides down to 0, so the unit is held at 1 or more to keep the
    // divisions below valid.
    const int64_t unit = std::max<int32_t>(BeatUnits(), 1);
    if (pos >= 0 && pos % unit == 0) {
        return std::to_string(pos / unit + 1); // most notes stand on a beat
    }
    // Works in whole thousandths of a beat, with one beat added because counting starts at 1. In
    // 4/4, position 1536 gives 2560000 / 1024 = 2500, written "2.5". The 64-bit type leaves room
    // for the factor of 1000.
    const int64_t thousandths = (int64_t(pos) + unit) * 1000;
    int64_t q = thousandths / unit;
    const int64_t r = thousandths % unit;
    // Division truncates toward zero, so a remainder of half a unit or more moves q one step
    // further from zero.
    if ((r < 0 ? -r : r) * 2 >= unit) {
        q += thousandths < 0 ? -1 : 1;
    }
    const int64_t magnitude = q < 0 ? -q : q;
    std::string text = (q < 0 ? "-" : "") + std::to_string(magnitude / 1000);
    if (const int64_t fraction = magnitude % 1000; fraction != 0) {
        // Adding 1000 and dropping the first digit keeps leading zeros: a fraction of 50 becomes
        // "050", then "05" once trimmed. The fraction is not 0, so trimming stops before the
        // digits run out.
        std::string digits = std::to_string(1000 + fraction).substr(1);
        while (digits.back() == '0') {
            digits.pop_back();
        }
        text += "." + digits;
    }
    return text;
}

std::string Pitch::Name() const {
    if (step == 0) {
        return std::string();
    }
    std::string name(1, step);
    if (alter > 0) {
        name.append(size_t(alter), '#');
    } else if (alter < 0) {
        name.append(size_t(-alter), 'b');
    }
    return name + std::to_string(octave);
}

int Pitch::MidiKey() const {
    static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (step < 'A' || step > 'G') {
        return -1;
    }
    // Octave 4 starts at (4 + 1) * 12 = 60, so C4 is 60 and Bb5 is 72 + 11 - 1 = 82. The octave
    // changes at C, which is why A and B have the largest offsets.
    const int key = (octave + 1) * 12 + kSemitones[step - 'A'] + alter;
    return key >= 0 && key <= 127 ? key : -1;
}

// The last change at or before the place wins, including one exactly on it. Stopping at the first
// later change is right only while the list is in score order.
Transposition StaffSound::TranspositionAt(int measure, int32_t pos) const {
    Transposition inForce;
    for (const TranspositionChange& change : transpositions) {
        if (std::tie(change.measure, change.pos) > std::tie(measure, pos)) {
            break;
        }
        inForce = change.transposition;
    }
    return inForce;
}

const MidiInstrument& StaffSound::Instrument(int index) const {
    static const MidiInstrument kDefault;
    if (instruments.empty()) {
        return kDefault;
    }
    return index >= 0 && size_t(index) < instruments.size() ? instruments[size_t(index)] : instruments[0];
}

void Notation::Reserve(int count) {
    while (int(measures_.size()) < count) {
        measures_.push_back(
            Measure{std::to_string(measures_.size() + 1), TimeSignature{}, 0, false, MeasureForm{}});
    }
}

std::string_view Notation::MeasureNumber(int measure) const {
    if (measure < 1 || measure > int(measures_.size())) {
        return std::string_view();
    }
    return measures_[size_t(measure - 1)].number;
}

void Notation::SetMeasureNumber(int measure, std::string number) {
    if (measure < 1) {
        return;
    }
    Reserve(measure);
    measures_[size_t(measure - 1)].number = std::move(number);
}

// A linear search, since numbers are free text and may repeat.
int Notation::FindMeasure(std::string_view number) const {
    for (size_t i = 0; i < measures_.size(); ++i) {
        if (measures_[i].number == number) {
            return int(i + 1);
        }
    }
    return 0;
}

std::vector<int> Notation::MeasuresNumbered(std::string_view number) const {
    std::vector<int> found;
    for (size_t i = 0; i < measures_.size(); ++i) {
        if (measures_[i].number == number) {
            found.push_back(int(i + 1));
        }
    }
    return found;
}

TimeSignature Notation::Time(int measure) const {
    if (measure < 1 || measure > int(measures_.size())) {
        return TimeSignature{};
    }
    return measures_[size_t(measure - 1)].time;
}

void Notation::SetTime(int measure, TimeSignature time) {
    if (measure < 1) {
        return;
    }
    Reserve(measure);
    measures_[size_t(measure - 1)].time = time;
}

int32_t Notation::Length(int measure) const {
    if (measure < 1 || measure > int(measures_.size())) {
        return 0;
    }
    const Measure& m = measures_[size_t(measure - 1)];
    // A length that was set wins over the time signature, and SetTime leaves it alone. Otherwise
    // 6/8 gives 6 * 512 = 3072.
    return m.length > 0 ? m.length : int32_t(m.time.beats) * m.time.BeatUnits();
}

void Notation::SetLength(int measure, int32_t length) {
    if (measure < 1) {
        return;
    }
    Reserve(measure);
    measures_[size_t(measure - 1)].length = std::max<int32_t>(length, 0);
}

bool Notation::Implicit(int measure) const {
    return measure >= 1 && measure <= int(measures_.size()) && measures_[size_t(measure - 1)].implicit;
}

void Notation::SetImplicit(int measure, bool implicit) {
    if (measure < 1) {
        return;
    }
    Reserve(measure);
    measures_[size_t(measure - 1)].implicit = implicit;
}

int32_t Notation::PickupLead(int measure) const {
    // The first measure of a score of one measure is a short measure, not a pickup to anything.
    const bool opening = measure == 1 && measures_.size() > 1;
    if (measure < 1 || measure > int(measures_.size()) || !(opening || Implicit(measure))) {
        return 0;
    }
    const TimeSignature time = Time(measure);
    const int32_t full = int32_t(time.beats) * time.BeatUnits();
    return std::max<int32_t>(full - Length(measure), 0);
}

std::string Notation::BeatText(int measure, int32_t pos) const {
    return Time(measure).BeatText(pos + PickupLead(measure));
}

const MeasureForm& Notation::Form(int measure) const {
    static const MeasureForm kNone;
    if (measure < 1 || measure > int(measures_.size())) {
        return kNone;
    }
    return measures_[size_t(measure - 1)].form;
}

void Notation::SetForm(int measure, MeasureForm form) {
    if (measure < 1) {
        return;
    }
    Reserve(measure);
    measures_[size_t(measure - 1)].form = std::move(form);
}

void Notation::SetTempo(const TempoMark& mark) {
    const auto at = std::lower_bound(fileTempi_.begin(), fileTempi_.end(), mark,
                                     [](const TempoMark& a, const TempoMark& b) {
                                         return std::tie(a.measure, a.pos) < std::tie(b.measure, b.pos);
                                     });
    if (at != fileTempi_.end() && at->measure == mark.measure && at->pos == mark.pos) {
        *at = mark;
    } else {
        fileTempi_.insert(at, mark);
    }
    if (addedTempo_.empty()) {
        tempi_ = fileTempi_; // a read sets marks one by one: no merge each time
    } else {
        MergeTempi();
    }
}

void Notation::SetAddedTempo(const std::vector<AddedDirection>& directions) {
    addedTempo_.clear();
    for (const AddedDirection& d : directions) {
        if (d.kind == AddedDirection::Kind::Tempo || d.kind == AddedDirection::Kind::TempoEnd) {
            addedTempo_.push_back(d);
        }
    }
    std::stable_sort(addedTempo_.begin(), addedTempo_.end(),
                     [](const AddedDirection& a, const AddedDirection& b) {
                         return std::tie(a.measure, a.pos) < std::tie(b.measure, b.pos);
                     });
    MergeTempi();
}

namespace {

// The last mark at or before a place (marks in score order), 120 before the first.
double RateAt(const std::vector<TempoMark>& marks, int measure, int32_t pos) {
    const auto after = std::upper_bound(
        marks.begin(), marks.end(), std::tie(measure, pos),
        [](const auto& place, const TempoMark& mark) { return place < std::tie(mark.measure, mark.pos); });
    return after == marks.begin() ? 120 : (after - 1)->quartersPerMinute;
}

} // namespace

double Notation::FileTempoAt(int measure, int32_t pos) const {
    return RateAt(fileTempi_, measure, pos);
}

double Notation::TempoAt(int measure, int32_t pos) const {
    return RateAt(tempi_, measure, pos);
}

bool Notation::TempoSetAside(int measure, int32_t pos) const {
    const std::pair<int, int32_t> at(measure, pos);
    return std::any_of(addedRuns_.begin(), addedRuns_.end(),
                       [&](const auto& run) { return at >= run.first && at < run.second; });
}

// The file's marks outside the added runs, the added marks within them, and where a run ends
// the file's tempo in force there (unless the file marks that very place).
void Notation::MergeTempi() {
    using Kind = AddedDirection::Kind;
    const auto place = [](const auto& m) { return std::pair<int, int32_t>(m.measure, m.pos); };
    std::vector<TempoMark> merged;
    auto& runs = addedRuns_;
    runs.clear();
    const std::pair<int, int32_t> end(std::numeric_limits<int>::max(), 0);
    bool open = false;
    for (const AddedDirection& d : addedTempo_) {
        if (d.kind == Kind::Tempo) {
            if (!open) {
                runs.push_back({place(d), end});
                open = true;
            }
            merged.push_back(TempoMark{d.measure, d.pos, d.quartersPerMinute});
        } else if (open) {
            runs.back().second = place(d);
            open = false;
            const bool marked = std::any_of(fileTempi_.begin(), fileTempi_.end(),
                                            [&](const TempoMark& m) { return place(m) == place(d); });
            if (!marked) {
                merged.push_back(TempoMark{d.measure, d.pos, FileTempoAt(d.measure, d.pos)});
            }
        }
    }
    for (const TempoMark& mark : fileTempi_) {
        if (!TempoSetAside(mark.measure, mark.pos)) {
            merged.push_back(mark);
        }
    }
    // One mark per place: an added one before a file mark at its place.
    std::stable_sort(merged.begin(), merged.end(),
                     [&](const TempoMark& a, const TempoMark& b) { return place(a) < place(b); });
    tempi_.clear();
    for (const TempoMark& mark : merged) {
        if (tempi_.empty() || place(tempi_.back()) != place(mark)) {
            tempi_.push_back(mark);
        }
    }
}

void Notation::SetRehearsal(const RehearsalMark& mark) {
    const auto at = std::lower_bound(rehearsals_.begin(), rehearsals_.end(), mark,
                                     [](const RehearsalMark& a, const RehearsalMark& b) {
                                         return std::tie(a.measure, a.pos) < std::tie(b.measure, b.pos);
                                     });
    if (at != rehearsals_.end() && at->measure == mark.measure && at->pos == mark.pos) {
        *at = mark;
    } else {
        rehearsals_.insert(at, mark);
    }
}

const StaffSound& Notation::Sound(int16_t staff) const {
    static const StaffSound kDefault;
    if (staff < 1 || size_t(staff) > sounds_.size()) {
        return kDefault;
    }
    return sounds_[size_t(staff - 1)];
}

void Notation::SetSound(int16_t staff, StaffSound sound) {
    if (staff < 1) {
        return;
    }
    // Staves passed over by the resize get a default StaffSound, which already holds one
    // instrument.
    if (sounds_.size() < size_t(staff)) {
        sounds_.resize(size_t(staff));
    }
    // Keeps the rule that a stored sound has at least one instrument.
    if (sound.instruments.empty()) {
        sound.instruments.push_back(MidiInstrument{});
    }
    sounds_[size_t(staff - 1)] = std::move(sound);
}

namespace {
auto KeyOf(int32_t entnum, int16_t noteID) {
    return std::tuple(entnum, noteID);
}
} // namespace

const NoteFacts* Notation::Note(int32_t entnum, int16_t noteID) const {
    const auto found =
        std::lower_bound(notes_.begin(), notes_.end(), KeyOf(entnum, noteID),
                         [](const KeyedNote& n, const auto& key) { return KeyOf(n.entnum, n.noteID) < key; });
    if (found == notes_.end() || found->entnum != entnum || found->noteID != noteID) {
        return nullptr;
    }
    return &found->facts;
}

Notation::KeyedNote& Notation::Keyed(int32_t entnum, int16_t noteID) {
    const auto key = KeyOf(entnum, noteID);
    if (notes_.empty() || KeyOf(notes_.back().entnum, notes_.back().noteID) < key) {
        return notes_.emplace_back(KeyedNote{entnum, noteID, NoteFacts{}});
    }
    const auto at =
        std::lower_bound(notes_.begin(), notes_.end(), key,
                         [](const KeyedNote& n, const auto& k) { return KeyOf(n.entnum, n.noteID) < k; });
    if (at != notes_.end() && at->entnum == entnum && at->noteID == noteID) {
        return *at;
    }
    return *notes_.insert(at, KeyedNote{entnum, noteID, NoteFacts{}});
}

void Notation::SetNote(int32_t entnum, int16_t noteID, const NoteFacts& facts) {
    Keyed(entnum, noteID).facts = facts;
}

void Notation::SetNote(int32_t entnum, int16_t noteID, const NoteFacts& facts, std::string_view id) {
    KeyedNote& note = Keyed(entnum, noteID);
    note.facts = facts;
    note.idBegin = uint32_t(ids_.size());
    note.idSize = uint32_t(id.size());
    ids_.append(id);
}

std::string_view Notation::NoteId(int32_t entnum, int16_t noteID) const {
    if (ids_.empty()) {
        return std::string_view();
    }
    const auto found =
        std::lower_bound(notes_.begin(), notes_.end(), KeyOf(entnum, noteID),
                         [](const KeyedNote& n, const auto& key) { return KeyOf(n.entnum, n.noteID) < key; });
    if (found == notes_.end() || found->entnum != entnum || found->noteID != noteID) {
        return std::string_view();
    }
    return std::string_view(ids_).substr(found->idBegin, found->idSize);
}

} // namespace tvxhost
