// mirrex's exit statuses and messages: usage errors, unreadable and unwritable files, the dialog's
// refusals and questions, and runs that write nothing. Whatever the status, a failed run writes no
// output file.
#include "tests/apps/mirrexrun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using mirrextest::RunMirrex;

// Two measures: Lead with performance data, Echo and Bass without (Bass only halves and a whole).
std::string DuetScore() {
    // Each measure adds up to 16 divisions, a full 4/4. In measure 1 Lead and Echo have notes on
    // beats 1, 2 and 3, but Bass only on 1 and 3, so beat 2 is a place where Bass has nothing to
    // match. Lead's data there sits on its first quarter alone, which meets a half in Bass.
    // Changing a duration or an attribute can alter which reason a row gets.
    return mirrextest::ScoreText({
        {"Lead", {{{4, "attack=\"-2\" dynamics=\"120\""}, {4, ""}, {8, ""}}, {{16, "dynamics=\"110\""}}}},
        {"Echo", {{{4, ""}, {4, ""}, {8, ""}}, {{16, ""}}}},
        {"Bass", {{{8, ""}, {8, ""}}, {{16, ""}}}},
    });
}

// One command line and what must come of it. A row that is not raw runs on the duet with an output
// path already given, so status 0 there also means that the output file must exist.
struct StatusRow {
    const char* name;
    std::vector<std::string> arguments; ///< after "sync SCORE -o OUT --prefs-dir DIR" unless raw
    int status;
    // Looked for anywhere in standard error, so a row may quote just the telling part of a
    // message.
    std::string stderrHas; ///< "SCORE" and "DIR" stand for the test's paths
    bool raw = false;      ///< arguments are the whole command line
};

