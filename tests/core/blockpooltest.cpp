// The block pool when the code that holds it is unloaded: a module's pool gives the blocks on its
// free list back to the heap at dlclose, as a bundle's pools must when a host unloads it, or every
// unload would strand them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes the heap has handed out and not taken back. glibc's per-thread cache keeps small
// freed blocks out of the heap's count of free memory, as many per size as it holds (the module's
// own growing vector gives some back there in the first cycle): it is filled to the brim first, so
// that it holds the same at every reading and the count changes only by what the code under test
// took and gave back.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    constexpr size_t kLargestCached = 1032;
    constexpr int kPerSize = 64; // more than the cache holds of each size (7 unless tuned)
    // Called through volatile pointers, so that the compiler cannot drop the pairs as unused.
    void* (*volatile allocate)(size_t) = malloc;
    void (*volatile release)(void*) = free;
    for (size_t size = 8; size <= kLargestCached; size += 16) {
        void* blocks[kPerSize];
        for (void*& block : blocks) {
            block = allocate(size);
        }
        for (void* block : blocks) {
            release(block);
        }
    }
    return mallinfo2().uordblks;
#endif
}

TEST(BlockPool, UnloadingItsCodeGivesTheFreeBlocksBackToTheHeap) {
    constexpr int kBlocks = 1000;
    for (int cycle = 1; cycle <= 5; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        void* module = dlopen(TVX_POOL_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto* poolBlocks = reinterpret_cast<void (*)(int)>(dlsym(module, "PoolBlocks"));
        ASSERT_NE(poolBlocks, nullptr);
        const size_t before = HeapInUse();
        poolBlocks(kBlocks);
        ASSERT_GE(HeapInUse(), before + kBlocks * 64) << "the blocks wait on the pool's free list";
        dlclose(module);
        EXPECT_LT(HeapInUse(), before + 64 * 4);
    }
}

} // namespace
