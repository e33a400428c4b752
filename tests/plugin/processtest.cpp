// The action button: the checks and questions in their order, the edit and its name, the run's
// outcome in the document and how the percentage fields are read.
#include "tests/plugin/pluginharness.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using tvxhost::Document;
using tvxhost::PerfValues;
using tvxplugin::PluginTest;
using tvxplugin::SeenAlert;
using tvxplugin::Slots;
using tvxtest::TaggedName;

// The alert texts are compared in full, so a change of wording in the tool has to be repeated
// here.
constexpr const char* kNoRegion =
    "Please select a target region where the performance data from the source staff should be mixed in.";
constexpr const char* kNoSource = "Please select a source staff.";
constexpr const char* kIdentical =
    "Destination staff is identical to source staff. Please change source staff or destination region.";
constexpr const char* kInSelection =
    "Source staff is part of the selected block of destination staves. Continue?";
constexpr const char* kHumanPlayback =
    "Human Playback is ON for this document. The live data will not play back, unless you set the HP "
    "Preferences to use or incorporate existing MIDI data for start/end/velocity.\n\nDo you want to "
    "continue?";

// Button labels in the order they appear on screen, left to right.
const std::vector<std::string> kOk = {"Ok"};
const std::vector<std::string> kYesNo = {"Yes", "No"};

struct Alert {
    const char* title;
    const char* text;
    std::vector<std::string> buttons;
};

// Takes the velocity first, whereas PerfValues itself lists start and end before it. Assigning by
// name keeps the three from being swapped.
PerfValues Perf(int16_t velocity, int16_t start, int16_t end) {
    PerfValues values;
    values.velocity = velocity;
    values.startTime = start;
    values.endTime = end;
    return values;
}

/// A quarter note at the start of measure 1 on every staff; the first staff's note carries
/// recorded values, so any target makes the run write. Returns the entry numbers by slot.
std::vector<int32_t> AddNotes(Document& document, const std::vector<int16_t>& staves,
                              bool sourceData = true) {
    std::vector<int32_t> entries;
    for (int16_t staff : staves) {
        entries.push_back(tvxtest::AddNote(document, staff, 1, 0, 0));
    }
    if (sourceData) {
        // Only the first staff gets recorded values, so the list must not be empty and the source
        // staff has to lead it.
        document.SetPerformance(entries.front(), 1, Perf(40, -20, 10));
    }
    return entries;
}

class ProcessTest : public PluginTest {
protected:
    /// The four-staff score with notes; Violin I (line 0) carries the data.
    Document& FourStaves() {
        Document& document = NewDocument();
        entries_ = AddNotes(document, tvxtest::BuildFourStaffScore(document, 2).staves);
        return document;
    }
    /// The target note's values; zeros when it has no record.
    PerfValues TargetValues(Document& document, size_t slot) const {
        return document.Performance(entries_.at(slot - 1), 1).value_or(PerfValues{});
    }

    std::vector<int32_t> entries_;
};

// One press of the action button: the state before it, the user's answers, the alerts expected and
// whether the document changes.
struct CheckRow {
    const char* name;
    std::function<void(Document&)> prepare; ///< selection, playback style
    int line;                               ///< list line clicked; -1 none
    bool optionsOff;                        ///< the three check boxes clicked off
    std::vector<std::string> answers;
    std::vector<Alert> alerts; ///< in the order shown
    bool committed;
};
void PrintTo(const CheckRow& row, std::ostream* out) {
    *out << row.name;
}

void PlaybackOn(Document& document) {
    // The rows that set style 0 expect the Human Playback question; the others leave the style
    // alone and expect none.
    document.SetHumanPlaybackStyle(0);
}

