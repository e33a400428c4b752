// Without a host loaded, every FX_ function answers its zero value and the plug-in goes on.
#include "kit/fxfunctions.h"
#include "kit/fxlookup.h"

#include <gtest/gtest.h>

namespace {

TEST(KitLookup, MissingHostFunctionsAnswerZero) {
    TvxKitReset();
    EXPECT_EQ(FX_GetMaxLayers(0x12000000), 0);
    EXPECT_EQ(TvxKitResolvedCount(), 0) << "this executable does not link the stand-in host";
    uint32_t size = 4;
    uint8_t id[8] = {};
    EXPECT_EQ(FX_LoadEData(0x534F4953, id, nullptr, &size, 0x12000000), 0);
    EXPECT_EQ(FX_LoadTGF(0, 1, 1, 0, 1, 0x12000000), nullptr);
    EXPECT_EQ(FX_GetCurrentVeltraDocument(0x12000000), 0);
}

} // namespace
