// A small module with a block pool of its own, pooling also under AddressSanitizer, as a bundle's
// framework code pools in a release build: PoolBlocks takes blocks and gives them all back, so
// they wait on the module's free list when the module is unloaded.
#define TVX_BLOCK_POOL_ON 1
#include "tolvexframework/core/fcblockpool.h"

#include <vector>

namespace {
constinit __FCBlockPool gPool(64);
}

extern "C" __attribute__((visibility("default"))) void PoolBlocks(int count) {
    std::vector<void*> blocks;
    for (int i = 0; i < count; ++i) {
        blocks.push_back(gPool.Take(64));
    }
    for (void* block : blocks) {
        gPool.Give(block, 64);
    }
}
