// The tool's ten keys: what a file in the host folder loads as, and what a store leaves in it.
#include "qxmirrex/qxmirrexoptions.h"
#include "host/tolvexhost.h"
#include "qxplugindata/qxoptionsfilelock.h"
#include "qxplugindata/qxpluginsoptionfile.h"
#include "tests/support/testfolder.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

// Found by argument lookup from inside GoogleTest, so beside the struct's own namespace.
inline bool operator==(const QXMirrexUserSettings& a, const QXMirrexUserSettings& b) {
    // All six fields take part, so a check on the loaded options also catches a change to a field
    // whose key the row's file never named.
    return a.useVelocity == b.useVelocity && a.velocityPercent == b.velocityPercent &&
           a.useStartTime == b.useStartTime && a.startTimePercent == b.startTimePercent &&
           a.useEndTime == b.useEndTime && a.endTimePercent == b.endTimePercent;
}

// GoogleTest prints both sides of a failed comparison through this, in field order. Flags come out
// as 1 or 0, so kDefaults reads {1,100,1,100,1,100}.
inline std::ostream& operator<<(std::ostream& out, const QXMirrexUserSettings& s) {
    return out << "{" << s.useVelocity << "," << s.velocityPercent << "," << s.useStartTime << ","
               << s.startTimePercent << "," << s.useEndTime << "," << s.endTimePercent << "}";
}

namespace {

constexpr const char* kPrefs = "qxpluginprefs.txt";

// Holds the four window numbers with the equality and printing that the expectations need. The
// tests fill it field by field from a QXMirrexWindowPosition.
struct Frame {
    int x, y, width, height;
    bool operator==(const Frame&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Frame& f) {
    return out << "{" << f.x << "," << f.y << "," << f.width << "," << f.height << "}";
}

// What TolvexExtensionInit sets before any file is read.
constexpr QXMirrexUserSettings kDefaults{true, 100, true, 100, true, 100};

// The option file lives in the host folder of kind 16 (the default host version); kind 8 is set
// too, to a folder that must stay empty.
class MirrexPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is one shared object, so both folders are set afresh before each test instead
        // of relying on what the previous one left.
        tvxhost::Host::Instance().SetFolder(16, folder.Path());
        tvxhost::Host::Instance().SetFolder(8, unused.Path());
    }
    void TearDown() override {
        // Runs after every test of this fixture and those derived from it: neither a load nor a
        // store may leave anything in the folder of the kind not in use.
        EXPECT_TRUE(unused.Entries().empty());
        tvxhost::Host::Instance().SetFolder(16, "");
        tvxhost::Host::Instance().SetFolder(8, "");
        // The version is set outside the fixture and would outlast it. Without this, the test that
        // lowers it would send the tests after it to the kind 8 folder.
        SetTolvexFrameworkVersion(0x12000000);
    }
    // As members, the folders are destroyed after TearDown has run, so the host has let go of both
    // paths by then.
    tvxtest::TestFolder folder;
    tvxtest::TestFolder unused;
};

struct LoadRow {
    const char* name;
    std::optional<std::string> file; // nullopt: no file
    // The expected return value of the load. It tells whether there was a file to read, not
    // whether a key was found: an empty file still gives true.
    bool read;
    QXMirrexUserSettings options;
    std::optional<Frame> frame; // nullopt: no position restored
};

class MirrexLoadTest : public MirrexPrefsTest, public ::testing::WithParamInterface<LoadRow> {};

