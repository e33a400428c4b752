// `option-files --count N --seed S [--dir D]`: N seeded random option files (randomoptionfile.h),
// case i from seed S + i, each through the tool's load and store sequences as the dialog runs them
// (LoadQXMirrexPrefsFile, SaveQXMirrexPrefsFile, over the host's option folder). A case passes when
// the load read what the file says, the store left every line it does not own exactly as it was
// and gave the tool's own lines the values stored, nothing but the option file is left in its
// folder, and a second load reads the stored values back.
//
// What the file should hold is worked out here from the format's rules alone, line by line,
// without the framework's code. Cases run in D (a folder made for each, kept with the file read
// and the file written when the case fails) or in a temporary folder removed at the end.
#include "validate/commandline.h"
#include "validate/subcommands.h"

#include "host/tolvexhost.h"
#include "qxmirrex/qxmirrexoptions.h"
#include "validate/randomoptionfile.h"

#include <CLI/CLI.hpp>

#include <stdlib.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace tvxvalidate {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "qxpluginprefs.txt";

// ---- The format's rules ---------------------------------------------------------------------

struct Line {
    std::string content;
    std::string end; ///< "\n", "\r\n", "\r", or empty for a last line without one
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t i = 0;
    while (i < text.size()) {
        Line line;
        while (i < text.size() && text[i] != '\n' && text[i] != '\r') {
            line.content.push_back(text[i++]);
        }
        if (i < text.size()) {
            line.end = text.compare(i, 2, "\r\n") == 0 ? "\r\n" : text.substr(i, 1);
            i += line.end.size();
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string Trim(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && blank(text[first])) {
        ++first;
    }
    while (last > first && blank(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// A pair has a "=" after its first byte.
bool SplitPair(const std::string& content, std::string* key, std::string* value) {
    const size_t at = content.find('=');
    if (at == std::string::npos || at == 0) {
        return false;
    }
    *key = Trim(content.substr(0, at));
    *value = Trim(content.substr(at + 1));
    return true;
}

// Keys compare as C strings (to a zero byte) with A to Z lowered.
std::string KeyForm(const std::string& key) {
    std::string form = key.substr(0, key.find('\0'));
    for (char& c : form) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return form;
}

// atoi, held to the int range: blanks (space and 9 to 13), a sign, digits.
int ReadInt(const std::string& value) {
    size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || (value[i] >= 9 && value[i] <= 13))) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '-' || value[i] == '+')) {
        negative = value[i++] == '-';
    }
    long long number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        number = std::min(number * 10 + (value[i] - '0'), 1LL << 40);
    }
    number = negative ? -number : number;
    return static_cast<int>(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// "1" as a C string: up to a zero byte.
bool ReadBool(const std::string& value) {
    return value.substr(0, value.find('\0')) == "1";
}

/// The first line holding each of the tool's ten keys, by index into the lines.
std::vector<std::optional<size_t>> ToolLines(const std::vector<Line>& lines) {
    std::vector<std::optional<size_t>> found(std::size(QXMIRREX_KEYS));
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string key, value;
        if (!SplitPair(lines[i].content, &key, &value)) {
            continue;
        }
        for (size_t k = 0; k < found.size(); ++k) {
            if (!found[k] && KeyForm(key) == KeyForm(QXMIRREX_KEYS[k])) {
                found[k] = i;
            }
        }
    }
    return found;
}

struct Settings {
    QXMirrexWindowPosition position;
    bool positionFound = false;
    QXMirrexUserSettings options{true, 100, true, 100, true, 100};
};

Settings ExpectedLoad(const std::vector<Line>& lines) {
    Settings expected;
    const auto found = ToolLines(lines);
    const auto value = [&](size_t k) {
        std::string key, text;
        SplitPair(lines[*found[k]].content, &key, &text);
        return text;
    };
    expected.positionFound = found[0] && found[1] && found[2] && found[3];
    if (expected.positionFound) {
        expected.position = {ReadInt(value(0)), ReadInt(value(1)), ReadInt(value(2)), ReadInt(value(3))};
    }
    bool* uses[] = {&expected.options.useVelocity, &expected.options.useStartTime,
                    &expected.options.useEndTime};
    int* percents[] = {&expected.options.velocityPercent, &expected.options.startTimePercent,
                       &expected.options.endTimePercent};
    for (size_t i = 0; i < 3; ++i) {
        if (found[4 + 2 * i]) {
            *uses[i] = ReadBool(value(4 + 2 * i));
        }
        if (found[5 + 2 * i]) {
            *percents[i] = std::clamp(ReadInt(value(5 + 2 * i)), 0, 100);
        }
    }
    return expected;
}

std::vector<std::string> ToolValues(const Settings& stored) {
    const QXMirrexWindowPosition& p = stored.position;
    const QXMirrexUserSettings& o = stored.options;
    return {std::to_string(p.x),        std::to_string(p.y),
            std::to_string(p.width),    std::to_string(p.height),
            o.useVelocity ? "1" : "0",  std::to_string(o.velocityPercent),
            o.useStartTime ? "1" : "0", std::to_string(o.startTimePercent),
            o.useEndTime ? "1" : "0",   std::to_string(o.endTimePercent)};
}

// The file a store of these settings leaves: the first line of each of the tool's keys holds its
// value (left as it was when the value is already that), missing keys follow in table order with
// the file's last line end; every other line as it was.
std::string ExpectedStore(const std::string& before, const Settings& stored) {
    std::vector<Line> lines = SplitLines(before);
    const auto found = ToolLines(lines);
    const std::vector<std::string> values = ToolValues(stored);
    std::string lineEnd = "\n";
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->end.empty()) {
            lineEnd = line->end;
            break;
        }
    }
    std::vector<Line> added;
    for (size_t k = 0; k < values.size(); ++k) {
        if (!found[k]) {
            added.push_back({std::string(QXMIRREX_KEYS[k]) + "=" + values[k], lineEnd});
            continue;
        }
        std::string key, value;
        SplitPair(lines[*found[k]].content, &key, &value);
        if (value != values[k]) {
            lines[*found[k]].content = key + "=" + values[k];
        }
    }
    if (!added.empty() && !lines.empty() && lines.back().end.empty()) {
        lines.back().end = lineEnd;
    }
    std::string text;
    for (const Line& line : lines) {
        text += line.content + line.end;
    }
    for (const Line& line : added) {
        text += line.content + line.end;
    }
    return text;
}

