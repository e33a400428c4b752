#include "host/document.h"

#include "host/host.h"
#include "host/internal/addeddirections.h"
#include "host/internal/documentstate.h"
#include "host/internal/textcodec.h"
#include "host/misuse.h"
#include "host/recordid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace tvxhost {

namespace {

template <typename Record>
std::optional<Record> LoadFixed(const DocumentState& s, fxtag tag, const FXRecordID& id) {
    const RecordBlock* block = s.FindRecord(tag, id);
    if (block == nullptr) {
        return std::nullopt;
    }
    return FixedRecordOf<Record>(*block);
}

// Writes the struct's full size, so a caller that changes one field must load the record first or
// lose the others.
template <typename Record>
void StoreFixed(DocumentState& s, fxtag tag, const FXRecordID& id, const Record& record) {
    s.WriteRecord(tag, id, RecordBlock(&record, sizeof record));
}

// One field of the document-wide preferences record (item 1) with the tag. Setting it on a document
// without the record stores a zeroed record with just that field; reading it there gives zero.
template <typename Record, typename Field>
void SetPrefsField(DocumentState& s, fxtag tag, Field Record::*field, Field value) {
    // Loading first keeps the record's other fields as they were.
    auto record = LoadFixed<Record>(s, tag, OtherID(1, 0)).value_or(Record{});
    record.*field = value;
    StoreFixed(s, tag, OtherID(1, 0), record);
}

template <typename Record, typename Field>
Field PrefsField(const DocumentState& s, fxtag tag, Field Record::*field) {
    const auto record = LoadFixed<Record>(s, tag, OtherID(1, 0));
    return record ? (*record).*field : Field{};
}

// Gets a key for a new record. Callers put 0xFFFF in the part of the id that is to be numbered and
// read the number out of the returned key; 0 means that none could be assigned.
uint64_t NewKey(const DocumentState& s, fxtag tag, const FXRecordID& id) {
    return s.Records().AssignNumbers(tag, RecordLayout::ForTag(tag).KeyOf(id)).value_or(0);
}

// The entry-detail records of one entry lie in one run of keys.
template <typename Visit>
void ForEachEntryRecord(const DocumentState& s, fxtag tag, int32_t entnum, Visit visit) {
    const auto [first, last] = RecordLayout::ForTag(tag).EntryKeyRun(entnum);
    s.Records().ForEachIn(tag, first, last, visit);
}

// The performance record of one note of an entry, with its key.
struct FoundPerformance {
    // Kept so that SetPerformance can overwrite this very record.
    uint64_t key;
    FXPerformanceRecord record;
};
std::optional<FoundPerformance> FindPerformance(const DocumentState& s, int32_t entnum, int16_t noteID) {
    std::optional<FoundPerformance> found;
    ForEachEntryRecord(s, FX_TAG_PERFORMANCE, entnum, [&](uint64_t key, const RecordBlock& block) {
        const FXPerformanceRecord record = FixedRecordOf<FXPerformanceRecord>(block);
        if (record.noteID == noteID) {
            found = FoundPerformance{key, record};
            return false;
        }
        return true;
    });
    return found;
}

// The tempo in force follows the added directions after every change of the record.
void FollowAddedTempo(DocumentState& s) {
    const RecordBlock* record = s.FindRecord(kAddedDirectionsTag, OtherID(1, 0));
    if (record != nullptr || !s.notation.Tempi().empty() || !s.notation.FileTempi().empty()) {
        s.notation.SetAddedTempo(DecodeAddedDirections(record));
    }
}

// The two letters packed into 16 bits, 0x626C. The value goes into the raw text's tag and also
// into the text block, from which TextBlockText rebuilds the tag.
constexpr uint16_t kRawTextKindBl = uint16_t(('b' << 8) | 'l');

/// The entry, when it holds the note; null when either is missing.
const EXENTRY* EntryWithNote(const DocumentState& s, int32_t entnum, int16_t noteID) {
    const EXENTRY* entry = s.FindEntry(entnum);
    if (entry == nullptr) {
        return nullptr;
    }
    const int16_t count = std::clamp<int16_t>(entry->numNotes, 0, FX_MAX_ENTRY_NOTES);
    const bool holds =
        std::any_of(entry->notes, entry->notes + count, [&](const EXNOTE& n) { return n.noteID == noteID; });
    return holds ? entry : nullptr;
}

} // namespace

