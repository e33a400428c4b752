// The layers' order, from the README's "Layers" table, which is the one place it is written,
// against the tree: every include of every source file (quoted, angled or relative; the
// project's own folders, the third-party libraries by row, the folders named internal/), every
// link line of every CMakeLists.txt, and the table itself, free of loops but for the designed
// ones listed under it. A breach names the file, the line and what is wrong.
#include "tests/support/filebytes.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The third-party libraries a row may name, as the table writes them.
const char* const kLibraries[] = {"Qt",    "FluidSynth",    "pugixml",    "libzip",
                                  "CLI11", "nlohmann-json", "GoogleTest", "Google Benchmark"};

struct Layer {
    std::vector<std::string> folders; ///< each ends in "/"
    std::vector<std::string> allowed; ///< folders (ending in "/") or single files
    std::set<std::string> libraries;  ///< of kLibraries: its files include them, its targets link them
    std::set<std::string>
        linkOnly; ///< of kLibraries: "links X": its targets link them, no file includes them
    bool anything = false;
};

/// Two folders that reach each other by design.
struct Loop {
    std::string name;
    std::string a, b;
};

struct LayerTable {
    std::vector<Layer> rows;
    std::vector<Loop> loops;
    std::string error; ///< why the table could not be read; empty when it was
};

std::string ReadText(const fs::path& path) {
    return tvxtest::ReadFile(path.string());
}

// The texts between pairs of backticks, in order: "`low/`, `top/one.h`" gives low/ and top/one.h.
// An empty pair gives nothing, so no token is empty and back() may be called on each.
std::vector<std::string> Backticked(const std::string& cell) {
    std::vector<std::string> tokens;
    static const std::regex token("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), token); it != std::sregex_iterator();
         ++it) {
        tokens.push_back((*it)[1]);
    }
    return tokens;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream split(line.substr(1));
    for (std::string cell; std::getline(split, cell, '|');) {
        cells.push_back(cell);
    }
    return cells;
}

// The tables under the "## Layers" heading of a README: the folders (the table headed "| folder |")
// and the designed loops (the one headed "| designed loop |").
LayerTable ReadLayerTable(const std::string& readme) {
    LayerTable table;
    std::istringstream lines(readme);
    std::string line;
    bool inSection = false;
    enum { kNone, kFolders, kLoops } current = kNone;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string at = "README.md:" + std::to_string(number) + ": ";
        if (line.rfind("## ", 0) == 0) {
            if (inSection) {
                break;
            }
            inSection = line == "## Layers";
            continue;
        }
        if (!inSection) {
            continue;
        }
        if (line.rfind("|", 0) != 0) {
            current = kNone;
            continue;
        }
        if (line.rfind("| folder |", 0) == 0) {
            current = kFolders;
            continue;
        }
        if (line.rfind("| designed loop |", 0) == 0) {
            current = kLoops;
            continue;
        }
        if (line.rfind("|---", 0) == 0 || current == kNone) {
            continue;
        }
        const std::vector<std::string> cells = Cells(line);
        if (cells.size() < 2) {
            table.error = at + "a row of a Layers table needs two cells";
            return table;
        }
        if (current == kLoops) {
            const std::vector<std::string> folders = Backticked(cells[1]);
            if (folders.size() != 2) {
                table.error = at + "a designed loop names two folders";
                return table;
            }
            table.loops.push_back(Loop{cells[0], folders[0], folders[1]});
            continue;
        }
        Layer layer;
        layer.folders = Backticked(cells[0]);
        layer.allowed = Backticked(cells[1]);
        const std::string words = std::regex_replace(cells[1], std::regex("`[^`]*`"), "");
        for (const char* library : kLibraries) {
            const std::string name = std::string(library) + "($|[ ,;(])";
            if (std::regex_search(words, std::regex("(^|[ ,;])links " + name))) {
                layer.linkOnly.insert(library);
            } else if (std::regex_search(words, std::regex("(^|[ ,;])" + name))) {
                layer.libraries.insert(library);
            }
        }
        layer.anything = std::regex_search(words, std::regex("^\\s*anything\\b"));
        for (const std::string& folder : layer.folders) {
            if (folder.empty() || folder.back() != '/') {
                table.error = at + "\"" + folder + "\" is not a folder";
                return table;
            }
        }
        if (layer.folders.empty()) {
            table.error = at + "a row of the Layers table names no folder";
            return table;
        }
        table.rows.push_back(layer);
    }
    if (table.rows.empty()) {
        table.error = "README.md has no Layers table";
    }
    return table;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool IsSource(const fs::path& path) {
    const std::string name = path.filename().string();
    for (const char* end : {".h", ".cpp", ".h.in", ".cpp.in"}) {
        if (name.size() > std::string(end).size() && EndsWith(name, end)) {
            return true;
        }
    }
    return false;
}

