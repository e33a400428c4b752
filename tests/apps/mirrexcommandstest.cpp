// mirrex's other commands on corpus scores and the example: the staff list as the dialog shows
// it, the note dump, the demo, the help; and a sync of a real score written back.
#include "tests/apps/mirrexrun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>

namespace {

using mirrextest::RunMirrex;
using nlohmann::json;

struct StavesRow {
    const char* name;
    std::string file;
    std::vector<std::string> options;
    std::string list;
};

const StavesRow kStavesRows[] = {
    {"NamedParts",
     "music21/mozart_k80_movement1.musicxml",
     {},
     "1\t1\tViolin I\n2\t2\tViolin II\n3\t3\tViola\n4\t4\tCello\n"},
    {"PianoStavesNamedByTheirPart",
     "music21/weber_concertino_clarinet.musicxml",
     {},
     "1\t1\tBb Clarinet\n2\t2\tPiano (top staff)\n3\t3\tPiano (bottom staff)\n"},
    {"OldHostNumbersNamelessStaves",
     "lilypond/43a-PianoStaff.xml",
     {"--host-version", "0x0F000000"},
     "1\t1\tStaff #1\n2\t2\tStaff #2\n"},
};

void PrintTo(const StavesRow& row, std::ostream* out) {
    *out << row.name;
}

class StavesList : public ::testing::TestWithParam<StavesRow> {
protected:
    mirrextest::Scratch scratch;
};

TEST_P(StavesList, PrintsTheDialogsLines) {
    std::vector<std::string> arguments = {"staves", mirrextest::CorpusPath(GetParam().file), "--prefs-dir",
                                          scratch.Dir()};
    arguments.insert(arguments.end(), GetParam().options.begin(), GetParam().options.end());
    const mirrextest::RunResult run = RunMirrex(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, GetParam().list);
    if (!GetParam().options.empty()) {
        return; // the dump runs the host at its own version
    }
    // The dump's header names each staff as the list does.
    std::string header;
    std::istringstream lines(GetParam().list);
    for (std::string slot, staff, line;
         std::getline(lines, slot, '\t') && std::getline(lines, staff, '\t') && std::getline(lines, line);) {
        header += "staff " + staff + " (slot " + slot + "): " + line + "\n";
    }
    const mirrextest::RunResult dump = RunMirrex({"dump", mirrextest::CorpusPath(GetParam().file)});
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out.substr(0, header.size()), header);
}

INSTANTIATE_TEST_SUITE_P(Corpus, StavesList, ::testing::ValuesIn(kStavesRows),
                         [](const ::testing::TestParamInfo<StavesRow>& info) { return info.param.name; });

class Commands : public ::testing::Test {
protected:
    mirrextest::Scratch scratch;
};

