// Seeded random option files as plug-ins sharing one leave them: sections of other plug-ins' lines
// of every kind the format meets (pairs with and without blanks, several "=", lines that are no
// pair, empty and blank lines, bytes that are not UTF-8, zero bytes, long lines, line feeds,
// carriage returns and both, a last line without a line end), and the tool's own section with
// random and hostile values, its keys in any letter case, some twice. The same seed always gives
// the same file. The option-file benchmark and the settings tests use them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tvxvalidate {

struct RandomOptionFileShape {
    /// About this many bytes (the last line may run past it).
    size_t bytes = 4096;
    /// The longest line's content, in bytes; a few lines come near it.
    size_t longestLine = 4096;
};

/// The file's bytes.
std::string MakeRandomOptionFile(uint64_t seed, const RandomOptionFileShape& shape);

} // namespace tvxvalidate