// The library a header comes from; nullopt for the project's and the system's.
std::optional<std::string> LibraryOfHeader(const std::string& name) {
    const auto starts = [&](const char* prefix) { return name.rfind(prefix, 0) == 0; };
    if ((name.size() > 1 && name[0] == 'Q' &&
         (std::isupper(static_cast<unsigned char>(name[1])) || name[1] == 't')) ||
        std::regex_match(name, std::regex("q[a-z0-9_]+\\.h"))) {
        return "Qt"; // <QString>, <QtTest/QTest>, and the lower-case files behind them, <qstring.h>
    }
    if (starts("fluidsynth")) {
        return "FluidSynth";
    }
    if (starts("pugixml") || starts("pugiconfig")) {
        return "pugixml";
    }
    if (name == "zip.h" || name == "zipconf.h") {
        return "libzip";
    }
    if (starts("CLI/") || starts("CLI11")) {
        return "CLI11";
    }
    if (starts("nlohmann/")) {
        return "nlohmann-json";
    }
    if (starts("gtest/") || starts("gmock/")) {
        return "GoogleTest";
    }
    if (starts("benchmark/")) {
        return "Google Benchmark";
    }
    return std::nullopt;
}

// The library a link item of a CMakeLists.txt names; nullopt for anything else.
std::optional<std::string> LibraryOfLink(const std::string& item) {
    const auto starts = [&](const char* prefix) { return item.rfind(prefix, 0) == 0; };
    if (starts("Qt6::") || starts("Qt5::") || starts("Qt::")) {
        return "Qt";
    }
    if (item == "PkgConfig::FLUIDSYNTH" || item == "fluidsynth") {
        return "FluidSynth";
    }
    if (starts("pugixml")) {
        return "pugixml";
    }
    if (item == "PkgConfig::LIBZIP" || starts("libzip::") || item == "zip") {
        return "libzip";
    }
    if (starts("CLI11::")) {
        return "CLI11";
    }
    if (starts("nlohmann_json::")) {
        return "nlohmann-json";
    }
    if (starts("GTest::") || item == "gtest" || item == "gmock") {
        return "GoogleTest";
    }
    if (starts("benchmark::")) {
        return "Google Benchmark";
    }
    return std::nullopt;
}

// The row that holds a path: the one with the longest folder it starts with; null when none does.
const Layer* RowOf(const LayerTable& table, const std::string& path, std::string* own) {
    const Layer* row = nullptr;
    own->clear();
    for (const Layer& layer : table.rows) {
        for (const std::string& folder : layer.folders) {
            if (path.rfind(folder, 0) == 0 && folder.size() > own->size()) {
                row = &layer;
                *own = folder;
            }
        }
    }
    return row;
}

std::string Allowed(const std::string& own, const Layer& layer) {
    std::string list = own;
    for (const std::string& entry : layer.allowed) {
        list += ", " + entry;
    }
    for (const char* library : kLibraries) {
        if (layer.libraries.count(library) != 0) {
            list += std::string(", ") + library;
        }
    }
    for (const char* library : kLibraries) {
        if (layer.linkOnly.count(library) != 0) {
            list += std::string(", links ") + library;
        }
    }
    return list;
}