// ---- One case -------------------------------------------------------------------------------

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    return !out.fail();
}

// Bytes as C escapes, cut to about 60 characters.
std::string Shown(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes.substr(0, 60)) {
        if (c >= 32 && c < 127 && c != '\\') {
            shown.push_back(static_cast<char>(c));
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        }
    }
    return bytes.size() > 60 ? shown + "... (" + std::to_string(bytes.size()) + " bytes)" : shown;
}

// Where two files first differ, by line.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const std::vector<Line> a = SplitLines(expected);
    const std::vector<Line> b = SplitLines(actual);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string x = i < a.size() ? a[i].content + a[i].end : "(none)";
        const std::string y = i < b.size() ? b[i].content + b[i].end : "(none)";
        if (x != y) {
            return "line " + std::to_string(i + 1) + ": expected '" + Shown(x) + "', written '" + Shown(y) +
                   "'";
        }
    }
    return "the files differ";
}

std::string Describe(const Settings& s) {
    std::ostringstream out;
    out << "frame " << (s.positionFound ? "" : "(none) ") << s.position.x << "," << s.position.y << " "
        << s.position.width << "x" << s.position.height << ", options " << s.options.useVelocity << "/"
        << s.options.velocityPercent << " " << s.options.useStartTime << "/" << s.options.startTimePercent
        << " " << s.options.useEndTime << "/" << s.options.endTimePercent;
    return out.str();
}

bool Same(const Settings& a, const Settings& b) {
    const bool frames = a.positionFound == b.positionFound &&
                        (!a.positionFound ||
                         (a.position.x == b.position.x && a.position.y == b.position.y &&
                          a.position.width == b.position.width && a.position.height == b.position.height));
    const QXMirrexUserSettings& x = a.options;
    const QXMirrexUserSettings& y = b.options;
    return frames && x.useVelocity == y.useVelocity && x.velocityPercent == y.velocityPercent &&
           x.useStartTime == y.useStartTime && x.startTimePercent == y.startTimePercent &&
           x.useEndTime == y.useEndTime && x.endTimePercent == y.endTimePercent;
}

Settings Load(bool* read) {
    Settings loaded;
    loaded.position = {-7, -7, -7, -7};
    *read = LoadQXMirrexPrefsFile(&loaded.options, &loaded.position, &loaded.positionFound);
    return loaded;
}

// The settings a store writes: ordinary frames and ones at the ends of the int range, options in
// their range.
Settings RandomSettings(std::mt19937_64& random) {
    const auto coordinate = [&]() {
        switch (random() % 6) {
        case 0:
            return INT_MIN;
        case 1:
            return INT_MAX;
        case 2:
            return -1;
        default:
            return static_cast<int>(random() % 4000) - 1000;
        }
    };
    Settings s;
    s.position = {coordinate(), coordinate(), coordinate(), coordinate()};
    s.positionFound = true;
    s.options = {random() % 2 == 0, static_cast<int>(random() % 101),
                 random() % 2 == 0, static_cast<int>(random() % 101),
                 random() % 2 == 0, static_cast<int>(random() % 101)};
    return s;
}

// The case's file: mostly small, now and then large or with lines up to 1 MiB.
tvxvalidate::RandomOptionFileShape RandomShape(std::mt19937_64& random) {
    switch (random() % 10) {
    case 0:
        return {static_cast<size_t>(random() % (4u << 20)), size_t(1) << 20};
    case 1:
        return {static_cast<size_t>(random() % 256), 64};
    default:
        return {static_cast<size_t>(random() % (64u << 10)), 8192};
    }
}

