// The synchronisation run over small documents built through the host API: one named row per rule.
#include "qxmirrex/fcmirrexblockhandler.h"

#include "tests/support/fixtures.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/data/fcperformancemod.h"
#include "tolvexframework/music/fcnote.h"
#include "tolvexframework/music/fcnoteentry.h"
#include "tolvexframework/music/fcnoteentrycell.h"
#include "tolvexframework/music/fcundoblock.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using tvxhost::Document;
using tvxhost::NewEntry;
using tvxhost::NewNote;
using tvxhost::PerfValues;

// Runs the synchronisation on small documents and compares the performance values of single notes
// with a table of rules. Each row builds its document, sets the selection and returns what must
// hold afterwards; the shared test body then sets up the handler, executes it inside an undo block
// and checks the values, the result and the undo state. Later tests call the averaging, the value
// arithmetic and the pairing of two entries directly, without an undo block. The defaults here,
// everything on at 100 percent, stand for the rows that give empty braces.
struct Options {
    bool useVelocity = true;
    short velocity = 100;
    bool useStart = true;
    short start = 100;
    bool useEnd = true;
    short end = 100;
};

/// What one note must hold after the run; nullopt: the note has no record.
struct Expect {
    // The number that AddEntry returned; together with a note ID, which counts from 1 within the
    // entry, it names one note.
    int32_t entry;
    int16_t noteID;
    std::optional<PerfValues> values;
};

/// Builds the row's document (staves 1..4 exist, measures 1..2, source staff 1), sets the
/// selection and returns what the notes must hold afterwards.
using Build = std::function<std::vector<Expect>(Document&)>;

// The build function gets the document as an argument, so rows share no state and can run in any
// order.
struct Row {
    const char* name;
    Options options;
    bool written; ///< Execute's result
    Build build;
};

PerfValues P(int16_t velocity, int16_t start, int16_t end) {
    PerfValues p;
    p.velocity = velocity;
    p.startTime = start;
    p.endTime = end;
    return p;
}

// Adds one entry and returns its number. A grace entry always has an actual duration of 0,
// whatever is passed for it. The new notes carry no performance record until SetPerformance gives
// them one, and many rows depend on that to tell "not written" from "written as zero".
int32_t Entry(Document& d, int16_t staff, int measure, int32_t pos, int notes, int layer = 0,
              int32_t actual = 1024, bool grace = false) {
    NewEntry e;
    e.pos = pos;
    e.duration = grace ? 512 : 1024;
    e.actual = grace ? 0 : actual;
    e.grace = grace;
    e.notes.assign(size_t(notes), NewNote{});
    return d.AddEntry(staff, measure, layer, e);
}

void Select(Document& d, int16_t startSlot, int16_t endSlot, int16_t startMeas = 1, int16_t endMeas = 2,
            int32_t startPos = 0, int32_t endPos = FX_MEASURE_END) {
    d.SetSelection(tvxtest::Region(startSlot, endSlot, startMeas, endMeas, startPos, endPos));
}