// Whether a row may include a file of the project.
bool MayInclude(const std::string& own, const Layer& row, const std::string& target) {
    if (target.rfind(own, 0) == 0) {
        return true;
    }
    return std::any_of(row.allowed.begin(), row.allowed.end(), [&](const std::string& entry) {
        return entry.back() == '/' ? target.rfind(entry, 0) == 0 : target == entry;
    });
}

// The folders holding the project's sources: the first part of every folder of the table.
std::set<std::string> ProjectFolders(const LayerTable& table) {
    std::set<std::string> folders;
    for (const Layer& layer : table.rows) {
        for (const std::string& folder : layer.folders) {
            folders.insert(folder.substr(0, folder.find('/')));
        }
    }
    return folders;
}

// Every file under root whose name passes `take`, relative, sorted; build trees and hidden folders
// hold nothing of ours.
std::vector<std::string> FilesUnder(const fs::path& root, const std::function<bool(const fs::path&)>& take) {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && take(it->path())) {
            files.push_back(fs::relative(it->path(), root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every breach of the table by an include under root, one line each: "file:line: ..." (line 0 for
// the file itself).
std::vector<std::string> CheckIncludes(const fs::path& root, const LayerTable& table) {
    const std::set<std::string> projectFolders = ProjectFolders(table);
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<std::string> breaches;
    for (const std::string& file : FilesUnder(root, IsSource)) {
        std::string own;
        const Layer* row = RowOf(table, file, &own);
        if (row == nullptr) {
            breaches.push_back(file + ":0: no row of the Layers table holds this file");
            continue;
        }
        if (row->anything) {
            continue;
        }
        std::istringstream lines(ReadText(root / file));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            const std::string target = match[2];
            const std::string where =
                file + ":" + std::to_string(number) + ": " + match.str(0).substr(match.str(0).find('#'));
            const std::string against =
                " is against the layers' order: " + own + " may include " + Allowed(own, *row);
            if (target.rfind("../", 0) == 0 || target.rfind("./", 0) == 0) {
                // Relative to the file: what it reaches, by the table, and in any case named wrongly.
                const std::string reached =
                    (fs::path(file).parent_path() / target).lexically_normal().generic_string();
                breaches.push_back(where +
                                   " is relative; includes name their folder from the repository root (" +
                                   reached + ")" + (MayInclude(own, *row, reached) ? "" : " and" + against));
                continue;
            }
            if (const std::optional<std::string> library = LibraryOfHeader(target)) {
                if (row->libraries.count(*library) == 0) {
                    breaches.push_back(where + against);
                }
                continue;
            }
            if (projectFolders.count(target.substr(0, target.find('/'))) == 0) {
                continue; // the system's, or a generated header beside the file
            }
            if (!MayInclude(own, *row, target)) {
                breaches.push_back(where + against);
                continue;
            }
            // A folder's internal/ is its own: only the folder holding it (and the tests) reach in.
            const size_t internal = target.find("/internal/");
            if (internal != std::string::npos && file.rfind(target.substr(0, internal + 1), 0) != 0) {
                breaches.push_back(where + " reaches into " + target.substr(0, internal) +
                                   "/internal/, which only " + target.substr(0, internal + 1) +
                                   " and the tests include");
            }
        }
    }
    return breaches;
}

// The CMake commands of a file, as (command, line, arguments), comments removed.
struct Command {
    std::string name;
    int line = 0;
    std::vector<std::string> arguments;
};

std::vector<Command> CMakeCommands(const std::string& text) {
    std::vector<Command> commands;
    size_t i = 0;
    int line = 1;
    const auto skipComment = [&] {
        while (i < text.size() && text[i] != '\n') {
            ++i;
        }
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '#') {
            skipComment();
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            Command command;
            command.line = line;
            while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
                command.name += char(std::tolower(static_cast<unsigned char>(text[i++])));
            }
            while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
                ++i;
            }
            if (i >= text.size() || text[i] != '(') {
                continue;
            }
            ++i;
            int depth = 1;
            std::string argument;
            bool quoted = false;
            const auto endArgument = [&] {
                if (!argument.empty()) {
                    command.arguments.push_back(argument);
                    argument.clear();
                }
            };
            while (i < text.size() && depth > 0) {
                const char d = text[i++];
                if (d == '\n') {
                    ++line;
                }
                if (quoted) {
                    quoted = d != '"';
                    argument += d;
                } else if (d == '"') {
                    quoted = true;
                    argument += d;
                } else if (d == '#') {
                    --i;
                    skipComment();
                } else if (d == '(') {
                    ++depth;
                    argument += d;
                } else if (d == ')') {
                    if (--depth > 0) {
                        argument += d;
                    }
                } else if (std::isspace(static_cast<unsigned char>(d))) {
                    endArgument();
                } else {
                    argument += d;
                }
            }
            endArgument();
            commands.push_back(command);
        } else {
            ++i;
        }
    }
    return commands;
}

