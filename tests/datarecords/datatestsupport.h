// Shared pieces of the data-record tests: a fresh host document per test with misuse failing the
// test, a scope that runs host and framework at another version, and string helpers.
#pragma once

#include "host/tolvexhost.h"
#include "tests/support/fixtures.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

#include <gtest/gtest.h>

#include <string>

namespace datatests {

/// Runs the host and the framework at one version; restores both to 0x12000000 on exit.
class VersionScope {
public:
    explicit VersionScope(uint32_t version) {
        tvxhost::Host::Instance().SetVersion(version);
        SetTolvexFrameworkVersion(version);
    }
    ~VersionScope() {
        tvxhost::Host::Instance().SetVersion(FX_VERSION_12);
        SetTolvexFrameworkVersion(FX_VERSION_12);
    }
    VersionScope(const VersionScope&) = delete;
    VersionScope& operator=(const VersionScope&) = delete;
};

/// A fresh host with one open document; any misuse the host reports fails the test.
class DocumentTest : public tvxtest::HostTest {
protected:
    void SetUp() override {
        tvxtest::HostTest::SetUp();
        SetTolvexFrameworkVersion(FX_VERSION_12);
        doc = &NewDocument();
    }
    void TearDown() override {
        SetTolvexFrameworkVersion(FX_VERSION_12);
        tvxtest::HostTest::TearDown();
    }

    tvxhost::Document* doc = nullptr;
};

inline FCString Text(const char* text) {
    FCString string;
    string.SetCString(text, -1);
    return string;
}

/// The units of a string, for comparisons that must hold in both string modes.
inline std::u16string Units(FCString* string) {
    std::u16string units;
    for (int i = 0; string != nullptr && i < string->GetLength(); i++) {
        units.push_back(static_cast<char16_t>(string->GetItemAt(i)));
    }
    return units;
}

/// The UTF-8 text bytes as units (8-bit mode keeps the host's UTF-8 bytes one unit each).
inline std::u16string ByteUnits(const std::string& bytes) {
    std::u16string units;
    for (unsigned char c : bytes) {
        units.push_back(c);
    }
    return units;
}

} // namespace datatests