TEST_P(MirrexLoadTest, LoadsOptionsAndFrame) {
    const LoadRow& row = GetParam();
    if (row.file) {
        folder.Write(kPrefs, *row.file);
    }
    // A key missing from the file leaves its field as it was, so the rows expect the default for
    // each key they don't name.
    QXMirrexUserSettings options = kDefaults;
    // No row expects -7 in a frame, so even one field written without the other three shows up.
    QXMirrexWindowPosition position{-7, -7, -7, -7};
    // Starts as true so that the load has to clear it, also when there is no file and the load
    // returns false.
    bool found = true;
    EXPECT_EQ(LoadQXMirrexPrefsFile(&options, &position, &found), row.read);
    EXPECT_EQ(options, row.options);
    EXPECT_EQ(found, row.frame.has_value());
    const Frame frame{position.x, position.y, position.width, position.height};
    EXPECT_EQ(frame, row.frame.value_or(Frame{-7, -7, -7, -7})) << "untouched unless all four keys are there";
    if (row.file) {
        EXPECT_EQ(folder.Read(kPrefs), *row.file) << "loading never writes";
    } else {
        // A load that finds no file must not create one.
        EXPECT_TRUE(folder.Entries().empty());
    }
}

// The numbers are taken without a percentage's limits: -20 stays -20 and 420 stays 420. The height
// "abc" has no leading digits and reads as 0, yet its key counts as present, so the frame is
// restored.
const std::string kFourWindowKeys =
    "QXMIRREX_WINDOWX2=100\nQXMIRREX_WINDOWY2=-20\nQXMIRREX_WINDOWWIDTH2=420\nQXMIRREX_WINDOWHEIGHT2=abc\n";