// Every breach of the table by a link line of a CMakeLists.txt under root: a target may link the
// targets of the folders its row may include from (or its own folder's and those below it) and
// the libraries its row names.
std::vector<std::string> CheckLinks(const fs::path& root, const LayerTable& table) {
    const std::vector<std::string> files =
        FilesUnder(root, [](const fs::path& path) { return path.filename() == "CMakeLists.txt"; });
    std::map<std::string, std::string> folderOf; // target -> the folder of the CMakeLists.txt making it
    std::map<std::string, std::vector<Command>> commands;
    for (const std::string& file : files) {
        const std::string folder = fs::path(file).parent_path().generic_string();
        commands[file] = CMakeCommands(ReadText(root / file));
        for (const Command& command : commands[file]) {
            if ((command.name == "add_library" || command.name == "add_executable") &&
                !command.arguments.empty() && command.arguments[0].find('$') == std::string::npos) {
                folderOf[command.arguments[0]] = folder.empty() ? std::string() : folder + "/";
            }
        }
    }
    static const std::set<std::string> kKeywords = {"PUBLIC",       "PRIVATE", "INTERFACE", "LINK_PUBLIC",
                                                    "LINK_PRIVATE", "debug",   "optimized", "general"};
    std::vector<std::string> breaches;
    for (const std::string& file : files) {
        const std::string folder = fs::path(file).parent_path().generic_string();
        for (const Command& command : commands[file]) {
            if (command.name != "target_link_libraries" || command.arguments.empty() || folder.empty()) {
                continue; // the root's are the project's settings (tvx_warnings)
            }
            std::string own;
            const Layer* row = RowOf(table, folder + "/", &own);
            const std::string where =
                file + ":" + std::to_string(command.line) + ": " + command.arguments[0] + " links ";
            if (row == nullptr) {
                breaches.push_back(file + ":" + std::to_string(command.line) +
                                   ": no row of the Layers table holds this folder");
                continue;
            }
            if (row->anything) {
                continue;
            }
            for (size_t k = 1; k < command.arguments.size(); ++k) {
                const std::string& item = command.arguments[k];
                if (kKeywords.count(item) != 0 || item.find('$') != std::string::npos) {
                    continue;
                }
                bool allowed = true;
                std::string what = item;
                if (const auto found = folderOf.find(item); found != folderOf.end()) {
                    const std::string& target = found->second;
                    what += " (" + (target.empty() ? std::string("the project") : target) + ")";
                    // The target's folder may be included from, or lies below the row's own.
                    allowed =
                        target.empty() || target.rfind(own, 0) == 0 ||
                        std::any_of(row->allowed.begin(), row->allowed.end(), [&](const std::string& entry) {
                            return entry.rfind(target, 0) == 0 || target.rfind(entry, 0) == 0;
                        });
                } else if (const std::optional<std::string> library = LibraryOfLink(item)) {
                    allowed = row->libraries.count(*library) != 0 || row->linkOnly.count(*library) != 0;
                }
                if (!allowed) {
                    breaches.push_back(where + what + ", against the layers' order: " + own + " may use " +
                                       Allowed(own, *row));
                }
            }
        }
    }
    return breaches;
}

