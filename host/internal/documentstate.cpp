#include "host/internal/documentstate.h"

#include "host/internal/sha256.h"
#include "host/recordid.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace tvxhost {

DocumentState::DocumentState(uint16_t id) : id_(id) {
    // Asked here, where the class is complete (a nested class is not, inside its own).
    static_assert(std::is_nothrow_move_constructible_v<Step> && !std::is_copy_constructible_v<Step>);
}

const RecordBlock* DocumentState::FindRecord(fxtag tag, const FXRecordID& id) const {
    return records_.Find(tag, RecordLayout::ForTag(tag).KeyOf(id));
}

void DocumentState::WriteRecord(fxtag tag, const FXRecordID& id, std::optional<RecordBlock> block) {
    WriteRecord(tag, RecordLayout::ForTag(tag).KeyOf(id), std::move(block));
}

void DocumentState::WriteRecord(fxtag tag, uint64_t key, std::optional<RecordBlock> block) {
    if (tag == FX_TAG_SYSTEMSTAFF) {
        NoteOrderWrite(key, block ? &*block : nullptr);
    }
    RecordBlock* stored = records_.FindMutable(tag, key);
    if (open_) {
        Step& step = open_->step;
        if (stored == nullptr) {
            // A record new to the document (or deleted earlier in this edit: journaled twice).
            if (block) {
                step.records.push_back(RecordChange{key, tag, kAbsent});
            }
        } else if (stored->Mark() != open_->stamp) {
            step.records.push_back(RecordChange{key, tag, uint32_t(step.blocks.size())});
            step.blocks.push_back(std::move(*stored));
        }
    }
    if (block && stored != nullptr) {
        *stored = std::move(*block);
    } else {
        stored = records_.Set(tag, key, std::move(block));
    }
    if (stored != nullptr && open_) {
        stored->SetMark(open_->stamp);
    }
}

void DocumentState::OverwriteRecord(fxtag tag, uint64_t key, const RecordBlock& found, const void* data,
                                    uint32_t size) {
    if (tag == FX_TAG_SYSTEMSTAFF) {
        orderDirty_ = true;
    }
    // The store hands out its blocks for reading only; this is the same block.
    auto& stored = const_cast<RecordBlock&>(found);
    if (open_ && stored.Mark() != open_->stamp) {
        Step& step = open_->step;
        step.records.push_back(RecordChange{key, tag, uint32_t(step.blocks.size())});
        step.blocks.push_back(stored);
    }
    stored.Assign(data, size);
    if (open_) {
        stored.SetMark(open_->stamp);
    }
}

void DocumentState::CreateRecord(fxtag tag, uint64_t key, RecordBlock block) {
    if (tag == FX_TAG_SYSTEMSTAFF) {
        NoteOrderWrite(key, &block);
    }
    if (open_) {
        open_->step.records.push_back(RecordChange{key, tag, kAbsent});
        block.SetMark(open_->stamp);
    }
    records_.Insert(tag, key, std::move(block));
}

DocumentState::StoredFrame* DocumentState::Slot(int16_t staff, int measure, int layer, bool create) {
    if (staff < 1 || measure < 1 || layer < 0 || layer >= kLayers) {
        return nullptr;
    }
    if (size_t(staff) >= cells_.size()) {
        if (!create) {
            return nullptr;
        }
        cells_.resize(size_t(staff) + 1);
    }
    std::vector<Cell>& measures = cells_[size_t(staff)];
    if (size_t(measure) > measures.size()) {
        if (!create) {
            return nullptr;
        }
        measures.resize(std::max(size_t(measure), measures.size() * 2));
    }
    return &measures[size_t(measure) - 1].layers[layer];
}

