// The block pool when the code that holds it is unloaded: a module's pool gives the blocks on its
// free list back to the heap at dlclose, as a bundle's pools must when a host unloads it, or every
// unload would strand them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// The bytes the heap has handed out and not taken back.
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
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
