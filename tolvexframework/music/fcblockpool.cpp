/*
 * Recycles heap blocks of one size through a linked list kept inside the free blocks themselves.
 * The block given back last is taken first, and other sizes pass straight to the global operators.
 */
#include "tolvexframework/music/fcblockpool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
// With the address sanitizer on, blocks return to the real heap, so use after deletion can still
// be detected.
#define TVX_BLOCK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TVX_BLOCK_POOL_OFF 1
#endif
#endif

__FCBlockPool::__FCBlockPool(size_t blockSize) : _blockSize(blockSize) {}

bool __FCBlockPool::_IsPooled(size_t size) const {
#ifdef TVX_BLOCK_POOL_OFF
    (void)size;
    return false;
#else
    // A free block holds the list's link, so smaller sizes are not pooled.
    return size == _blockSize && size >= sizeof(FreeBlock);
#endif
}

void* __FCBlockPool::Take(size_t size) {
    if (_free && _IsPooled(size)) {
        FreeBlock* block = _free;
        _free = block->next;
        return block;
    }
    return ::operator new(size);
}

void __FCBlockPool::Give(void* block, size_t size) {
    if (!block) {
        return;
    }
    if (_IsPooled(size)) {
        auto* free = static_cast<FreeBlock*>(block);
        free->next = _free;
        _free = free;
        return;
    }
    ::operator delete(block);
}