namespace {
bool SameShape(const DocumentState::Frame& stored, const EXENTRY* entries, size_t count) {
    return stored.size() == count &&
           std::equal(stored.begin(), stored.end(), entries,
                      [](const EXENTRY& a, const EXENTRY& b) { return a.entnum == b.entnum; });
}
bool SameBytes(const EXENTRY& a, const EXENTRY& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

void DocumentState::WriteFrame(int16_t staff, int measure, int layer, const EXENTRY* entries, size_t count) {
    StoredFrame* slot = Slot(staff, measure, layer, count > 0);
    if (slot == nullptr) {
        return; // nothing stored there and nothing to store
    }
    const uint64_t key = FrameKey(staff, measure, layer);
    if (SameShape(slot->entries, entries, count)) {
        RewriteFrame(*slot, key, entries);
        return;
    }
    if (open_) {
        FrameChange& change = ChangeOf(*slot, key);
        if (!change.whole) {
            // The frame as the edit found it: the stored entries with the saved ones put back.
            Frame before = slot->entries;
            for (uint32_t k = 0; k < change.count; ++k) {
                std::memcpy(&before[change.saved[k].index], &change.saved[k].entry, sizeof(EXENTRY));
            }
            change.whole = true;
            change.entries = std::move(before);
            change.saved = nullptr;
            change.count = 0;
        }
    }
    StoreFrame(*slot, staff, measure, layer, entries, count, false);
}

void DocumentState::AppendEntry(int16_t staff, int measure, int layer, const EXENTRY& entry) {
    if (open_) { // the journal keeps the frame as it was
        const Frame* stored = FindFrame(staff, measure, layer);
        Frame frame = stored != nullptr ? *stored : Frame{};
        frame.push_back(entry);
        WriteFrame(staff, measure, layer, frame.data(), frame.size());
        return;
    }
    StoredFrame* slot = Slot(staff, measure, layer, true);
    const int32_t entnum = entry.entnum;
    if (entnum > 0) {
        if (size_t(entnum) >= places_.size()) {
            places_.resize(std::max(size_t(entnum) + 1, places_.size() * 2));
        }
        places_[size_t(entnum)] = EntryPlace{staff, int16_t(layer), measure, uint32_t(slot->entries.size())};
        nextEntnum_ = std::max(nextEntnum_, entnum + 1);
    }
    slot->entries.push_back(entry);
}

DocumentState::FrameChange& DocumentState::ChangeOf(StoredFrame& slot, uint64_t key) {
    Step& step = open_->step;
    if (slot.mark == open_->stamp) {
        return step.frames[slot.change];
    }
    slot.mark = open_->stamp;
    slot.change = uint32_t(step.frames.size());
    FrameChange& change = step.frames.emplace_back();
    change.key = key;
    return change;
}

void DocumentState::RewriteFrame(StoredFrame& slot, uint64_t key, const EXENTRY* entries) {
    const size_t count = slot.entries.size();
    EXENTRY* stored = slot.entries.data();
    size_t i = 0;
    while (i < count && SameBytes(stored[i], entries[i])) {
        ++i;
    }
    if (i == count) {
        return; // written back as it was: nothing to store or journal
    }
    // The entries this write overwrites and the change does not hold yet (an entry missing from
    // the change has not changed since the edit began) follow the ones it holds, in one run of the
    // step's store, with room for every entry from the first that differs.
    FrameChange* change = nullptr;
    SavedEntries* store = nullptr;
    SavedEntry* saved = nullptr;
    uint32_t held = 0;
    bool fresh = true;
    if (open_) {
        fresh = slot.mark != open_->stamp;
        change = &ChangeOf(slot, key);
        if (change->whole) {
            change = nullptr;
        } else {
            store = &open_->step.savedEntries;
            held = change->count;
            SavedEntry* room = store->Room(held + (count - i));
            saved = change->saved;
            if (held == 0) {
                saved = room;
            } else if (room != saved + held) {
                std::memcpy(static_cast<void*>(room), saved, held * sizeof(SavedEntry));
                store->Take(held);
                saved = room;
            }
        }
    }
    uint32_t taken = held;
    for (; i < count; ++i) {
        if (SameBytes(stored[i], entries[i])) {
            continue;
        }
        if (change != nullptr) {
            const auto index = uint16_t(i);
            if (fresh || std::none_of(saved, saved + held,
                                      [index](const SavedEntry& e) { return e.index == index; })) {
                saved[taken].index = index;
                std::memcpy(&saved[taken].entry, &stored[i], sizeof(EXENTRY));
                ++taken;
            }
        }
        std::memcpy(&stored[i], &entries[i], sizeof(EXENTRY));
    }
    if (change != nullptr) {
        store->Take(taken - held);
        change->saved = saved;
        change->count = taken;
    }
}

DocumentState::SavedEntry* DocumentState::SavedEntries::Room(size_t count) {
    if (blocks_.empty() || capacity_ - used_ < count) {
        // Blocks stay below the C library's threshold for mapping memory of their own, so the
        // memory of a freed step serves the next edit instead of being mapped afresh.
        constexpr size_t kFirstBlock = 16, kLargestBlock = 512;
        const size_t capacity = std::max(count, std::clamp(capacity_ * 2, kFirstBlock, kLargestBlock));
        blocks_.push_back(std::make_unique_for_overwrite<SavedEntry[]>(capacity));
        used_ = 0;
        capacity_ = capacity;
    }
    return blocks_.back().get() + used_;
}

void DocumentState::StoreFrame(StoredFrame& slot, int16_t staff, int measure, int layer,
                               const EXENTRY* entries, size_t count, bool sameShape) {
    // A frame written back with the same entries (the usual save) keeps the index as it is.
    if (!sameShape) {
        for (const EXENTRY& entry : slot.entries) {
            if (entry.entnum > 0 && size_t(entry.entnum) < places_.size()) {
                EntryPlace& place = places_[size_t(entry.entnum)];
                if (place.staff == staff && place.measure == measure && place.layer == layer) {
                    place = EntryPlace{};
                }
            }
        }
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t entnum = entries[i].entnum;
            if (entnum <= 0) {
                continue;
            }
            if (size_t(entnum) >= places_.size()) {
                places_.resize(std::max(size_t(entnum) + 1, places_.size() * 2));
            }
            places_[size_t(entnum)] = EntryPlace{staff, int16_t(layer), measure, i};
            nextEntnum_ = std::max(nextEntnum_, entnum + 1);
        }
    }
    if (count == 0) {
        Frame().swap(slot.entries); // an empty layer keeps no memory
        return;
    }
    slot.entries.assign(entries, entries + count);
}

DocumentState::EntryPlace DocumentState::PlaceOf(int32_t entnum) const {
    if (entnum <= 0 || size_t(entnum) >= places_.size()) {
        return {};
    }
    return places_[size_t(entnum)];
}

const EXENTRY* DocumentState::FindEntry(int32_t entnum) const {
    const EntryPlace place = PlaceOf(entnum);
    if (place.staff == 0) {
        return nullptr;
    }
    const Frame* frame = FindFrame(place.staff, place.measure, place.layer);
    if (frame == nullptr || place.index >= frame->size()) {
        return nullptr;
    }
    return &(*frame)[place.index];
}

void DocumentState::SetNoSave(int16_t staff, int measure, int layer, bool noSave) {
    if (noSave) {
        noSave_.insert(FrameKey(staff, measure, layer));
    } else {
        noSave_.erase(FrameKey(staff, measure, layer));
    }
}

void DocumentState::SetMeasureCount(int count) {
    count = std::clamp(count, 0, 32767);
    if (open_ && !open_->step.measureCount) {
        open_->step.measureCount = measureCount_;
    }
    measureCount_ = count;
    notation.Reserve(count);
}

void DocumentState::RebuildOrder() const {
    order_.clear();
    slotOf_.clear();
    const RecordLayout& layout = RecordLayout::ForTag(FX_TAG_SYSTEMSTAFF);
    // System 0's positions as a gap-free run from 0, as the framework reads them.
    for (int16_t position = 0;; ++position) {
        const RecordBlock* block = records_.Find(FX_TAG_SYSTEMSTAFF, layout.KeyOf(OtherID(0, position)));
        if (block == nullptr || block->Size() < sizeof(int16_t)) {
            break;
        }
        int16_t staff = 0;
        std::memcpy(&staff, block->Data(), sizeof staff);
        order_.push_back(staff);
    }
    for (size_t slot = 0; slot < order_.size(); ++slot) {
        AddSlot(order_[slot], slot + 1);
    }
    orderDirty_ = false;
}

void DocumentState::AddSlot(int16_t staff, size_t slot) const {
    if (staff <= 0) {
        return;
    }
    if (size_t(staff) >= slotOf_.size()) {
        slotOf_.resize(size_t(staff) + 1, 0);
    }
    if (slotOf_[size_t(staff)] == 0) {
        slotOf_[size_t(staff)] = int16_t(slot);
    }
}

void DocumentState::NoteOrderWrite(uint64_t key, const RecordBlock* block) {
    if (orderDirty_) {
        return;
    }
    const RecordLayout& layout = RecordLayout::ForTag(FX_TAG_SYSTEMSTAFF);
    const size_t end = order_.size();
    // The run of places from 0 grows by this one only when no place follows it already.
    if (block != nullptr && block->Size() >= sizeof(int16_t) && end < 0x7FFF &&
        key == layout.KeyOf(OtherID(0, int16_t(end))) &&
        records_.Find(FX_TAG_SYSTEMSTAFF, layout.KeyOf(OtherID(0, int16_t(end + 1)))) == nullptr) {
        int16_t staff = 0;
        std::memcpy(&staff, block->Data(), sizeof staff);
        order_.push_back(staff);
        AddSlot(staff, end + 1);
        return;
    }
    orderDirty_ = true;
}

bool DocumentState::StaffExists(int16_t staff) const {
    return staff > 0 && FindRecord(FX_TAG_STAFF, OtherID(uint16_t(staff), 0)) != nullptr;
}

void DocumentState::StartEdit(std::string name) {
    open_.emplace();
    open_->step.name = std::move(name);
    open_->stamp = ++lastStamp_;
}

void DocumentState::EndEdit() {
    if (!open_) {
        return;
    }
    undo_.push_back(std::move(open_->step));
    open_.reset();
    redo_.clear();
}

void DocumentState::CancelEdit() {
    if (!open_) {
        return;
    }
    Step step = std::move(open_->step);
    open_.reset();
    Swap(step, true);
}

void DocumentState::Swap(Step& step, bool newestFirst) {
    auto swapRecord = [this, &step](RecordChange& change) {
        RecordBlock* current = records_.FindMutable(change.tag, change.key);
        std::optional<RecordBlock> now;
        if (current != nullptr) {
            now = std::move(*current);
        }
        if (change.tag == FX_TAG_SYSTEMSTAFF) {
            orderDirty_ = true;
        }
        std::optional<RecordBlock> before;
        if (change.block != kAbsent) {
            before = std::move(step.blocks[change.block]);
        }
        records_.Set(change.tag, change.key, std::move(before));
        if (!now) {
            change.block = kAbsent; // its block, if any, stays unused
        } else if (change.block != kAbsent) {
            step.blocks[change.block] = std::move(*now);
        } else {
            change.block = uint32_t(step.blocks.size());
            step.blocks.push_back(std::move(*now));
        }
    };
    auto swapFrame = [this](FrameChange& change) {
        const auto staff = int16_t(uint16_t(change.key >> 40));
        const auto measure = int(uint32_t(change.key >> 8));
        const auto layer = int(change.key & 0xFF);
        StoredFrame* slot = Slot(staff, measure, layer, true);
        if (!change.whole) {
            // The frame has the shape it had when the entries were saved: undo and redo are exact.
            for (uint32_t k = 0; k < change.count; ++k) {
                SavedEntry& saved = change.saved[k];
                if (saved.index < slot->entries.size()) {
                    EXENTRY now;
                    std::memcpy(&now, &slot->entries[saved.index], sizeof now);
                    std::memcpy(&slot->entries[saved.index], &saved.entry, sizeof now);
                    std::memcpy(&saved.entry, &now, sizeof now);
                }
            }
            return;
        }
        Frame now = slot->entries;
        StoreFrame(*slot, staff, measure, layer, change.entries.data(), change.entries.size(),
                   SameShape(now, change.entries.data(), change.entries.size()));
        change.entries = std::move(now);
    };
    if (newestFirst) {
        std::for_each(step.records.rbegin(), step.records.rend(), swapRecord);
        std::for_each(step.frames.rbegin(), step.frames.rend(), swapFrame);
    } else {
        std::for_each(step.records.begin(), step.records.end(), swapRecord);
        std::for_each(step.frames.begin(), step.frames.end(), swapFrame);
    }
    if (step.measureCount) {
        std::swap(*step.measureCount, measureCount_);
    }
}

void DocumentState::ForEachJournaledRecord(
    fxtag tag, size_t steps,
    const std::function<void(uint64_t key, const RecordBlock* before)>& visit) const {
    // In a step on the undo stack the first change of a key holds its state before the step (undo
    // and redo swap in opposite orders, so a key journaled twice comes back so); going from the
    // newest step to the oldest, the oldest one's wins.
    std::map<uint64_t, const RecordBlock*> before;
    for (size_t n = 0; n < steps && n < undo_.size(); ++n) {
        const Step& step = undo_[undo_.size() - 1 - n];
        for (auto change = step.records.rbegin(); change != step.records.rend(); ++change) {
            if (change->tag == tag) {
                before[change->key] = change->block == kAbsent ? nullptr : &step.blocks[change->block];
            }
        }
    }
    for (const auto& [key, block] : before) {
        visit(key, block);
    }
}

bool DocumentState::Undo() {
    if (open_ || undo_.empty()) {
        return false;
    }
    Step step = std::move(undo_.back());
    undo_.pop_back();
    Swap(step, true);
    redo_.push_back(std::move(step));
    return true;
}

bool DocumentState::Redo() {
    if (open_ || redo_.empty()) {
        return false;
    }
    Step step = std::move(redo_.back());
    redo_.pop_back();
    Swap(step, false);
    undo_.push_back(std::move(step));
    return true;
}

std::string DocumentState::Digest() const {
    Sha256 hash;
    hash.UpdateValue(int32_t(measureCount_));
    records_.ForEach([&](fxtag tag, uint64_t key, const RecordBlock& block) {
        hash.Update("R", 1);
        hash.UpdateValue(tag);
        hash.UpdateValue(key);
        hash.UpdateValue(block.Size());
        hash.Update(block.Data(), block.Size());
    });
    for (size_t staff = 0; staff < cells_.size(); ++staff) {
        for (size_t measure = 0; measure < cells_[staff].size(); ++measure) {
            for (int layer = 0; layer < kLayers; ++layer) {
                const Frame& frame = cells_[staff][measure].layers[layer].entries;
                if (frame.empty()) {
                    continue;
                }
                hash.Update("F", 1);
                hash.UpdateValue(FrameKey(int16_t(staff), int(measure + 1), layer));
                hash.UpdateValue(uint64_t(frame.size()));
                hash.Update(frame.data(), frame.size() * sizeof(EXENTRY));
            }
        }
    }
    return hash.HexDigest();
}

} // namespace tvxhost
