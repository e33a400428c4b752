// The frames FX_LoadTGF has handed out and not yet taken back. Each frame is one block (the frame
// followed by its entries) that the plug-in owns until FX_FreeTGF; the host remembers where it
// came from, so that a save goes back to the same staff, measure and layer, and a frame freed
// twice (or never handed out) is told apart from a live one.
//
// A plug-in loads and frees frames by the ten thousand in one run, a few at a time: freed blocks
// are kept for the next frames of their size class instead of going back to the heap, and the live
// frames are found by address in a flat table (host/internal/probetable.h). Built with AddressSanitizer every
// block goes back to the heap, so that a plug-in's use of a freed frame is still reported.
#pragma once

#include "host/internal/probetable.h"
#include "kit/fxtypes.h"

#include <array>
#include <cstdint>
#include <vector>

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

    FrameLeases() = default;
    FrameLeases(const FrameLeases&) = delete;
    FrameLeases& operator=(const FrameLeases&) = delete;
    /// Frees the kept blocks; live frames stay the plug-in's.
    ~FrameLeases();

    /// A new frame with count entries copied from entries; registered as live. Null when memory
    /// runs out.
    EXTGF2005a* Issue(const Lease& lease, int16_t instList, int16_t slot, bool noSave,
                      const EXENTRY* entries);
    const Lease* Find(const EXTGF2005a* frame) const;
    /// Whether frame is one of the frames freed last (and not live): a second free of it is the
    /// plug-in's fault rather than a stray pointer. Only consulted to word a misuse report.
    bool WasFreed(const EXTGF2005a* frame) const;
    /// Frees a live frame; false when it is not live.
    bool Release(EXTGF2005a* frame);
    size_t LiveCount() const { return live_.Size(); }
    /// Detaches the live frames of a closed document (document 0: of every document); they can
    /// still be freed but no longer saved.
    void Orphan(uint16_t document);

private:
    struct Slot {
        const EXTGF2005a* frame; ///< null: never used; Erased(): freed
        Lease lease;
    };
    static const EXTGF2005a* Erased() { return reinterpret_cast<const EXTGF2005a*>(uintptr_t(1)); }
    struct Traits {
        static constexpr size_t kRoomPerItem = 4;
        static Slot EmptySlot() { return Slot{nullptr, Lease{}}; }
        static bool IsEmpty(const Slot& slot) { return slot.frame == nullptr; }
        static bool IsErased(const Slot& slot) { return slot.frame == Erased(); }
        static void MarkErased(Slot& slot) { slot.frame = Erased(); }
        static const EXTGF2005a* KeyOf(const Slot& slot) { return slot.frame; }
        size_t Home(const EXTGF2005a* frame, int) const {
            // Blocks are at least 16-byte aligned: the low bits carry nothing.
            return size_t((uintptr_t(frame) >> 4) * 0x9E3779B97F4A7C15ull);
        }
    };
    /// The slot of a live frame; null when it is not live.
    Slot* FindSlot(const EXTGF2005a* frame) const;

    /// A block for a frame of count entries, and its return.
    static uint32_t SizeClass(size_t count);
    void* TakeBlock(size_t count);
    void GiveBlock(void* block, size_t count);

    ProbeTable<Slot, Traits> live_;
    static constexpr uint32_t kClasses = 16;    // up to 2^15 entries: every frame the host makes
    static constexpr size_t kKeptPerClass = 64; // a few cells' worth, never a document's
    std::array<std::vector<void*>, kClasses> kept_;
    std::array<const EXTGF2005a*, 256> recentlyFreed_{}; // a ring, newest at nextFreed_ - 1
    size_t nextFreed_ = 0;
};

} // namespace tvxhost