const Row kRows[] = {
    {"a one-staff region that is the source has no targets",
     {},
     false,
     [](Document& d) {
         const int32_t s = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s, 1, P(50, 10, 20));
         // The region holds staff 1 alone, which is the source, so nothing is left to write to and
         // Execute returns false.
         Select(d, 1, 1);
         return std::vector<Expect>{{s, 1, P(50, 10, 20)}};
     }},
    {"the source inside the region is skipped, every other staff is a target",
     {},
     true,
     [](Document& d) {
         const int32_t s = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s, 1, P(50, 10, 20));
         const int32_t t2 = Entry(d, 2, 1, 0, 1);
         const int32_t t3 = Entry(d, 3, 1, 0, 1);
         const int32_t t4 = Entry(d, 4, 1, 0, 1);
         // Slots 1 to 3 leave staves 2 and 3 as targets; staff 4 has a matching note but lies
         // outside and must stay without a record.
         Select(d, 1, 3);
         return std::vector<Expect>{
             {s, 1, P(50, 10, 20)}, {t2, 1, P(50, 10, 20)}, {t3, 1, P(50, 10, 20)}, {t4, 1, std::nullopt}};
     }},
    {"a target chord takes the values of a one-note source on every note",
     {},
     true,
     [](Document& d) {
         const int32_t s = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s, 1, P(30, -4, 8));
         const int32_t t = Entry(d, 2, 1, 0, 3);
         Select(d, 2, 2);
         return std::vector<Expect>{{t, 1, P(30, -4, 8)}, {t, 2, P(30, -4, 8)}, {t, 3, P(30, -4, 8)}};
     }},
    {"a single target note takes the truncated means of a source chord",
     {},
     true,
     [](Document& d) {
         // The velocities sum to -17, and a third of that is cut to -5, not rounded down to -6.
         // The starts give 33 / 3 = 11 and the ends 5 / 3, cut to 1.
         const int32_t s = Entry(d, 1, 1, 0, 3);
         d.SetPerformance(s, 1, P(-5, 10, 1));
         d.SetPerformance(s, 2, P(-6, 11, 2));
         d.SetPerformance(s, 3, P(-6, 12, 2));
         const int32_t t = Entry(d, 2, 1, 0, 1);
         Select(d, 2, 2);
         return std::vector<Expect>{{t, 1, P(-5, 11, 1)}};
     }},
    {"a two-note target follows source note 0, then its last note moves toward notes 1 and 2",
     {true, 50, true, 50, true, 50},
     true,
     [](Document& d) {
         // Three source notes meet two target notes, so the surplus source note also acts on the
         // last target note. The order shows in the result: moving toward 80 first and then toward
         // 40 would end at 40 instead of 50.
         const int32_t s = Entry(d, 1, 1, 0, 3);
         d.SetPerformance(s, 1, P(100, 0, 0));
         d.SetPerformance(s, 2, P(40, 0, 0));
         d.SetPerformance(s, 3, P(80, 0, 0));
         const int32_t t = Entry(d, 2, 1, 0, 2);
         Select(d, 2, 2);
         // note 1: 0 -> 50 (half way to 100); note 2: 0 -> 20 (toward 40), then 20 -> 50 (toward 80)
         return std::vector<Expect>{{t, 1, P(50, 0, 0)}, {t, 2, P(50, 0, 0)}};
     }},
    {"velocity 40 toward 100 at 50 percent is 70; -7 toward 0 is -4",
     {true, 50, false, 100, false, 100},
     true,
     [](Document& d) {
         // 40 + (100 - 40) * 50 / 100 is 70. For -7 the step is 3.5, cut to 3, which gives -4.
         const int32_t s1 = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s1, 1, P(100, 0, 0));
         const int32_t t1 = Entry(d, 2, 1, 0, 1);
         d.SetPerformance(t1, 1, P(40, 0, 0));
         const int32_t s2 = Entry(d, 1, 1, 1024, 1);
         // The start time of 5 must not reach the target, because the start option is off in this
         // row.
         d.SetPerformance(s2, 1, P(0, 5, 0));
         const int32_t t2 = Entry(d, 2, 1, 1024, 1);
         d.SetPerformance(t2, 1, P(-7, 0, 0));
         Select(d, 2, 2);
         return std::vector<Expect>{{t1, 1, P(70, 0, 0)}, {t2, 1, P(-4, 0, 0)}};
     }},
    {"end times move only between entries of equal actual duration",
     {},
     true,
     [](Document& d) {
         const int32_t s1 = Entry(d, 1, 1, 0, 1, 0, 1024);
         d.SetPerformance(s1, 1, P(10, 20, 30));
         const int32_t equal = Entry(d, 2, 1, 0, 1, 0, 1024);
         // The written duration is the same for all three entries; only the actual duration
         // differs. The longer entry therefore still takes velocity and start time, while its end
         // time stays 0.
         const int32_t longer = Entry(d, 3, 1, 0, 1, 0, 2048);
         Select(d, 2, 3);
         return std::vector<Expect>{{equal, 1, P(10, 20, 30)}, {longer, 1, P(10, 20, 0)}};
     }},
    {"grace notes pair by grace index at the same position, never with a normal note",
     {},
     true,
     [](Document& d) {
         // source: grace 0, grace 1, main note; target: grace 0, main note, and a lone grace
         // note elsewhere that must not pair with a normal source entry.
         const int32_t sg0 = Entry(d, 1, 1, 0, 1, 0, 0, true);
         // The target has no second grace note, so the values 2, 2, 2 must turn up nowhere.
         // Pairing by position alone would let them overwrite those of the first grace note.
         const int32_t sg1 = Entry(d, 1, 1, 0, 1, 0, 0, true);
         const int32_t sm = Entry(d, 1, 1, 0, 1);
         const int32_t sn = Entry(d, 1, 1, 2048, 1);
         d.SetPerformance(sg0, 1, P(1, 1, 1));
         d.SetPerformance(sg1, 1, P(2, 2, 2));
         d.SetPerformance(sm, 1, P(3, 3, 3));
         d.SetPerformance(sn, 1, P(4, 4, 4));
         const int32_t tg0 = Entry(d, 2, 1, 0, 1, 0, 0, true);
         const int32_t tm = Entry(d, 2, 1, 0, 1);
         const int32_t tg = Entry(d, 2, 1, 2048, 1, 0, 0, true);
         Select(d, 2, 2);
         return std::vector<Expect>{{tg0, 1, P(1, 1, 1)}, {tm, 1, P(3, 3, 3)}, {tg, 1, std::nullopt}};
     }},
    {"two source layers at one position both pair, the later layer applied last",
     {true, 50, false, 100, false, 100},
     true,
     [](Document& d) {
         // The order of the layers decides the result: with layer 1 applied first the value would
         // go from 0 to -50 and then to 25.
         const int32_t s0 = Entry(d, 1, 1, 0, 1, 0);
         const int32_t s1 = Entry(d, 1, 1, 0, 1, 1);
         d.SetPerformance(s0, 1, P(100, 0, 0));
         d.SetPerformance(s1, 1, P(-100, 0, 0));
         const int32_t t = Entry(d, 2, 1, 0, 1);
         Select(d, 2, 2);
         // 0 -> 50 toward layer 0's 100, then 50 -> -25 toward layer 1's -100
         return std::vector<Expect>{{t, 1, P(-25, 0, 0)}};
     }},
    {"a pair without performance data on either side writes nothing",
     {},
     false,
     [](Document& d) {
         Entry(d, 1, 1, 0, 1);
         const int32_t t = Entry(d, 2, 1, 0, 1);
         Select(d, 2, 2);
         // Both sides count as zeros here, so there is no difference to apply, and no empty record
         // may be created.
         return std::vector<Expect>{{t, 1, std::nullopt}};
     }},
    {"a target that alone carries data is pulled toward zeros",
     {},
     true,
     [](Document& d) {
         // A source note without a record counts as zeros, so at 100 percent the target's values
         // are replaced by 0, 0, 0 and the record stays.
         Entry(d, 1, 1, 0, 1);
         const int32_t t = Entry(d, 2, 1, 0, 1);
         d.SetPerformance(t, 1, P(25, -30, 40));
         Select(d, 2, 2);
         return std::vector<Expect>{{t, 1, P(0, 0, 0)}};
     }},
    {"targets before the start position or after the end position are not touched",
     {},
     true,
     [](Document& d) {
         for (int m = 1; m <= 2; ++m) {
             for (int32_t pos : {0, 1024, 2048}) {
                 const int32_t s = Entry(d, 1, m, pos, 1);
                 d.SetPerformance(s, 1, P(9, 9, 9));
             }
         }
         // Filled measure by measure: indexes 0 to 2 are the positions 0, 1024 and 2048 of measure
         // 1, and 3 to 5 those of measure 2.
         std::vector<int32_t> t;
         for (int m = 1; m <= 2; ++m) {
             for (int32_t pos : {0, 1024, 2048}) {
                 t.push_back(Entry(d, 2, m, pos, 1));
             }
         }
         // The start position limits only the first measure and the end position only the last
         // one. So position 2048 in measure 1 and position 0 in measure 2 are inside, and just the
         // first and the last of the six entries drop out.
         Select(d, 2, 2, 1, 2, 1024, 1024); // inclusive at both ends
         const PerfValues nine = P(9, 9, 9);
         return std::vector<Expect>{{t[0], 1, std::nullopt}, {t[1], 1, nine}, {t[2], 1, nine},
                                    {t[3], 1, nine},         {t[4], 1, nine}, {t[5], 1, std::nullopt}};
     }},
    {"start and velocity already equal: both left alone, only the end moves",
     {true, 100, true, 100, true, 100},
     true,
     [](Document& d) {
         const int32_t s = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s, 1, P(5, 6, 70));
         const int32_t t = Entry(d, 2, 1, 0, 1);
         d.SetPerformance(t, 1, P(5, 6, 7));
         Select(d, 2, 2);
         // A single value that moves is enough for Execute to return true; the two equal ones need
         // no write of their own.
         return std::vector<Expect>{{t, 1, P(5, 6, 70)}};
     }},
    {"a percentage of 0 keeps the value yet writes the record",
     {true, 0, false, 100, false, 100},
     true,
     [](Document& d) {
         const int32_t s = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s, 1, P(60, 0, 0));
         const int32_t t = Entry(d, 2, 1, 0, 1);
         Select(d, 2, 2);
         // The step is 60 * 0 / 100 = 0, so the velocity stays 0, but the note now has a record.
         // That is why zeros are expected here and not nullopt, and why the run counts as written.
         return std::vector<Expect>{{t, 1, P(0, 0, 0)}};
     }},
    {"every option off writes nothing",
     {false, 100, false, 100, false, 100},
     false,
     [](Document& d) {
         const int32_t s = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s, 1, P(60, 1, 2));
         const int32_t t = Entry(d, 2, 1, 0, 1);
         Select(d, 2, 2);
         // Source and target differ in all three values, so only the switched-off options can keep
         // the target without a record.
         return std::vector<Expect>{{t, 1, std::nullopt}};
     }},
    {"rests take part on neither side",
     {},
     false,
     [](Document& d) {
         const int32_t s = Entry(d, 1, 1, 0, 1);
         d.SetPerformance(s, 1, P(60, 1, 2));
         // A rest has no note whose values could be compared, so this row relies on Execute
         // returning false and on the source keeping its values.
         NewEntry rest;
         rest.rest = true;
         rest.notes.clear();
         d.AddEntry(2, 1, 0, rest);
         Select(d, 2, 2);
         return std::vector<Expect>{{s, 1, P(60, 1, 2)}};
     }},
};