// Keys match in any letter case, and spaces around key and value are dropped. Percentages are held
// to 0..100: 250 gives 100 and -5 gives 0. Leading digits count, so "42abc" gives 42 and "abc"
// gives 0. A use key is true just for "1": "true" turns it off, " 1 " keeps it on. The line is
// split at its first equals sign, so "QXMIRREX_STARTTIME==7" has the value "=7", which reads as 0.
// Of two velocity lines, 10 and then 90, the first stands.
INSTANTIATE_TEST_SUITE_P(
    Rows, MirrexLoadTest,
    ::testing::Values(LoadRow{"NoFile", std::nullopt, false, kDefaults, std::nullopt},
                      LoadRow{"EmptyFile", "", true, kDefaults, std::nullopt},
                      LoadRow{"LowerCaseKeyWithSpaces",
                              "qxmirrex_velocity = 40\n",
                              true,
                              {true, 40, true, 100, true, 100},
                              std::nullopt},
                      LoadRow{"PercentagesClamped",
                              "QXMIRREX_VELOCITY=250\nQXMIRREX_STARTTIME=-5\n",
                              true,
                              {true, 100, true, 0, true, 100},
                              std::nullopt},
                      LoadRow{"NonNumericPercentReadsZero",
                              "QXMIRREX_ENDTIME=abc\nQXMIRREX_VELOCITY=42abc\n",
                              true,
                              {true, 42, true, 100, true, 0},
                              std::nullopt},
                      LoadRow{"UseKeysTrueOnlyForOne",
                              "QXMIRREX_USEVELOCITY=0\nQXMIRREX_USESTARTTIME=true\nQXMIRREX_USEENDTIME= 1 \n",
                              true,
                              {false, 100, false, 100, true, 100},
                              std::nullopt},
                      LoadRow{"JunkLinesIgnored",
                              "=5\nno separator\n\n   \n=QXMIRREX_VELOCITY=1\nQXMIRREX_VELOCITY=30\n",
                              true,
                              {true, 30, true, 100, true, 100},
                              std::nullopt},
                      LoadRow{"TwoEqualsSplitAtTheFirst",
                              "QXMIRREX_VELOCITY=5=6\nQXMIRREX_STARTTIME==7\n",
                              true,
                              {true, 5, true, 0, true, 100},
                              std::nullopt},
                      LoadRow{"ThreeOfFourWindowKeys",
                              "QXMIRREX_WINDOWX2=1\nQXMIRREX_WINDOWY2=2\nQXMIRREX_WINDOWWIDTH2=3\n", true,
                              kDefaults, std::nullopt},
                      LoadRow{"FourWindowKeysUnclamped", kFourWindowKeys, true, kDefaults,
                              Frame{100, -20, 420, 0}},
                      LoadRow{"CarriageReturnLineFeeds",
                              "QXMIRREX_VELOCITY=12\r\nQXMIRREX_USEENDTIME=0\r\n",
                              true,
                              {true, 12, true, 100, false, 100},
                              std::nullopt},
                      LoadRow{"DuplicateKeysFirstWins",
                              "QXMIRREX_VELOCITY=10\nqxmirrex_velocity=90\n",
                              true,
                              {true, 10, true, 100, true, 100},
                              std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// One store: the file's text before and after it. The second text also gives the expected return
// value, since a row without one expects the store to return false.
struct StoreRow {
    const char* name;
    std::optional<std::string> before; // nullopt: no file
    std::optional<std::string> after;  // nullopt: still no file
};

class MirrexStoreTest : public MirrexPrefsTest, public ::testing::WithParamInterface<StoreRow> {};

// Four different numbers, so a swapped axis or size changes the written text.
constexpr QXMirrexWindowPosition kStoredFrame{10, 20, 300, 400};
// Differs from kDefaults in the velocity, the start time and its flag, so defaults written by
// mistake can't pass for these.
constexpr QXMirrexUserSettings kStoredOptions{true, 55, false, 0, true, 100};

// The tool's lines for kStoredFrame and kStoredOptions, by key.
const char* const kLine[] = {"QXMIRREX_WINDOWX2=10\n",      "QXMIRREX_WINDOWY2=20\n",
                             "QXMIRREX_WINDOWWIDTH2=300\n", "QXMIRREX_WINDOWHEIGHT2=400\n",
                             "QXMIRREX_USEVELOCITY=1\n",    "QXMIRREX_VELOCITY=55\n",
                             "QXMIRREX_USESTARTTIME=0\n",   "QXMIRREX_STARTTIME=0\n",
                             "QXMIRREX_USEENDTIME=1\n",     "QXMIRREX_ENDTIME=100\n"};

// The tool's lines in table order, leaving out the keys already in the file (by index), each
// ended with lineEnd.
std::string ToolLinesExcept(std::initializer_list<int> present, const std::string& lineEnd = "\n") {
    std::string lines;
    for (int i = 0; i < 10; ++i) {
        if (std::find(present.begin(), present.end(), i) == present.end()) {
            std::string line = kLine[i];
            line.pop_back();
            lines += line + lineEnd;
        }
    }
    return lines;
}

TEST_P(MirrexStoreTest, RewritesTheFileKeepingOtherPairs) {
    const StoreRow& row = GetParam();
    if (row.before) {
        folder.Write(kPrefs, *row.before);
    }
    EXPECT_EQ(SaveQXMirrexPrefsFile(kStoredFrame, kStoredOptions), row.after.has_value());
    if (row.after) {
        EXPECT_EQ(folder.Read(kPrefs), *row.after);
    }
    EXPECT_EQ(folder.Entries(), row.after ? std::set<std::string>{kPrefs} : std::set<std::string>{})
        << "no file is made where none was, and no temporary file stays";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, MirrexStoreTest,
    ::testing::Values(
        StoreRow{"NoFileWritesNothing", std::nullopt, std::nullopt},
        StoreRow{"EmptyFileGetsTheTenKeysInOrder", "", ToolLinesExcept({})},
        StoreRow{"LowerCaseKeyKeepsItsLettersAndPlace", "QXOTHER=1\nqxmirrex_velocity = 40\n",
                 "QXOTHER=1\nqxmirrex_velocity=55\n" + ToolLinesExcept({5})},
        // Every line of another plug-in's stays byte for byte, whatever it holds.
        StoreRow{"JunkLinesKept", "=5\nno separator\n\nQXOTHER=1\n   \n",
                 "=5\nno separator\n\nQXOTHER=1\n   \n" + ToolLinesExcept({})},
        StoreRow{"SecondEqualsStaysInTheValue", "QXOTHER=a=b\n", "QXOTHER=a=b\n" + ToolLinesExcept({})},
        StoreRow{"CarriageReturnLineFeedsKeptAndFollowed", "QXOTHER = 1\r\nQXMIRREX_VELOCITY=3\r\n",
                 "QXOTHER = 1\r\nQXMIRREX_VELOCITY=55\r\n" + ToolLinesExcept({5}, "\r\n")},
        StoreRow{"CarriageReturnsOnlyKeptAndFollowed", "QXOTHER=1\rQXMIRREX_VELOCITY=3\r",
                 "QXOTHER=1\rQXMIRREX_VELOCITY=55\r" + ToolLinesExcept({5}, "\r")},
        StoreRow{"LastLineWithoutALineEndGetsOne", "QXOTHER=1\r\nQXOTHER_TAIL = t ",
                 "QXOTHER=1\r\nQXOTHER_TAIL = t \r\n" + ToolLinesExcept({}, "\r\n")},
        StoreRow{"ToolLineWithoutALineEndGetsOne", "QXMIRREX_VELOCITY=3",
                 "QXMIRREX_VELOCITY=55\n" + ToolLinesExcept({5})},
        StoreRow{"EmptyAndBlankLinesKept", "\n\n \t\nQXOTHER=1\n\n",
                 "\n\n \t\nQXOTHER=1\n\n" + ToolLinesExcept({})},
        StoreRow{"VeryLongLineKept", "QXOTHER_BLOB = " + std::string(1 << 20, 'x') + " \n",
                 "QXOTHER_BLOB = " + std::string(1 << 20, 'x') + " \n" + ToolLinesExcept({})},
        StoreRow{"BytesOfNoEncodingKept", std::string("\xff\xfe not a pair \x80\n\xc3( = \0\xa0\t\n", 25),
                 std::string("\xff\xfe not a pair \x80\n\xc3( = \0\xa0\t\n", 25) + ToolLinesExcept({})},
        StoreRow{"DuplicateKeySecondWrittenBackUnchanged", "QXMIRREX_VELOCITY=10\n qxmirrex_velocity = 90\n",
                 "QXMIRREX_VELOCITY=55\n qxmirrex_velocity = 90\n" + ToolLinesExcept({5})},
        StoreRow{"UnchangedValueKeepsItsSpelling", "\tqxmirrex_velocity = 55 \n",
                 "\tqxmirrex_velocity = 55 \n" + ToolLinesExcept({5})},
        StoreRow{"OtherPluginsKeptInPlace",
                 "QXFOO_A = 1\nQXMIRREX_WINDOWX2=5\n\tQXBAR_B=x y \nQXMIRREX_ENDTIME=1\nQXBAZ=\n",
                 std::string("QXFOO_A = 1\n") + kLine[0] + "\tQXBAR_B=x y \n" + kLine[9] + "QXBAZ=\n" +
                     ToolLinesExcept({0, 9})},
        StoreRow{"EveryByteOfOtherPairsKept", std::string("K\xe9y=\xff\x01 v\nA\0B=\0\n", 15),
                 std::string("K\xe9y=\xff\x01 v\nA\0B=\0\n", 15) + ToolLinesExcept({})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MirrexPrefsTest, StoredSettingsLoadBack) {
    // A store writes nothing where no file exists, so the test has to make one first.
    folder.Write(kPrefs, "QXOTHER=keep\n");
    ASSERT_TRUE(SaveQXMirrexPrefsFile(kStoredFrame, kStoredOptions));
    // Both the options and the found flag start out different from what is expected, so the load
    // itself must have set them.
    QXMirrexUserSettings options = kDefaults;
    QXMirrexWindowPosition position;
    bool found = false;
    ASSERT_TRUE(LoadQXMirrexPrefsFile(&options, &position, &found));
    EXPECT_EQ(options, kStoredOptions);
    ASSERT_TRUE(found);
    EXPECT_EQ((Frame{position.x, position.y, position.width, position.height}), (Frame{10, 20, 300, 400}));
}

TEST_F(MirrexPrefsTest, NoStoredFrameIsWrittenAsMinusOne) {
    folder.Write(kPrefs, "");
    // A value-initialized position holds -1 in all four fields. The store writes the window keys
    // all the same, so the file still gets ten lines.
    ASSERT_TRUE(SaveQXMirrexPrefsFile(QXMirrexWindowPosition{}, kDefaults));
    EXPECT_EQ(folder.Read(kPrefs),
              "QXMIRREX_WINDOWX2=-1\nQXMIRREX_WINDOWY2=-1\nQXMIRREX_WINDOWWIDTH2=-1\n"
              "QXMIRREX_WINDOWHEIGHT2=-1\nQXMIRREX_USEVELOCITY=1\nQXMIRREX_VELOCITY=100\n"
              "QXMIRREX_USESTARTTIME=1\nQXMIRREX_STARTTIME=100\nQXMIRREX_USEENDTIME=1\n"
              "QXMIRREX_ENDTIME=100\n");
}

TEST_F(MirrexPrefsTest, EightBitHostUsesTheOtherFolder) {
    // A version below 0x10000000 selects the folder of kind 8.
    SetTolvexFrameworkVersion(0x0F000000);
    // The two folders trade places, so the check in TearDown now guards kind 16.
    tvxhost::Host::Instance().SetFolder(8, folder.Path());
    tvxhost::Host::Instance().SetFolder(16, unused.Path());
    folder.Write(kPrefs, "QXMIRREX_VELOCITY=33\n");
    QXMirrexUserSettings options = kDefaults;
    // The position and the found flag are optional: a caller that wants just the options passes
    // null for both.
    ASSERT_TRUE(LoadQXMirrexPrefsFile(&options, nullptr, nullptr));
    EXPECT_EQ(options.velocityPercent, 33);
    ASSERT_TRUE(SaveQXMirrexPrefsFile(kStoredFrame, kStoredOptions));
    // The velocity was the one key in the file, so it keeps the first place and the other nine
    // follow.
    EXPECT_EQ(folder.Read(kPrefs), "QXMIRREX_VELOCITY=55\n" + ToolLinesExcept({5}));
}

// Another plug-in rewriting the shared file while the tool stores its keys, both under the file's
// lock: neither drops a line the other wrote. Before, the tool's read, change and rename held no
// lock and some of the other's lines were lost (3 of 388 in a probe).
TEST_F(MirrexPrefsTest, AnotherPlugInsRewritesDuringOursAreKept) {
    folder.Write(kPrefs, "QXOTHER=first\n");
    constexpr int kRounds = 60;
    const auto inChild = [](auto work) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::_exit(work() ? 0 : 1);
        }
        return child;
    };
    const pid_t tool = inChild([] {
        bool ok = true;
        for (int i = 0; i < kRounds && ok; ++i) {
            ok = SaveQXMirrexPrefsFile(kStoredFrame, kStoredOptions);
        }
        return ok;
    });
    const pid_t other = inChild([] {
        bool ok = true;
        for (int i = 0; i < kRounds && ok; ++i) {
            const QXOptionsFileLock lock(true);
            std::unique_ptr<FCSettingsFile> file(LoadQXOptionsFile(true));
            FCSettingsPairs pairs;
            pairs.StoreIntValue(("QXOTHER_" + std::to_string(i)).c_str(), i);
            ok = lock.IsHeld() && file != nullptr && file->StorePairs(&pairs) &&
                 SaveQXOptionsFile(file.get(), true);
        }
        return ok;
    });
    for (const pid_t child : {tool, other}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string text = folder.Read(kPrefs);
    for (int i = 0; i < kRounds; ++i) {
        EXPECT_NE(text.find("QXOTHER_" + std::to_string(i) + "=" + std::to_string(i) + "\n"),
                  std::string::npos)
            << "line " << i << " was lost";
    }
    EXPECT_EQ(text.rfind("QXOTHER=first\n", 0), 0u);
    EXPECT_NE(text.find("QXMIRREX_VELOCITY=55\n"), std::string::npos);
}

} // namespace
