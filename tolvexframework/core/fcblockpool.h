// __FCBlockPool: recycled blocks of one size for the objects the framework makes and drops by the
// thousand (a loaded cell's entries and notes, and the slot arrays of their collections). A block
// given back goes onto a free list instead of to the heap, and the next request of that size takes
// it from there, so loading a cell after the first costs no heap allocation for them.
//
// Ownership: the pool owns the blocks on its free list, for the life of the process or of the
// plug-in's code: when that code is unloaded (a host's dlclose of the bundle) or the process ends,
// every pool gives its free blocks back to the heap, and a block given back after that goes to the
// heap too. Pools are constant-initialized statics with nothing to destroy, so objects deleted
// during shutdown can still give their blocks back. A block taken belongs to the caller until given
// back. Only blocks of exactly the pool's size are pooled; any other size goes to the heap both
// ways. Main thread only, like the rest of the framework. Built with AddressSanitizer the pool
// passes everything to the heap, so that a use after delete is still reported, unless the file
// that includes it defines TVX_BLOCK_POOL_ON (the pool's own test).
#pragma once

#include <cstddef>
#include <new>

#if defined(TVX_BLOCK_POOL_ON)
#elif defined(__SANITIZE_ADDRESS__)
#define TVX_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVX_BLOCK_POOL_OFF 1
#endif
#endif

class __FCBlockPool {
public:
    explicit constexpr __FCBlockPool(size_t blockSize) : _blockSize(blockSize) {}
    __FCBlockPool(const __FCBlockPool&) = delete;
    __FCBlockPool& operator=(const __FCBlockPool&) = delete;

    /// A block of at least size bytes, aligned as operator new aligns; never null (allocation
    /// failure propagates as from operator new).
    void* Take(size_t size) {
        if (_free && _IsPooled(size)) {
            FreeBlock* block = _free;
            _free = block->next;
            return block;
        }
        return ::operator new(size);
    }
    /// Gives back a block from Take of the same size; null is ignored.
    void Give(void* block, size_t size) {
        if (!block) {
            return;
        }
        if (_IsPooled(size) && !_released) {
            if (!_listed) {
                _listed = true;
                _nextPool = _pools.first;
                _pools.first = this;
            }
            auto* free = static_cast<FreeBlock*>(block);
            free->next = _free;
            _free = free;
            return;
        }
        ::operator delete(block);
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    // The pools that have held a block. Its destructor runs when the code that holds the pools is
    // unloaded or the process ends: a bundle's pools would otherwise take their free blocks with
    // them at every unload, out of reach of the heap.
    struct Pools {
        __FCBlockPool* first = nullptr;
        ~Pools() {
            for (__FCBlockPool* pool = first; pool != nullptr; pool = pool->_nextPool) {
                pool->_Release();
            }
        }
    };
    static Pools _pools;

    void _Release() {
        _released = true;
        while (_free) {
            FreeBlock* block = _free;
            _free = block->next;
            ::operator delete(block);
        }
    }

    bool _IsPooled(size_t size) const {
#ifdef TVX_BLOCK_POOL_OFF
        (void)size;
        return false;
#else
        // A free block holds the list's link, so smaller sizes are not pooled.
        return size == _blockSize && size >= sizeof(FreeBlock);
#endif
    }

    [[maybe_unused]] size_t _blockSize; // unused where the pool passes everything to the heap
    FreeBlock* _free = nullptr;
    __FCBlockPool* _nextPool = nullptr;
    bool _listed = false;
    bool _released = false;
};

inline constinit __FCBlockPool::Pools __FCBlockPool::_pools{};