class MirrexBlockHandlerTest : public tvxtest::HostTest, public ::testing::WithParamInterface<Row> {};

TEST_P(MirrexBlockHandlerTest, Run) {
    const Row& row = GetParam();
    Document& d = NewDocument();
    // The rows may use staves 1 to 4 and measures 1 and 2, so both must exist before the build
    // function adds entries.
    for (int i = 0; i < 4; ++i) {
        d.AddStaff();
    }
    d.SetMeasureCount(2);
    const std::vector<Expect> expects = row.build(d);
    // Taken after the build and before the run, so it is the state to which undo must lead back.
    const std::string before = d.Digest();

    FCMirrexBlockHandler handler;
    // Every row treats staff 1 as the source; a row that puts its source elsewhere would need this
    // to change too.
    handler.SetSourceStaff(1);
    handler.SetUseVelocity(row.options.useVelocity);
    handler.SetVelocityPercent(row.options.velocity);
    handler.SetUseStartTime(row.options.useStart);
    handler.SetStartTimePercent(row.options.start);
    handler.SetUseEndTime(row.options.useEnd);
    handler.SetEndTimePercent(row.options.end);
    FCUndoBlock block;
    FCString name("Mirrex test");
    EXPECT_EQ(block.Execute(&handler, &name), row.written);

    for (const Expect& e : expects) {
        // Both sides are optional values, so a missing record equals only nullopt and never a
        // record of zeros.
        EXPECT_EQ(d.Performance(e.entry, e.noteID), e.values) << "entry " << e.entry << " note " << e.noteID;
    }
    if (row.written) {
        // The whole run makes one undo step, however many staves and notes it changed.
        EXPECT_EQ(d.UndoDepth(), 1u);
        EXPECT_EQ(d.UndoName(), "Mirrex test");
        EXPECT_TRUE(d.Undo());
        EXPECT_EQ(d.Digest(), before) << "undo restores the document exactly";
    } else {
        // A run without a write must not leave an empty undo step behind.
        EXPECT_EQ(d.UndoDepth(), 0u);
        EXPECT_EQ(d.Digest(), before) << "a run that writes nothing leaves the document as it was";
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, so each other character
// of the row's sentence becomes an underscore. "70; -7" turns into "70___7". Two rows must
// therefore not differ in punctuation alone, since names have to be unique.
INSTANTIATE_TEST_SUITE_P(Rules, MirrexBlockHandlerTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != 0; ++c) {
                                 // The cast matters because isalnum is undefined for a negative
                                 // char.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// The arithmetic directly: truncation toward zero in both directions, 16-bit storage.
TEST(MirrexArithmetic, CalcAverageTruncatesTowardZero) {
    FCMirrexBlockHandler handler;
    struct Case {
        std::vector<int> values;
        int average;
    };
    // The negative rows tell truncation from rounding down: -17 / 3 must give -5 and -3 / 2 must
    // give -1. Two values of 32767 sum to 65534, so the sum needs more than 16 bits. An empty list
    // gives 0 and must not divide by its count.
    for (Case c : {Case{{10, 11, 12}, 11}, Case{{-5, -6, -6}, -5}, Case{{1, 2}, 1}, Case{{-1, -2}, -1},
                   Case{{32767, 32767}, 32767}, Case{{}, 0}}) {
        EXPECT_EQ(handler.CalcAverage(c.values.data(), int(c.values.size())), c.average);
    }
}

// Works on a record held in memory with no document behind it, so only the arithmetic and the
// return value are tested.
TEST(MirrexArithmetic, ModifyMovesTowardTheSourceByEachPercentage) {
    struct Case {
        const char* name;
        Options options;
        PerfValues target;
        PerfValues source;
        bool modifyEnd;
        // The expected return value: whether the call changed the record.
        bool changed;
        PerfValues after;
    };
    // The first row runs the full 16-bit range. In the second, start 0 toward -9 at 50 percent
    // gives -4.5, cut to -4, and the end goes from 9 to 1 through modifyEnd although its option is
    // off. The third holds the end at 0 because modifyEnd is false, and nothing else differs. In
    // the last, 10 percent of -99 is -9.9, cut to -9.
    const Case cases[] = {
        {"100 percent copies",
         {},
         P(0, 0, 0),
         P(-32768, 32767, -32768),
         true,
         true,
         P(-32768, 32767, -32768)},
        {"start only; modify-end alone moves the end",
         {false, 100, true, 50, false, 100},
         P(9, 0, 9),
         P(1, -9, 1),
         true,
         true,
         P(9, -4, 1)},
        {"end needs modify-end", {}, P(1, 1, 0), P(1, 1, 50), false, false, P(1, 1, 0)},
        {"end alone", {false, 100, false, 100, true, 10}, P(0, 0, 0), P(0, 0, -99), true, true, P(0, 0, -9)},
    };
    for (const Case& c : cases) {
        // A new handler for each case keeps options from one row out of the next.
        FCMirrexBlockHandler handler;
        handler.SetUseVelocity(c.options.useVelocity);
        handler.SetVelocityPercent(c.options.velocity);
        handler.SetUseStartTime(c.options.useStart);
        handler.SetStartTimePercent(c.options.start);
        handler.SetUseEndTime(c.options.useEnd);
        handler.SetEndTimePercent(c.options.end);
        FCPerformanceMod record;
        record.SetVelocity(c.target.velocity);
        record.SetStartTime(c.target.startTime);
        record.SetEndTime(c.target.endTime);
        EXPECT_EQ(handler.ModifyPerformanceData(&record, c.source.velocity, c.source.startTime,
                                                c.source.endTime, c.modifyEnd),
                  c.changed)
            << c.name;
        EXPECT_EQ(record.GetVelocity(), c.after.velocity) << c.name;
        EXPECT_EQ(record.GetStartTime(), c.after.startTime) << c.name;
        EXPECT_EQ(record.GetEndTime(), c.after.endTime) << c.name;
    }
}

// An entry whose note collection is larger than a host entry can hold (a faulty host) is left
// alone: nothing is read or written past the twelve per-note slots.
class MirrexLimitsTest : public tvxtest::HostTest {};

TEST_F(MirrexLimitsTest, SourceWithMoreThanTwelveNotesIsNotMatched) {
    Document& d = NewDocument();
    d.AddStaff();
    d.AddStaff();
    d.SetMeasureCount(1);
    const int32_t s = Entry(d, 1, 1, 0, 12);
    // Every note of the source gets a record, so a refusal further down cannot come from missing
    // performance data.
    for (int16_t n = 1; n <= 12; ++n) {
        d.SetPerformance(s, n, P(n, n, n));
    }
    // The target note starts without a record; if it still has none at the end, nothing was stored
    // for it.
    const int32_t t = Entry(d, 2, 1, 0, 1);
    Select(d, 1, 2, 1, 1);

    // Both cells are measure 1, on staff 1 for the source and staff 2 for the target.
    FCNoteEntryCell sourceCell(1, 1), targetCell(1, 2);
    ASSERT_TRUE(sourceCell.Load());
    ASSERT_TRUE(targetCell.Load());
    FCNoteEntry* source = sourceCell.GetItemAt(0);
    ASSERT_NE(source, nullptr);
    // Makes sure the entry is exactly full, so the note added next is the one that crosses the
    // limit.
    ASSERT_EQ(source->GetNoteCount(), 12);
    source->Add(new FCNote(12, nullptr, source)); // a thirteenth note the entry record has no room for

    FCMirrexBlockHandler handler;
    handler.SetSourceStaff(1);
    handler.SetUseVelocity(true);
    // The pair is passed in directly, without a region or an undo block, so the refusal must come
    // from HandleEntries itself and not from the search for matching entries.
    EXPECT_FALSE(handler.HandleEntries(source, targetCell.GetItemAt(0)));
    EXPECT_EQ(d.Performance(t, 1), std::nullopt);
}

} // namespace
