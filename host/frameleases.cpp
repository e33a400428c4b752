#include "host/frameleases.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tvxhost {

namespace {
// Entries follow the frame, at an offset that keeps them aligned as the frame is.
constexpr size_t kEntriesOffset =
    (sizeof(EXTGF2005a) + alignof(EXTGF2005a) - 1) / alignof(EXTGF2005a) * alignof(EXTGF2005a);
} // namespace

EXTGF2005a* FrameLeases::Issue(const Lease& lease, int16_t instList, int16_t slot, bool noSave,
                               const EXENTRY* entries) {
    const size_t count = lease.entryCount > 0 ? size_t(lease.entryCount) : 0;
    void* memory = std::malloc(kEntriesOffset + count * sizeof(EXENTRY));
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
    live_.emplace(frame, lease);
    return frame;
}

const FrameLeases::Lease* FrameLeases::Find(const EXTGF2005a* frame) const {
    auto it = live_.find(frame);
    return it == live_.end() ? nullptr : &it->second;
}

bool FrameLeases::WasFreed(const EXTGF2005a* frame) const {
    return live_.count(frame) == 0 &&
           std::find(recentlyFreed_.begin(), recentlyFreed_.end(), frame) != recentlyFreed_.end();
}

bool FrameLeases::Release(EXTGF2005a* frame) {
    auto it = live_.find(frame);
    if (it == live_.end()) {
        return false;
    }
    live_.erase(it);
    recentlyFreed_[nextFreed_++ % recentlyFreed_.size()] = frame;
    std::free(frame);
    return true;
}

void FrameLeases::Orphan(uint16_t document) {
    for (auto& [frame, lease] : live_) {
        if (document == 0 || lease.document == document) {
            lease.document = 0;
        }
    }
}

} // namespace tvxhost
