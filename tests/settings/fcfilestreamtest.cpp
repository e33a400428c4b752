// Paths of file streams (folder path or host path record) and the replace-by-rename write.
#include "tests/support/bytetext.h"
#include "tests/support/testfolder.h"
#include "tolvexframework/settings/fctextfilestream.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
/// While set, the next stat of this path in the process, once answered, swaps a FIFO nobody
/// writes into the file's place: as someone else may, between a check of the file and its open.
std::string gSwapAfterStat;
} // namespace

extern "C" int stat(const char* path, struct stat* info) noexcept {
    using Real = int (*)(const char*, struct stat*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "stat"));
    const int result = real(path, info);
    if (!gSwapAfterStat.empty() && path == gSwapAfterStat) {
        gSwapAfterStat.clear();
        ::unlink(path);
        ::mkfifo(path, 0600);
    }
    return result;
}

namespace {

// Builds the host record by hand. Value-initialising it zeroes every byte, so strncpy, which
// copies at most one byte less than the path field holds, still leaves a terminator behind it. The
// name is counted, not terminated: its length goes into nameLength, in UTF-16 units.
TvxPathSpec2012 MakePathRecord(const std::string& parent, const std::u16string& name) {
    TvxPathSpec2012 pathRecord{};
    std::strncpy(pathRecord.parentRef.path, parent.c_str(), sizeof(pathRecord.parentRef.path) - 1);
    pathRecord.nameLength = static_cast<uint16_t>(name.size());
    // At most 255 units are copied. The names in these tests have 22 units or fewer, so nameLength
    // and the copied units agree unless a test changes the length afterwards.
    for (size_t i = 0; i < name.size() && i < 255; ++i) {
        pathRecord.name[i] = name[i];
    }
    return pathRecord;
}

using tvxtest::Text;

// Both strings are locals that die on return, so the stream handed back has to work without them.
std::unique_ptr<FCTextFileStream> StreamIn(const std::string& folder, const std::string& file) {
    FCString folderText = Text(folder);
    FCString fileText = Text(file);
    return std::make_unique<FCTextFileStream>(&folderText, &fileText);
}

struct RecordPathRow {
    const char* name;
    std::string parent;
    std::u16string itemName;
    const char* expected; // null: refused
};

class RecordPathTest : public ::testing::TestWithParam<RecordPathRow> {};

// The result is a borrowed pointer that the test doesn't free. A row with a null expectation
// passes only if the call gives null, not an empty or shortened path.
TEST_P(RecordPathTest, PosixPathOfRecord) {
    const RecordPathRow& row = GetParam();
    const TvxPathSpec2012 pathRecord = MakePathRecord(row.parent, row.itemName);
    const char* path = FCFileStream::_MacPOSIXPathForTvxPathSpec(&pathRecord);
    if (row.expected == nullptr) {
        EXPECT_EQ(path, nullptr);
    } else {
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(path, row.expected);
    }
}

// The parent path and the name each fit their own limits; joined they must fit the 1024-byte
// buffer with the terminator, or be refused whole.
const std::string kLongParent = "/" + std::string(1000, 'p');
// 1001 bytes of parent, a slash and 21 of name make 1023, and the terminator fills byte 1024. One
// more name byte is the refused case. The string lives at namespace scope because its row keeps
// only the c_str() pointer.
const std::string kJoinedFits = kLongParent + "/" + std::string(21, 'n');

// The pair D834 DD1E stands for U+1D11E and becomes the four bytes F0 9D 84 9E, while either half
// alone is refused. Lone halves are built with a count and a unit because a universal character
// name can't spell a surrogate. The explicit length 3 keeps the zero unit inside "a\0b"; without
// it the name would end at "a".
INSTANTIATE_TEST_SUITE_P(
    Rows, RecordPathTest,
    ::testing::Values(
        RecordPathRow{"ParentAndName", "/prefs/host", u"Plug-ins", "/prefs/host/Plug-ins"},
        RecordPathRow{"EmptyNameGivesParentWithSlash", "/prefs", u"", "/prefs/"},
        RecordPathRow{"RootParentGetsNoSecondSlash", "/", u"prefs", "/prefs"},
        RecordPathRow{"NonAsciiNameAsUtf8", "/p", u"Caf\u00e9 \u266d", "/p/Caf\xc3\xa9 \xe2\x99\xad"},
        RecordPathRow{"SurrogatePairAsOneCharacter", "/p", u"\U0001D11E", "/p/\xf0\x9d\x84\x9e"},
        RecordPathRow{"UnpairedHighSurrogateRefused", "/p", std::u16string(1, u'\xD834') + u"x", nullptr},
        RecordPathRow{"UnpairedLowSurrogateRefused", "/p", std::u16string(1, u'\xDD1E'), nullptr},
        RecordPathRow{"ZeroUnitInNameRefused", "/p", std::u16string(u"a\0b", 3), nullptr},
        RecordPathRow{"EmptyParentRefused", "", u"x", nullptr},
        RecordPathRow{"JoinedPathFillingBufferExactly", kLongParent, std::u16string(21, u'n'),
                      kJoinedFits.c_str()},
        RecordPathRow{"JoinedPathOneByteTooLongRefused", kLongParent, std::u16string(22, u'n'), nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The record is good apart from its length, so 256, one more than MakePathRecord ever copies, must
// be what gives null. A null record gives null too.
TEST(FCFileStreamPath, NameLengthBeyondTheRecordIsRefused) {
    TvxPathSpec2012 pathRecord = MakePathRecord("/p", u"x");
    pathRecord.nameLength = 256;
    EXPECT_EQ(FCFileStream::_MacPOSIXPathForTvxPathSpec(&pathRecord), nullptr);
    EXPECT_EQ(FCFileStream::_MacPOSIXPathForTvxPathSpec(nullptr), nullptr);
}

// One row drives either constructor: a folder text that isn't empty selects the text form, and the
// two record fields are then ignored.
struct FullPathRow {
    const char* name;
    std::string folder; // empty: the record below
    std::string recordParent;
    std::u16string recordName;
    const char* expected; // null: no path
};

class FullPathTest : public ::testing::TestWithParam<FullPathRow> {};

TEST_P(FullPathTest, MakeFullPath) {
    const FullPathRow& row = GetParam();
    FCString file = Text("qxpluginprefs.txt");
    std::unique_ptr<FCTextFileStream> stream;
    // The folder text or the record lives only inside its branch, so the path is made after the
    // constructor's argument has gone.
    if (!row.folder.empty()) {
        FCString folder = Text(row.folder);
        stream = std::make_unique<FCTextFileStream>(&folder, &file);
    } else {
        const TvxPathSpec2012 pathRecord = MakePathRecord(row.recordParent, row.recordName);
        stream = std::make_unique<FCTextFileStream>(&pathRecord, &file);
    }
    // The output starts with known text, so a failed call can be shown to leave it alone rather
    // than clear it or write half a path.
    FCString out = Text("untouched");
    const bool made = stream->_MakeFullPath(&out);
    if (row.expected == nullptr) {
        EXPECT_FALSE(made);
        EXPECT_STREQ(out.GetCString(), "untouched");
    } else {
        EXPECT_TRUE(made);
        EXPECT_STREQ(out.GetCString(), row.expected);
    }
}

// A folder already ending in a slash gets no second one, which also matters for a record without a
// name, whose own path is "/host/". The empty record gives no path at all, not the bare file name.
INSTANTIATE_TEST_SUITE_P(
    Rows, FullPathTest,
    ::testing::Values(FullPathRow{"FolderPath", "/a/b", "", u"", "/a/b/qxpluginprefs.txt"},
                      FullPathRow{"FolderPathEndingInSlash", "/a/b/", "", u"", "/a/b/qxpluginprefs.txt"},
                      FullPathRow{"RecordFolder", "", "/host", u"Prefs", "/host/Prefs/qxpluginprefs.txt"},
                      FullPathRow{"RecordWithoutNameNamesItsParent", "", "/host", u"",
                                  "/host/qxpluginprefs.txt"},
                      FullPathRow{"EmptyRecord", "", "", u"", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The cast picks the record constructor, as a bare nullptr would convert to the folder text
// pointer just as well. Each way of opening must fail and leave the stream closed.
TEST(FCFileStreamPath, NullRecordIsEmptyAndOpensNothing) {
    FCString file = Text("f.txt");
    FCTextFileStream stream(static_cast<const TvxPathSpec2012*>(nullptr), &file);
    EXPECT_FALSE(stream.OpenRead());
    EXPECT_FALSE(stream.OpenWrite());
    EXPECT_FALSE(stream.OpenReplace());
    EXPECT_FALSE(stream.IsOpen());
}

// The subfolder is created first because opening is not expected to make folders. Close comes
// before the read, so that no written bytes are still held in the stream.
TEST(FCFileStreamPath, RecordFolderIsOpenedThroughItsPath) {
    tvxtest::TestFolder folder;
    std::filesystem::create_directory(folder.File("Prefs"));
    const TvxPathSpec2012 pathRecord = MakePathRecord(folder.Path(), u"Prefs");
    FCString file = Text("f.txt");
    FCTextFileStream stream(&pathRecord, &file);
    ASSERT_TRUE(stream.OpenWrite());
    FCString line = Text("k=v\n");
    EXPECT_TRUE(stream.WriteText(&line));
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(folder.Read("Prefs/f.txt"), "k=v\n");
}

// A write through OpenReplace either replaces the whole file or leaves it exactly as it was.
class FCFileStreamReplace : public ::testing::Test {
protected:
    // A failed ASSERT here leaves only this helper, not the test that called it; the failure is
    // still recorded.
    void WriteAll(FCTextFileStream* stream, const std::string& bytes) {
        FCString text = Text(bytes);
        ASSERT_TRUE(stream->WriteText(&text));
    }
    // The framework builds a new fixture for each test, so "p.txt" is absent until a test writes
    // it.
    tvxtest::TestFolder folder;
    const std::string oldBytes = "OTHER=1\nQXMIRREX_VELOCITY=40\n";
};

TEST_F(FCFileStreamReplace, CommitReplacesTheWholeFile) {
    folder.Write("p.txt", oldBytes);
    auto stream = StreamIn(folder.Path(), "p.txt");
    ASSERT_TRUE(stream->OpenReplace());
    WriteAll(stream.get(), "A=1\n");
    EXPECT_EQ(folder.Read("p.txt"), oldBytes) << "the target is untouched until the commit";
    EXPECT_TRUE(stream->CommitReplace());
    EXPECT_FALSE(stream->IsOpen());
    EXPECT_EQ(folder.Read("p.txt"), "A=1\n");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"p.txt"}) << "no temporary file is left";
}

// Without an old file there is nothing to replace, and the commit must still put the new one in
// place.
TEST_F(FCFileStreamReplace, CommitCreatesAMissingFile) {
    auto stream = StreamIn(folder.Path(), "p.txt");
    ASSERT_TRUE(stream->OpenReplace());
    WriteAll(stream.get(), "A=1\n");
    EXPECT_TRUE(stream->CommitReplace());
    EXPECT_EQ(folder.Read("p.txt"), "A=1\n");
}

// Covers both ways to give up a write: an explicit Close, which succeeds but drops the
// replacement, and destruction while still open. Each stream has its own block so that it is gone
// before the folder is checked. The text stops mid-line, so any leak into the target would show.
TEST_F(FCFileStreamReplace, CloseOrDestroyBeforeCommitKeepsTheOldFile) {
    folder.Write("p.txt", oldBytes);
    {
        auto stream = StreamIn(folder.Path(), "p.txt");
        ASSERT_TRUE(stream->OpenReplace());
        WriteAll(stream.get(), "half a li");
        EXPECT_TRUE(stream->Close());
        EXPECT_FALSE(stream->CommitReplace()) << "nothing left to commit after Close";
    }
    {
        auto stream = StreamIn(folder.Path(), "p.txt");
        ASSERT_TRUE(stream->OpenReplace());
        WriteAll(stream.get(), "half a li");
    } // destroyed mid-write
    EXPECT_EQ(folder.Read("p.txt"), oldBytes);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"p.txt"});
}

// Commit is tried on a stream never opened and on one opened for reading. Both must fail without
// touching the file.
TEST_F(FCFileStreamReplace, CommitNeedsAReplacement) {
    folder.Write("p.txt", oldBytes);
    auto stream = StreamIn(folder.Path(), "p.txt");
    EXPECT_FALSE(stream->CommitReplace());
    ASSERT_TRUE(stream->OpenRead());
    EXPECT_FALSE(stream->CommitReplace()) << "a file opened for reading is not a replacement";
    EXPECT_EQ(folder.Read("p.txt"), oldBytes);
}

// A FIFO nobody writes, or a link to an endless device, in the file's place opens nothing at once.
TEST(FCFileStreamKinds, WhatIsNoRegularFileOpensNothing) {
    tvxtest::TestFolder folder;
    ASSERT_EQ(::mkfifo(folder.File("fifo.txt").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", folder.File("zero.txt"));
    std::filesystem::create_directory(folder.File("folder.txt"));
    for (const char* name : {"fifo.txt", "zero.txt", "folder.txt"}) {
        auto stream = StreamIn(folder.Path(), name);
        EXPECT_FALSE(stream->OpenRead()) << name;
        EXPECT_FALSE(stream->OpenWrite()) << name;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder.File("fifo.txt")));
}

// A FIFO put in the file's place after any check of it by name still opens nothing at once: the
// kind is that of what was opened.
TEST(FCFileStreamKinds, AFifoSwappedInAfterACheckOpensNothing) {
    tvxtest::TestFolder folder;
    folder.Write("p.txt", "A=1\n");
    auto stream = StreamIn(folder.Path(), "p.txt");
    gSwapAfterStat = folder.File("p.txt");
    auto opening = std::async(std::launch::async, [&stream] { return stream->OpenRead(); });
    if (opening.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "the open waits on the FIFO";
        // A writer lets the waiting open return, so that the test can end.
        const int writer = ::open(folder.File("p.txt").c_str(), O_WRONLY | O_NONBLOCK);
        opening.wait();
        ::close(writer);
        return;
    }
    gSwapAfterStat.clear();
    if (std::filesystem::is_fifo(folder.File("p.txt"))) {
        EXPECT_FALSE(opening.get()) << "a FIFO was opened as the file";
    } else {
        EXPECT_TRUE(opening.get()); // nothing looked at the name before the open
    }
}

// The last check shows that the failed opens didn't create the folder on the way.
TEST_F(FCFileStreamReplace, MissingFolderOpensNothing) {
    auto stream = StreamIn(folder.File("absent"), "p.txt");
    EXPECT_FALSE(stream->OpenReplace());
    EXPECT_FALSE(stream->OpenWrite());
    EXPECT_FALSE(std::filesystem::exists(folder.File("absent")));
}

} // namespace
