// mirrex render from the outside: what a sync changed is heard in the audio rendered of the synced
// score, and each output type is written, while bad input is refused with its status and message
// and nothing written.
#include "tests/apps/mirrexrun.h"
#include "tests/support/audiomeasure.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using mirrextest::RunMirrex;

// Two parts, two measures of 4/4 at 120 a minute (divisions 4): in each measure a C5 on the first
// beat, then rests. The source's second note starts a sixteenth (256 units) early and is louder.
std::string SourceAndTarget() {
    const auto measure = [](int number, const std::string& performance) {
        return "<measure number=\"" + std::to_string(number) + "\">" +
               (number == 1
                    ? "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                      "</time></attributes>"
                    : "") +
               "<note" + performance +
               "><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>quarter</type></"
               "note>"
               "<note><rest/><duration>12</duration></note></measure>";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
           "<score-part id=\"P1\"><part-name>Source</part-name></score-part>"
           "<score-part id=\"P2\"><part-name>Target</part-name></score-part></part-list>"
           "<part id=\"P1\">" +
           measure(1, "") + measure(2, " attack=\"-1\" dynamics=\"130\"") + "</part><part id=\"P2\">" +
           measure(1, "") + measure(2, "") + "</part></score-partwise>\n";
}

tvxtest::Sound Heard(const std::string& path) {
    tvxtest::Sound sound;
    std::string error;
    EXPECT_TRUE(tvxtest::ReadWav(path, &sound, &error)) << error;
    return sound;
}

// The target's second note, synced from the source, is louder over its span and starts 125 ms
// earlier (256 units at 120 a minute).
TEST(MirrexRender, WhatASyncChangedIsHeard) {
    mirrextest::Scratch scratch;
    const std::string score = scratch.Write("score.musicxml", SourceAndTarget());
    const std::string synced = scratch.Path("synced.musicxml");
    const mirrextest::RunResult sync = RunMirrex(
        {"sync", score, "--source", "1", "--staves", "2", "-o", synced, "--prefs-dir", scratch.Dir()});
    ASSERT_EQ(sync.status, 0) << sync.err;
    for (const auto& [in, out] : {std::pair{score, "before.wav"}, std::pair{synced, "after.wav"}}) {
        const mirrextest::RunResult render =
            RunMirrex({"render", in, "--staves", "Target", "-o", scratch.Path(out)});
        ASSERT_EQ(render.status, 0) << render.err;
        EXPECT_EQ(render.out, "written: " + scratch.Path(out) + "\n2 notes on 1 staff, 0:04 of music\n");
    }
    const tvxtest::Sound before = Heard(scratch.Path("before.wav"));
    const tvxtest::Sound after = Heard(scratch.Path("after.wav"));
    EXPECT_GT(after.Rms(1.9, 2.4), before.Rms(2.0, 2.5) * 1.2);
    const std::vector<double> was = before.Onsets();
    const std::vector<double> is = after.Onsets();
    ASSERT_EQ(was.size(), 2u);
    ASSERT_EQ(is.size(), 2u);
    EXPECT_NEAR(was[1] - is[1], 0.125, 0.010);
    EXPECT_NEAR(was[1], 2.0, 0.010);
}

struct RenderRow {
    const char* name;
    std::vector<std::string> arguments; ///< after "render SCORE"; DIR stands for the test's folder
    int status;
    std::string message; ///< in standard error, or the written file's first bytes for status 0
    std::string written; ///< the file that is written (status 0) or must not be
};

void PrintTo(const RenderRow& row, std::ostream* out) {
    *out << row.name;
}

const RenderRow kRenderRows[] = {
    {"MidiFile", {"-o", "DIR/out.mid", "--measures", "2"}, 0, "MThd", "out.mid"},
    {"FlacFile", {"-o", "DIR/out.flac", "--staves", "1-2", "--measures", "@1-2"}, 0, "fLaC", "out.flac"},
    {"UnknownType", {"-o", "DIR/out.mp3"}, 4, "DIR/out.mp3: not a file type that can be written", "out.mp3"},
    {"SoundFontMissing",
     {"-o", "DIR/keep.wav", "--soundfont", "DIR/absent.sf2"},
     4,
     "DIR/absent.sf2: cannot open the SoundFont: No such file or directory",
     "keep.wav"},
    {"SoundFontNotOne",
     {"-o", "DIR/keep.wav", "--soundfont", "DIR/score.musicxml"},
     4,
     "DIR/score.musicxml: not a SoundFont (.sf2) file",
     "keep.wav"},
    {"OutputFolderMissing", {"-o", "DIR/nowhere/out.wav"}, 4, "DIR/nowhere/out.wav", "nowhere"},
    {"MeasureTheScoreLacks",
     {"-o", "DIR/out.wav", "--measures", "3"},
     3,
     "no measure numbered \"3\"",
     "out.wav"},
    {"MeasuresBackwards",
     {"-o", "DIR/out.wav", "--measures", "2-1"},
     3,
     "measure 2 comes after measure 1",
     "out.wav"},
    {"StaffTheScoreLacks",
     {"-o", "DIR/out.wav", "--staves", "Tuba"},
     3,
     "\"Tuba\" names no staff",
     "out.wav"},
    {"OutputMissing", {}, 3, "--output is required", "out.wav"},
    // The render bound: audio longer is refused before it starts; a MIDI file has none.
    {"LongerThanTheBound",
     {"-o", "DIR/out.wav", "--max-length", "1s"},
     3,
     "more than the bound of 0:00:01; --max-length raises the bound",
     "out.wav"},
    {"BoundRaised", {"-o", "DIR/out.wav", "--max-length", "0:10:00"}, 0, "RIFF", "out.wav"},
    {"MidiIsNotBounded", {"-o", "DIR/out.mid", "--max-length", "1s"}, 0, "MThd", "out.mid"},
    {"MaxLengthNoLength",
     {"-o", "DIR/out.wav", "--max-length", "soon"},
     3,
     "--max-length soon: give a length such as 48h, 90m or 30:00:00",
     "out.wav"},
};

class RenderStatus : public ::testing::TestWithParam<RenderRow> {};

TEST_P(RenderStatus, WrittenOrRefusedWithNothingWritten) {
    const RenderRow& row = GetParam();
    mirrextest::Scratch scratch;
    const std::string score = scratch.Write("score.musicxml", SourceAndTarget());
    scratch.Write("keep.wav", "old bytes");
    const auto fill = [&](std::string text) {
        for (size_t at = text.find("DIR"); at != std::string::npos; at = text.find("DIR", at + 1)) {
            text.replace(at, 3, scratch.Dir());
        }
        return text;
    };
    std::vector<std::string> arguments = {"render", score};
    for (const std::string& argument : row.arguments) {
        arguments.push_back(fill(argument));
    }
    const auto entries = [&] {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Dir())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    const std::set<std::string> before = entries();
    const mirrextest::RunResult run = RunMirrex(arguments);
    EXPECT_EQ(run.status, row.status) << run.err;
    if (row.status == 0) {
        EXPECT_EQ(mirrextest::ReadFile(scratch.Path(row.written)).substr(0, row.message.size()), row.message);
        EXPECT_EQ(run.err, "");
        return;
    }
    EXPECT_NE(run.err.find(fill(row.message)), std::string::npos) << run.err;
    EXPECT_EQ(entries(), before) << "nothing new in the folder";
    EXPECT_EQ(mirrextest::ReadFile(scratch.Path("keep.wav")), "old bytes");
}

INSTANTIATE_TEST_SUITE_P(Mirrex, RenderStatus, ::testing::ValuesIn(kRenderRows),
                         [](const ::testing::TestParamInfo<RenderRow>& info) { return info.param.name; });

} // namespace
