// Loading bundles as a host does: what is refused and how it is named, a path without a slash,
// the start-up's menu entries in either record form, the invokes a host refuses, and unloading
// after the tool's own deferred deletes.
#include "hostdriver/pluginbundle.h"
#include "tests/support/fixtures.h"

#include <QObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tvxdriver::MenuEntry;
using tvxdriver::PluginBundle;

// Each test works in its own temporary folder on top of what HostTest sets up. The base is set up
// first and torn down last, so the folder exists only while the base's state does.
class PluginBundleTest : public tvxtest::HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // mkdtemp replaces the six X's in place, so it needs a writable string; afterwards the
        // pattern holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "tvx-hostdriver-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override {
        // The overload taking an error code does not throw on a failed removal, so the base's
        // TearDown still runs.
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
        HostTest::TearDown();
    }
    // Returns void because the ASSERT macros need a void function. A failed step ends this helper
    // and is reported with the bundle's own message.
    void LoadAndStart(PluginBundle& bundle, const char* path) {
        std::string error;
        ASSERT_TRUE(bundle.Load(path, &error)) << error;
        ASSERT_TRUE(bundle.Start(&error)) << error;
    }
    fs::path scratch;
};

struct RefusalRow {
    const char* name;
    // A function rather than a string, because the table is built before any test has a scratch
    // folder; the test calls it with its own.
    std::function<std::string(const fs::path& scratch)> path;
    const char* says; ///< after "PATH: "
};

// googletest finds this overload by argument type and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const RefusalRow& row, std::ostream* out) {
    *out << row.name;
}

const RefusalRow kRefusalRows[] = {
    {"NoFileThere", [](const fs::path& scratch) { return (scratch / "absent.so").string(); },
     "no plug-in bundle there"},
    {"TextFile",
     [](const fs::path& scratch) {
         const fs::path file = scratch / "notes.so";
         std::ofstream(file) << "not a shared object\n";
         return file.string();
     },
     "cannot load the plug-in bundle: "},
    {"Folder", [](const fs::path& scratch) { return scratch.string(); },
     "cannot load the plug-in bundle: it is a folder, not a regular file"},
    // Nobody writes into it: the load must not wait for a writer.
    {"Fifo",
     [](const fs::path& scratch) {
         const fs::path fifo = scratch / "fifo.so";
         ::mkfifo(fifo.c_str(), 0600);
         return fifo.string();
     },
     "cannot load the plug-in bundle: it is a FIFO, not a regular file"},
    {"LibraryWithoutEntryPoints", [](const fs::path&) { return std::string(TVX_HOST_LIBRARY); },
     "not a plug-in bundle: it exports no Ext_getversion"},
    {"BundleWithoutTerminate", [](const fs::path&) { return std::string(TVX_TESTBUNDLE_NOTERMINATE); },
     "not a plug-in bundle: it exports no Ext_terminate"},
};

class LoadRefusal : public PluginBundleTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(LoadRefusal, NamesTheFileAndWhatIsWrongAndHoldsNothing) {
    const std::string path = GetParam().path(scratch);
    PluginBundle bundle;
    std::string error;
    EXPECT_FALSE(bundle.Load(path, &error));
    // Finding the text at position 0 makes this a starts-with check, so whatever the system's
    // loader adds after "cannot load the plug-in bundle: " may vary.
    EXPECT_EQ(error.rfind(path + ": " + GetParam().says, 0), 0u) << error;
    EXPECT_FALSE(bundle.Loaded());
    // A refused load must leave the object as if Load had not been called: no path, null entries,
    // and a Start that fails too.
    EXPECT_EQ(bundle.Path(), "");
    EXPECT_EQ(bundle.Entries().terminate, nullptr);
    EXPECT_FALSE(bundle.Start(&error));
}

// The row name becomes part of the test name, so it must be unique in the table and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, LoadRefusal, ::testing::ValuesIn(kRefusalRows),
                         [](const ::testing::TestParamInfo<RefusalRow>& info) { return info.param.name; });

TEST_F(PluginBundleTest, PathWithoutASlashIsTheFileInTheWorkingFolder) {
    const fs::path bundlePath = TVX_TESTBUNDLE_MENUS;
    // The working folder belongs to the whole process. It is put back before the expectations, and
    // the result is kept in a variable, so that a failed load cannot leave later tests in the
    // wrong folder.
    const fs::path before = fs::current_path();
    fs::current_path(bundlePath.parent_path());
    PluginBundle bundle;
    std::string error;
    const bool loaded = bundle.Load(bundlePath.filename().string(), &error);
    fs::current_path(before);
    EXPECT_TRUE(loaded) << error;
    // Path answers the name as it was given, not a form with a folder added to it.
    EXPECT_EQ(bundle.Path(), bundlePath.filename().string());
}

struct VersionRow {
    const char* name;
    uint32_t hostVersion;
    // The same menu text field holds 128 units in the UTF-16 record and 64 in the eight-bit one.
    size_t menuTextUnits; ///< of the entry whose field is full: its whole field
};

void PrintTo(const VersionRow& row, std::ostream* out) {
    *out << row.name;
}

class StartUp : public PluginBundleTest, public ::testing::WithParamInterface<VersionRow> {};

