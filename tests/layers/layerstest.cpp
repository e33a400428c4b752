// The layers' order: every include of every source file against the README's "Layers" table,
// which is the one place the order is written. A breach names the file, the line and the include.
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One row of the table. The folders of a row share its permissions, and a folder's own files need
// no entry, since CheckTree lets a folder include itself. Both flags come from the plain words of
// the second cell, outside the backticks.
struct Layer {
    std::vector<std::string> folders; ///< each ends in "/"
    std::vector<std::string> allowed; ///< folders (ending in "/") or single files
    bool qt = false;
    bool anything = false;
};

// The rows count only when error is empty: a bad row stops the reading, and the rows before it
// stay in the list.
struct LayerTable {
    std::vector<Layer> rows;
    std::string error; ///< why the table could not be read; empty when it was
};

// A file that cannot be opened gives an empty string, so a missing README.md ends as the error
// "README.md has no Layers table".
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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

// The rows of the table under the "## Layers" heading of a README.
LayerTable ReadLayerTable(const std::string& readme) {
    LayerTable table;
    std::istringstream lines(readme);
    std::string line;
    bool inSection = false;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Deeper headings such as "### " do not match and leave the section open.
        if (line.rfind("## ", 0) == 0) {
            // The section ends at the next heading of the same level, so tables further down the
            // README are not read as layers.
            if (inSection) {
                break;
            }
            inSection = line == "## Layers";
            continue;
        }
        // The heading row is known by its exact start, "| folder |"; with other wording it would
        // be read as a layer and fail for naming no folder.
        if (!inSection || line.rfind("|", 0) != 0 || line.rfind("|---", 0) == 0 ||
            line.rfind("| folder |", 0) == 0) {
            continue;
        }
        std::vector<std::string> cells;
        // Without its leading pipe the line splits into folder cell and permission cell. Nothing
        // follows the last pipe, so "| `low/` | |" gives two cells, the second a blank.
        std::stringstream split(line.substr(1));
        for (std::string cell; std::getline(split, cell, '|');) {
            cells.push_back(cell);
        }
        if (cells.size() < 2) {
            table.error =
                "README.md:" + std::to_string(number) + ": a row of the Layers table needs two cells";
            return table;
        }
        Layer layer;
        layer.folders = Backticked(cells[0]);
        layer.allowed = Backticked(cells[1]);
        // Backticked names are cut out first, so that a folder with Qt in its name does not grant
        // Qt to the row.
        const std::string words = std::regex_replace(cells[1], std::regex("`[^`]*`"), "");
        layer.qt = std::regex_search(words, std::regex("\\bQt\\b"));
        // The word has to open what is left of the cell, as in "anything: what it tests"; later in
        // the sentence it has no effect.
        layer.anything = std::regex_search(words, std::regex("^\\s*anything\\b"));
        for (const std::string& folder : layer.folders) {
            // CheckTree compares folders as prefixes, so the slash is needed: "low" would also
            // hold lower/a.h.
            if (folder.empty() || folder.back() != '/') {
                table.error = "README.md:" + std::to_string(number) + ": \"" + folder + "\" is not a folder";
                return table;
            }
        }
        if (layer.folders.empty()) {
            table.error =
                "README.md:" + std::to_string(number) + ": a row of the Layers table names no folder";
            return table;
        }
        table.rows.push_back(layer);
    }
    // Reached both when the heading is missing and when no row stands under it.
    if (table.rows.empty()) {
        table.error = "README.md has no Layers table";
    }
    return table;
}

// Goes by the end of the file name, templates such as x.h.in included. The name must be longer
// than the suffix, which also keeps the subtraction from wrapping below zero.
bool IsSource(const fs::path& path) {
    const std::string name = path.filename().string();
    for (const char* end : {".h", ".cpp", ".h.in", ".cpp.in"}) {
        const std::string suffix = end;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return true;
        }
    }
    return false;
}

// A Q followed by a capital or a t: QString and QtTest match, queue does not. The cast is needed
// because isupper is undefined for negative char values.
bool IsQtHeader(const std::string& name) {
    return name.size() > 1 && name[0] == 'Q' &&
           (std::isupper(static_cast<unsigned char>(name[1])) || name[1] == 't');
}

// The permissions as a breach message shows them, own folder first because the table does not list
// it: "mid/, low/, top/one.h".
std::string Allowed(const std::string& own, const Layer& layer) {
    std::string list = own;
    for (const std::string& entry : layer.allowed) {
        list += ", " + entry;
    }
    return layer.qt ? list + ", Qt" : list;
}

