// Runs a test once per string mode: 8-bit (framework version 0x10000000) and Unicode
// (0x12000000). The version is restored to 0x12000000 after each test.
#pragma once

#include "tolvexframework/core/tolvexframeworkversion.h"

#include <gtest/gtest.h>

class StringModeTest : public ::testing::TestWithParam<unsigned long> {
protected:
    void SetUp() override { SetTolvexFrameworkVersion(GetParam()); }
    void TearDown() override { SetTolvexFrameworkVersion(0x12000000); }
    bool IsUnicode() const { return GetParam() >= 0x11000000; }
};

inline std::string StringModeName(const ::testing::TestParamInfo<unsigned long>& info) {
    return info.param >= 0x11000000 ? "Unicode" : "EightBit";
}

#define TVX_BOTH_STRING_MODES(suite)                                                                         \
    INSTANTIATE_TEST_SUITE_P(Modes, suite, ::testing::Values(0x10000000UL, 0x12000000UL), StringModeName)
