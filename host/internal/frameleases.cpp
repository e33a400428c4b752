#include "host/internal/frameleases.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define TVX_FRAME_BLOCKS_NOT_KEPT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVX_FRAME_BLOCKS_NOT_KEPT 1
#endif
#endif

namespace tvxhost {

namespace {
// Entries follow the frame, at an offset that keeps them aligned as the frame is.
constexpr size_t kEntriesOffset =
    (sizeof(EXTGF2005a) + alignof(EXTGF2005a) - 1) / alignof(EXTGF2005a) * alignof(EXTGF2005a);

} // namespace

FrameLeases::~FrameLeases() {
    for (std::vector<void*>& blocks : kept_) {
        for (void* block : blocks) {
            std::free(block);
        }
    }
}

uint32_t FrameLeases::SizeClass(size_t count) {
    return count <= 1 ? 0 : uint32_t(std::bit_width(count - 1));
}

void* FrameLeases::TakeBlock(size_t count) {
    const uint32_t sizeClass = SizeClass(count);
#ifndef TVX_FRAME_BLOCKS_NOT_KEPT
    if (sizeClass < kClasses && !kept_[sizeClass].empty()) {
        void* block = kept_[sizeClass].back();
        kept_[sizeClass].pop_back();
        return block;
    }
#endif
    // A block of the whole class, so that any frame of the class can reuse it.
    const size_t room = sizeClass < kClasses ? size_t(1) << sizeClass : count;
    return std::malloc(kEntriesOffset + room * sizeof(EXENTRY));
}

void FrameLeases::GiveBlock(void* block, size_t count) {
#ifndef TVX_FRAME_BLOCKS_NOT_KEPT
    const uint32_t sizeClass = SizeClass(count);
    if (sizeClass < kClasses && kept_[sizeClass].size() < kKeptPerClass) {
        kept_[sizeClass].push_back(block);
        return;
    }
#else
    (void)count;
#endif
    std::free(block);
}

EXTGF2005a* FrameLeases::Issue(const Lease& lease, int16_t instList, int16_t slot, bool noSave,
                               const EXENTRY* entries) {
    const size_t count = lease.entryCount > 0 ? size_t(lease.entryCount) : 0;
    void* memory = TakeBlock(count);
    if (memory == nullptr) {
        return nullptr;
    }
    auto* frame = static_cast<EXTGF2005a*>(memory);
    std::memset(frame, 0, sizeof *frame);
    frame->instList = instList;
    frame->slot = slot;
    frame->measure = int16_t(lease.measure);
    frame->layer = lease.layer;
    frame->noSave = noSave ? 1 : 0;
    frame->entries =
        count > 0 ? reinterpret_cast<EXENTRY*>(static_cast<uint8_t*>(memory) + kEntriesOffset) : nullptr;
    frame->entryCount = int16_t(count);
    if (count > 0) {
        std::memcpy(frame->entries, entries, count * sizeof(EXENTRY));
    }
    // A block just handed out is not live, so it takes a free slot.
    Slot* held = live_.Insert(static_cast<const EXTGF2005a*>(frame)).first;
    held->frame = frame;
    held->lease = lease;
    return frame;
}

FrameLeases::Slot* FrameLeases::FindSlot(const EXTGF2005a* frame) const {
    if (frame == nullptr || frame == Erased()) {
        return nullptr;
    }
    return live_.Find(frame);
}

const FrameLeases::Lease* FrameLeases::Find(const EXTGF2005a* frame) const {
    const Slot* slot = FindSlot(frame);
    return slot != nullptr ? &slot->lease : nullptr;
}

bool FrameLeases::WasFreed(const EXTGF2005a* frame) const {
    return FindSlot(frame) == nullptr &&
           std::find(recentlyFreed_.begin(), recentlyFreed_.end(), frame) != recentlyFreed_.end();
}

bool FrameLeases::Release(EXTGF2005a* frame) {
    Slot* slot = FindSlot(frame);
    if (slot == nullptr) {
        return false;
    }
    const size_t count = slot->lease.entryCount > 0 ? size_t(slot->lease.entryCount) : 0;
    live_.Erase(slot);
    recentlyFreed_[nextFreed_++ % recentlyFreed_.size()] = frame;
    GiveBlock(frame, count);
    return true;
}

void FrameLeases::Orphan(uint16_t document) {
    live_.ForEach([document](Slot& slot) {
        if (document == 0 || slot.lease.document == document) {
            slot.lease.document = 0;
        }
    });
}

} // namespace tvxhost
