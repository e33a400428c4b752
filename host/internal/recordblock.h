// The stored bytes of one record. Small blocks (most records: performance data, staff order,
// parts) live inside the object, so a document of a million notes does not make a heap
// allocation per record; larger ones live on the heap. The mark is the owner's bookkeeping (the
// edit that last journaled the record); it is not part of the content and equality ignores it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

namespace tvxhost {

class RecordBlock {
public:
    static constexpr uint32_t kInlineCapacity = 24;

    RecordBlock() = default;
    RecordBlock(const void* data, size_t size) { Assign(data, size); }
    RecordBlock(const RecordBlock& other) : mark_(other.mark_) { Assign(other.Data(), other.size_); }
    RecordBlock(RecordBlock&& other) noexcept : mark_(other.mark_) { Take(other); }
    RecordBlock& operator=(const RecordBlock& other) {
        if (this != &other) {
            Assign(other.Data(), other.size_);
            mark_ = other.mark_;
        }
        return *this;
    }
    RecordBlock& operator=(RecordBlock&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
            mark_ = other.mark_;
        }
        return *this;
    }
    ~RecordBlock() { Release(); }

    const uint8_t* Data() const { return size_ > kInlineCapacity ? heap_ : inline_; }
    uint8_t* Data() { return size_ > kInlineCapacity ? heap_ : inline_; }
    uint32_t Size() const { return size_; }
    std::span<const uint8_t> Bytes() const { return {Data(), size_}; }

    uint32_t Mark() const { return mark_; }
    void SetMark(uint32_t mark) { mark_ = mark; }

    /// Replaces the contents with size bytes from data (null data: zero bytes). data may point
    /// into this block.
    void Assign(const void* data, size_t size) {
        if (size > kInlineCapacity) {
            auto* fresh = new uint8_t[size];
            if (data != nullptr) {
                std::memcpy(fresh, data, size);
            } else {
                std::memset(fresh, 0, size);
            }
            Release();
            heap_ = fresh;
        } else {
            uint8_t copy[kInlineCapacity] = {};
            if (data != nullptr && size > 0) {
                std::memcpy(copy, data, size);
            }
            Release();
            std::memcpy(inline_, copy, kInlineCapacity);
        }
        size_ = uint32_t(size);
    }

    bool operator==(const RecordBlock& other) const {
        return size_ == other.size_ && std::memcmp(Data(), other.Data(), size_) == 0;
    }

private:
    void Release() {
        if (size_ > kInlineCapacity) {
            delete[] heap_;
        }
        size_ = 0;
    }
    void Take(RecordBlock& other) {
        size_ = other.size_;
        if (size_ > kInlineCapacity) {
            heap_ = other.heap_;
        } else {
            std::memcpy(inline_, other.inline_, kInlineCapacity);
        }
        other.size_ = 0;
    }

    uint32_t size_ = 0;
    uint32_t mark_ = 0;
    union {
        uint8_t inline_[kInlineCapacity] = {};
        uint8_t* heap_;
    };
};
static_assert(sizeof(RecordBlock) == 32);

/// The block's bytes as a record of fixed layout; what a shorter block lacks is zero.
template <typename Record> Record FixedRecordOf(const RecordBlock& block) {
    static_assert(std::is_trivially_copyable_v<Record>, "a record is plain bytes");
    Record record{};
    std::memcpy(&record, block.Data(), block.Size() < sizeof record ? block.Size() : sizeof record);
    return record;
}

} // namespace tvxhost