// Both preferences start at 1. Without these records their getters would answer 0.
Document::Document(uint16_t id) : state_(std::make_unique<DocumentState>(id)) {
    FXHumanPlaybackPrefsRecord playback{};
    playback.hpStyle = 1;
    StoreFixed(*state_, FX_TAG_HUMANPLAYBACK, OtherID(1, 0), playback);
    FXGeneralPrefsRecord prefs{};
    prefs.measurementUnit = 1;
    StoreFixed(*state_, FX_TAG_GENERALPREFS, OtherID(1, 0), prefs);
}

// Defined here, where DocumentState is a complete type, which unique_ptr needs to delete it.
Document::~Document() = default;

const Notation& Document::GetNotation() const {
    return state_->notation;
}

Notation& Document::GetNotation() {
    return state_->notation;
}

uint16_t Document::Id() const {
    return state_->Id();
}

// Stores the text as two records: the raw text, and a block that points to it by number. Empty
// text stores nothing and gives 0, which serves as "no text block" elsewhere.
int16_t Document::AddTextBlock(const std::string& text) {
    if (text.empty()) {
        return 0;
    }
    DocumentState& s = *state_;
    const fxtag rawTag = FX_TAG_RAWTEXT_BASE | kRawTextKindBl;
    // Both keys are obtained before anything is written, so a failure cannot leave raw text
    // without its block.
    const uint64_t rawKey = NewKey(s, rawTag, OtherID(0xFFFF, 0));
    const uint64_t blockKey = NewKey(s, FX_TAG_TEXTBLOCK, OtherID(0xFFFF, 0));
    if (rawKey == 0 || blockKey == 0) {
        return 0;
    }
    std::u16string units = Utf8ToUtf16(text);
    // The terminator is stored too: "Flute" takes 6 units, or 12 bytes.
    units.push_back(u'\0');
    s.WriteRecord(rawTag, rawKey, RecordBlock(units.data(), units.size() * 2));
    FXTextBlockRecord block{};
    block.rawTextNumber = uint16_t(rawKey >> 48);
    block.rawTextKind = kRawTextKindBl;
    block.lineSpacing = 100;
    block.flags = 6664;
    s.WriteRecord(FX_TAG_TEXTBLOCK, blockKey, RecordBlock(&block, sizeof block));
    // The number is the top 16 bits of the key: 0x0003000000000000 gives 3.
    return int16_t(blockKey >> 48);
}

std::optional<std::string> Document::TextBlockText(int16_t textBlock) const {
    const auto block =
        LoadFixed<FXTextBlockRecord>(*state_, FX_TAG_TEXTBLOCK, OtherID(uint16_t(textBlock), 0));
    // The sign is tested although the record was already looked up, because the cast turns -1 into
    // 65535, which could name a record.
    if (textBlock <= 0 || !block) {
        return std::nullopt;
    }
    // The kind comes from the block, so text of kinds other than the one AddTextBlock writes is
    // found as well.
    const RecordBlock* raw =
        state_->FindRecord(FX_TAG_RAWTEXT_BASE | block->rawTextKind, OtherID(block->rawTextNumber, 0));
    if (raw == nullptr) {
        return std::nullopt;
    }
    return StoredUtf16ToUtf8(raw->Data(), raw->Size());
}

int16_t Document::AddStaff(const std::string& fullName, bool autoNumbering, int16_t number) {
    DocumentState& s = *state_;
    if (number == 0) {
        // A failed assignment leaves 0, and a number above 32767 turns negative in int16_t; the
        // next test refuses both.
        number = int16_t(NewKey(s, FX_TAG_STAFF, OtherID(0xFFFF, 0)) >> 48);
    }
    if (number <= 0 || s.StaffExists(number)) {
        return 0;
    }
    FXStaffRecord136 staff{};
    staff.fullNameID = AddTextBlock(fullName);
    staff.autoNumbering = autoNumbering ? 1 : 0;
    StoreFixed(s, FX_TAG_STAFF, OtherID(uint16_t(number), 0), staff);
    FXSystemStaffRecord place{};
    place.staff = number;
    // Puts the staff last in the order. With two staves placed, the new one gets position 2, as
    // positions count from 0.
    StoreFixed(s, FX_TAG_SYSTEMSTAFF, OtherID(0, int16_t(s.StaffOrder().size())), place);
    return number;
}

