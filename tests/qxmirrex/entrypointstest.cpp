// What the entry functions leave behind inside the tool: the recorded framework version and the
// default options.
#include "kit/tolvexextension.h"
#include "qxmirrex/globalusersettings.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

#include <gtest/gtest.h>

namespace {

// Calls the two entry functions directly and reads back the global state they leave: the recorded
// host version and the user settings. The recorded version is put back after each test.
class EntryPointsTest : public ::testing::Test {
protected:
    void TearDown() override { SetTolvexFrameworkVersion(0x12000000); }
};

TEST_F(EntryPointsTest, VersionIsRecordedBeforeAnythingElseReadsIt) {
    struct Row {
        const char* name;
        uint32_t host;
    };
    for (const Row& row : {Row{"8-bit host", 0x0F000000}, Row{"first threshold", 0x10000000},
                           Row{"unicode host", 0x11000000}, Row{"newest host", 0x12000000}}) {
        // The returned value stays 0x0F000000 whichever host version is passed in; only the
        // recorded version follows the host.
        EXPECT_EQ(TolvexExtensionVersion(row.host), 0x0F000000u) << row.name;
        EXPECT_EQ(GetTolvexFrameworkVersion(), row.host) << row.name;
    }
}

TEST_F(EntryPointsTest, InitSetsEveryOptionOnAtOneHundredPercent) {
    // Every field starts with a value other than the expected one, so an option left unset is
    // noticed.
    GlobalUserSettings = {false, 7, false, 8, false, 9};
    uint8_t flags = 0x80;
    EXPECT_EQ(TolvexExtensionInit(nullptr, &flags), 1);
    // Only the lowest bit is added; 0x80 was set before and must survive.
    EXPECT_EQ(flags, 0x81);
    EXPECT_TRUE(GlobalUserSettings.useVelocity);
    EXPECT_EQ(GlobalUserSettings.velocityPercent, 100);
    EXPECT_TRUE(GlobalUserSettings.useStartTime);
    EXPECT_EQ(GlobalUserSettings.startTimePercent, 100);
    EXPECT_TRUE(GlobalUserSettings.useEndTime);
    EXPECT_EQ(GlobalUserSettings.endTimePercent, 100);
}

} // namespace