/// Empty when the case passed, else what went wrong. A failed case leaves in its folder the file
/// written (under its own name), input.txt and, when the store wrote other bytes, expected.txt.
std::string RunCase(uint64_t seed, const fs::path& folder) {
    std::mt19937_64 random(seed ^ 0x9e3779b97f4a7c15ULL);
    const std::string before = MakeRandomOptionFile(seed, RandomShape(random));
    const fs::path file = folder / kFileName;
    if (!WriteFile(file, before)) {
        return "cannot write " + file.string();
    }
    const auto failed = [&](const std::string& why) {
        WriteFile(folder / "input.txt", before);
        return why;
    };
    tvxhost::Host::Instance().SetFolder(16, folder.string());
    tvxhost::Host::Instance().SetFolder(8, folder.string());

    bool read = false;
    const Settings loaded = Load(&read);
    const Settings expected = ExpectedLoad(SplitLines(before));
    if (!read) {
        return failed("the file did not load");
    }
    if (!Same(loaded, expected)) {
        return failed("loaded " + Describe(loaded) + ", the file says " + Describe(expected));
    }
    if (ReadFile(file) != before) {
        return failed("loading changed the file");
    }

    const Settings stored = RandomSettings(random);
    if (!SaveQXMirrexPrefsFile(stored.position, stored.options)) {
        return failed("the store failed");
    }
    const std::string after = ReadFile(file);
    const std::string wanted = ExpectedStore(before, stored);
    if (after != wanted) {
        WriteFile(folder / "expected.txt", wanted);
        return failed("stored " + Describe(stored) + ": " + FirstDifference(wanted, after));
    }
    std::set<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder)) {
        entries.insert(entry.path().filename().string());
    }
    if (entries != std::set<std::string>{kFileName}) {
        return failed("the folder holds more than the option file after the store");
    }
    const Settings reread = Load(&read);
    if (!read || !Same(reread, stored)) {
        return failed("stored " + Describe(stored) + ", read back " + Describe(reread));
    }
    return {};
}

// ---- The run ---------------------------------------------------------------------------------

// A temporary folder for the cases, removed at the end.
struct ScratchFolder {
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tvxvalidate-options-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path.empty()) {
            fs::remove_all(path, ignored);
        }
    }
    fs::path path;
};

} // namespace

int RunOptionFiles(int argc, char** argv) {
    CLI::App app{"Seeded random option files through the tool's load and store: every line the tool does not "
                 "own stays as it was, and the stored values read back.",
                 "tolvex-validate option-files"};
    uint64_t count = 0, seed = 0;
    std::string dir;
    // A whole number that fits: the parser alone would read "-1" as the largest one.
    const CLI::Validator whole(
        [](const std::string& value) {
            uint64_t number = 0;
            const char* end = value.data() + value.size();
            const auto [at, failure] = std::from_chars(value.data(), end, number);
            return failure == std::errc() && at == end && !value.empty()
                       ? std::string()
                       : "takes a whole number, not '" + value + "'";
        },
        "N");
    app.add_option("--count", count, "How many option files")->required()->check(whole);
    app.add_option("--seed", seed, "The first case's seed; case i has seed S + i")->required()->check(whole);
    app.add_option("--dir", dir,
                   "Run the cases in this folder, and keep a failed case's folder there (default: a "
                   "temporary folder, removed at the end)");
    if (int status = kUsage; !ParseCommandLine(app, argc, argv, &status)) {
        return status;
    }

    ScratchFolder scratch;
    const fs::path root = !dir.empty() ? fs::path(dir) : scratch.path;
    std::error_code error;
    if (!root.empty()) {
        fs::create_directories(root, error);
    }
    if (root.empty() || !fs::is_directory(root)) {
        std::fprintf(stderr, "tolvex-validate option-files: cannot make the folder %s\n",
                     root.empty() ? "for the cases" : root.c_str());
        return kFile;
    }

    uint64_t failed = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t caseSeed = seed + i;
        const fs::path folder = root / ("option-file-" + std::to_string(caseSeed));
        fs::remove_all(folder, error);
        if (!fs::create_directory(folder, error)) {
            std::fprintf(stderr, "tolvex-validate option-files: cannot make the folder %s\n", folder.c_str());
            return kFile;
        }
        const std::string why = RunCase(caseSeed, folder);
        if (why.empty() || dir.empty()) {
            fs::remove_all(folder, error); // a failed case stays only in a folder the user named
        }
        if (!why.empty()) {
            ++failed;
            std::fprintf(stderr, "option file %llu (seed %llu): %s\n", static_cast<unsigned long long>(i),
                         static_cast<unsigned long long>(caseSeed), why.c_str());
        }
    }
    tvxhost::Host::Instance().SetFolder(16, "");
    tvxhost::Host::Instance().SetFolder(8, "");
    std::cout << "option files " << count << ", ok " << count - failed << ", failed " << failed << '\n';
    return failed == 0 ? kPassed : kFailed;
}

} // namespace tvxvalidate