void Document::SetStaffOrder(const std::vector<int16_t>& staves) {
    DocumentState& s = *state_;
    // System 0's positions: keys with a zero first part.
    std::vector<uint64_t> old;
    // The upper bound is the last key whose top 16 bits are zero. Keys are collected first and
    // removed afterwards, so the records do not change during the walk.
    s.Records().ForEachIn(FX_TAG_SYSTEMSTAFF, 0, (uint64_t(1) << 48) - 1,
                          [&](uint64_t key, const RecordBlock&) {
                              old.push_back(key);
                              return true;
                          });
    // The old positions go first, since a shorter order would otherwise keep its old tail: after
    // going from five staves to three, positions 3 and 4 would remain.
    for (uint64_t key : old) {
        s.WriteRecord(FX_TAG_SYSTEMSTAFF, key, std::nullopt);
    }
    for (size_t i = 0; i < staves.size(); ++i) {
        FXSystemStaffRecord place{};
        place.staff = staves[i];
        StoreFixed(s, FX_TAG_SYSTEMSTAFF, OtherID(0, int16_t(i)), place);
    }
}

std::vector<int16_t> Document::StaffOrder() const {
    return state_->StaffOrder();
}

int16_t Document::AddGroup(int16_t firstStaff, int16_t lastStaff, const std::string& fullName,
                           int16_t value) {
    DocumentState& s = *state_;
    // The key is taken before the name is stored, so a failure leaves no unused text block behind.
    const uint64_t key = NewKey(s, FX_TAG_GROUP, DetailID(0, 0xFFFF, 0));
    if (key == 0) {
        return 0;
    }
    FXGroupRecord group{};
    group.startStaff = firstStaff;
    group.endStaff = lastStaff;
    group.fullNameID = AddTextBlock(fullName);
    group.instrumentGroup = value;
    s.WriteRecord(FX_TAG_GROUP, key, RecordBlock(&group, sizeof group));
    // A group's number is the second part of its key, bits 32 to 47, and the cast drops the part
    // above: 0x0000000200000000 gives 2.
    return int16_t(uint16_t(key >> 32));
}

void Document::SetMeasureCount(int count) {
    state_->SetMeasureCount(count);
}
int Document::MeasureCount() const {
    return state_->MeasureCount();
}

// Reports a refusal as host misuse. The form with an error string only hands back the reason, for
// callers that expect refusals.
int32_t Document::AddEntry(int16_t staff, int measure, int layer, const NewEntry& entry) {
    std::string error;
    const int32_t entnum = AddEntry(staff, measure, layer, entry, &error);
    if (entnum == 0) {
        ReportMisuse("Document::AddEntry", error);
    }
    return entnum;
}