TEST_P(StartUp, EnumeratesEveryEntryInTheRecordFormOfTheHostVersion) {
    // Must come before Start, because the entries are enumerated during start-up in the form this
    // version selects.
    host().SetVersion(GetParam().hostVersion);
    PluginBundle bundle;
    LoadAndStart(bundle, TVX_TESTBUNDLE_MENUS);
    // The bundle's own interface version is the same in all four rows, whatever version the host
    // reports.
    EXPECT_EQ(bundle.InterfaceVersion(), 0x0F000000u);
    EXPECT_TRUE(bundle.MenuAvailable());
    const std::vector<MenuEntry>& entries = bundle.MenuEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].menuText, "First...");
    // The same non-ASCII text is expected from either form, so both have to be converted to one
    // encoding before they are stored.
    EXPECT_EQ(entries[1].menuText, "Gr\u00f6\u00dfe\u2026");
    // A full field ends at its end, not in the next field.
    EXPECT_EQ(entries[2].menuText, std::string(GetParam().menuTextUnits, 'W'));
    EXPECT_EQ(entries[2].description, "The third entry.");
    for (const MenuEntry& entry : entries) {
        EXPECT_EQ(entry.toolName, "Menus");
    }
}

// The middle rows sit directly on either side of the switch: 0x11000000 gives the 128-unit form,
// and 0x10FFFFFF, one less, still gives the 64-unit form.
INSTANTIATE_TEST_SUITE_P(Rows, StartUp,
                         ::testing::Values(VersionRow{"Unicode", 0x12000000, 128},
                                           VersionRow{"FirstUnicode", 0x11000000, 128},
                                           VersionRow{"LastEightBit", 0x10FFFFFF, 64},
                                           VersionRow{"EightBit", 0x0F000000, 64}),
                         [](const ::testing::TestParamInfo<VersionRow>& info) { return info.param.name; });

struct InvokeRow {
    const char* name;
    const char* bundle;
    bool start;
    int entry;
    const char* says; ///< after "PATH: "
};

void PrintTo(const InvokeRow& row, std::ostream* out) {
    *out << row.name;
}

class InvokeRefusal : public PluginBundleTest, public ::testing::WithParamInterface<InvokeRow> {};

TEST_P(InvokeRefusal, ReachesNoInvoke) {
    const InvokeRow& row = GetParam();
    PluginBundle bundle;
    std::string error;
    ASSERT_TRUE(bundle.Load(row.bundle, &error)) << error;
    if (row.start) {
        ASSERT_TRUE(bundle.Start(&error)) << error;
    }
    // A plain object serves as the window: the test bundle adds a child to it when invoked, so an
    // empty child list shows that the call did not reach the tool.
    QObject hostWindow;
    // An empty optional marks a refusal and so stays distinct from any number the tool itself
    // could answer.
    EXPECT_EQ(bundle.Invoke(row.entry, reinterpret_cast<OpaqueWindowPtr*>(&hostWindow), &error),
              std::nullopt);
    EXPECT_EQ(error.rfind(std::string(row.bundle) + ": " + row.says, 0), 0u) << error;
    EXPECT_TRUE(hostWindow.children().isEmpty()) << "the tool was invoked";
}

// The bundle has entries 0 to 2, so 3 is the first index past the end and -1 lies just before the
// start.
INSTANTIATE_TEST_SUITE_P(
    Rows, InvokeRefusal,
    ::testing::Values(InvokeRow{"NotStarted", TVX_TESTBUNDLE_MENUS, false, 0, "the plug-in is not started"},
                      InvokeRow{"EntryPastTheLast", TVX_TESTBUNDLE_MENUS, true, 3,
                                "the plug-in has no menu entry 3 (it has 3)"},
                      InvokeRow{"NegativeEntry", TVX_TESTBUNDLE_MENUS, true, -1,
                                "the plug-in has no menu entry -1"},
                      InvokeRow{"MenuUnavailable", TVX_TESTBUNDLE_UNAVAILABLE, true, 0,
                                "the plug-in's menu entry \"First...\" is not available now"}),
    [](const ::testing::TestParamInfo<InvokeRow>& info) { return info.param.name; });

TEST_F(PluginBundleTest, InvokePassesTheHostReferenceAndTheAnswer) {
    PluginBundle bundle;
    LoadAndStart(bundle, TVX_TESTBUNDLE_MENUS);
    QObject hostWindow;
    std::string error;
    // The 7 is the test bundle's answer for entry 2, which must come back unchanged.
    EXPECT_EQ(bundle.Invoke(2, reinterpret_cast<OpaqueWindowPtr*>(&hostWindow), &error),
              std::optional<int32_t>(7))
        << error;
    EXPECT_EQ(hostWindow.children().size(), 1);
}

// The tool's terminate deletes its object later; the object's code is the bundle's, so those
// deletes run before the bundle is closed, or the host would later call into unmapped code.
TEST_F(PluginBundleTest, UnloadRunsTheToolsDeferredDeletesBeforeClosingIt) {
    // Declared outside the block so that it outlives the bundle; its child list can then be
    // checked after the bundle is gone.
    QObject hostWindow;
    {
        PluginBundle bundle;
        LoadAndStart(bundle, TVX_TESTBUNDLE_MENUS);
        std::string error;
        ASSERT_TRUE(bundle.Invoke(0, reinterpret_cast<OpaqueWindowPtr*>(&hostWindow), &error)) << error;
        // Without a child here the final check would pass with nothing having been deleted.
        ASSERT_EQ(hostWindow.children().size(), 1);
        bundle.Unload();
        EXPECT_FALSE(bundle.Loaded());
        EXPECT_TRUE(bundle.MenuEntries().empty());
    }
    // The test runs no events itself, so the deferred delete must have run during the unloading.
    EXPECT_TRUE(hostWindow.children().isEmpty());
}

} // namespace
