/*
 * Draws the memory of notes from one shared pool of FCNote-sized blocks, to which deleted notes
 * return.
 */
#include "tolvexframework/music/fcnote.h"

#include "tolvexframework/core/fcblockpool.h"

namespace {
constinit __FCBlockPool gNotePool(sizeof(FCNote));
} // namespace

void* FCNote::operator new(size_t size) {
    return gNotePool.Take(size);
}

void FCNote::operator delete(void* block, size_t size) {
    gNotePool.Give(block, size);
}
