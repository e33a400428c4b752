// The option file's folder and name through the host, the writer, and writes that fail part-way.
#include "qxplugindata/qxpluginsoptionfile.h"
#include "host/tolvexhost.h"
#include "tests/support/testfolder.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The flag true selects this name in the load, the save and the stream object; false selects the
// other one.
constexpr const char* kPrefs = "qxpluginprefs.txt";
constexpr const char* kOptions = "qxpluginoptions.txt";

// Adds the pairs in the order of the list. The tests lend the collection to the save with get()
// and keep ownership, so one collection can be saved twice.
std::unique_ptr<FCSettingsPairs> MakePairs(std::initializer_list<std::pair<const char*, const char*>> list) {
    auto pairs = std::make_unique<FCSettingsPairs>();
    for (const auto& [key, value] : list) {
        // AddKeyValue takes pointers, so key and value need named objects.
        FCString k(key);
        FCString v(value);
        pairs->AddKeyValue(&k, &v);
    }
    return pairs;
}

// Two host folders, one per kind, so a test sees which one the option file went to.
class OptionFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both kinds get a real folder, so a file that goes to the wrong one is found there
        // instead of failing to be written.
        tvxhost::Host::Instance().SetFolder(16, kind16.Path());
        tvxhost::Host::Instance().SetFolder(8, kind8.Path());
    }
    void TearDown() override {
        tvxhost::Host::Instance().SetFolder(16, "");
        tvxhost::Host::Instance().SetFolder(8, "");
        // Puts back the version that the other tests count on, after a folder row has changed it.
        SetTolvexFrameworkVersion(0x12000000);
    }
    tvxtest::TestFolder kind16;
    tvxtest::TestFolder kind8;
};

struct FolderRow {
    const char* name;
    unsigned long version;
    int expectedKind;
};

class OptionFileFolderTest : public OptionFileTest, public ::testing::WithParamInterface<FolderRow> {};

TEST_P(OptionFileFolderTest, FolderKindFollowsTheHostVersion) {
    SetTolvexFrameworkVersion(GetParam().version);
    const tvxtest::TestFolder& chosen = GetParam().expectedKind == 16 ? kind16 : kind8;
    const tvxtest::TestFolder& other = GetParam().expectedKind == 16 ? kind8 : kind16;
    auto pairs = MakePairs({{"A", "1"}});
    ASSERT_TRUE(SaveAllQXOptionsPairs(pairs.get(), true));
    EXPECT_EQ(chosen.Read(kPrefs), "A=1\n");
    EXPECT_TRUE(other.Entries().empty());

    // Puts the same key with another value in the other folder, so a load from there would give
    // "other folder" instead of "1". It has to come after the check that the save left that folder
    // empty.
    other.Write(kPrefs, "A=other folder\n");
    // The load returns a raw pointer that the caller must delete.
    std::unique_ptr<FCSettingsPairs> read(LoadAllQXOptionsPairs(true));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetCount(), 1);
    EXPECT_STREQ(read->GetPairAt(0)->GetValue()->GetCString(), "1");
}

