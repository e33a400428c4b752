// Replays a fuzz target's seeds as an ordinary test, through the same check the target runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tvxtest {

/// Runs check on every file of fuzz/corpus/<name>/ under the source root (TVX_SOURCE_DIR, which
/// the test main sets). Each seed that fails adds a failure naming the file and the reason; a
/// missing or empty corpus folder fails too. check must not be null.
void ReplayFuzzCorpus(const char* name, bool (*check)(const uint8_t* data, size_t size, std::string* why));

} // namespace tvxtest
