#include "tolvexframework/music/fcnote.h"

#include "tolvexframework/music/fcblockpool.h"

namespace {
// Never destroyed: notes deleted during shutdown still give their blocks back.
__FCBlockPool& NotePool() {
    static auto* pool = new __FCBlockPool(sizeof(FCNote));
    return *pool;
}
} // namespace

void* FCNote::operator new(size_t size) {
    return NotePool().Take(size);
}

void FCNote::operator delete(void* block, size_t size) {
    NotePool().Give(block, size);
}
