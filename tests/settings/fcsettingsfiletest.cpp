// A settings file kept as its bytes: what reading gives as pairs, which pair a key finds, what
// storing changes and refuses, and that everything else is written back as it was read.
#include "tolvexframework/settings/fcsettingsfile.h"
#include "tests/support/bytetext.h"
#include "tests/support/testfolder.h"
#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/settings/fctextfilestream.h"
#include "validate/randomoptionfile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

std::string Bytes(FCString* text) {
    return std::string(text->GetCString(), static_cast<size_t>(text->GetLength()));
}

Pairs PairsOf(FCSettingsPairs* pairs) {
    Pairs out;
    for (int i = 0; i < pairs->GetCount(); ++i) {
        out.emplace_back(Bytes(pairs->GetPairAt(i)->GetKey()), Bytes(pairs->GetPairAt(i)->GetValue()));
    }
    return out;
}

using tvxtest::Text;

// Pairs as a caller builds them to store: one object per entry, duplicates kept.
std::unique_ptr<FCSettingsPairs> ToStore(const Pairs& list) {
    auto pairs = std::make_unique<FCSettingsPairs>();
    for (const auto& [key, value] : list) {
        FCString k = Text(key);
        FCString v = Text(value);
        pairs->Add(new FCSettingsPair(&k, &v));
        // The pair trims; a value with blanks at its ends is stored as given.
        pairs->GetPairAt(pairs->GetCount() - 1)->GetValue()->SetString(&v);
    }
    return pairs;
}

class SettingsFileTest : public ::testing::Test {
protected:
    std::unique_ptr<FCTextFileStream> Stream(const std::string& name) {
        FCString path = Text(folder.Path());
        FCString file = Text(name);
        return std::make_unique<FCTextFileStream>(&path, &file);
    }
    // The file's bytes read into a settings file; fails the test when they do not read.
    std::unique_ptr<FCSettingsFile> Read(const std::string& bytes) {
        folder.Write("in.txt", bytes);
        auto stream = Stream("in.txt");
        auto file = std::make_unique<FCSettingsFile>();
        EXPECT_TRUE(stream->OpenRead());
        EXPECT_TRUE(file->ReadFromStream(stream.get()));
        EXPECT_EQ(file->GetSize(), bytes.size());
        return file;
    }
    std::string Written(const FCSettingsFile& file) {
        auto stream = Stream("out.txt");
        EXPECT_TRUE(stream->OpenWrite());
        EXPECT_TRUE(file.WriteToStream(stream.get()));
        stream->Close();
        return folder.Read("out.txt");
    }
    tvxtest::TestFolder folder;
};

struct StoreRow {
    const char* name;
    std::string before;
    Pairs stores;
    std::string after;
};

class SettingsFileStoreTest : public SettingsFileTest, public ::testing::WithParamInterface<StoreRow> {};