// The rows follow the order of the tool's checks: region, source line, identical staff, source
// inside the target, Human Playback, options. The first row lacks a source line as well as a
// region, yet only the region alert appears, which proves that check comes first.
const CheckRow kCheckRows[] = {
    {"NoRegionIsTheFirstRefusal",
     [](Document& d) { d.ClearSelection(); },
     -1,
     false,
     {"Ok"},
     {{"No Target Region", kNoRegion, kOk}},
     false},
    {"NoSourceLine",
     [](Document& d) { Slots(d, 2, 2); },
     -1,
     false,
     {"Ok"},
     {{"Source Staff Missing", kNoSource, kOk}},
     false},
    {"OneStaffTargetIsTheSource",
     [](Document& d) { Slots(d, 1, 1); },
     0,
     false,
     {"Ok"},
     {{"Source Identical to Destination", kIdentical, kOk}},
     false},
    {"SourceInsideTargetNo",
     [](Document& d) { Slots(d, 1, 3); },
     0,
     false,
     {"No"},
     {{"Source Staff in Selection", kInSelection, kYesNo}},
     false},
    {"SourceInsideTargetYes",
     [](Document& d) { Slots(d, 1, 3); },
     0,
     false,
     {"Yes"},
     {{"Source Staff in Selection", kInSelection, kYesNo}},
     true},
    {"SourceOutsideMultiStaffTargetAsksNothing", [](Document& d) { Slots(d, 2, 4); }, 0, false, {}, {}, true},
    {"HumanPlaybackOnNo",
     [](Document& d) {
         // Slot 2 alone does not contain the source in slot 1, so the playback question is the
         // only one.
         Slots(d, 2, 2);
         PlaybackOn(d);
     },
     0,
     false,
     {"No"},
     {{"Human Playback is ON", kHumanPlayback, kYesNo}},
     false},
    {"HumanPlaybackOnYes",
     [](Document& d) {
         Slots(d, 2, 2);
         PlaybackOn(d);
     },
     0,
     false,
     {"Yes"},
     {{"Human Playback is ON", kHumanPlayback, kYesNo}},
     true},
    {"BothQuestionsInOrder",
     [](Document& d) {
         // Slots 1 to 3 contain the source and cover several staves, which brings up the first
         // question; the playback style adds the second.
         Slots(d, 1, 3);
         PlaybackOn(d);
     },
     0,
     false,
     {"Yes", "Yes"},
     {{"Source Staff in Selection", kInSelection, kYesNo}, {"Human Playback is ON", kHumanPlayback, kYesNo}},
     true},
    {"SecondQuestionNo",
     [](Document& d) {
         // Consent to the first question does not carry over: the No that follows still leaves the
         // document untouched.
         Slots(d, 1, 3);
         PlaybackOn(d);
     },
     0,
     false,
     {"Yes", "No"},
     {{"Source Staff in Selection", kInSelection, kYesNo}, {"Human Playback is ON", kHumanPlayback, kYesNo}},
     false},
    {"AllOptionsOffEndsSilently", [](Document& d) { Slots(d, 2, 2); }, 0, true, {}, {}, false},
    {"AllOptionsOffIsCheckedAfterTheQuestions",
     [](Document& d) {
         // The question appears even though no option is on, so the options are looked at only
         // afterwards, and the run then ends without another alert.
         Slots(d, 2, 2);
         PlaybackOn(d);
     },
     0,
     true,
     {"Yes"},
     {{"Human Playback is ON", kHumanPlayback, kYesNo}},
     false},
};

class ProcessChecks : public ProcessTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(ProcessChecks, AlertsInOrderAndConsentByYesOnly) {
    const CheckRow& row = GetParam();
    Document& document = FourStaves();
    row.prepare(document);
    Invoke();
    if (row.line >= 0) {
        ClickLine(row.line);
    } else {
        // The button is off without a line; a user cannot press it then, so turn it on as a stale
        // state would leave it.
        ActionButton()->setEnabled(true);
    }
    if (row.optionsOff) {
        for (int tag : {103, 106, 109}) {
            // The options start switched on, so one click on each turns it off.
            ClickCheckbox(tag);
        }
    }
    // Taken after the selection, the dialog and the clicks are in place, so any difference comes
    // from the press alone.
    const std::string digest = document.Digest();
    const size_t depth = document.UndoDepth();