const StatusRow kStatusRows[] = {
    // Usage.
    {"UnknownCommand", {"frobnicate"}, 3, "frobnicate", true},
    {"NoCommand", {}, 3, "mirrex --help", true},
    {"UnknownOption", {"--source", "1", "--loudly"}, 3, "--loudly"},
    {"SourceMissing", {}, 3, "--source"},
    {"SourceNamesNoLineAndTheListIsShown",
     {"--source", "Tuba"},
     3,
     "\"Tuba\" names no line of the staff list of SCORE; the lines "
     "are:\n1\t1\tLead\n2\t2\tEcho\n3\t3\tBass\n"},
    {"SourceSlotPastTheList", {"--source", "4"}, 3, "1\t1\tLead"},
    {"StavesOutsideTheScore",
     {"--source", "1", "--staves", "2-4"},
     3,
     "--staves 2-4 lies outside the score, which has 3 staves"},
    {"MeasureNumberTheScoreLacksListsItsNumbers",
     {"--source", "1", "--measures", "3"},
     3,
     "--measures 3: the score has no measure numbered \"3\"; its measures are numbered 1-2 (@N is the N-th "
     "measure, @1 to @2)"},
    {"MeasureOrdinalOutsideTheScore",
     {"--source", "1", "--measures", "1-@3"},
     3,
     "--measures @3: the score has 2"},
    {"MeasuresBackwards",
     {"--source", "1", "--measures", "2-1"},
     3,
     "--measures 2-1: measure 2 comes after measure 1"},
    {"FromAndMeasuresBoth",
     {"--source", "1", "--measures", "1", "--from", "1:2"},
     3,
     "--from and --measures both set where the region starts"},
    {"BeatPastTheTimeSignature",
     {"--source", "1", "--to", "2:5"},
     3,
     "--to 2:5: measure 2 has 4 beats (4/4)"},
    {"NotABeat", {"--source", "1", "--from", "1:0.5"}, 3, "\"0.5\" is no beat; beats count from 1"},
    {"FromAfterToInOneMeasure",
     {"--source", "1", "--from", "1:3", "--to", "1:2"},
     3,
     "--from 1:3 lies after --to 1:2 in the one measure of the region"},
    {"StavesNameNoLineAndTheListIsShown",
     {"--source", "1", "--staves", "2,Tuba"},
     3,
     "--staves \"Tuba\" names no line of the staff list of SCORE; the lines are:\n1\t1\tLead\n"},
    {"JobsBelowOne", {"--source", "1", "-j", "0"}, 3, "-j 0: give at least 1"},
    {"BackupWithoutAnOutput",
     {"sync", "SCORE", "--source", "1", "--backup"},
     3,
     "--backup keeps a file that -o or --in-place replaces",
     true},
    {"OutputAndInPlaceBoth", {"--source", "1", "--in-place"}, 3, "-o and --in-place both say where to write"},
    {"StandardInputTwice",
     {"sync", "-", "-", "--source", "1"},
     3,
     "- (standard input) can be the only file of a sync",
     true},
    {"UnitsUnknown", {"--source", "1", "--units", "cents"}, 3, "--units"},
    {"ScreenshotOfSeveralFiles",
     {"sync", "SCORE", "SCORE", "--source", "1", "--screenshot", "DIR/dialog.png"},
     3,
     "--screenshot photographs the dialog of one score",
     true},
    {"StartAfterEndInOneMeasure",
     {"--source", "1", "--measures", "1", "--start-pos", "2048", "--end-pos", "1024"},
     3,
     "--start-pos 2048 lies after --end-pos 1024 in the one measure of the region"},
    {"PercentageAbove100", {"--source", "1", "--velocity", "150"}, 3, "--velocity"},
    {"OptionOnAndOff", {"--source", "1", "--start", "50", "--no-start"}, 3, "--no-start"},
    {"YesAndNo", {"--source", "1", "--yes", "--no"}, 3, "--no"},
    {"HostVersionNotHexadecimal", {"--source", "1", "--host-version", "twelve"}, 3, "--host-version twelve"},
    {"ReportFormatUnknown", {"--source", "1", "--report", "xml"}, 3, "--report"},
    // Files.
    {"ScoreMissing",
     {"sync", "DIR/absent.musicxml", "--source", "1"},
     4,
     "DIR/absent.musicxml: cannot open: No such file or directory",
     true},
    {"ScoreMalformed", {"sync", "DIR/broken.musicxml", "--source", "1"}, 4, "broken.musicxml", true},
    {"OutputFolderMissing",
     {"sync", "SCORE", "--source", "1", "-o", "DIR/nowhere/out.musicxml"},
     4,
     "DIR/nowhere/out.musicxml: the folder DIR/nowhere of -o does not exist",
     true},
    {"ScreenshotFolderMissing",
     {"--source", "1", "--screenshot", "DIR/nowhere/dialog.png"},
     4,
     "the folder DIR/nowhere of --screenshot does not exist"},
    {"PrefsFolderMissing",
     {"sync", "SCORE", "--source", "1", "--prefs-dir", "DIR/nowhere"},
     4,
     "DIR/nowhere: --prefs-dir names no folder",
     true},
    {"BundleMissing",
     {"--source", "1", "--plugin", "DIR/absent.so"},
     4,
     "DIR/absent.so: no plug-in bundle there"},
    {"DumpOfAMissingScore",
     {"dump", "DIR/absent.musicxml"},
     4,
     "DIR/absent.musicxml: cannot open: No such file or directory",
     true},
    {"StavesOfAMalformedScore", {"staves", "DIR/broken.musicxml"}, 4, "broken.musicxml", true},
    // The dialog refuses or asks; No is the default answer.
    {"SourceIsTheOnlyTarget",
     {"--source", "2", "--staves", "2"},
     2,
     "alert: Source Identical to Destination: Destination staff is identical to source staff. Please change "
     "source staff or destination region.\n"},
    {"SourceInsideTheTargetAnsweredNo",
     {"--source", "1", "--staves", "1-3"},
     2,
     "alert: Source Staff in Selection: Source staff is part of the selected block of destination staves. "
     "Continue?\nanswer: No\n"},
    {"HumanPlaybackAnsweredNo",
     {"--source", "1", "--staves", "2-3", "--human-playback", "--no"},
     2,
     "alert: Human Playback is ON: "},
    {"BothQuestionsAnsweredYes",
     {"--source", "Lead", "--staves", "Lead,Echo,Bass", "--human-playback", "--yes"},
     0,
     "alert: Human Playback is ON: "},
    // Without --staves every staff is a target: the source question is answered Yes for the user.
    {"EveryStaffAnswersTheSourceQuestionForTheUser",
     {"--source", "1"},
     0,
     "Continue?\nanswer: Yes (for you: without --staves every staff is a target, the source too)\n"},
    {"EveryStaffAnswersOnlyTheSourceQuestion",
     {"--source", "1", "--human-playback"},
     2,
     "alert: Human Playback is ON: "},
    // Nothing to write: the edit is cancelled and the reason printed.
    {"AllOptionsOff",
     {"--source", "1", "--staves", "2-3", "--no-velocity", "--no-start", "--no-end"},
     1,
     "nothing was written: every option is off"},
    {"EndOnlyAndNoEqualDurations",
     {"--source", "1", "--staves", "3", "--measures", "1", "--no-velocity", "--no-start", "--end", "100"},
     1,
     "nothing was written: end times sync only between notes of the same duration"},
    {"NoDataOnEitherSide",
     {"--source", "2", "--staves", "3"},
     1,
     "nothing was written: no performance data in the source's region"},
    {"NoTargetNoteAtASourcePosition",
     {"--source", "3", "--staves", "2", "--from", "1:2", "--to", "1:2"},
     1,
     "nothing was written: no target note stands at the position of a source note"},
    {"PositionPastTheMeasureHoldsNoNotes",
     {"--source", "1", "--staves", "2", "--measures", "2", "--start-pos", "4096"},
     1,
     "nothing was written: the region holds no notes of the target staves"},
    {"EveryTargetAlreadyEqual",
     {"--source", "1", "--staves", "2", "--to", "1:1", "--no-velocity", "--no-start", "--end", "100"},
     1,
     "nothing was written: every target note already has the values the options give it"},
};