int32_t Document::AddEntry(int16_t staff, int measure, int layer, const NewEntry& entry, std::string* error) {
    auto refuse = [error](std::string why) {
        if (error != nullptr) {
            *error = std::move(why);
        }
        return 0;
    };
    DocumentState& s = *state_;
    if (!s.StaffExists(staff)) {
        return refuse("staff " + std::to_string(staff) + " has no staff record");
    }
    if (measure < 1 || measure > 32767) {
        return refuse("measure " + std::to_string(measure) + " is outside 1 to 32767");
    }
    if (layer < 0 || layer >= DocumentState::kLayers) {
        return refuse("layer " + std::to_string(layer) + " is outside 0 to 3");
    }
    const size_t noteCount = entry.rest ? 0 : entry.notes.size();
    if (noteCount > size_t(FX_MAX_ENTRY_NOTES)) {
        return refuse("entry of " + std::to_string(noteCount) + " notes: an entry record has room for " +
                      std::to_string(FX_MAX_ENTRY_NOTES));
    }
    if (!entry.rest && noteCount == 0) {
        return refuse("a note entry needs at least one note");
    }
    EXENTRY record{};
    record.entnum = s.TakeEntryNumber();
    record.duration = entry.duration;
    record.ef = (entry.rest ? 0 : FX_EF_NOTE) | (entry.grace ? FX_EF_GRACE : 0) |
                (entry.performance ? FX_EF_PERFDATA : 0);
    record.numNotes = int16_t(noteCount);
    for (size_t i = 0; i < noteCount; ++i) {
        const NewNote& note = entry.notes[i];
        record.notes[i].noteID = note.noteID != 0 ? note.noteID : int16_t(i + 1);
        record.notes[i].harmLev = note.harmLev;
        record.notes[i].harmAlt = note.harmAlt;
    }
    record.measPos = entry.pos;
    record.actualDur = entry.actual >= 0 ? entry.actual : (entry.grace ? 0 : entry.duration);
    if (measure > s.MeasureCount()) {
        s.SetMeasureCount(measure);
    }
    s.AppendEntry(staff, measure, layer, record);
    return record.entnum;
}

const EXENTRY* Document::FindEntry(int32_t entnum) const {
    return state_->FindEntry(entnum);
}

// The span points into the stored frame and copies nothing, so do not hold it across a change to
// that frame.
std::span<const EXENTRY> Document::FrameEntries(int16_t staff, int measure, int layer) const {
    const DocumentState::Frame* frame = state_->FindFrame(staff, measure, layer);
    if (frame == nullptr) {
        return {};
    }
    return {frame->data(), frame->size()};
}

void Document::SetNoSaveFrame(int16_t staff, int measure, int layer, bool noSave) {
    state_->SetNoSave(staff, measure, layer, noSave);
}

bool Document::SetPerformance(int32_t entnum, int16_t noteID, const PerfValues& values) {
    DocumentState& s = *state_;
    const EXENTRY* entry = EntryWithNote(s, entnum, noteID);
    if (entry == nullptr) {
        return false;
    }
    const std::optional<FoundPerformance> found = FindPerformance(s, entnum, noteID);
    const uint64_t key =
        found ? found->key : NewKey(s, FX_TAG_PERFORMANCE, EntryDetailID(entnum, int16_t(0xFFFF)));
    if (!found && key == 0) {
        return false;
    }
    const FXPerformanceRecord record{noteID, values.startTime, values.endTime, values.fourth,
                                     values.velocity};
    s.WriteRecord(FX_TAG_PERFORMANCE, key, RecordBlock(&record, sizeof record));
    if ((entry->ef & FX_EF_PERFDATA) == 0) {
        const DocumentState::EntryPlace place = s.PlaceOf(entnum);
        DocumentState::Frame frame = *s.FindFrame(place.staff, place.measure, place.layer);
        frame[place.index].ef |= FX_EF_PERFDATA;
        s.WriteFrame(place.staff, place.measure, place.layer, frame.data(), frame.size());
    }
    return true;
}

bool Document::SetAddedDirections(std::vector<AddedDirection> directions) {
    DocumentState& s = *state_;
    for (const AddedDirection& d : directions) {
        const bool pedal =
            d.kind == AddedDirection::Kind::PedalDown || d.kind == AddedDirection::Kind::PedalUp;
        if (d.measure < 1 || d.measure > s.MeasureCount() || d.pos < 0 || uint8_t(d.kind) > 3 ||
            (pedal && !s.StaffExists(d.staff)) ||
            (d.kind == AddedDirection::Kind::Tempo &&
             !(std::isfinite(d.quartersPerMinute) && d.quartersPerMinute > 0))) {
            return false;
        }
    }
    std::stable_sort(directions.begin(), directions.end(),
                     [](const AddedDirection& a, const AddedDirection& b) {
                         return std::tie(a.measure, a.pos) < std::tie(b.measure, b.pos);
                     });
    for (AddedDirection& d : directions) {
        // Hundredths, as the file writes a tempo: what plays now plays after a save.
        d.quartersPerMinute =
            d.kind == AddedDirection::Kind::Tempo
                ? std::clamp(std::round(d.quartersPerMinute * 100) / 100, kSlowestTempo, kFastestTempo)
                : 0;
    }
    s.WriteRecord(kAddedDirectionsTag, OtherID(1, 0), EncodeAddedDirections(directions));
    FollowAddedTempo(s);
    return true;
}