    const std::vector<SeenAlert> seen = PressAction(row.answers);

    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(seen.size(), row.alerts.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].title, row.alerts[i].title) << i;
        EXPECT_EQ(seen[i].text, row.alerts[i].text) << i;
        EXPECT_EQ(seen[i].buttons, row.alerts[i].buttons) << i;
    }
    if (row.committed) {
        // A run is one undo step, however many staves it wrote to. The changed digest shows that
        // the step is not empty.
        EXPECT_EQ(document.UndoDepth(), depth + 1);
        EXPECT_NE(document.Digest(), digest);
    } else {
        EXPECT_EQ(document.UndoDepth(), depth);
        EXPECT_EQ(document.Digest(), digest);
    }
    // Holds for refused runs too: no path may leave an edit open.
    EXPECT_FALSE(document.EditOpen());
    // The dialog stays open after the action, whatever it did.
    EXPECT_NE(Dialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, ProcessChecks, ::testing::ValuesIn(kCheckRows),
                         [](const ::testing::TestParamInfo<CheckRow>& info) { return info.param.name; });

// ---- The edit's name ------------------------------------------------------------------------------

struct NameRow {
    const char* name;
    int16_t startSlot;
    int16_t endSlot;
    std::vector<std::string> answers;
    const char* undoName;
};

// Several slots are named by their count, so 2 to 5 gives 5 - 2 + 1 = 4 staves. The source is
// counted when it lies inside, so 1 to 3 gives 3, and that row needs a Yes to the question about
// it.
const NameRow kNameRows[] = {
    {"OneNamedTarget", 2, 2, {}, "Mirrex to Oboe"},
    {"OneNamelessTargetByStaffNumber", 4, 4, {}, "Mirrex to staff #3"},
    {"NameBeyondAscii", 3, 3, {}, "Mirrex to Waldh\u00f6rner"},
    {"SeveralSlots", 2, 5, {}, "Mirrex to 4 staves"},
    {"SeveralSlotsCountTheSource", 1, 3, {"Yes"}, "Mirrex to 3 staves"},
};

// Pairs a name row with a host version, so that each name is tested at both.
struct VersionedName {
    uint32_t version;
    NameRow row;
};
void PrintTo(const VersionedName& row, std::ostream* out) {
    *out << row.row.name << " at " << std::hex << row.version;
}

class EditName : public ProcessTest, public ::testing::WithParamInterface<VersionedName> {};

TEST_P(EditName, NamesTheTarget) {
    // Replaces the version chosen in SetUp and has to come before Invoke.
    StartAtVersion(GetParam().version);
    const NameRow& row = GetParam().row;
    Document& document = NewDocument();
    const int16_t flute = document.AddStaff(TaggedName("Flute"));
    const int16_t oboe = document.AddStaff(TaggedName("Oboe"));
    // The third staff added, so its number is 3 even though it is later placed in slot 4.
    const int16_t nameless = document.AddStaff();
    const int16_t horn = document.AddStaff(TaggedName("Waldh\u00f6rner"));
    const int16_t tuba = document.AddStaff(TaggedName("Tuba"));
    // Slot 4 holds staff 3: the name is the staff's number, not its slot.
    document.SetStaffOrder({flute, oboe, horn, nameless, tuba});
    // The flute leads the list and so carries the recorded values, which makes it a source that
    // gives the run something to write.
    AddNotes(document, {flute, oboe, horn, nameless, tuba});
    Slots(document, row.startSlot, row.endSlot);
    Invoke();
    ClickLine(0);
    PressAction(row.answers);
    EXPECT_EQ(document.UndoName(), row.undoName);
}

