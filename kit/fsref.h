// File-system references. On these machines a reference simply holds a POSIX path; the host fills
// it and FSRefMakePath copies it out, as the platform call does.
#pragma once

#include <cstdint>

constexpr int FSREF_PATH_MAX = 1024;

/// A reference to an existing folder or file: a zero-terminated UTF-8 POSIX path.
struct FSRef {
    char path[FSREF_PATH_MAX];
};

/// Result codes of the file-system calls.
using OSStatus = int32_t;
constexpr OSStatus noErr = 0;
constexpr OSStatus fnfErr = -43; ///< the reference is empty
constexpr OSStatus buffersTooSmall = -3001;

/// Copies the reference's path into buffer (maxPathSize bytes with the terminator).
/// Returns noErr, fnfErr for an empty reference or null argument, or buffersTooSmall when the path
/// and its terminator do not fit; the buffer is then left empty. Never writes past maxPathSize.
OSStatus FSRefMakePath(const FSRef* ref, uint8_t* buffer, uint32_t maxPathSize);

/// The host's path record: the item `name` inside the folder `parentRef`.
struct TvxPathSpec2012 {
    int16_t reserved;    ///< not read by the framework
    FSRef parentRef;     ///< the parent folder
    uint16_t nameLength; ///< UTF-16 units in name
    uint16_t name[255];  ///< the item's name, not terminated
};
