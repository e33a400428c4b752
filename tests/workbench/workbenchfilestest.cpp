// The workbench's files: a score whose name is not UTF-8 opens and saves under its own name, a
// save over a file another program changed since it was opened asks first, and what the host read
// in another way than the file says is shown when a score opens.
#include "tests/workbench/workbenchharness.h"

#include "apps/workbench/changepanel.h"
#include "apps/workbench/documenttab.h"
#include "apps/workbench/workbenchwindow.h"
#include "hostdriver/alertanswerer.h"
#include "tests/support/filebytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

namespace {

using tvxworkbench::WorkbenchTest;

std::string Quartet() {
    return tvxtest::ReadFile(tvxworkbench::ExamplePath("string-quartet.musicxml"));
}

// Before, the name went through a QString: the file could not be opened, and a save would have
// written a new file under another name.
TEST_F(WorkbenchTest, ANameThatIsNotUtf8OpensAndSavesUnderItself) {
    const std::string name = "caf\xe9-\xff.musicxml";
    Folder().Write(name, Quartet());
    const std::set<std::string> before = Folder().Entries();
    std::string error;
    ASSERT_TRUE(Window().OpenPath(Folder().File(name), &error)) << error;
    ASSERT_NE(Window().CurrentTab(), nullptr);
    EXPECT_EQ(Window().CurrentTab()->Path(), Folder().File(name));
    EXPECT_TRUE(Window().OpenPath(Folder().File(name), &error)) << "open already";
    EXPECT_EQ(Window().TabCount(), 1);
    const tvxutil::FileStamp read = Window().CurrentTab()->Stamp();
    ASSERT_TRUE(Window().Save(Window().CurrentTab()));
    EXPECT_EQ(Folder().Entries(), before) << "saved under its own name, nothing beside it";
    EXPECT_FALSE(tvxutil::FileStamp::OfPath(Folder().File(name)).SameFile(read)) << "replaced by the save";
}

// Another program rewrites the score after it was opened: Save asks, Cancel leaves the other
// program's file, Save Anyway writes over it. Before, the save silently discarded the change.
struct ChangedRow {
    const char* name;
    const char* answer;
    bool saved;
};

void PrintTo(const ChangedRow& row, std::ostream* out) {
    *out << row.name;
}

class ChangedOnDisk : public WorkbenchTest, public ::testing::WithParamInterface<ChangedRow> {};

TEST_P(ChangedOnDisk, SaveAsksFirst) {
    Folder().Write("quartet.musicxml", Quartet());
    workbench::DocumentTab* tab = Open(Folder().File("quartet.musicxml"));
    ASSERT_NE(tab, nullptr);
    const std::string theirs = Quartet() + "<!-- another program's -->\n";
    Folder().Write("quartet.musicxml", theirs);
    const std::string answer = GetParam().answer;
    tvxdriver::AlertAnswerer answerer(
        [answer](const tvxdriver::SeenAlert&) { return std::optional<std::string>(answer); });
    EXPECT_EQ(Window().Save(tab), GetParam().saved);
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].title, "File Changed on Disk");
    EXPECT_EQ(answerer.Seen()[0].text,
              "quartet.musicxml was changed by another program since it was opened or saved here.");
    EXPECT_EQ(Folder().Read("quartet.musicxml") == theirs, !GetParam().saved);
    if (GetParam().saved) {
        EXPECT_TRUE(Window().Save(tab)) << "saved since: no question";
        EXPECT_EQ(answerer.Seen().size(), 1u);
    }
}

const ChangedRow kChangedRows[] = {
    {"Cancel", "Cancel", false},
    {"SaveAnyway", "Save Anyway", true},
};

INSTANTIATE_TEST_SUITE_P(Workbench, ChangedOnDisk, ::testing::ValuesIn(kChangedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Two misspelt note types, read as none: the status bar and the change panel say so when the score
// opens, naming the file, the count and each place. Before, the workbench showed nothing of them.
TEST_F(WorkbenchTest, LoadWarningsAreShownWhenAScoreOpens) {
    std::string typos = Quartet();
    for (const char* typo : {"<type>quartr</type>", "<type>quater</type>"}) {
        typos.replace(typos.find("<type>quarter</type>"), 20, typo);
    }
    Folder().Write("typos.musicxml", typos);
    Folder().Write("clean.musicxml", Quartet());
    ASSERT_NE(Open(Folder().File("clean.musicxml")), nullptr);
    EXPECT_EQ(Window().Message(), QString()) << "a clean score says nothing";
    ASSERT_NE(Open(Folder().File("typos.musicxml")), nullptr);
    const std::string message = Window().Message().toStdString();
    EXPECT_EQ(
        message.rfind("typos.musicxml opened with 2 warnings: " + Folder().File("typos.musicxml") + ":", 0),
        0u)
        << message;
    EXPECT_NE(message.find("an unknown note <type> \"quartr\""), std::string::npos) << message;
    EXPECT_NE(message.find("; " + Folder().File("typos.musicxml") + ":"), std::string::npos) << message;
    EXPECT_NE(message.find("<type> \"quater\""), std::string::npos) << message;
    EXPECT_EQ(Window().Changes()->Headline(), "typos.musicxml opened with 2 warnings");
    const QStringList lines = Window().Changes()->Lines().split('\n');
    ASSERT_EQ(lines.size(), 2) << Window().Changes()->Lines().toStdString();
    EXPECT_TRUE(lines[0].contains("\"quartr\"")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("\"quater\"")) << lines[1].toStdString();
}

} // namespace
