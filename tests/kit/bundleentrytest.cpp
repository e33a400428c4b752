// Loads the real bundle the way a host does and checks its exports and its entry functions through
// the kit's shims.
#include "hostdriver/pluginbundle.h"
#include "kit/tolvexextension.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// The bundle is loaded but not started, so the tests call its entry functions directly through the
// table that Load filled.
class BundleEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(bundle.Load(QXMIRREX_BUNDLE_PATH, &error)) << error;
    }
    // The pointers in this table lead into the bundle's code, so they may be called only while the
    // bundle is loaded.
    const tvxdriver::BundleEntries& entries() const { return bundle.Entries(); }
    tvxdriver::PluginBundle bundle;
};

// Asks nm for the dynamic symbols the library defines itself, which leaves out those it imports.
// If the command cannot be started the set is empty, and the comparison with the expected names
// fails.
std::set<std::string> DynamicExports(const char* path) {
    std::set<std::string> names;
    // The quotes keep a path with spaces together as one shell argument.
    const std::string command = std::string("nm -D --defined-only '") + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return names;
    }
    std::array<char, 512> line{};
    while (fgets(line.data(), line.size(), pipe) != nullptr) {
        // "<address> <type> <name>"
        char address[64], type[8], name[256];
        // Each width is one less than its array, leaving room for the terminator. A line without
        // all three parts is skipped.
        if (sscanf(line.data(), "%63s %7s %255s", address, type, name) == 3) {
            names.insert(name);
        }
    }
    pclose(pipe);
    return names;
}

TEST(BundleExports, ExactlyTheFourteenEntryFunctions) {
    const std::set<std::string> expected = {"TolvexExtensionVersion",
                                            "TolvexExtensionInit",
                                            "TolvexExtensionEnumerate",
                                            "TolvexExtensionEnumerate_UTF16",
                                            "TolvexExtensionGetMenuStatus",
                                            "TolvexExtensionInvoke",
                                            "TolvexExtensionTerminate",
                                            "Ext_getversion",
                                            "Ext_init",
                                            "Ext_enumerate",
                                            "Ext_enumerate_UTF16",
                                            "Ext_invoke",
                                            "Ext_getmenustatus",
                                            "Ext_terminate"};
    // Comparing whole sets catches an extra exported name as well as a missing one.
    EXPECT_EQ(DynamicExports(QXMIRREX_BUNDLE_PATH), expected);
}

TEST_F(BundleEntryTest, VersionAnswersTheInterfaceVersionForEveryHost) {
    auto* getversion = entries().getVersion;
    ASSERT_NE(getversion, nullptr);
    // The hosts range from the bundle's own interface version to well above it, and the answer
    // must not follow the host's number.
    for (uint32_t host : {0x0F000000u, 0x0FFFFFFFu, 0x10000000u, 0x11000000u, 0x12000000u}) {
        EXPECT_EQ(getversion(host), 0x0F000000u) << std::hex << host;
    }
}

TEST_F(BundleEntryTest, InitSetsBitZeroAndKeepsTheOtherBits) {
    auto* init = entries().init;
    ASSERT_NE(init, nullptr);
    struct Row {
        const char* name;
        uint8_t before;
        uint8_t after;
    };
    // Init may only add bit 0: 0xF0 becomes 0xF1, and a value that already has the bit stays as it
    // is.
    for (const Row& row : {Row{"zero", 0x00, 0x01}, Row{"other bits", 0xF0, 0xF1}, Row{"all", 0xFF, 0xFF},
                           Row{"bit 0 only", 0x01, 0x01}}) {
        uint8_t flags = row.before;
        EXPECT_EQ(init(nullptr, &flags), 1) << row.name;
        EXPECT_EQ(flags, row.after) << row.name;
    }
}

