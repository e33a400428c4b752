#include "host/documentstate.h"

#include "host/recordid.h"
#include "host/sha256.h"

#include <algorithm>
#include <cstring>

namespace tvxhost {

DocumentState::DocumentState(uint16_t id) : id_(id) {}

const RecordBlock* DocumentState::FindRecord(fxtag tag, const FXRecordID& id) const {
    return records_.Find(tag, RecordLayout::ForTag(tag).KeyOf(id));
}

void DocumentState::WriteRecord(fxtag tag, const FXRecordID& id, std::optional<RecordBlock> block) {
    WriteRecord(tag, RecordLayout::ForTag(tag).KeyOf(id), std::move(block));
}

void DocumentState::WriteRecord(fxtag tag, uint64_t key, std::optional<RecordBlock> block) {
    if (open_ && open_->touchedRecords.insert(RecordRef{tag, key}).second) {
        const RecordBlock* old = records_.Find(tag, key);
        open_->step.records.push_back(
            RecordChange{tag, key, old != nullptr ? std::optional<RecordBlock>(*old) : std::nullopt});
    }
    if (tag == FX_TAG_SYSTEMSTAFF) {
        orderDirty_ = true;
    }
    records_.Set(tag, key, std::move(block));
}

uint64_t DocumentState::FrameKey(int16_t staff, int measure, int layer) {
    return (uint64_t(uint16_t(staff)) << 40) | (uint64_t(uint32_t(measure)) << 8) | uint64_t(uint8_t(layer));
}

const DocumentState::Frame* DocumentState::FindFrame(int16_t staff, int measure, int layer) const {
    auto it = frames_.find(FrameKey(staff, measure, layer));
    return it == frames_.end() ? nullptr : &it->second;
}

void DocumentState::WriteFrame(int16_t staff, int measure, int layer, Frame frame) {
    const uint64_t key = FrameKey(staff, measure, layer);
    if (open_ && open_->touchedFrames.insert(key).second) {
        auto it = frames_.find(key);
        open_->step.frames.push_back(FrameChange{key, it == frames_.end() ? Frame{} : it->second});
    }
    StoreFrame(key, std::move(frame));
}

void DocumentState::StoreFrame(uint64_t key, Frame frame) {
    const auto staff = int16_t(uint16_t(key >> 40));
    const auto measure = int32_t(uint32_t(key >> 8));
    const auto layer = int16_t(key & 0xFF);
    auto it = frames_.find(key);
    if (it != frames_.end()) {
        for (const EXENTRY& entry : it->second) {
            if (entry.entnum > 0 && size_t(entry.entnum) < places_.size()) {
                EntryPlace& place = places_[size_t(entry.entnum)];
                if (place.staff == staff && place.measure == measure && place.layer == layer) {
                    place = EntryPlace{};
                }
            }
        }
    }
    for (uint32_t i = 0; i < frame.size(); ++i) {
        const int32_t entnum = frame[i].entnum;
        if (entnum <= 0) {
            continue;
        }
        if (size_t(entnum) >= places_.size()) {
            places_.resize(std::max(size_t(entnum) + 1, places_.size() * 2));
        }
        places_[size_t(entnum)] = EntryPlace{staff, layer, measure, i};
        nextEntnum_ = std::max(nextEntnum_, entnum + 1);
    }
    if (frame.empty()) {
        if (it != frames_.end()) {
            frames_.erase(it);
        }
    } else if (it != frames_.end()) {
        it->second = std::move(frame);
    } else {
        frames_.emplace(key, std::move(frame));
    }
}

// A place with staff 0 means that the number is not in use.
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

// Not journaled: undo, redo and cancel leave the marker as it is, and it does not count in the
// digest.
void DocumentState::SetNoSave(int16_t staff, int measure, int layer, bool noSave) {
    if (noSave) {
        noSave_.insert(FrameKey(staff, measure, layer));
    } else {
        noSave_.erase(FrameKey(staff, measure, layer));
    }
}

bool DocumentState::IsNoSave(int16_t staff, int measure, int layer) const {
    return noSave_.count(FrameKey(staff, measure, layer)) != 0;
}

void DocumentState::SetMeasureCount(int count) {
    count = std::clamp(count, 0, 32767);
    if (open_ && !open_->step.measureCount) {
        open_->step.measureCount = measureCount_;
    }
    measureCount_ = count;
}

const std::vector<int16_t>& DocumentState::StaffOrder() const {
    if (orderDirty_) {
        order_.clear();
        slotOf_.clear();
        if (const RecordStore::Table* table = records_.TableOf(FX_TAG_SYSTEMSTAFF)) {
            const RecordLayout& layout = RecordLayout::ForTag(FX_TAG_SYSTEMSTAFF);
            // System 0's positions as a gap-free run from 0, as the framework reads them.
            for (int16_t position = 0;; ++position) {
                auto it = table->find(layout.KeyOf(OtherID(0, position)));
                if (it == table->end() || it->second.Size() < sizeof(int16_t)) {
                    break;
                }
                int16_t staff = 0;
                std::memcpy(&staff, it->second.Data(), sizeof staff);
                order_.push_back(staff);
            }
        }
        for (size_t slot = 0; slot < order_.size(); ++slot) {
            const int16_t staff = order_[slot];
            if (staff <= 0) {
                continue;
            }
            if (size_t(staff) >= slotOf_.size()) {
                slotOf_.resize(size_t(staff) + 1, 0);
            }
            if (slotOf_[size_t(staff)] == 0) {
                slotOf_[size_t(staff)] = int16_t(slot + 1);
            }
        }
        orderDirty_ = false;
    }
    return order_;
}

int16_t DocumentState::SlotOfStaff(int16_t staff) const {
    StaffOrder();
    if (staff <= 0 || size_t(staff) >= slotOf_.size()) {
        return 0;
    }
    return slotOf_[size_t(staff)];
}

bool DocumentState::StaffExists(int16_t staff) const {
    return staff > 0 && FindRecord(FX_TAG_STAFF, OtherID(uint16_t(staff), 0)) != nullptr;
}

void DocumentState::StartEdit(std::string name) {
    open_.emplace();
    open_->step.name = std::move(name);
}

// Adds a step even if the edit changed nothing, and drops the redo steps, which fit only the
// content they were undone from.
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
    Swap(step);
}