TEST_P(SettingsFileStoreTest, ChangesOnlyTheFirstLineOfEachKey) {
    const StoreRow& row = GetParam();
    std::unique_ptr<FCSettingsFile> file = Read(row.before);
    ASSERT_TRUE(file->StorePairs(ToStore(row.stores).get()));
    EXPECT_EQ(Written(*file), row.after);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsFileStoreTest,
    ::testing::Values(
        StoreRow{"NothingStoredWritesTheBytesRead",
                 std::string("a = 1\r\n\r\n=x\rno pair\n\xff\0\n z", 25),
                 {},
                 std::string("a = 1\r\n\r\n=x\rno pair\n\xff\0\n z", 25)},
        StoreRow{"ChangedLineKeepsItsLineEndAndKeySpelling",
                 " Key\t = old \r\nb=2\n",
                 {{"KEY", "new"}},
                 "Key=new\r\nb=2\n"},
        StoreRow{"SameValueLeavesTheLineAsItWas", " k = v \n", {{"k", "v"}}, " k = v \n"},
        StoreRow{"SecondOfAKeyIsNotTouched", "k=1\nk=2\n", {{"k", "3"}}, "k=3\nk=2\n"},
        StoreRow{"LaterStoreOfAKeyWins", "k=1\n", {{"k", "2"}, {"K", "3"}}, "k=3\n"},
        StoreRow{"NewKeysFollowInStoreOrderOnce",
                 "a=1\n",
                 {{"z", "1"}, {"y", "2"}, {"Z", "3"}},
                 "a=1\nz=3\ny=2\n"},
        StoreRow{"NewKeysTakeTheLastLineEnd", "a=1\nb=2\r\n", {{"c", "3"}}, "a=1\nb=2\r\nc=3\r\n"},
        StoreRow{"LastLineWithoutALineEndGetsOneBeforeNewKeys", "a=1\rb", {{"c", "3"}}, "a=1\rb\rc=3\r"},
        StoreRow{"EmptyFileGetsLineFeeds", "", {{"c", "3"}}, "c=3\n"},
        StoreRow{"ValueBlanksWrittenAsGiven", "k=1\n", {{"k", " 2 "}}, "k= 2 \n"},
        StoreRow{"KeyUpToAZeroByteAsFindKeyComparesIt",
                 std::string("k\0x=1\n", 6),
                 {{"K", "2"}},
                 std::string("k\0x=2\n", 6)},
        StoreRow{"LongLineBesideAChange",
                 "big=" + std::string(300000, 'b') + "\nk=1\n",
                 {{"k", "2"}},
                 "big=" + std::string(300000, 'b') + "\nk=2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalRow {
    const char* name;
    std::string key;
    std::string value;
};

class SettingsFileRefusalTest : public SettingsFileTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(SettingsFileRefusalTest, PairThatWouldNotReadBackStoresNothing) {
    std::unique_ptr<FCSettingsFile> file = Read("a=1\n");
    // The good pair before it is not stored either.
    EXPECT_FALSE(file->StorePairs(ToStore({{"a", "2"}, {GetParam().key, GetParam().value}}).get()));
    EXPECT_EQ(Written(*file), "a=1\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsFileRefusalTest,
                         ::testing::Values(RefusalRow{"EmptyKey", "", "v"},
                                           RefusalRow{"BlankKey", " \t", "v"},
                                           RefusalRow{"KeyWithEquals", "a=b", "v"},
                                           RefusalRow{"KeyWithLineFeed", "a\nb", "v"},
                                           RefusalRow{"ValueWithLineFeed", "k", "x\ny"},
                                           RefusalRow{"ValueWithCarriageReturn", "k", "x\r"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, PairsForKeysAreTheFirstOfEachInFileOrderThenTheNewOnes) {
    std::unique_ptr<FCSettingsFile> file = Read("x=0\nB = 2\nb=3\njunk\nA=1\n");
    ASSERT_TRUE(file->StorePairs(ToStore({{"c", "4"}}).get()));
    const char* keys[] = {"a", "b", nullptr, "c", "missing", "A"};
    std::unique_ptr<FCSettingsPairs> pairs(file->CreatePairsForKeys(keys, 6));
    EXPECT_EQ(PairsOf(pairs.get()), (Pairs{{"B", "2"}, {"A", "1"}, {"c", "4"}}));

    std::unique_ptr<FCSettingsPairs> none(file->CreatePairsForKeys(nullptr, 3));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0);
}

TEST_F(SettingsFileTest, AllPairsAreThoseOfTheLinesAsRead) {
    // Against the line reader and CreateSettingsPairs, over the odd files the validator writes.
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const std::string bytes = tvxvalidate::MakeRandomOptionFile(seed, {6000, 2000});
        std::unique_ptr<FCSettingsFile> file = Read(bytes);
        std::unique_ptr<FCSettingsPairs> all(file->CreateAllPairs());

        auto stream = Stream("in.txt");
        ASSERT_TRUE(stream->OpenRead());
        std::unique_ptr<FCStrings> lines(stream->ReadStrings());
        std::unique_ptr<FCSettingsPairs> expected(lines->CreateSettingsPairs());
        EXPECT_EQ(PairsOf(all.get()), PairsOf(expected.get())) << "seed " << seed;
        EXPECT_EQ(Written(*file), bytes) << "seed " << seed;
    }
}

TEST_F(SettingsFileTest, FileThatCannotBeReadGivesNoText) {
    FCSettingsFile file;
    EXPECT_FALSE(file.ReadFromStream(nullptr));
    auto closed = Stream("absent.txt");
    EXPECT_FALSE(file.ReadFromStream(closed.get()));

    // A folder in the file's place opens nothing; reading from it drops what was read before.
    std::filesystem::create_directory(folder.File("folder.txt"));
    std::unique_ptr<FCSettingsFile> read = Read("a=1\n");
    auto stream = Stream("folder.txt");
    ASSERT_FALSE(stream->OpenRead());
    EXPECT_FALSE(read->ReadFromStream(stream.get()));
    EXPECT_EQ(read->GetSize(), 0u);
    std::unique_ptr<FCSettingsPairs> pairs(read->CreateAllPairs());
    EXPECT_EQ(pairs->GetCount(), 0) << "the earlier text is gone too";
}

} // namespace
