// The frames FX_LoadTGF has handed out and not yet taken back. Each frame is one malloc'd block
// (the frame followed by its entries) that the plug-in owns until FX_FreeTGF; the host remembers
// where it came from, so that a save goes back to the same staff, measure and layer, and a frame
// freed twice (or never handed out) is told apart from a live one.
#pragma once

#include "kit/fxtypes.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace tvxhost {

class FrameLeases {
public:
    struct Lease {
        uint16_t document;
        int16_t staff;
        int32_t measure;
        int16_t layer;
        int16_t entryCount; ///< as handed out
    };

    /// A new frame with count entries copied from entries; registered as live.
    EXTGF2005a* Issue(const Lease& lease, int16_t instList, int16_t slot, bool noSave,
                      const EXENTRY* entries);
    const Lease* Find(const EXTGF2005a* frame) const;
    /// Whether frame is one of the frames freed last (and not live): a second free of it is the
    /// plug-in's fault rather than a stray pointer. Only consulted to word a misuse report.
    bool WasFreed(const EXTGF2005a* frame) const;
    /// Frees a live frame; false when it is not live.
    bool Release(EXTGF2005a* frame);
    size_t LiveCount() const { return live_.size(); }
    /// Detaches the live frames of a closed document (document 0: of every document); they can
    /// still be freed but no longer saved.
    void Orphan(uint16_t document);

private:
    std::unordered_map<const EXTGF2005a*, Lease> live_;
    std::array<const EXTGF2005a*, 256> recentlyFreed_{}; // a ring, newest at nextFreed_ - 1
    size_t nextFreed_ = 0;
};

} // namespace tvxhost
