// What the host knows about each record kind: the shape of its record ID (how IDs are ordered and
// how 0xFFFF parts are numbered), the block size each layout version has, and the conversion
// between the stored newest layout and the layout a caller names.
#pragma once

#include "host/internal/recordblock.h"
#include "kit/fxrecords.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

namespace tvxhost {

/// Raw texts: stored as UTF-16 units ending with a zero unit; UTF-8 with a zero byte below this.
constexpr uint32_t kUnicodeVersion = FX_VERSION_11;

/// One field of a record ID as it sits in the 64-bit ordering key.
struct IdField {
    int shift;         ///< bit position of the field in the key
    int bits;          ///< 16, or 32 for an entry number
    uint16_t firstNew; ///< the number the host assigns when nothing precedes it
    bool assignable;   ///< 0xFFFF in this field asks the host for a number
};

class RecordLayout {
public:
    /// The layout of a tag; unknown tags get the item-and-increment shape and any block size.
    static const RecordLayout& ForTag(fxtag tag);

    /// The ordering key of an ID: IDs compare part by part as the family shapes them. Entry
    /// details: the entry number biased so that signed numbers order as numbers, in the high half.
    uint64_t KeyOf(const FXRecordID& id) const {
        uint16_t parts[4];
        std::memcpy(parts, id.bytes, sizeof parts);
        if (entryDetail_) {
            uint32_t entnum = 0;
            std::memcpy(&entnum, id.bytes, sizeof entnum);
            return (uint64_t(entnum ^ 0x80000000u) << 32) | (uint64_t(parts[2]) << 16) | parts[3];
        }
        return (uint64_t(parts[0]) << 48) | (uint64_t(parts[1]) << 32) | (uint64_t(parts[2]) << 16) |
               parts[3];
    }
    FXRecordID IdOf(uint64_t key) const {
        FXRecordID id{};
        if (entryDetail_) {
            const uint32_t entnum = uint32_t(key >> 32) ^ 0x80000000u;
            const uint16_t rest[2] = {uint16_t(key >> 16), uint16_t(key)};
            std::memcpy(id.bytes, &entnum, sizeof entnum);
            std::memcpy(id.bytes + 4, rest, sizeof rest);
            return id;
        }
        const uint16_t parts[4] = {uint16_t(key >> 48), uint16_t(key >> 32), uint16_t(key >> 16),
                                   uint16_t(key)};
        std::memcpy(id.bytes, parts, sizeof parts);
        return id;
    }
    /// The first and last key one entry's records can have under an entry-detail layout: the
    /// entry number fills the key's high half, so they lie in that one run.
    std::pair<uint64_t, uint64_t> EntryKeyRun(int32_t entnum) const {
        FXRecordID id{};
        std::memcpy(id.bytes, &entnum, sizeof entnum);
        const uint64_t first = KeyOf(id);
        return {first, first | 0xFFFFFFFFull};
    }
    std::span<const IdField> Fields() const { return {fields_, size_t(fieldCount_)}; }

    /// The block size a caller of this version must pass; nullopt when any size goes.
    std::optional<uint32_t> SizeFor(uint32_t version) const {
        if (kind_ == Kind::Fixed) {
            return size_;
        }
        if (kind_ == Kind::Staff) {
            return version >= FX_VERSION_12   ? uint32_t(sizeof(FXStaffRecord136))
                   : version >= FX_VERSION_11 ? uint32_t(sizeof(FXStaffRecord132))
                                              : uint32_t(sizeof(FXStaffRecord114));
        }
        return std::nullopt;
    }
    /// Whether the caller's version sees the stored block as it is.
    bool SameInVersion(uint32_t version) const {
        return kind_ == Kind::Staff ? version >= FX_VERSION_12
                                    : kind_ != Kind::RawText || version >= kUnicodeVersion;
    }
    /// The stored block as the caller's version sees it.
    RecordBlock ToVersion(const RecordBlock& stored, uint32_t version) const;
    /// The caller's block in the stored layout; existing is the record it overwrites, if any
    /// (older staff forms keep the newer layout's tail).
    RecordBlock FromVersion(const void* data, uint32_t size, uint32_t version,
                            const RecordBlock* existing) const;

    bool IsRawText() const { return kind_ == Kind::RawText; }
    /// Whether IDs are entry number and increment (the key's high half is the biased entry number).
    bool IsEntryDetail() const { return entryDetail_; }
    /// Bit position of the increment-like field in the key (entry details: the increment; the
    /// others: the second part).
    int RunShift() const { return entryDetail_ ? 16 : 32; }
    /// Bit position of the densely numbered field (entry details: the entry number); -1 for none.
    int DenseShift() const { return entryDetail_ ? 32 : -1; }

    enum class Kind { Fixed, Staff, RawText, Free };
    constexpr RecordLayout(Kind kind, uint32_t size, bool entryDetail, uint16_t secondFirstNew)
        : kind_(kind), size_(size), entryDetail_(entryDetail),
          // Entry details: entry number (never assigned by the host), increment, unused. The others:
          // item numbers start at 1 (0 means "none" for staves, texts and parts); increments at 0.
          fields_{entryDetail ? IdField{32, 32, 0, false} : IdField{48, 16, 1, true},
                  entryDetail ? IdField{16, 16, 0, true} : IdField{32, 16, secondFirstNew, true},
                  entryDetail ? IdField{0, 16, 0, true} : IdField{16, 16, 0, true}, IdField{0, 16, 0, true}},
          fieldCount_(entryDetail ? 3 : 4) {}

private:
    /// Every tag but the performance records'.
    static const RecordLayout& ForOtherTag(fxtag tag);

    Kind kind_;
    uint32_t size_;
    bool entryDetail_;
    IdField fields_[4];
    int fieldCount_;
};

/// Performance records: asked for far more often than all the others together, so their layout is
/// found without a call.
inline constexpr RecordLayout kPerformanceLayout(RecordLayout::Kind::Fixed, sizeof(FXPerformanceRecord), true,
                                                 0);

inline const RecordLayout& RecordLayout::ForTag(fxtag tag) {
    return tag == FX_TAG_PERFORMANCE ? kPerformanceLayout : ForOtherTag(tag);
}

} // namespace tvxhost