std::vector<AddedDirection> Document::AddedDirections() const {
    return DecodeAddedDirections(state_->FindRecord(kAddedDirectionsTag, OtherID(1, 0)));
}

bool Document::RemovePerformance(int32_t entnum, int16_t noteID) {
    DocumentState& s = *state_;
    const EXENTRY* entry = EntryWithNote(s, entnum, noteID);
    if (entry == nullptr) {
        return false;
    }
    std::vector<uint64_t> removed;
    bool othersKept = false;
    ForEachEntryRecord(s, FX_TAG_PERFORMANCE, entnum, [&](uint64_t key, const RecordBlock& block) {
        if (FixedRecordOf<FXPerformanceRecord>(block).noteID == noteID) {
            removed.push_back(key);
        } else {
            othersKept = true;
        }
        return true;
    });
    for (uint64_t key : removed) {
        s.WriteRecord(FX_TAG_PERFORMANCE, key, std::nullopt);
    }
    if (!removed.empty() && !othersKept && (entry->ef & FX_EF_PERFDATA) != 0) {
        const DocumentState::EntryPlace place = s.PlaceOf(entnum);
        DocumentState::Frame frame = *s.FindFrame(place.staff, place.measure, place.layer);
        frame[place.index].ef &= ~FX_EF_PERFDATA;
        s.WriteFrame(place.staff, place.measure, place.layer, frame.data(), frame.size());
    }
    return true;
}

// Looks at the records alone, not at the entry's flag. A note without a record gives nullopt,
// which differs from a record of zeros.
std::optional<PerfValues> Document::Performance(int32_t entnum, int16_t noteID) const {
    const std::optional<FoundPerformance> found = FindPerformance(*state_, entnum, noteID);
    if (!found) {
        return std::nullopt;
    }
    const FXPerformanceRecord& record = found->record;
    return PerfValues{record.startTime, record.endTime, record.velocity, record.fourth};
}

// A layer outside the range is ignored here and reads as not shown in LayerShown.
void Document::SetLayerShown(int layer, bool shown) {
    if (layer >= 0 && layer < DocumentState::kLayers) {
        state_->layerShown[layer] = shown;
    }
}

bool Document::LayerShown(int layer) const {
    return layer >= 0 && layer < DocumentState::kLayers && state_->layerShown[layer];
}

void Document::SetHumanPlaybackStyle(int16_t style) {
    SetPrefsField(*state_, FX_TAG_HUMANPLAYBACK, &FXHumanPlaybackPrefsRecord::hpStyle, style);
}

int16_t Document::HumanPlaybackStyle() const {
    return PrefsField(*state_, FX_TAG_HUMANPLAYBACK, &FXHumanPlaybackPrefsRecord::hpStyle);
}

void Document::SetMeasurementUnit(int16_t unit) {
    SetPrefsField(*state_, FX_TAG_GENERALPREFS, &FXGeneralPrefsRecord::measurementUnit, unit);
}

int16_t Document::MeasurementUnit() const {
    return PrefsField(*state_, FX_TAG_GENERALPREFS, &FXGeneralPrefsRecord::measurementUnit);
}

FontChoice Document::DefaultMusicFont() const {
    return state_->defaultMusicFont;
}

uint16_t Document::AddPart() {
    DocumentState& s = *state_;
    const uint64_t key = NewKey(s, FX_TAG_PART, OtherID(0xFFFF, 0));
    if (key == 0) {
        return 0;
    }
    FXPartRecord part{};
    s.WriteRecord(FX_TAG_PART, key, RecordBlock(&part, sizeof part));
    return uint16_t(key >> 48);
}

bool Document::SetCurrentPart(uint16_t part) {
    // 0 is accepted without a part record; other numbers must name an existing part, or the
    // current one stays.
    if (part != 0 && state_->FindRecord(FX_TAG_PART, OtherID(part, 0)) == nullptr) {
        return false;
    }
    state_->currentPart = part;
    return true;
}