// The two middle rows sit on either side of the boundary: 0x10000000 is the lowest version that
// uses kind 16, and one less uses kind 8.
INSTANTIATE_TEST_SUITE_P(Rows, OptionFileFolderTest,
                         ::testing::Values(FolderRow{"Unicode", 0x12000000, 16},
                                           FolderRow{"FirstOfKind16", 0x10000000, 16},
                                           FolderRow{"LastOfKind8", 0x0FFFFFFF, 8},
                                           FolderRow{"EightBit", 0x0F000000, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionFileTest, FlagChoosesTheFileName) {
    // Each collection has its own key, so swapped files would show in the text.
    auto prefs = MakePairs({{"P", "1"}});
    auto options = MakePairs({{"O", "2"}});
    ASSERT_TRUE(SaveAllQXOptionsPairs(prefs.get(), true));
    ASSERT_TRUE(SaveAllQXOptionsPairs(options.get(), false));
    EXPECT_EQ(kind16.Read(kPrefs), "P=1\n");
    EXPECT_EQ(kind16.Read(kOptions), "O=2\n");
    EXPECT_EQ(kind16.Entries(), (std::set<std::string>{kPrefs, kOptions}));
}

TEST_F(OptionFileTest, StreamObjectIsUnopenedUntilAsked) {
    std::unique_ptr<FCTextFileStream> stream(CreateQXOptionsStreamObject(true));
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->IsOpen());
    FCString path;
    // The full path can be asked for without opening the stream or creating the file.
    ASSERT_TRUE(stream->_MakeFullPath(&path));
    EXPECT_EQ(std::string(path.GetCString()), kind16.File(kPrefs));
    EXPECT_FALSE(stream->OpenRead()) << "no file yet";
    EXPECT_TRUE(kind16.Entries().empty());
}

TEST_F(OptionFileTest, WithoutAHostFolderNothingIsReadOrWritten) {
    tvxhost::Host::Instance().SetFolder(16, "");
    std::unique_ptr<FCTextFileStream> stream(CreateQXOptionsStreamObject(true));
    // The stream object is still made without a folder; the failure shows when it is opened.
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(stream->OpenRead());
    EXPECT_EQ(LoadAllQXOptionsPairs(true), nullptr);
    auto pairs = MakePairs({{"A", "1"}});
    EXPECT_FALSE(SaveAllQXOptionsPairs(pairs.get(), true));
    EXPECT_TRUE(kind16.Entries().empty());
    // Kind 8 still has its folder here, so this shows that a save doesn't fall back to the other
    // kind.
    EXPECT_TRUE(kind8.Entries().empty());
}

TEST_F(OptionFileTest, FileThatCannotBeReadToItsEndGivesNoPairs) {
    // A folder in the file's place opens for reading but fails on the first read.
    std::filesystem::create_directory(kind16.File(kPrefs));
    // A failed read gives null, not an empty collection, so a caller can tell it from a file
    // without pairs.
    EXPECT_EQ(LoadAllQXOptionsPairs(true), nullptr);
    auto pairs = MakePairs({{"A", "1"}});
    // The save can't put a file where a folder stands, and must leave that folder in place.
    EXPECT_FALSE(SaveAllQXOptionsPairs(pairs.get(), true));
    EXPECT_TRUE(std::filesystem::is_directory(kind16.File(kPrefs)));
}

TEST_F(OptionFileTest, FolderThatIsGoneIsNotCreated) {
    tvxhost::Host::Instance().SetFolder(16, kind16.File("gone"));
    auto pairs = MakePairs({{"A", "1"}});
    EXPECT_FALSE(SaveAllQXOptionsPairs(pairs.get(), true));
    // Neither the missing folder nor a stray temporary file may appear in its parent.
    EXPECT_TRUE(kind16.Entries().empty());
}

TEST_F(OptionFileTest, WritesEveryPairInCollectionOrder) {
    // The keys are out of alphabetical order, so a sorted write would show. An equals sign inside
    // a value is written as it is, and an empty value still gets its line, "C=".
    auto pairs = MakePairs({{"B", "2"}, {"A", "x=y"}, {"C", ""}});
    // A null collection is refused, while the empty one further down is a valid save that replaces
    // the earlier text with nothing.
    EXPECT_FALSE(SaveAllQXOptionsPairs(nullptr, true));
    ASSERT_TRUE(SaveAllQXOptionsPairs(pairs.get(), true));
    EXPECT_EQ(kind16.Read(kPrefs), "B=2\nA=x=y\nC=\n");
    auto none = MakePairs({});
    ASSERT_TRUE(SaveAllQXOptionsPairs(none.get(), true));
    EXPECT_EQ(kind16.Read(kPrefs), "") << "no pairs: an empty file";
}

TEST_F(OptionFileTest, WriteFailingPartWayLeavesTheOldFileWhole) {
    const std::string old = "QXOTHER_A=1\nQXMIRREX_VELOCITY=40\n";
    kind16.Write(kPrefs, old);
    // The long string is a temporary that lives until this statement ends, so the pointer from
    // c_str() stays valid while MakePairs uses it.
    auto pairs = MakePairs(
        {{"QXOTHER_A", "1"}, {"QXMIRREX_VELOCITY", "55"}, {"QXOTHER_LONG", std::string(4000, 'v').c_str()}});
    {
        tvxtest::FileSizeLimit limit(100); // the new text is far longer; the first flush fails part-way
        ASSERT_TRUE(limit.Applied());
        EXPECT_FALSE(SaveAllQXOptionsPairs(pairs.get(), true));
    }
    // The old text can survive only if the new text goes to a separate file that replaces this one
    // after it was written in full.
    EXPECT_EQ(kind16.Read(kPrefs), old);
    EXPECT_EQ(kind16.Entries(), std::set<std::string>{kPrefs}) << "the partial file is removed";

    ASSERT_TRUE(SaveAllQXOptionsPairs(pairs.get(), true)) << "without the limit the same write succeeds";
    EXPECT_EQ(kind16.Read(kPrefs),
              "QXOTHER_A=1\nQXMIRREX_VELOCITY=55\nQXOTHER_LONG=" + std::string(4000, 'v') + "\n");
}

TEST_F(OptionFileTest, WriteFailingInTheLastLineLeavesTheOldFileWhole) {
    // The limit falls inside the last line, after the first one was written whole.
    const std::string old = "A=1\n";
    kind16.Write(kPrefs, old);
    auto pairs = MakePairs({{"A", "2"}, {"B", "3"}});
    {
        // The new text "A=2\nB=3\n" has 8 bytes. Five of them let the first line and the "B"
        // through and cut off the rest, so success on the first line must not count as success of
        // the save.
        tvxtest::FileSizeLimit limit(5);
        ASSERT_TRUE(limit.Applied());
        EXPECT_FALSE(SaveAllQXOptionsPairs(pairs.get(), true));
    }
    EXPECT_EQ(kind16.Read(kPrefs), old);
    EXPECT_EQ(kind16.Entries(), std::set<std::string>{kPrefs});
}

} // namespace