// GoogleTest finds this by argument lookup and prints the row's name in a failure, not the raw
// bytes of the struct.
void PrintTo(const StatusRow& row, std::ostream* out) {
    *out << row.name;
}

// GoogleTest builds a new fixture for each row, so every run has its own folder and its own copy
// of the duet, and no row can see a file left by another.
class ExitStatus : public ::testing::TestWithParam<StatusRow> {
protected:
    // Turns the marks of a row into this test's paths. It serves both the arguments and the
    // expected message, so "DIR/absent.musicxml: no such file" is compared with the same path that
    // was passed in.
    std::string Fill(std::string text) const {
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"SCORE", score}, {"DIR", folder}}) {
            // The search goes on behind the inserted path. Starting again at `at` would never end
            // if the path itself contained the mark.
            for (size_t at = text.find(mark); at != std::string::npos;
                 at = text.find(mark, at + value.size())) {
                text.replace(at, mark.size(), value);
            }
        }
        return text;
    }
    // Must stay the first member: the three below are initialized from it in order of declaration,
    // and `score` already writes its file while the fixture is being constructed.
    mirrextest::Scratch scratch;
    std::string folder = scratch.Dir();
    std::string score = scratch.Write("duet.musicxml", DuetScore());
    std::string output = scratch.Path("out.musicxml");
};

// Runs one row, then checks the status, the message and the files on disk. The checks are EXPECTs,
// so a wrong status still lets the others report.
TEST_P(ExitStatus, StatusAndMessage) {
    const StatusRow& row = GetParam();
    // The part-list element is never closed, so this is not well-formed XML. It is written for
    // every row, though just the rows that name it read it.
    scratch.Write("broken.musicxml", "<score-partwise><part-list></score-partwise>");
    std::vector<std::string> arguments;
    if (!row.raw) {
        // The row's own arguments follow these. A raw row starts from an empty list instead, which
        // is how NoCommand runs mirrex with no arguments at all.
        arguments = {"sync", score, "-o", output, "--prefs-dir", folder};
    }
    for (const std::string& argument : row.arguments) {
        arguments.push_back(Fill(argument));
    }
    const mirrextest::RunResult run = RunMirrex(arguments);
    // RunMirrex gives -1 for a crash or a timeout, a status that no row expects, so neither can
    // pass for a refusal.
    EXPECT_EQ(run.status, row.status) << run.err;
    EXPECT_NE(run.err.find(Fill(row.stderrHas)), std::string::npos) << run.err;
    // Raw rows never name this path, so for them the file must be absent whatever the status. For
    // the others it must exist exactly when the status is 0.
    EXPECT_EQ(std::filesystem::exists(output), !row.raw && row.status == 0);
    // The input must keep its bytes after a successful sync too, since the result goes to
    // `output`.
    EXPECT_EQ(mirrextest::ReadFile(score), DuetScore());
}

// The row's name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Mirrex, ExitStatus, ::testing::ValuesIn(kStatusRows),
                         [](const ::testing::TestParamInfo<StatusRow>& info) { return info.param.name; });

} // namespace
