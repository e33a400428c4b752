// The shaping library on real scores: each operation as a row of the shared table (the values
// the file then holds), the edit it makes (one named step whose undo and redo give the digests
// before and after), humanizing made again by its seed, nothing written when nothing changes, a
// save that differs from the file read only in the changed notes' performance attributes, the
// grammar of the operations, and a passage's performance pasted onto another by position.
#include "align/shaping.h"
#include "align/performanceclip.h"
#include "align/performanceunits.h"
#include "align/shapeop.h"
#include "host/musicxml/fileunits.h"
#include "playback/performance.h"
#include "tests/align/pianotake.h"
#include "tests/support/filebytes.h"
#include "tests/support/fixtures.h"
#include "tests/support/shapecases.h"
#include "tests/support/testfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

using tvxalign::ShapeField;
using tvxalign::ShapeOp;
using tvxalign::ShapePlan;
using tvxhost::NoteRow;

std::string SourcePath(const std::string& relative) {
    const char* root = std::getenv("TVX_SOURCE_DIR");
    return std::string(root != nullptr ? root : ".") + "/" + relative;
}

ShapeField FieldNamed(const std::string& name) {
    return name == "velocity" ? ShapeField::Velocity : name == "start" ? ShapeField::Start : ShapeField::End;
}

class ShapingTest : public tvxtest::HostTest {
protected:
    tvxhost::Document& Load(const std::string& relative) {
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(SourcePath(relative));
        EXPECT_NE(loaded.document, nullptr) << loaded.error;
        return *loaded.document;
    }
    static std::vector<NoteRow> Notes(const tvxhost::Document& document, const EREGION& region) {
        return tvxhost::NotesInRegion(tvxhost::NoteRows(document), region);
    }
};

class ShapeTable : public ShapingTest, public ::testing::WithParamInterface<tvxtest::ShapeCase> {};

TEST_P(ShapeTable, WritesTheValuesOfTheRow) {
    const tvxtest::ShapeCase& row = GetParam();
    tvxhost::Document& document = Load(row.score);
    const EREGION region = tvxtest::ShapeCaseRegion(row);
    const ShapeField field = FieldNamed(row.field);
    std::string error;
    const std::optional<ShapeOp> op = tvxalign::ParseShapeOp(row.op, field, &error);
    ASSERT_TRUE(op) << error;
    ShapePlan plan;
    plan.Op(field) = *op;
    const tvxalign::ShapeResult result = tvxalign::Shape(document, Notes(document, region), plan);
    ASSERT_TRUE(result.Written()) << result.reason;
    EXPECT_EQ(tvxtest::WrittenValues(document, row), row.written);
    EXPECT_EQ(result.held.size(), row.held);
    EXPECT_EQ(document.UndoDepth(), 1u);
    EXPECT_EQ(document.UndoName(), result.name);
}

INSTANTIATE_TEST_SUITE_P(Operations, ShapeTable, ::testing::ValuesIn(tvxtest::ShapeCases()),
                         [](const auto& info) { return tvxtest::ShapeCaseName(info.param); });

TEST_F(ShapingTest, OneNamedEditWhoseUndoAndRedoGiveTheDigests) {
    tvxhost::Document& document = Load("examples/string-quartet.musicxml");
    const std::string before = document.Digest();
    ShapePlan plan;
    plan.velocity = ShapeOp::Ramp(60, 120);
    plan.start = ShapeOp::Add(10, tvxalign::ShapeUnit::Milliseconds);
    const tvxalign::ShapeResult result =
        tvxalign::Shape(document, Notes(document, tvxtest::Region(1, 2, 1, 2)), plan);
    ASSERT_TRUE(result.Written()) << result.reason;
    EXPECT_EQ(result.name, "Ramp velocity, add to start, 15 notes");
    EXPECT_EQ(result.changes.size(), 15u);
    const std::string after = document.Digest();
    EXPECT_NE(after, before);
    ASSERT_EQ(document.UndoDepth(), 1u);
    EXPECT_EQ(document.UndoName(), result.name);
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Digest(), before);
    EXPECT_EQ(document.RedoName(), result.name);
    ASSERT_TRUE(document.Redo());
    EXPECT_EQ(document.Digest(), after);

    SCOPED_TRACE("the changes say what each note had and has");
    const tvxhost::NoteChange& first = result.changes.front();
    EXPECT_EQ(first.before.velocity, 11);
    EXPECT_EQ(first.before.start, -256);
    EXPECT_EQ(first.after.velocity, -36); // dynamics 60
    EXPECT_EQ(first.after.start, -256 + 20);
}

