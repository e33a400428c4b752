/*
 * Copies a path out of a reference's fixed array after bounded measuring.
 */
#include "kit/fsref.h"

#include <cstring>

OSStatus FSRefMakePath(const FSRef* ref, uint8_t* buffer, uint32_t maxPathSize) {
    if (ref == nullptr || buffer == nullptr || maxPathSize == 0) {
        return fnfErr;
    }
    const size_t len = strnlen(ref->path, sizeof(ref->path));
    // A length equal to the array size means no terminator was found.
    if (len == 0 || len == sizeof(ref->path)) {
        buffer[0] = 0;
        return fnfErr;
    }
    if (len + 1 > maxPathSize) {
        buffer[0] = 0;
        return buffersTooSmall;
    }
    std::memcpy(buffer, ref->path, len + 1);
    return noErr;
}