void DocumentState::Swap(Step& step) {
    for (RecordChange& change : step.records) {
        const RecordBlock* current = records_.Find(change.tag, change.key);
        std::optional<RecordBlock> now =
            current != nullptr ? std::optional<RecordBlock>(*current) : std::nullopt;
        if (change.tag == FX_TAG_SYSTEMSTAFF) {
            orderDirty_ = true;
        }
        records_.Set(change.tag, change.key, std::move(change.block));
        change.block = std::move(now);
    }
    for (FrameChange& change : step.frames) {
        auto it = frames_.find(change.key);
        Frame now = it == frames_.end() ? Frame{} : it->second;
        StoreFrame(change.key, std::move(change.frame));
        change.frame = std::move(now);
    }
    if (step.measureCount) {
        std::swap(*step.measureCount, measureCount_);
    }
}

bool DocumentState::Undo() {
    if (open_ || undo_.empty()) {
        return false;
    }
    Step step = std::move(undo_.back());
    undo_.pop_back();
    Swap(step);
    redo_.push_back(std::move(step));
    return true;
}

bool DocumentState::Redo() {
    if (open_ || redo_.empty()) {
        return false;
    }
    Step step = std::move(redo_.back());
    redo_.pop_back();
    Swap(step);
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
    for (const auto& [key, frame] : frames_) {
        hash.Update("F", 1);
        hash.UpdateValue(key);
        hash.UpdateValue(uint64_t(frame.size()));
        hash.Update(frame.data(), frame.size() * sizeof(EXENTRY));
    }
    return hash.HexDigest();
}

} // namespace tvxhost
