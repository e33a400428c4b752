#include "tests/support/fuzzcorpus.h"

#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tvxtest {

void ReplayFuzzCorpus(const char* name, bool (*check)(const uint8_t* data, size_t size, std::string* why)) {
    const char* source = std::getenv("TVX_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TVX_SOURCE_DIR is not set";
    const std::filesystem::path corpus = std::filesystem::path(source) / "fuzz" / "corpus" / name;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const std::string bytes = ReadFile(entry.path().string());
        std::string why;
        EXPECT_TRUE(check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why))
            << entry.path().filename() << ": " << why;
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

} // namespace tvxtest
