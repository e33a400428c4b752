// __FCBlockPool: recycled blocks of one size for the objects a loaded cell makes and drops by the
// thousand (its entries and their notes). A block given back goes onto a free list instead of
// to the heap, and the next object of that size takes it from there, so loading a cell after the
// first costs no heap allocation for them.
//
// Ownership: the pool owns the blocks on its free list, for the life of the process (a pool is
// never destroyed, so objects deleted during shutdown can still give their blocks back). A block
// taken belongs to the caller until given back. Only blocks of exactly the pool's size are pooled;
// any other size goes to the heap both ways. Main thread only, like the rest of the framework.
// Built with AddressSanitizer the pool passes everything to the heap, so that a use after delete
// is still reported.
#pragma once

#include <cstddef>

class __FCBlockPool {
public:
    explicit __FCBlockPool(size_t blockSize);
    __FCBlockPool(const __FCBlockPool&) = delete;
    __FCBlockPool& operator=(const __FCBlockPool&) = delete;

    /// A block of at least size bytes, aligned as operator new aligns; never null (allocation
    /// failure propagates as from operator new).
    void* Take(size_t size);
    /// Gives back a block from Take of the same size; null is ignored.
    void Give(void* block, size_t size);

private:
    bool _IsPooled(size_t size) const;

    struct FreeBlock {
        FreeBlock* next;
    };
    size_t _blockSize;
    FreeBlock* _free = nullptr;
};
