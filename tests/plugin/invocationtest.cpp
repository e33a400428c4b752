// Invoke and terminate: one dialog for the bundle's life, the options and the position carried
// through closing, reopening and the option file.
#include "tests/plugin/pluginharness.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using tvxplugin::PluginTest;

// A final line break adds no empty last element: "a\nb\n" gives two lines. Exact line counts rely
// on this.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The dialog is not opened here, so a test can write an option file or change the host version
// before its first Invoke.
class InvocationTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        tvxtest::BuildFourStaffScore(NewDocument());
    }
};

TEST_F(InvocationTest, SecondInvokeShowsTheSameDialog) {
    Invoke();
    QWidget* first = Dialog();
    ASSERT_NE(first, nullptr);
    TypeInto(104, "55");
    // The window reference is just a value that differs from the first call's null; there is no
    // object behind it.
    Invoke(reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(DialogCount(), 1);
    EXPECT_EQ(Dialog(), first);
    // Typed text that was never stored by a close is still there, so the second invoke did not
    // reload the options.
    EXPECT_EQ(Control<QLineEdit>(104)->text().toStdString(), "55");
}

TEST_F(InvocationTest, ReopenedDialogShowsTheOptionsOfTheLastClose) {
    Invoke();
    TypeInto(104, "55");
    ClickCheckbox(106);
    PressClose();
    ASSERT_EQ(Dialog(), nullptr);

    Invoke();
    ASSERT_EQ(DialogCount(), 1);
    EXPECT_EQ(Control<QLineEdit>(104)->text().toStdString(), "55");
    EXPECT_FALSE(Control<QCheckBox>(106)->isChecked());
    // Reopening has to apply the unchecked state to the field too, not just to the check box.
    EXPECT_FALSE(Control<QLineEdit>(107)->isEnabled());
    EXPECT_TRUE(Control<QCheckBox>(109)->isChecked());
}

TEST_F(InvocationTest, ClosedByTheWindowSystemStoresLikeTheCloseButton) {
    // Terminate only updates an option file that already exists, so an empty one is put there
    // first.
    WritePrefs("");
    Invoke();
    TypeInto(110, "25");
    Dialog()->close();
    ASSERT_EQ(Dialog(), nullptr);
    Terminate();
    EXPECT_NE(ReadPrefs().find("\nQXMIRREX_ENDTIME=25\n"), std::string::npos) << ReadPrefs();
}

TEST_F(InvocationTest, TerminateBeforeAnyInvokeWritesNothing) {
    struct Row {
        const char* name;
        bool fileExists;
    };
    // The row without a file must come first: nothing removes the file between the rows.
    for (const Row& row : {Row{"no file", false}, Row{"a file", true}}) {
        const std::string content = "OTHER_TOOL=1\n = stray\n";
        if (row.fileExists) {
            WritePrefs(content);
        }
        Terminate();
        EXPECT_EQ(std::filesystem::exists(PrefsFile()), row.fileExists) << row.name;
        if (row.fileExists) {
            // The stray line would not survive a rewrite, so equal bytes show that the file was
            // not rewritten.
            EXPECT_EQ(ReadPrefs(), content) << row.name;
        }
    }
}

TEST_F(InvocationTest, TerminateWithoutAFileCreatesNone) {
    Invoke();
    TypeInto(104, "30");
    PressClose();
    Terminate();
    EXPECT_FALSE(std::filesystem::exists(PrefsFile()));
}

TEST_F(InvocationTest, TerminateAfterARunRewritesTheFileKeepingOtherLines) {
    WritePrefs("OTHER_TOOL=7\n  spaced key\t= v \nnot a pair\nqxmirrex_velocity = 40\n");
    Invoke();
    EXPECT_EQ(Control<QLineEdit>(104)->text().toStdString(), "40");
    tvxplugin::Slots(*host().CurrentDocument(), 2, 2);
    ClickLine(0);
    PressAction();
    TypeInto(107, "60");
    PressClose();
    Terminate();

    const std::vector<std::string> lines = SplitLines(ReadPrefs());
    ASSERT_EQ(lines.size(), 13u) << ReadPrefs();
    // Other lines byte for byte; the tool's own velocity line, unchanged, as well.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"OTHER_TOOL=7", "  spaced key\t= v ", "not a pair",
                                        "qxmirrex_velocity = 40"}));
    const char* windowKeys[] = {
        "QXMIRREX_WINDOWX2=", "QXMIRREX_WINDOWY2=", "QXMIRREX_WINDOWWIDTH2=", "QXMIRREX_WINDOWHEIGHT2="};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[4 + i].rfind(windowKeys[i], 0), 0u) << lines[4 + i];
        EXPECT_NE(lines[4 + i].substr(std::string(windowKeys[i]).size()), "-1") << lines[4 + i];
    }
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + 8, lines.end()),
        (std::vector<std::string>{"QXMIRREX_USEVELOCITY=1", "QXMIRREX_USESTARTTIME=1",
                                  "QXMIRREX_STARTTIME=60", "QXMIRREX_USEENDTIME=1", "QXMIRREX_ENDTIME=100"}));
}