// Two versions times five rows give ten cases.
std::vector<VersionedName> NameRowsAtBothVersions() {
    std::vector<VersionedName> rows;
    for (uint32_t version : {0x12000000u, 0x0F000000u}) {
        for (const NameRow& row : kNameRows) {
            rows.push_back({version, row});
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rows, EditName, ::testing::ValuesIn(NameRowsAtBothVersions()),
                         [](const ::testing::TestParamInfo<VersionedName>& info) {
                             // The suffix keeps test names unique, since each row appears once per
                             // version: OneNamedTargetUnicode and OneNamedTargetEightBit.
                             return std::string(info.param.row.name) +
                                    (info.param.version >= 0x12000000 ? "Unicode" : "EightBit");
                         });

// ---- Outcome --------------------------------------------------------------------------------------

TEST_F(ProcessTest, CommittedRunRedrawsAndUndoesThroughTheHost) {
    Document& document = FourStaves();
    Slots(document, 2, 4);
    const std::string before = document.Digest();
    Invoke();
    ClickLine(0);
    // Read after the dialog is open and a line is chosen, so that only the run's own redraw is
    // counted.
    const int redraws = host().RedrawCount();
    PressAction();

    EXPECT_EQ(host().RedrawCount(), redraws + 1);
    // At the default 100 percent the source's values reach the empty targets unchanged.
    EXPECT_EQ(TargetValues(document, 2), Perf(40, -20, 10));
    EXPECT_EQ(TargetValues(document, 4), Perf(40, -20, 10));
    ASSERT_TRUE(document.Undo());
    // One undo restores all three target staves, so they were written in a single edit.
    EXPECT_EQ(document.Digest(), before);

    // Several runs in a row from the open dialog.
    PressAction();
    // The undo brought the depth back to 0, so the second run makes it 1 again.
    EXPECT_EQ(document.UndoDepth(), 1u);
    EXPECT_EQ(TargetValues(document, 3), Perf(40, -20, 10));
}

TEST_F(ProcessTest, EmptyRunLeavesNoEditAndNoRedraw) {
    Document& document = NewDocument();
    // Without recorded values on the source there is nothing to mix in, although selection and
    // source line are valid.
    AddNotes(document, tvxtest::BuildFourStaffScore(document, 2).staves, false);
    Slots(document, 2, 4);
    const std::string before = document.Digest();
    Invoke();
    ClickLine(0);
    const int redraws = host().RedrawCount();
    // The run ends without telling the user that nothing was written.
    EXPECT_TRUE(PressAction().empty());
    EXPECT_EQ(document.Digest(), before);
    EXPECT_EQ(document.UndoDepth(), 0u);
    EXPECT_EQ(host().RedrawCount(), redraws);
    EXPECT_FALSE(document.EditOpen());
}

// Text typed into the velocity field, the velocity it produces and the number kept in the option
// file.
struct PercentRow {
    const char* name;
    const char* typed;
    int16_t velocity;   ///< of the target after the run (source 40, target 0)
    const char* stored; ///< the option file's velocity after close and quit
};
void PrintTo(const PercentRow& row, std::ostream* out) {
    *out << row.name;
}

// The number is first limited to 0 to 100 and then scales the source's 40. So 150 acts as 100 and
// gives 40, while "42abc" counts as 42 and gives 40 * 42 / 100 = 16.8, cut to 16.
const PercentRow kPercentRows[] = {
    {"AboveRangeActsAsHundred", "150", 40, "100"},
    {"NegativeActsAsZero", "-5", 0, "0"},
    {"LettersActAsZero", "abc", 0, "0"},
    {"LeadingNumberCounts", "42abc", 16, "42"},
};

class PercentField : public ProcessTest, public ::testing::WithParamInterface<PercentRow> {};

TEST_P(PercentField, ReadAsALeadingNumberWithinZeroToHundred) {
    // The file has to exist beforehand, or terminate would not write one and the last check would
    // find nothing.
    WritePrefs("");
    Document& document = FourStaves();
    Slots(document, 2, 2);
    Invoke();
    ClickLine(0);
    // Start and end time are switched off so that the velocity alone is mixed in.
    ClickCheckbox(106);
    ClickCheckbox(109);
    TypeInto(104, GetParam().typed);
    PressAction();
    EXPECT_EQ(TargetValues(document, 2).velocity, GetParam().velocity);
    // The source's start time is -20, so a 0 here shows that the switched-off option was left out.
    EXPECT_EQ(TargetValues(document, 2).startTime, 0);

    PressClose();
    Terminate();
    // The limited number is stored, not the typed text: 150 is written as 100 and "abc" as 0. The
    // line breaks around the pair make sure the whole line matches, so 0 cannot pass for 100.
    EXPECT_NE(ReadPrefs().find(std::string("\nQXMIRREX_VELOCITY=") + GetParam().stored + "\n"),
              std::string::npos)
        << ReadPrefs();
}

INSTANTIATE_TEST_SUITE_P(Rows, PercentField, ::testing::ValuesIn(kPercentRows),
                         [](const ::testing::TestParamInfo<PercentRow>& info) { return info.param.name; });

} // namespace
