// FCStrings: list operations, folder listings and the platform's font list.
#include "tolvexframework/core/fcstrings.h"

#include "tests/core/stringmode.h"

#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Texts(FCStrings& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetCount(); ++i) {
        FCString* s = list.GetItemAt(i);
        texts.push_back(s ? s->GetCString() : "<null>");
    }
    return texts;
}

class StringsTest : public StringModeTest {};
TVX_BOTH_STRING_MODES(StringsTest);

TEST_P(StringsTest, CreateStringJoinsWithSeparator) {
    struct Row {
        const char* name;
        std::vector<const char*> items; // null: a null slot
        const char* separator;
        const char* expected;
    };
    const Row rows[] = {
        {"three items", {"a", "b", "c"}, ", ", "a, b, c"},
        {"no separator", {"a", "b"}, nullptr, "ab"},
        {"null slot in the middle is skipped", {"a", nullptr, "c"}, "+", "a+c"},
        {"a null last slot still leaves the separator after the last string", {"a", nullptr}, "+", "a+"},
        {"empty list", {}, ", ", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FCStrings list;
        for (const char* item : row.items) {
            if (item) {
                list.AddCopy(item);
            } else {
                list.Add(nullptr);
            }
        }
        FCString* joined = list.CreateString(row.separator);
        EXPECT_STREQ(joined->GetCString(), row.expected);
        delete joined;
    }
}

TEST_P(StringsTest, ClearEmptyStringsAndTrimAll) {
    FCStrings list;
    list.AddCopy(" a ");
    list.AddCopy("");
    list.Add(nullptr);
    list.AddCopy("b\n");
    list.TrimWhitespaceAll();
    list.ClearEmptyStrings();
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
}

TEST_P(StringsTest, FindAndCopyFrom) {
    FCStrings list;
    list.AddCopy("one");
    list.Add(nullptr);
    FCString* two = list.AddCopy("two");
    FCString probe("two");
    EXPECT_EQ(list.Find(&probe), two);
    EXPECT_EQ(list.Find(nullptr), nullptr);
    FCString missing("three");
    EXPECT_EQ(list.Find(&missing), nullptr);

    FCStrings copy;
    copy.AddCopy("replaced");
    copy.CopyFrom(&list);
    EXPECT_EQ(Texts(copy), (std::vector<std::string>{"one", "<null>", "two"}));
    EXPECT_NE(copy.GetItemAt(2), two) << "the copy holds its own strings";
    copy.CopyFrom(nullptr);
    copy.CopyFrom(&copy);
    EXPECT_EQ(copy.GetCount(), 3);
}

class FolderTest : public StringModeTest {
protected:
    void SetUp() override {
        StringModeTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString();
        std::filesystem::create_directory(root + "/sub b");
        std::filesystem::create_directory(root + "/Sub a");
        std::ofstream(root + "/file2.txt") << "x";
        std::ofstream(root + "/file1.txt") << "x";
        std::ofstream(root + "/Fl\xC3\xB6te.txt") << "x";
    }
    QTemporaryDir dir;
    std::string root;
};
TVX_BOTH_STRING_MODES(FolderTest);

TEST_P(FolderTest, FilesAndSubfoldersAreAppendedSeparately) {
    FCString folder(root.c_str());
    FCStrings files;
    files.AddCopy("kept");
    EXPECT_TRUE(files.LoadFolderFiles(&folder));
    ASSERT_EQ(files.GetCount(), 4);
    EXPECT_STREQ(files.GetItemAt(0)->GetCString(), "kept") << "the list is not cleared first";
    EXPECT_STREQ(files.GetItemAt(1)->GetUTF8String(), "Fl\xC3\xB6te.txt");
    EXPECT_STREQ(files.GetItemAt(2)->GetCString(), "file1.txt");
    EXPECT_STREQ(files.GetItemAt(3)->GetCString(), "file2.txt");

    FCStrings folders;
    EXPECT_TRUE(folders.LoadSubfolders(&folder));
    EXPECT_EQ(Texts(folders), (std::vector<std::string>{"Sub a", "sub b"}));
}

TEST_P(FolderTest, NonAsciiNamesArriveAsThePlatformGivesThem) {
    FCString folder(root.c_str());
    FCStrings files;
    ASSERT_TRUE(files.LoadFolderFiles(&folder));
    FCString* name = files.GetItemAt(0);
    ASSERT_NE(name, nullptr);
    if (IsUnicode()) {
        EXPECT_EQ(name->GetLength(), 9) << "UTF-16 units";
        EXPECT_EQ(name->GetItemAt(2), 0xF6);
    } else {
        EXPECT_EQ(name->GetLength(), 10) << "UTF-8 bytes";
        EXPECT_EQ(name->GetItemAt(2), 0xC3);
    }
    EXPECT_STREQ(name->GetUTF8String(), "Fl\xC3\xB6te.txt");
}

TEST_P(FolderTest, BadFoldersAreRefused) {
    FCStrings list;
    FCString empty, missing((root + "/nope").c_str());
    EXPECT_FALSE(list.LoadFolderFiles(nullptr));
    EXPECT_FALSE(list.LoadFolderFiles(&empty));
    EXPECT_FALSE(list.LoadSubfolders(&missing));
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(FontNamesTest, SystemFontsAreAppendedOnceEach) {
    FCStrings fonts;
    if (!fonts.LoadSystemFontNames()) {
        GTEST_SKIP() << "the platform gives no font list here";
    }
    const int count = fonts.GetCount();
    EXPECT_GT(count, 0);
    EXPECT_TRUE(fonts.LoadSystemFontNames());
    EXPECT_EQ(fonts.GetCount(), count) << "names already in the list are skipped";
}

} // namespace