// A key velocity set in MIDI units is the one playback sounds, where 0.9 x the dynamics in force
// ends in a half (the piano score's 75: 67.5 sounds 68) as where it does not; the lowest it can
// set plays 1, the highest 127.
TEST_F(ShapingTest, MidiVelocitiesAreWhatPlaybackSounds) {
    struct Row {
        const char* name;
        double asked;
        int sounds;
    };
    const Row table[] = {{"Ninety", 90, 90},
                         {"Lowest", 1, 1},
                         {"BelowTheLowest", -20, 1},
                         {"Highest", 127, 127},
                         {"Above", 140, 127}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        tvxhost::Host::Instance().Reset();
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(tvxtest::PianoScoreXml(), "piano.musicxml");
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        tvxhost::Document& document = *loaded.document;
        ShapePlan plan;
        plan.velocity = ShapeOp::Set(row.asked, tvxalign::ShapeUnit::Midi);
        const tvxalign::ShapeResult result =
            tvxalign::Shape(document, Notes(document, tvxtest::Region(1, 2, 1, 1)), plan);
        ASSERT_TRUE(result.Written()) << result.reason;
        const tvxalign::PerformanceUnits units(document);
        for (const NoteRow& note : Notes(document, tvxtest::Region(1, 2, 1, 1))) {
            ASSERT_EQ(note.dynamics, 75);
            EXPECT_EQ(tvxplayback::KeyVelocity(note.dynamics, note.velocity), row.sounds);
            EXPECT_EQ(units.ValueIn(note, ShapeField::Velocity, tvxalign::ShapeUnit::Midi), row.sounds);
        }
    }
}

TEST_F(ShapingTest, ResettingEveryValueRemovesTheRecord) {
    tvxhost::Document& document = Load("examples/string-quartet.musicxml");
    const std::string before = document.Digest();
    ShapePlan plan;
    plan.velocity = plan.start = plan.end = ShapeOp::Reset();
    const tvxalign::ShapeResult result =
        tvxalign::Shape(document, Notes(document, tvxtest::Region(1, 1, 1, 1)), plan);
    ASSERT_TRUE(result.Written()) << result.reason;
    EXPECT_EQ(result.name, "Reset velocity, start and end, 4 notes");
    for (const NoteRow& note : Notes(document, tvxtest::Region(1, 1, 1, 1))) {
        EXPECT_FALSE(note.record);
        EXPECT_FALSE(document.Performance(note.entry, note.noteId));
    }
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(document.Digest(), before);
}

TEST_F(ShapingTest, HumanizeIsMadeAgainByItsSeedWithinItsLimits) {
    ShapePlan plan;
    plan.humanize = tvxalign::Humanize{20.0, 6.0, 7};
    // The values of the notes, not their rows: a row views its document's measure numbers.
    struct Values {
        int16_t velocity, start, end;
        bool operator==(const Values&) const = default;
    };
    const auto humanized = [&](uint64_t seed) {
        tvxhost::Host::Instance().Reset();
        tvxhost::Document& document = Load("tests/data/musicxml/music21/bach_bwv66.6.musicxml");
        plan.humanize->seed = seed;
        const tvxalign::ShapeResult result =
            tvxalign::Shape(document, Notes(document, tvxtest::Region(1, 4, 2, 3)), plan);
        EXPECT_EQ(result.name.substr(0, 32), "Humanize velocity, start and end");
        std::vector<Values> values;
        for (const NoteRow& note : Notes(document, tvxtest::Region(1, 4, 2, 3))) {
            values.push_back(Values{note.velocity, note.start, note.end});
        }
        return values;
    };
    const std::vector<Values> first = humanized(7);
    EXPECT_EQ(humanized(7), first);
    EXPECT_NE(humanized(8), first);
    // The seed's values, as this generator makes them anywhere.
    std::vector<int> starts, velocities;
    for (size_t i = 0; i < 6; ++i) {
        starts.push_back(first[i].start);
        velocities.push_back(first[i].velocity);
    }
    EXPECT_EQ(starts, (std::vector<int>{26, 9, -3, -6, -4, 5}));
    EXPECT_EQ(velocities, (std::vector<int>{1, 5, -4, -2, -1, 1}));
    // 20 ms at 96 quarters a minute is 32.8 host units; 6 steps of key velocity.
    double spread = 0;
    for (const Values& note : first) {
        EXPECT_LE(std::abs(note.start), 33);
        EXPECT_EQ(note.end, note.start) << "the note moves whole";
        EXPECT_LE(std::abs(note.velocity), 6);
        spread += std::abs(note.start);
    }
    EXPECT_GT(spread, 0);
}

