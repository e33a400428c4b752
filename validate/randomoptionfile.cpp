#include "validate/randomoptionfile.h"

#include "qxmirrex/qxmirrexoptions.h"

#include <algorithm>
#include <iterator>
#include <random>

namespace tvxvalidate {

namespace {

using Random = std::mt19937_64;

size_t Below(Random& random, size_t n) {
    return n == 0 ? 0 : static_cast<size_t>(random() % n);
}

bool OneIn(Random& random, size_t n) {
    return Below(random, n) == 0;
}

template <size_t N> const char* Pick(Random& random, const char* const (&choices)[N]) {
    return choices[Below(random, N)];
}

// Lengths mostly short, now and then long, rarely near the longest line.
size_t Length(Random& random, size_t longest) {
    if (OneIn(random, 200)) {
        return longest / 2 + Below(random, longest / 2 + 1);
    }
    if (OneIn(random, 20)) {
        return Below(random, std::min<size_t>(longest, 4096) + 1);
    }
    return Below(random, std::min<size_t>(longest, 40) + 1);
}

// Content bytes never hold a line end: those end the line.
char Byte(Random& random, bool anyByte) {
    for (;;) {
        const char c =
            anyByte ? static_cast<char>(Below(random, 256)) : static_cast<char>(32 + Below(random, 95));
        if (c != '\n' && c != '\r') {
            return c;
        }
    }
}

std::string Text(Random& random, size_t length, bool anyByte) {
    std::string text;
    text.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        text.push_back(Byte(random, anyByte));
    }
    return text;
}

std::string Blanks(Random& random) {
    static const char* const kBlanks[] = {"", "", "", " ", "\t", "  ", " \t "};
    return Pick(random, kBlanks);
}

std::string LineEnd(Random& random) {
    if (OneIn(random, 8)) {
        return OneIn(random, 3) ? "\r" : "\r\n";
    }
    return "\n";
}

std::string RandomCase(Random& random, std::string key) {
    if (OneIn(random, 2)) {
        return key;
    }
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z' && OneIn(random, 2)) {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

// A line of another plug-in's section; prefix names the plug-in.
std::string OtherLine(Random& random, const std::string& prefix, size_t longest) {
    switch (Below(random, 12)) {
    case 0:
        return ""; // empty
    case 1:
        return Blanks(random) + Blanks(random);
    case 2:
        return "# " + Text(random, Length(random, longest), false); // no "="
    case 3:
        return "[" + prefix + "]";
    case 4:
        return "=" + Text(random, Length(random, longest), false); // begins with "="
    case 5: // bytes of no encoding, zero bytes included
        return prefix + Text(random, 1 + Below(random, 8), true) + "=" +
               Text(random, Length(random, longest), true);
    case 6: // several "="
        return prefix + "EXPR=" + Text(random, 4, false) + "=" + Text(random, Length(random, longest), false);
    case 7: { // names close to the tool's that are not its keys
        static const char* const kNear[] = {"QXMIRREX_VELOCITY2", "XQXMIRREX_VELOCITY", "QXMIRREX_ VELOCITY",
                                            "QXMIRREX_WINDOWX",   "QXMIRREX",           "QXMIRREX_"};
        return std::string(Pick(random, kNear)) + "=" + Text(random, Length(random, longest), false);
    }
    default: // an ordinary pair, now and then with blanks around its parts
        return Blanks(random) + prefix + "KEY" + std::to_string(Below(random, 1000)) + Blanks(random) + "=" +
               Blanks(random) + Text(random, Length(random, longest), OneIn(random, 10)) + Blanks(random);
    }
}

// A value of one of the tool's keys: numbers, edges of the int range and beyond, and junk.
std::string ToolValue(Random& random) {
    static const char* const kHostile[] = {"",           "abc",         "-5",
                                           "250",        "2147483647",  "-2147483648",
                                           "2147483648", "-2147483649", "99999999999999999999",
                                           " 1 ",        "1e3",         "+7",
                                           "0x10",       "\xff\xfe",    "- 3",
                                           "12abc",      "1",           "0",
                                           "true",       "100"};
    if (OneIn(random, 2)) {
        return Pick(random, kHostile);
    }
    const long long wide = static_cast<long long>(random() >> 20) - (1LL << 43);
    return std::to_string(OneIn(random, 2) ? wide % 200 : wide);
}

std::string ToolLine(Random& random) {
    const std::string key = RandomCase(random, Pick(random, QXMIRREX_KEYS));
    return Blanks(random) + key + Blanks(random) + "=" + ToolValue(random);
}

} // namespace

std::string MakeRandomOptionFile(uint64_t seed, const RandomOptionFileShape& shape) {
    Random random(seed);
    static const char* const kPlugins[] = {"QXFOO_", "QXBAR_", "QXBAZ_", "QXMIRREXX_", "qxother_", "QX_"};
    const size_t longest = std::max<size_t>(shape.longestLine, 1);
    // The tool's section goes somewhere among the others, or nowhere.
    const bool toolSection = !OneIn(random, 8);
    const size_t toolAt = Below(random, shape.bytes + 1);
    bool toolWritten = false;
    std::string file;
    while (file.size() < shape.bytes || (toolSection && !toolWritten)) {
        if (toolSection && !toolWritten && file.size() >= toolAt) {
            const size_t lines = Below(random, 14);
            for (size_t i = 0; i < lines; ++i) {
                file += ToolLine(random) + LineEnd(random);
            }
            toolWritten = true;
            continue;
        }
        const std::string prefix = Pick(random, kPlugins);
        const size_t lines = 1 + Below(random, 20);
        for (size_t i = 0; i < lines && file.size() < shape.bytes; ++i) {
            file += OtherLine(random, prefix, longest) + LineEnd(random);
        }
    }
    if (!file.empty() && OneIn(random, 4)) {
        // The last line without its line end (after CR LF the carriage return ends it).
        file.pop_back();
    }
    return file;
}

} // namespace tvxvalidate