TEST_F(Commands, NameOfSeveralLinesIsOneLineAndNamesTheSource) {
    const std::string score = scratch.Write(
        "two.musicxml",
        mirrextest::ScoreText({{"Violin\nsolo", {{{4, "dynamics=\"120\""}}}}, {"Viola", {{{4, ""}}}}}));
    const mirrextest::RunResult staves = RunMirrex({"staves", score, "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(staves.status, 0) << staves.err;
    EXPECT_EQ(staves.out, "1\t1\tViolin solo\n2\t2\tViola\n");
    const mirrextest::RunResult sync =
        RunMirrex({"sync", score, "--source", "Violin solo", "--staves", "2", "--prefs-dir", scratch.Dir()});
    EXPECT_EQ(sync.status, 0) << sync.err;
    EXPECT_NE(sync.out.find("Mirrex to Viola\n"), std::string::npos) << sync.out;
}

// --plugin is mirrex's alone: Qt, handed the same command line, would go looking for a Qt
// plug-in of that name and say so.
TEST_F(Commands, PluginOptionNamesTheBundleAndNothingElse) {
    const std::string bundle = (std::filesystem::path(MIRREX_PATH).parent_path() / "qxmirrex.so").string();
    const mirrextest::RunResult run =
        RunMirrex({"staves", mirrextest::ExamplePath(), "--plugin", bundle, "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("1\t1\tViolin I\n", 0), 0u) << run.out;
}

TEST_F(Commands, DumpJsonHoldsEveryNoteInOrder) {
    const mirrextest::RunResult run = RunMirrex({"dump", mirrextest::ExamplePath(), "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const json dump = json::parse(run.out);
    ASSERT_EQ(dump["staves"].size(), 4u);
    EXPECT_EQ(dump["staves"][0], json::parse(R"({"slot":1,"staff":1,"name":"Violin I","line":"Violin I"})"));
    // The first violin's first quarter: attack -1 in 4 divisions, dynamics 112: round(12 * 0.9).
    const json& first = dump["notes"][0];
    EXPECT_EQ(first["staff"], 1);
    EXPECT_EQ(first["start"], -256);
    EXPECT_EQ(first["velocity"], 11);
    EXPECT_EQ(first["record"], true);
    // The viola's double stop in measure 1 is one entry of two notes.
    int chordNotes = 0;
    for (const json& note : dump["notes"]) {
        if (note["staff"] == 3 && note["measure"] == 1 && note["pos"] == 2048) {
            EXPECT_EQ(note["note"], chordNotes++);
        }
    }
    EXPECT_EQ(chordNotes, 2);
}

TEST_F(Commands, DemoSyncsTheQuartetIntoTheFolder) {
    const std::string out = scratch.Path("demo");
    const mirrextest::RunResult run = RunMirrex({"demo", "--out", out});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* line :
         {"1\t1\tViolin I\n", "Source: slot 1, Violin I\n", "Region: staves 2-4, measures 1-4\n",
          "Mirrex to 3 staves\n", "staff measure beat   grace pitch  dynamics", "summary:\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
    }
    const std::string written = out + "/string-quartet.musicxml";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_NE(mirrextest::ReadFile(written), mirrextest::ReadFile(mirrextest::ExamplePath()));
}

struct HelpRow {
    const char* name;
    std::vector<std::string> command;
    std::string says;    ///< the exit statuses' line as the command's help gives them
    std::string notSaid; ///< another command's status
};

void PrintTo(const HelpRow& row, std::ostream* out) {
    *out << row.name;
}

const HelpRow kHelpRows[] = {
    {"SyncTellsAPreviewApart",
     {"sync", "--help"},
     "Exit status: 0 synced and saved, or synced (not saved) for a preview without -o or --in-place; 1 "
     "nothing "
     "written",
     "0 written;"},
    {"ShapeHasItsOwn",
     {"shape", "--help"},
     "Exit status: 0 shaped and saved, or shaped (not saved) for a preview without -o or --in-place; 1 "
     "nothing written",
     "refused"},
    {"RenderHasItsOwn",
     {"render", "--help"},
     "Exit status: 0 written; 3 usage error, a measure or staff the score does not have, or audio longer "
     "than "
     "the render bound",
     "refused"},
    {"DumpHasItsOwn",
     {"dump", "--help"},
     "Exit status: 0 printed; 3 usage error; 4 the score could not be read, or standard output failed.",
     "refused"},
    {"StavesHasItsOwn",
     {"staves", "--help"},
     "Exit status: 0 printed; 3 usage error; 4 the score or the plug-in",
     "refused"},
    {"TheProgramPointsToTheCommands", {"--help"}, "Each command's --help names its own.", "synced and saved"},
};

class HelpStatuses : public ::testing::TestWithParam<HelpRow> {};

TEST_P(HelpStatuses, AreTheCommandsOwn) {
    const mirrextest::RunResult run = RunMirrex(GetParam().command);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(GetParam().says), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find(GetParam().notSaid), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Commands, HelpStatuses, ::testing::ValuesIn(kHelpRows),
                         [](const ::testing::TestParamInfo<HelpRow>& info) { return info.param.name; });

TEST_F(Commands, HelpListsTheCommands) {
    const mirrextest::RunResult run = RunMirrex({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* command : {"demo", "staves", "dump", "sync", "shape"}) {
        EXPECT_NE(run.out.find(std::string("  ") + command + " "), std::string::npos) << run.out;
    }
}

// A real piano score: the bottom staff's notes of the file's measure "1" (the second, after the
// pickup "0") take the top staff's values, and the file changes in those notes' opening tags only.
TEST_F(Commands, CorpusScoreWrittenBackWithOnlyTheSyncedNotesChanged) {
    const std::string input = mirrextest::CorpusPath("music21/joplin_maple_leaf_rag.musicxml");
    const std::string output = scratch.Path("rag.musicxml");
    const mirrextest::RunResult run =
        RunMirrex({"sync", input, "--source", "1", "--staves", "2", "--measures", "1", "-o", output,
                   "--report", "json", "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    EXPECT_EQ(report["edit"], "Mirrex to staff #2");
    ASSERT_FALSE(report["changes"].empty());
    for (const json& change : report["changes"]) {
        EXPECT_EQ(change["staff"], 2);
        // The top staff's chords there have no data (velocity 0): the bass loses its -11, and
        // the file says so with the <sound dynamics="106.67"> in force rather than by dropping
        // the attribute, which would leave the note to another program's own marking.
        EXPECT_EQ(change["before"]["dynamics"], 94.44) << change;
        EXPECT_EQ(change["after"]["velocity"], 0) << change;
        EXPECT_EQ(change["after"]["dynamics"], 106.67) << change;
    }
    std::istringstream a(mirrextest::ReadFile(input)), b(mirrextest::ReadFile(output));
    std::string lineA, lineB;
    size_t differing = 0;
    while (std::getline(a, lineA) && std::getline(b, lineB)) {
        if (lineA != lineB) {
            ++differing;
            EXPECT_NE(lineB.find(" dynamics=\"106.67\""), std::string::npos) << lineB;
        }
    }
    EXPECT_EQ(differing, report["changes"].size());
}

} // namespace
