/*
 * Checks that FSRefMakePath copies a reference's path only when the text and its terminator fit
 * the buffer, and that an empty or null reference or a null buffer is answered with fnfErr.
 */
#include "kit/fsref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(FSRefMakePath, CopiesThePathOrRefusesWithoutOverrun) {
    FSRef ref{};
    std::strcpy(ref.path, "/tmp/folder");
    struct Row {
        const char* name;
        uint32_t capacity;
        OSStatus status;
        std::string result;
    };
    // The path has 11 characters, so 12 bytes are the least that fit; with 11 the call refuses and
    // leaves an empty string.
    for (const Row& row : {Row{"room to spare", 64, noErr, "/tmp/folder"},
                           Row{"exact fit with terminator", 12, noErr, "/tmp/folder"},
                           Row{"one byte short", 11, buffersTooSmall, ""}}) {
        // Larger than the biggest capacity in the table, so the byte just past the stated capacity
        // can be read.
        uint8_t buffer[80];
        std::memset(buffer, 0x7F, sizeof(buffer));
        EXPECT_EQ(FSRefMakePath(&ref, buffer, row.capacity), row.status) << row.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), row.result) << row.name;
        EXPECT_EQ(buffer[row.capacity], 0x7F) << row.name << ": wrote past the buffer";
    }
}

TEST(FSRefMakePath, EmptyOrMissingReferenceIsNotFound) {
    FSRef empty{};
    // Starts non-zero to show that the failed call itself writes the empty string.
    uint8_t buffer[8] = {1};
    EXPECT_EQ(FSRefMakePath(&empty, buffer, sizeof(buffer)), fnfErr);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(FSRefMakePath(nullptr, buffer, sizeof(buffer)), fnfErr);
    EXPECT_EQ(FSRefMakePath(&empty, nullptr, 8), fnfErr);
}

} // namespace