TEST_F(ShapingTest, NothingIsWrittenWhenNothingChanges) {
    tvxhost::Document& document = Load("examples/string-quartet.musicxml");
    const std::string before = document.Digest();
    struct Case {
        const char* name;
        std::vector<NoteRow> notes;
        ShapePlan plan;
        const char* reason;
    };
    ShapePlan scaleBy100;
    scaleBy100.velocity = ShapeOp::Scale(100);
    ShapePlan resetBare;
    resetBare.velocity = resetBare.start = resetBare.end = ShapeOp::Reset();
    const std::vector<Case> cases = {
        {"no notes", {}, scaleBy100, "no notes to shape"},
        {"no operation", Notes(document, tvxtest::Region(1, 1, 1, 1)), ShapePlan{}, "no operation given"},
        {"scaled by 100 percent", Notes(document, tvxtest::Region(1, 1, 1, 1)), scaleBy100,
         "every note already has these values"},
        {"notes without records reset", Notes(document, tvxtest::Region(2, 2, 1, 1)), resetBare,
         "every note already has these values"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tvxalign::ShapeResult result = tvxalign::Shape(document, c.notes, c.plan);
        EXPECT_FALSE(result.Written());
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(document.UndoDepth(), 0u);
        EXPECT_EQ(document.Digest(), before);
    }
}

// Every line but those of the changed notes' start tags is as read, and those differ only in
// their performance attributes.
TEST_F(ShapingTest, SaveDiffersOnlyInTheChangedNotesPerformanceAttributes) {
    const std::string original = tvxtest::ReadFile(SourcePath("examples/string-quartet.musicxml"));
    tvxhost::Document& document = Load("examples/string-quartet.musicxml");
    ShapePlan plan;
    plan.velocity = ShapeOp::Ramp(50, 130);
    plan.end = ShapeOp::Set(-0.5);
    const tvxalign::ShapeResult result =
        tvxalign::Shape(document, Notes(document, tvxtest::Region(1, 3, 2, 3)), plan);
    ASSERT_TRUE(result.Written()) << result.reason;
    tvxtest::TestFolder folder;
    const std::string saved = folder.Path() + "/shaped.musicxml";
    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(document, saved, &error)) << error;
    const std::string written = tvxtest::ReadFile(saved);

    const auto lines = [](const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> a = lines(original), b = lines(written);
    ASSERT_EQ(a.size(), b.size());
    const std::regex performance(R"( (attack|release|dynamics)="[^"]*")");
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        ++differing;
        EXPECT_NE(a[i].find("<note"), std::string::npos) << "line " << i + 1 << ": " << b[i];
        EXPECT_EQ(std::regex_replace(a[i], performance, ""), std::regex_replace(b[i], performance, ""))
            << "line " << i + 1;
    }
    EXPECT_EQ(differing, result.changes.size());
}

TEST_F(ShapingTest, OperationsAreReadAsWrittenAndRefusedWithTheReason) {
    struct Row {
        const char* text;
        ShapeField field;
        std::optional<ShapeOp> op;
        const char* error;
    };
    using tvxalign::ShapeUnit;
    const std::vector<Row> rows = {
        {"=80", ShapeField::Velocity, ShapeOp::Set(80), ""},
        {"=-1.5", ShapeField::Start, ShapeOp::Set(-1.5), ""},
        {"+12ms", ShapeField::End, ShapeOp::Add(12, ShapeUnit::Milliseconds), ""},
        {"-9midi", ShapeField::Velocity, ShapeOp::Add(-9, ShapeUnit::Midi), ""},
        {"*150%", ShapeField::Velocity, ShapeOp::Scale(150), ""},
        {"mean:-40%", ShapeField::Start, ShapeOp::Mean(-40), ""},
        {"ramp:40..100", ShapeField::Velocity, ShapeOp::Ramp(40, 100), ""},
        {"ramp:-20ms..20ms", ShapeField::Start, ShapeOp::Ramp(-20, 20, ShapeUnit::Milliseconds), ""},
        {"ramp:-20..20ms", ShapeField::Start, ShapeOp::Ramp(-20, 20, ShapeUnit::Milliseconds), ""},
        {"reset", ShapeField::End, ShapeOp::Reset(), ""},
        {"=-256host", ShapeField::Start, ShapeOp::Set(-256, ShapeUnit::Host), ""},
        {"+10ms", ShapeField::Velocity, std::nullopt, "\"+10ms\": ms is a unit of start and end"},
        {"=64midi", ShapeField::Start, std::nullopt, "\"=64midi\": midi is a unit of velocity, not of start"},
        {"*110", ShapeField::Velocity, std::nullopt, "\"*110\": a percentage such as *110% is needed"},
        {"*-5%", ShapeField::Velocity, std::nullopt, "\"*-5%\": a scale is not below 0%"},
        {"ramp:40", ShapeField::Velocity, std::nullopt, "\"ramp:40\": a ramp names both ends"},
        {"ramp:1ms..2midi", ShapeField::Start, std::nullopt,
         "\"ramp:1ms..2midi\": midi is a unit of velocity"},
        {"+-3", ShapeField::Velocity, std::nullopt, "\"+-3\": one sign is enough"},
        {"=1e3", ShapeField::Velocity, std::nullopt, "\"=1e3\": \"1e3\" is not a number"},
        {"=nan", ShapeField::Velocity, std::nullopt, "\"=nan\": \"nan\" is not a number"},
        {"louder", ShapeField::Velocity, std::nullopt, "\"louder\": an operation is =V, +V, -V"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::string error;
        const std::optional<ShapeOp> op = tvxalign::ParseShapeOp(row.text, row.field, &error);
        EXPECT_EQ(op, row.op);
        EXPECT_EQ(error.substr(0, std::string(row.error).size()), row.error);
        if (op) {
            EXPECT_EQ(tvxalign::ParseShapeOp(tvxalign::ShapeOpText(*op), row.field, nullptr), op)
                << tvxalign::ShapeOpText(*op);
        }
    }
}

TEST_F(ShapingTest, APassagePastesOntoAnotherByPosition) {
    tvxhost::Document& document = Load("examples/string-quartet.musicxml");
    // The first violin's measure 1 onto the second violin's measures 1 and 2: measure 1 has a
    // note at each beat, as the source; measure 2 lies past the copied passage's places.
    const tvxalign::PerformanceClip clip =
        tvxalign::PerformanceClip::Copy(document, tvxtest::Region(1, 1, 1, 1));
    ASSERT_EQ(clip.Size(), 4u);
    const std::vector<NoteRow> source = Notes(document, tvxtest::Region(1, 1, 1, 1));
    const tvxalign::ShapeResult result = clip.Paste(document, tvxtest::Region(2, 2, 1, 2));
    ASSERT_TRUE(result.Written()) << result.reason;
    EXPECT_EQ(result.name, "Paste performance, 4 notes");
    const std::vector<NoteRow> target = Notes(document, tvxtest::Region(2, 2, 1, 1));
    ASSERT_EQ(target.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(target[i].velocity, source[i].velocity);
        EXPECT_EQ(target[i].start, source[i].start);
        EXPECT_EQ(target[i].end, source[i].end);
    }
    for (const NoteRow& note : Notes(document, tvxtest::Region(2, 2, 2, 2))) {
        EXPECT_FALSE(note.record);
    }

    SCOPED_TRACE("velocity alone, onto measure 3: the offsets there stay");
    const std::vector<NoteRow> before = Notes(document, tvxtest::Region(2, 2, 3, 3));
    const tvxalign::ShapeResult velocities =
        clip.Paste(document, tvxtest::Region(2, 2, 3, 3), {true, false, false});
    ASSERT_TRUE(velocities.Written()) << velocities.reason;
    EXPECT_EQ(velocities.name, "Paste velocity, 4 notes");
    const std::vector<NoteRow> after = Notes(document, tvxtest::Region(2, 2, 3, 3));
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(after[i].velocity, source[i].velocity);
        EXPECT_EQ(after[i].start, before[i].start);
        EXPECT_EQ(after[i].end, before[i].end);
    }
}

} // namespace