uint16_t Document::CurrentPart() const {
    return state_->currentPart;
}

int Document::PartCount() const {
    return int(state_->Records().Count(FX_TAG_PART));
}

void Document::SetSelection(const EREGION& region) {
    state_->selection = region;
}
void Document::ClearSelection() {
    state_->selection = EREGION{};
}
void Document::SelectAll() {
    // The region is worked out once, so staves or measures added later are not in the selection.
    state_->selection = WholeDocumentRegion();
}
EREGION Document::Selection() const {
    return state_->selection;
}

EREGION Document::WholeDocumentRegion() const {
    // Counts places in the staff order, not staff numbers: staves 4 and 9 make 2 slots. With 20
    // measures the region is {0, 1, 1, 0, 0, 2, 20, FX_MEASURE_END}.
    const auto slots = int16_t(state_->StaffOrder().size());
    const auto measures = int16_t(state_->MeasureCount());
    if (slots == 0 || measures == 0) {
        return EREGION{};
    }
    return EREGION{0, 1, 1, 0, 0, slots, measures, FX_MEASURE_END};
}

bool Document::StartEdit(const std::string& name) {
    Host& host = Host::Instance();
    for (uint16_t id : host.DocumentIds()) {
        const Document* document = host.FindDocument(id);
        if (document != nullptr && document->EditOpen()) {
            ReportMisuse("Document::StartEdit", "an edit is open already (\"" + document->EditName() + "\")");
            return false;
        }
    }
    if (state_->EditOpen()) { // a document the host does not hold
        ReportMisuse("Document::StartEdit", "an edit is open already (\"" + EditName() + "\")");
        return false;
    }
    state_->StartEdit(name);
    return true;
}

bool Document::EndEdit() {
    if (!state_->EditOpen()) {
        ReportMisuse("Document::EndEdit", "no edit is open");
        return false;
    }
    state_->EndEdit();
    return true;
}

bool Document::CancelEdit() {
    if (!state_->EditOpen()) {
        ReportMisuse("Document::CancelEdit", "no edit is open");
        return false;
    }
    state_->CancelEdit();
    FollowAddedTempo(*state_);
    return true;
}

bool Document::EditOpen() const {
    return state_->EditOpen();
}

std::string Document::EditName() const {
    return state_->OpenEditName();
}
bool Document::Undo() {
    const bool undone = state_->Undo();
    FollowAddedTempo(*state_);
    return undone;
}
bool Document::Redo() {
    const bool redone = state_->Redo();
    FollowAddedTempo(*state_);
    return redone;
}
std::string Document::UndoName() const {
    return state_->UndoName();
}
std::string Document::RedoName() const {
    return state_->RedoName();
}
size_t Document::UndoDepth() const {
    return state_->UndoDepth();
}
size_t Document::RedoDepth() const {
    return state_->RedoDepth();
}

std::string Document::Digest() const {
    return state_->Digest();
}

std::optional<std::vector<uint8_t>> Document::RecordBytes(uint32_t tag, const FXRecordID& id) const {
    const RecordBlock* block = state_->FindRecord(tag, id);
    if (block == nullptr) {
        return std::nullopt;
    }
    // A copy, so the bytes stay valid when the record is later changed or removed.
    return std::vector<uint8_t>(block->Data(), block->Data() + block->Size());
}

// Stores the bytes as given, without comparing size with the tag's struct; LoadFixed copes with a
// shorter or longer record.
void Document::PutRecord(uint32_t tag, const FXRecordID& id, const void* data, size_t size) {
    state_->WriteRecord(tag, id, RecordBlock(data, size));
}

bool Document::RemoveRecord(uint32_t tag, const FXRecordID& id) {
    // Looked up first so that the answer tells whether there was a record, and a missing one
    // causes no write.
    if (state_->FindRecord(tag, id) == nullptr) {
        return false;
    }
    state_->WriteRecord(tag, id, std::nullopt);
    return true;
}

size_t Document::RecordCount(uint32_t tag) const {
    return state_->Records().Count(tag);
}

} // namespace tvxhost