TEST_F(BundleEntryTest, EnumerateFillsTheEightBitRecordExactly) {
    auto* enumerate = entries().enumerate;
    ASSERT_NE(enumerate, nullptr);

    TVXMENUENTRY expected;
    // Zeroed first because the records are compared byte by byte, so the unused rest of each field
    // counts too.
    std::memset(&expected, 0, sizeof(expected));
    std::strcpy(expected.menuText, "QX Mirrex...");
    const char description[] = "Syncs live performance data between notes on difference staves.";
    // 63 characters and the terminator fill the 64-byte field exactly. The copy below relies on
    // that length, so a changed text stops the test here.
    ASSERT_EQ(std::strlen(description), 63u);
    std::memcpy(expected.description, description, 64);
    std::strcpy(expected.toolName, "Mirrex");

    // The eight-bit form serves negative indexes like index 0, down to the smallest 16-bit value;
    // the UTF-16 form refuses -1.
    for (int16_t index : {int16_t(0), int16_t(-1), int16_t(-32768)}) {
        TVXMENUENTRY record;
        std::memset(&record, 0xAB, sizeof(record)); // the host's garbage must not survive
        EXPECT_EQ(enumerate(nullptr, index, &record), 1) << index;
        EXPECT_EQ(std::memcmp(&record, &expected, sizeof(record)), 0) << "index " << index;
        EXPECT_EQ(record.description[63], 0);
        EXPECT_EQ(record.trailing, 0u);
    }
}

TEST_F(BundleEntryTest, EnumerateLeavesTheRecordAloneForLaterIndexes) {
    auto* enumerate = entries().enumerate;
    ASSERT_NE(enumerate, nullptr);
    for (int16_t index : {int16_t(1), int16_t(2), int16_t(32767)}) {
        TVXMENUENTRY record, before;
        // A recognisable fill shows whether a refused call wrote anything into the host's record.
        std::memset(&record, 0x5C, sizeof(record));
        before = record;
        EXPECT_EQ(enumerate(nullptr, index, &record), 0) << index;
        EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0) << index;
    }
}

TEST_F(BundleEntryTest, EnumerateUtf16EndsEachFieldDirectlyAfterItsTextAndKeepsTheRest) {
    auto* enumerate = entries().enumerateUtf16;
    ASSERT_NE(enumerate, nullptr);

    TVXMENUENTRY_UTF16 record;
    // The arrays decay to pointers in this list, so the loop fills the record's own fields and not
    // copies.
    for (auto* field : {record.menuText, record.description, record.toolName}) {
        for (int i = 0; i < 128; ++i) {
            field[i] = 0xBEEF;
        }
    }
    record.trailing = 0xDEADBEEF;
    ASSERT_EQ(enumerate(nullptr, 0, &record), 1);

    struct Row {
        const char* name;
        const uint16_t* field;
        std::string text;
    };
    for (const Row& row : {Row{"menu text", record.menuText, "QX Mirrex..."},
                           Row{"description", record.description,
                               "Syncs live performance data between notes on difference staves."},
                           Row{"tool name", record.toolName, "Mirrex"}}) {
        const size_t n = row.text.size();
        for (size_t i = 0; i < n; ++i) {
            // The texts are plain ASCII, so each character matches exactly one UTF-16 unit.
            ASSERT_EQ(row.field[i], static_cast<uint16_t>(row.text[i])) << row.name << " unit " << i;
        }
        EXPECT_EQ(row.field[n], 0) << row.name;
        // "QX Mirrex..." has 12 characters, so unit 12 is the terminator and units 13 to 127 must
        // still hold the fill value.
        for (size_t i = n + 1; i < 128; ++i) {
            ASSERT_EQ(row.field[i], 0xBEEF) << row.name << ": unit " << i << " after the terminator changed";
        }
    }
    // Unlike the unused units of the text fields, this field is cleared by the call.
    EXPECT_EQ(record.trailing, 0u);
}

TEST_F(BundleEntryTest, EnumerateUtf16ServesOnlyIndexZero) {
    auto* enumerate = entries().enumerateUtf16;
    ASSERT_NE(enumerate, nullptr);
    // Index -1 is refused here, although the eight-bit function answers it with the entry.
    for (int16_t index : {int16_t(1), int16_t(-1)}) {
        TVXMENUENTRY_UTF16 record, before;
        std::memset(&record, 0x11, sizeof(record));
        before = record;
        EXPECT_EQ(enumerate(nullptr, index, &record), 0) << index;
        EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0) << index;
    }
}

TEST_F(BundleEntryTest, MenuStatusIsAlwaysAvailable) {
    auto* status = entries().menuStatus;
    ASSERT_NE(status, nullptr);
    // The bundle was only loaded, so this answer does not depend on Init having run.
    EXPECT_EQ(status(), 1);
}

} // namespace