// Every breach of the table under root, one line each: "file:line: ..." (line 0 for the file itself).
std::vector<std::string> CheckTree(const fs::path& root, const LayerTable& table) {
    std::set<std::string> projectFolders; // the first part of every folder in the table
    for (const Layer& layer : table.rows) {
        for (const std::string& folder : layer.folders) {
            // For tests/layers/ this is "tests". Quoted includes whose first part is not in this
            // set are not checked.
            projectFolders.insert(folder.substr(0, folder.find('/')));
        }
    }
    std::vector<std::string> files;
    // The loop is written out because skipping a folder needs the iterator itself.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0)) {
            it.disable_recursion_pending(); // build trees and hidden folders hold no sources of ours
            continue;
        }
        if (it->is_regular_file() && IsSource(it->path())) {
            // Relative and with forward slashes, the form the table uses, so the prefix tests
            // below work on every platform.
            files.push_back(fs::relative(it->path(), root).generic_string());
        }
    }
    // The directory iterator promises no order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());

    // Group 1 is the opening delimiter, group 2 the path. The anchor at the line's start leaves
    // out "// #include", while blanks around the # are accepted.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<std::string> breaches;
    for (const std::string& file : files) {
        const Layer* row = nullptr;
        std::string own;
        for (const Layer& layer : table.rows) {
            for (const std::string& folder : layer.folders) {
                // The longest matching folder wins, whatever the order of the rows: with rows for
                // low/ and low/sub/, the file low/sub/b.h belongs to the second.
                if (file.rfind(folder, 0) == 0 && folder.size() > own.size()) {
                    row = &layer;
                    own = folder;
                }
            }
        }
        if (row == nullptr) {
            breaches.push_back(file + ":0: no row of the Layers table holds this file");
            continue;
        }
        // Such a file is not even read, but it still needs its row; without one it would be a
        // breach above.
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
            bool allowed;
            if (match[1] == "<") {
                // Among angle includes only Qt headers are restricted; <vector> passes in every
                // layer.
                allowed = !IsQtHeader(target) || row->qt;
            } else if (projectFolders.count(target.substr(0, target.find('/'))) == 0) {
                continue; // a generated header beside the file, not a folder of the project
            } else {
                // A prefix test, so low/a.h may include low/sub/b.h.
                allowed = target.rfind(own, 0) == 0;
                for (const std::string& entry : row->allowed) {
                    // An entry ending in a slash opens the whole folder, any other entry just that
                    // file: top/one.h lets mid/ include this header but not top/two.h.
                    allowed =
                        allowed || (entry.back() == '/' ? target.rfind(entry, 0) == 0 : target == entry);
                }
            }
            if (!allowed) {
                // The quoted text runs from the # to the closing delimiter, without the line's
                // indentation or anything behind the include.
                breaches.push_back(
                    file + ":" + std::to_string(number) + ": " + match.str(0).substr(match.str(0).find('#')) +
                    " is against the layers' order: " + own + " may include " + Allowed(own, *row));
            }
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

TEST(Layers, EveryIncludeFollowsTheReadmesOrder) {
    const char* source = std::getenv("TVX_SOURCE_DIR");
    // Has to stop the test here, since a path cannot be built from a null pointer.
    ASSERT_NE(source, nullptr);
    const LayerTable table = ReadLayerTable(ReadText(fs::path(source) / "README.md"));
    // A table read halfway would report files of the unread rows as breaches, so the check does
    // not start.
    ASSERT_EQ(table.error, "");
    const std::vector<std::string> breaches = CheckTree(source, table);
    EXPECT_TRUE(breaches.empty()) << Joined(breaches);
}

// The checker on a small tree of its own: what passes, and how each kind of breach is named.
TEST(Layers, BreachesAreNamedWithFileLineAndInclude) {
    tvxtest::TestFolder root;
    // The row after "## Next" must not count, which the row count of 4 below proves.
    const std::string readme = "# Tree\n\n## Layers\n\n| folder | may include |\n|---|---|\n"
                               "| `low/` | |\n"
                               "| `mid/` | `low/`, `top/one.h` |\n"
                               "| `top/` | `low/`, `mid/`, Qt |\n"
                               "| `tests/` | anything: what it tests |\n\n## Next\n\n| `other/` | |\n";
    std::filesystem::create_directories(root.File("low/sub"));
    std::filesystem::create_directories(root.File("mid"));
    std::filesystem::create_directories(root.File("top"));
    std::filesystem::create_directories(root.File("tests"));
    std::filesystem::create_directories(root.File("stray"));
    std::filesystem::create_directories(root.File("build/low"));
    root.Write("low/a.h", "#pragma once\n#include <vector>\n#include \"low/sub/b.h\"\n");
    root.Write("low/sub/b.h", "#pragma once\n  #  include \"mid/m.h\"\n#include <QString>\n");
    // Of these five includes only the third is a breach: the others are the own folder, a listed
    // single file, a name outside the project's folders and a commented line.
    root.Write("mid/m.cpp", "#include \"mid/m.h\"\n#include \"top/one.h\"\n#include \"top/two.h\"\n"
                            "#include \"generated.h\"\n// #include \"top/two.h\"\n");
    root.Write("top/one.h", "#include <QWidget>\n#include \"mid/m.h\"\n#include \"tests/t.h\"\n");
    root.Write("tests/t.cpp", "#include \"top/one.h\"\n#include <QtTest>\n");
    root.Write("stray/s.cpp", "\n");
    // No row holds build/, so entering this folder would add a breach to the report.
    root.Write("build/low/x.cpp", "#include \"top/one.h\"\n");

    const LayerTable table = ReadLayerTable(readme);
    ASSERT_EQ(table.error, "");
    ASSERT_EQ(table.rows.size(), 4u) << "the table ends at the next heading";
    const std::vector<std::string> expected = {
        "low/sub/b.h:2: #  include \"mid/m.h\" is against the layers' order: low/ may include low/",
        "low/sub/b.h:3: #include <QString> is against the layers' order: low/ may include low/",
        "mid/m.cpp:3: #include \"top/two.h\" is against the layers' order: mid/ may include mid/, low/, "
        "top/one.h",
        "stray/s.cpp:0: no row of the Layers table holds this file",
        "top/one.h:3: #include \"tests/t.h\" is against the layers' order: top/ may include top/, low/, "
        "mid/, Qt",
    };
    // Comparing the joined texts checks the order of the breaches too.
    EXPECT_EQ(Joined(CheckTree(root.Path(), table)), Joined(expected));
}

TEST(Layers, TableThatCannotBeReadIsNamed) {
    EXPECT_EQ(ReadLayerTable("# Nothing here\n").error, "README.md has no Layers table");
    EXPECT_EQ(ReadLayerTable("## Layers\n\n| folder | may include |\n|---|---|\n| `util` | |\n").error,
              "README.md:5: \"util\" is not a folder");
}

} // namespace