// The table's own order: no folder reaches, through the rows, back to itself, but over the
// designed loops.
std::vector<std::string> CheckLoops(const LayerTable& table) {
    std::vector<std::string> folders; // the rows' folders, by index
    std::map<std::string, size_t> indexOf;
    for (const Layer& layer : table.rows) {
        for (const std::string& folder : layer.folders) {
            indexOf.emplace(folder, folders.size());
            folders.push_back(folder);
        }
    }
    const auto rowIndex = [&](const std::string& path) -> std::optional<size_t> {
        std::string best;
        for (const std::string& folder : folders) {
            if (path.rfind(folder, 0) == 0 && folder.size() > best.size()) {
                best = folder;
            }
        }
        return best.empty() ? std::nullopt : std::optional<size_t>(indexOf[best]);
    };
    const auto designed = [&](size_t a, size_t b) {
        return std::any_of(table.loops.begin(), table.loops.end(), [&](const Loop& loop) {
            return (loop.a == folders[a] && loop.b == folders[b]) ||
                   (loop.a == folders[b] && loop.b == folders[a]);
        });
    };
    std::vector<std::set<size_t>> reaches(folders.size());
    for (const Layer& layer : table.rows) {
        for (const std::string& folder : layer.folders) {
            const size_t from = indexOf[folder];
            for (const std::string& entry : layer.allowed) {
                const std::optional<size_t> to = rowIndex(entry);
                if (to && *to != from && !designed(from, *to)) {
                    reaches[from].insert(*to);
                }
            }
        }
    }
    // Depth first; a folder met again on the path closes a loop.
    std::vector<std::string> breaches;
    std::vector<int> state(folders.size(), 0); // 0 unseen, 1 on the path, 2 done
    std::vector<size_t> path;
    std::function<void(size_t)> visit = [&](size_t at) {
        state[at] = 1;
        path.push_back(at);
        for (size_t next : reaches[at]) {
            if (state[next] == 1) {
                std::string loop;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) {
                    loop += folders[*it] + " -> ";
                }
                breaches.push_back("README.md: the Layers table runs in a loop: " + loop + folders[next] +
                                   "; only the designed loops may");
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[at] = 2;
    };
    for (size_t i = 0; i < folders.size(); ++i) {
        if (state[i] == 0) {
            visit(i);
        }
    }
    return breaches;
}

// One string for a whole list, so a failure shows every line at once.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

LayerTable SourceTable(fs::path* source) {
    const char* dir = std::getenv("TVX_SOURCE_DIR");
    *source = dir != nullptr ? fs::path(dir) : fs::path();
    return ReadLayerTable(ReadText(*source / "README.md"));
}

TEST(Layers, EveryIncludeFollowsTheReadmesOrder) {
    fs::path source;
    const LayerTable table = SourceTable(&source);
    ASSERT_FALSE(source.empty());
    ASSERT_EQ(table.error, "");
    EXPECT_EQ(Joined(CheckIncludes(source, table)), "");
}

TEST(Layers, EveryLinkLineFollowsTheReadmesOrder) {
    fs::path source;
    const LayerTable table = SourceTable(&source);
    ASSERT_EQ(table.error, "");
    EXPECT_EQ(Joined(CheckLinks(source, table)), "");
}

TEST(Layers, TheTableHasNoLoopsButTheDesignedOnes) {
    fs::path source;
    const LayerTable table = SourceTable(&source);
    ASSERT_EQ(table.error, "");
    EXPECT_FALSE(table.loops.empty()) << "the framework's designed loops are listed";
    EXPECT_EQ(Joined(CheckLoops(table)), "");
}

// The checker on a small tree of its own: what passes, and how each kind of breach is named.
TEST(Layers, BreachesAreNamedWithFileLineAndWhat) {
    tvxtest::TestFolder root;
    const std::string readme =
        "# Tree\n\n## Layers\n\n| folder | may include |\n|---|---|\n"
        "| `low/` | |\n"
        "| `mid/` | `low/`, `top/one.h`, pugixml; links libzip (an archive) |\n"
        "| `top/` | `low/`, `mid/`, Qt, CLI11 |\n"
        "| `tests/` | anything: what it tests |\n\n"
        "| designed loop | between |\n|---|---|\n| mid reaches top's one | `mid/`, `top/` |\n"
        "\n## Next\n\n| `other/` | |\n";
    for (const char* folder : {"low/sub", "low/internal", "mid", "top", "tests", "stray", "build/low"}) {
        std::filesystem::create_directories(root.File(folder));
    }
    root.Write("low/a.h",
               "#pragma once\n#include <vector>\n#include \"low/sub/b.h\"\n#include \"low/internal/i.h\"\n");
    root.Write("low/sub/b.h",
               "#pragma once\n  #  include \"mid/m.h\"\n#include <QString>\n#include <qstring.h>\n"
               "#include <fluidsynth.h>\n#include <mid/m.h>\n#include \"../../top/one.h\"\n");
    root.Write("mid/m.cpp", "#include \"mid/m.h\"\n#include \"top/one.h\"\n#include \"top/two.h\"\n"
                            "#include \"generated.h\"\n// #include \"top/two.h\"\n#include <pugixml.hpp>\n"
                            "#include \"low/internal/i.h\"\n#include <CLI/CLI.hpp>\n#include <zip.h>\n");
    root.Write("top/one.h",
               "#include <QWidget>\n#include \"mid/m.h\"\n#include \"tests/t.h\"\n#include <CLI/CLI.hpp>\n");
    root.Write("tests/t.cpp", "#include \"top/one.h\"\n#include <QtTest>\n#include \"low/internal/i.h\"\n");
    root.Write("stray/s.cpp", "\n");
    root.Write("build/low/x.cpp", "#include \"top/one.h\"\n");
    root.Write("CMakeLists.txt", "add_library(flags INTERFACE)\ntarget_link_libraries(flags INTERFACE m)\n");
    root.Write("low/CMakeLists.txt",
               "add_library(low STATIC a.cpp) # a (comment)\n"
               "target_link_libraries(low PUBLIC flags\n  PRIVATE Qt6::Core mid ${CMAKE_DL_LIBS})\n");
    root.Write("mid/CMakeLists.txt",
               "add_library(mid STATIC m.cpp)\ntarget_link_libraries(mid PUBLIC low pugixml::pugixml "
               "PkgConfig::LIBZIP PkgConfig::FLUIDSYNTH $<TARGET_OBJECTS:low>)\n");
    root.Write("top/CMakeLists.txt",
               "add_executable(top one.cpp)\ntarget_link_libraries(top PRIVATE mid low Qt6::Widgets "
               "CLI11::CLI11 nlohmann_json::nlohmann_json)\n");
    root.Write("tests/CMakeLists.txt",
               "add_executable(t t.cpp)\ntarget_link_libraries(t PRIVATE top GTest::gtest)\n");

    const LayerTable table = ReadLayerTable(readme);
    ASSERT_EQ(table.error, "");
    ASSERT_EQ(table.rows.size(), 4u) << "the tables end at the next heading";
    ASSERT_EQ(table.loops.size(), 1u);
    const std::vector<std::string> includes = {
        "low/sub/b.h:2: #  include \"mid/m.h\" is against the layers' order: low/ may include low/",
        "low/sub/b.h:3: #include <QString> is against the layers' order: low/ may include low/",
        "low/sub/b.h:4: #include <qstring.h> is against the layers' order: low/ may include low/",
        "low/sub/b.h:5: #include <fluidsynth.h> is against the layers' order: low/ may include low/",
        "low/sub/b.h:6: #include <mid/m.h> is against the layers' order: low/ may include low/",
        "low/sub/b.h:7: #include \"../../top/one.h\" is relative; includes name their folder from the "
        "repository "
        "root (top/one.h) and is against the layers' order: low/ may include low/",
        "mid/m.cpp:3: #include \"top/two.h\" is against the layers' order: mid/ may include mid/, low/, "
        "top/one.h, "
        "pugixml, links libzip",
        "mid/m.cpp:7: #include \"low/internal/i.h\" reaches into low/internal/, which only low/ and the "
        "tests include",
        "mid/m.cpp:8: #include <CLI/CLI.hpp> is against the layers' order: mid/ may include mid/, low/, "
        "top/one.h, "
        "pugixml, links libzip",
        "mid/m.cpp:9: #include <zip.h> is against the layers' order: mid/ may include mid/, low/, top/one.h, "
        "pugixml, links libzip",
        "stray/s.cpp:0: no row of the Layers table holds this file",
        "top/one.h:3: #include \"tests/t.h\" is against the layers' order: top/ may include top/, low/, "
        "mid/, Qt, CLI11",
    };
    EXPECT_EQ(Joined(CheckIncludes(root.Path(), table)), Joined(includes));
    const std::vector<std::string> links = {
        "low/CMakeLists.txt:2: low links Qt6::Core, against the layers' order: low/ may use low/",
        "low/CMakeLists.txt:2: low links mid (mid/), against the layers' order: low/ may use low/",
        "mid/CMakeLists.txt:2: mid links PkgConfig::FLUIDSYNTH, against the layers' order: mid/ may use "
        "mid/, low/, "
        "top/one.h, pugixml, links libzip",
        "top/CMakeLists.txt:2: top links nlohmann_json::nlohmann_json, against the layers' order: top/ may "
        "use top/, "
        "low/, mid/, Qt, CLI11",
    };
    EXPECT_EQ(Joined(CheckLinks(root.Path(), table)), Joined(links));
    EXPECT_EQ(Joined(CheckLoops(table)), "") << "mid and top reach each other by design";
}

TEST(Layers, ALoopThatIsNotDesignedIsNamed) {
    const std::string readme = "## Layers\n\n| folder | may include |\n|---|---|\n| `a/` | `c/` |\n"
                               "| `b/` | `a/`, `d/` |\n| `c/` | `b/` |\n| `d/` | `b/` |\n\n"
                               "| designed loop | between |\n|---|---|\n| b and d | `b/`, `d/` |\n";
    const LayerTable table = ReadLayerTable(readme);
    ASSERT_EQ(table.error, "");
    EXPECT_EQ(
        Joined(CheckLoops(table)),
        "README.md: the Layers table runs in a loop: a/ -> c/ -> b/ -> a/; only the designed loops may\n");
}

TEST(Layers, TableThatCannotBeReadIsNamed) {
    EXPECT_EQ(ReadLayerTable("# Nothing here\n").error, "README.md has no Layers table");
    EXPECT_EQ(ReadLayerTable("## Layers\n\n| folder | may include |\n|---|---|\n| `util` | |\n").error,
              "README.md:5: \"util\" is not a folder");
    EXPECT_EQ(ReadLayerTable("## Layers\n\n| folder | may include |\n|---|---|\n| `a/` | |\n\n"
                             "| designed loop | between |\n|---|---|\n| one | `a/` |\n")
                  .error,
              "README.md:9: a designed loop names two folders");
}

} // namespace