TEST_F(InvocationTest, TerminateWithTheDialogOpenStoresWhatItShows) {
    WritePrefs("");
    Invoke();
    TypeInto(104, "30");
    ClickCheckbox(109);
    // No close comes first: terminate itself has to store the fields and take the dialog down.
    Terminate();
    EXPECT_EQ(Dialog(), nullptr);
    const std::string prefs = ReadPrefs();
    EXPECT_NE(prefs.find("\nQXMIRREX_VELOCITY=30\n"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\nQXMIRREX_USEENDTIME=0\n"), std::string::npos) << prefs;
    EXPECT_EQ(prefs.find("=-1\n"), std::string::npos) << prefs;
}

TEST_F(InvocationTest, OptionFileOpensTheDialogWhereAndAsItWasLeft) {
    WritePrefs("QXMIRREX_WINDOWX2=50\nQXMIRREX_WINDOWY2=60\nQXMIRREX_WINDOWWIDTH2=340\n"
               "QXMIRREX_WINDOWHEIGHT2=450\nQXMIRREX_USESTARTTIME=0\nQXMIRREX_ENDTIME=250\n");
    Invoke();
    QWidget* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // The window may be moved after it is shown, hence the wait; the height is compared once the
    // position is right.
    EXPECT_EVENTUALLY_EQ(dialog->frameGeometry().topLeft(), QPoint(50, 60));
    EXPECT_EQ(dialog->frameGeometry().height(), 450);
    EXPECT_FALSE(Control<QCheckBox>(106)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(107)->isEnabled());
    // The file's 250 is above the range and is shown as 100.
    EXPECT_EQ(Control<QLineEdit>(110)->text().toStdString(), "100");
}

// A frame the user left partly off the screen, its title bar still on it, comes back and is stored
// again as it was: on the offscreen platform's 800 x 800 screen, X 700 and Y 500.
TEST_F(InvocationTest, APartlyVisibleFrameComesBackAsItWasStored) {
    WritePrefs("QXMIRREX_WINDOWX2=700\nQXMIRREX_WINDOWY2=500\nQXMIRREX_WINDOWWIDTH2=340\n"
               "QXMIRREX_WINDOWHEIGHT2=450\n");
    Invoke();
    QWidget* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EVENTUALLY_EQ(dialog->frameGeometry().topLeft(), QPoint(700, 500));
    PressClose();
    Terminate();
    const std::vector<std::string> lines = SplitLines(ReadPrefs());
    ASSERT_GE(lines.size(), 2u) << ReadPrefs();
    EXPECT_EQ(lines[0], "QXMIRREX_WINDOWX2=700");
    EXPECT_EQ(lines[1], "QXMIRREX_WINDOWY2=500");
}

// Stored frames no screen can show, as any plug-in sharing the file may leave them: each field at
// the ends of the int range and far beyond the screen, the others ordinary.
struct StoredFrameRow {
    const char* name;
    const char* x;
    const char* y;
    const char* width;
    const char* height;
};

class StoredFrameTest : public InvocationTest, public ::testing::WithParamInterface<StoredFrameRow> {};

TEST_P(StoredFrameTest, DialogOpensOnTheScreenAndStoresAFrameThere) {
    const StoredFrameRow& row = GetParam();
    WritePrefs(std::string("QXMIRREX_WINDOWX2=") + row.x + "\nQXMIRREX_WINDOWY2=" + row.y +
               "\nQXMIRREX_WINDOWWIDTH2=" + row.width + "\nQXMIRREX_WINDOWHEIGHT2=" + row.height + "\n");
    Invoke();
    QWidget* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    const QRect screen = dialog->screen()->availableGeometry();
    tvxplugin::WaitUntil([&] { return screen.contains(dialog->frameGeometry()); });
    EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
        << ::testing::PrintToString(dialog->frameGeometry()) << " on " << ::testing::PrintToString(screen);
    // Not below the definition's size (qxmirrex/resources/20128.ui), nor beyond the screen's.
    EXPECT_GE(dialog->width(), 340);
    EXPECT_GE(dialog->height(), 378);
    PressClose();
    Terminate();

    // What the next start reads back lies on the screen too.
    const std::vector<std::string> lines = SplitLines(ReadPrefs());
    ASSERT_GE(lines.size(), 4u) << ReadPrefs();
    int frame[4] = {};
    const char* keys[] = {
        "QXMIRREX_WINDOWX2=", "QXMIRREX_WINDOWY2=", "QXMIRREX_WINDOWWIDTH2=", "QXMIRREX_WINDOWHEIGHT2="};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(lines[i].rfind(keys[i], 0), 0u) << lines[i];
        frame[i] = std::stoi(lines[i].substr(std::string(keys[i]).size()));
    }
    EXPECT_TRUE(screen.contains(QRect(frame[0], frame[1], frame[2], frame[3])))
        << frame[0] << ", " << frame[1] << " " << frame[2] << "x" << frame[3];
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StoredFrameTest,
    ::testing::Values(StoredFrameRow{"LeftAtIntMax", "2147483647", "60", "340", "450"},
                      StoredFrameRow{"LeftAtIntMin", "-2147483648", "60", "340", "450"},
                      StoredFrameRow{"LeftFarRight", "100000", "60", "340", "450"},
                      StoredFrameRow{"LeftFarLeft", "-100000", "60", "340", "450"},
                      StoredFrameRow{"TopAtIntMax", "50", "2147483647", "340", "450"},
                      StoredFrameRow{"TopAtIntMin", "50", "-2147483648", "340", "450"},
                      StoredFrameRow{"TopFarBelow", "50", "100000", "340", "450"},
                      StoredFrameRow{"TopFarAbove", "50", "-100000", "340", "450"},
                      StoredFrameRow{"WidthAtIntMax", "50", "60", "2147483647", "450"},
                      StoredFrameRow{"WidthAtIntMin", "50", "60", "-2147483648", "450"},
                      StoredFrameRow{"WidthHuge", "50", "60", "100000", "450"},
                      StoredFrameRow{"HeightAtIntMax", "50", "60", "340", "2147483647"},
                      StoredFrameRow{"HeightAtIntMin", "50", "60", "340", "-2147483648"},
                      StoredFrameRow{"HeightHuge", "50", "60", "340", "100000"},
                      StoredFrameRow{"AllAtIntMax", "2147483647", "2147483647", "2147483647", "2147483647"},
                      StoredFrameRow{"AllAtIntMin", "-2147483648", "-2147483648", "-2147483648",
                                     "-2147483648"},
                      StoredFrameRow{"BeyondTheIntRange", "99999999999999999999", "-99999999999999999999",
                                     "99999999999999999999", "99999999999999999999"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InvocationTest, EightBitHostReadsAndWritesTheOlderHostFolder) {
    // Starts the bundle again over the start made in SetUp, which has to happen before the dialog
    // opens.
    StartAtVersion(0x0F000000);
    host().SetFolder(16, ""); // only the older host's folder
    WritePrefs("QXMIRREX_VELOCITY=20\n");
    Invoke();
    EXPECT_EQ(Control<QLineEdit>(104)->text().toStdString(), "20");
    PressClose();
    Terminate();
    // No line break is expected before the key, since it may stand on the file's first line.
    EXPECT_NE(ReadPrefs().find("QXMIRREX_VELOCITY=20\n"), std::string::npos) << ReadPrefs();
}

} // namespace
