// Real audio rendered with the default SoundFont and measured: how long it lasts, how loud the
// notes are and where they start, tie chains, FLAC, and the files and SoundFonts refused.

#include "tests/playback/playedscore.h"
#include "tests/support/audiomeasure.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "playback/audiorenderer.h"
#include "playback/filerender.h"
#include "playback/performance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using tvxplayback::AudioFormat;
using tvxplayback::AudioOptions;
using tvxplayback::BuildPerformance;
using tvxplayback::Performance;
using tvxtest::Played;
using tvxtest::Sound;

constexpr double kRate = 44100;

class AudioRender : public tvxtest::HostTest {
protected:
    /// Renders the document's performance to a WAV file and reads it back.
    Sound Render(const tvxhost::Document& document, const tvxplayback::PlaybackRange& range = {}) {
        const std::string path = folder_.File("render-" + std::to_string(++renders_) + ".wav");
        std::string error;
        EXPECT_TRUE(
            tvxplayback::RenderAudio(BuildPerformance(document, range), path, AudioFormat::kWav, {}, &error))
            << error;
        Sound sound;
        EXPECT_TRUE(tvxtest::ReadWav(path, &sound, &error)) << error;
        return sound;
    }

    /// One staff of two 4/4 measures at 120 quarters a minute: a note on the first beat, and the
    /// note under test on the second measure's first beat, each followed by silence.
    tvxhost::Document& TwoNotes(const Played& second) {
        tvxhost::Document& document = NewDocument();
        tvxtest::AddStaves(document, 1, 2);
        tvxtest::AddPlayed(document, Played{});
        Played note = second;
        note.measure = 2;
        tvxtest::AddPlayed(document, note);
        return document;
    }

    tvxtest::TestFolder folder_;
    int renders_ = 0;
};

// The example quartet lasts from the bar line before its earliest onset (a whole 4/4 bar of lead-in:
// its first note starts early) to its last release (or the end of its last measure), at its tempo
// (120: it names none), and the tail.
TEST_F(AudioRender, ExampleQuartetLastsAsItsNotes) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(tvxtest::ExampleQuartetPath());
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    ASSERT_TRUE(loaded.document->GetNotation().Tempi().empty());
    int64_t earliest = 0;
    int64_t latest = 4 * 4096;
    for (const tvxhost::NoteRow& row : tvxhost::NoteRows(*loaded.document)) {
        const int64_t place = (row.measure - 1) * 4096 + row.pos;
        earliest = std::min<int64_t>(earliest, place + row.start);
        latest = std::max<int64_t>(latest, place + row.actual + row.end);
    }
    const double secondsPerTick = 0.5 / 1024;
    ASSERT_LT(earliest, 0);
    ASSERT_GT(earliest, -4096);
    const double music = double(latest + 4096) * secondsPerTick;
    const AudioOptions defaults;

    const Sound sound = Render(*loaded.document);
    EXPECT_NEAR(sound.Seconds(), music + defaults.tailSeconds, double(tvxplayback::kRenderBlock) / kRate);
    const std::vector<double> onsets = sound.Onsets();
    ASSERT_FALSE(onsets.empty());
    EXPECT_NEAR(onsets.front(), double(4096 + earliest) * secondsPerTick, 0.010)
        << "the earliest onset within the lead-in bar";
}

// What a sync changes is heard: a higher velocity is louder over the note's span, a start 256
// units earlier (an eighth at 120 a minute) starts 125 ms earlier, an earlier end is quiet sooner.
TEST_F(AudioRender, PerformanceDataIsHeard) {
    Played plain;
    Played louder;
    louder.velocity = 30;
    Played earlier;
    earlier.start = -256;
    Played shorter;
    shorter.end = -768;

    const Sound base = Render(TwoNotes(plain));
    const double span[2] = {2.0, 2.5};
    EXPECT_GT(Render(TwoNotes(louder)).Rms(span[0], span[1]), base.Rms(span[0], span[1]) * 1.2);

    const std::vector<double> before = base.Onsets();
    const std::vector<double> after = Render(TwoNotes(earlier)).Onsets();
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_NEAR(before[1] - after[1], 0.125, 0.010);
    EXPECT_NEAR(after[0], before[0], 0.001) << "the first note stays where it was";

    EXPECT_LT(Render(TwoNotes(shorter)).Rms(2.2, 2.5), base.Rms(2.2, 2.5) * 0.5);
}

// A tie chain is one onset; the same notes untied are three.
TEST_F(AudioRender, TieChainIsOneOnset) {
    const auto chain = [&](bool tied) -> tvxhost::Document& {
        tvxhost::Document& document = NewDocument();
        tvxtest::AddStaves(document, 1, 1);
        for (int i = 0; i < 3; ++i) {
            Played note;
            note.pos = i * 1024;
            note.key = 67;
            note.tieStop = tied && i > 0;
            note.tieStart = tied && i < 2;
            tvxtest::AddPlayed(document, note);
        }
        return document;
    };
    EXPECT_EQ(Render(chain(true)).Onsets().size(), 1u);
    EXPECT_EQ(Render(chain(false)).Onsets().size(), 3u);
}

TEST_F(AudioRender, FlacThroughTheSameRenderer) {
    tvxhost::Document& document = TwoNotes(Played{});
    const std::string path = folder_.File("two.flac");
    std::string error;
    ASSERT_TRUE(tvxplayback::RenderFile(BuildPerformance(document), path, {}, &error)) << error;
    const std::string bytes = folder_.Read("two.flac");
    EXPECT_EQ(bytes.substr(0, 4), "fLaC");
    const std::string wav = folder_.File("two.wav");
    ASSERT_TRUE(tvxplayback::RenderFile(BuildPerformance(document), wav, {}, &error)) << error;
    EXPECT_LT(bytes.size(), folder_.Read("two.wav").size()) << "FLAC packs the same sound smaller";
}

// Refusals name the file or SoundFont and what is wrong, and write nothing: an old file keeps its
// bytes and no temporary file is left.
struct RefusalRow {
    const char* name;
    std::string target;    ///< in the test's folder
    std::string soundFont; ///< in the test's folder; empty: the default
    std::string error;     ///< the message, with FOLDER for the test's folder
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
    *out << row.name;
}

const RefusalRow kRefusals[] = {
    {"MissingSoundFont", "keep.wav", "none.sf2",
     "FOLDER/none.sf2: cannot open the SoundFont: No such file or directory"},
    {"NotASoundFont", "keep.wav", "notes.txt", "FOLDER/notes.txt: not a SoundFont (.sf2) file"},
    {"SoundFontIsAFolder", "keep.flac", "folder",
     "FOLDER/folder: cannot open the SoundFont: it is a folder, not a regular file"},
    {"SoundFontIsAFifo", "keep.wav", "pipe.sf2",
     "FOLDER/pipe.sf2: cannot open the SoundFont: it is a FIFO, not a regular file"},
    {"OutputFolderMissing", "none/out.wav", "",
     "cannot create a temporary file beside FOLDER/none/out.wav: No such file"},
    {"OutputIsAFolder", "folder.mid", "",
     "cannot write FOLDER/folder.mid: it is a folder, not a regular file; it was left as it is"},
    {"UnknownType", "keep.mp3", "",
     "FOLDER/keep.mp3: not a file type that can be written; the name must end in .wav, .flac or .mid"},
};

class RenderRefusals : public tvxtest::HostTest, public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(RenderRefusals, NameWhatIsWrongAndWriteNothing) {
    const RefusalRow& row = GetParam();
    tvxtest::TestFolder folder;
    folder.Write("notes.txt", "not a SoundFont at all");
    std::filesystem::create_directory(folder.File("folder"));
    std::filesystem::create_directory(folder.File("folder.mid"));
    ASSERT_EQ(::mkfifo(folder.File("pipe.sf2").c_str(), 0600), 0) << "nobody writes it: a read would block";
    folder.Write("keep.wav", "old bytes");
    folder.Write("keep.flac", "old bytes");
    folder.Write("keep.mp3", "old bytes");
    const std::set<std::string> before = folder.Entries();

    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 1, 1);
    tvxtest::AddPlayed(document, Played{});
    AudioOptions options;
    if (!row.soundFont.empty()) {
        options.soundFont = folder.File(row.soundFont);
    }
    std::string error;
    EXPECT_FALSE(
        tvxplayback::RenderFile(BuildPerformance(document), folder.File(row.target), options, &error));
    std::string expected = row.error;
    expected.replace(expected.find("FOLDER"), 6, folder.Path());
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
    EXPECT_EQ(folder.Entries(), before) << "nothing new in the folder";
    if (row.target.rfind("keep.", 0) == 0) {
        EXPECT_EQ(folder.Read(row.target), "old bytes");
    }
}

// A disk that fills up part way leaves the old file and no half-written one.
TEST_F(AudioRender, FullDiskLeavesTheOldFile) {
    tvxhost::Document& document = TwoNotes(Played{});
    folder_.Write("keep.wav", "old bytes");
    const std::set<std::string> before = folder_.Entries();
    std::string error;
    {
        tvxtest::FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.Applied());
        EXPECT_FALSE(tvxplayback::RenderAudio(BuildPerformance(document), folder_.File("keep.wav"),
                                              AudioFormat::kWav, {}, &error));
    }
    EXPECT_NE(error.find(folder_.File("keep.wav")), std::string::npos) << error;
    EXPECT_EQ(folder_.Read("keep.wav"), "old bytes");
    EXPECT_EQ(folder_.Entries(), before);
}

// A sound whose data passes what WAV's 32-bit sizes hold (4 GiB, 6 h 45 min) is written as RF64,
// WAV's 64-bit form, under its name, the sizes in its ds64 chunk; below it, plain WAV. Before, the
// sizes wrapped and a 7-hour file read as 20 minutes. The limit is lowered so that a short render
// passes it.
TEST_F(AudioRender, WavPastItsSizeLimitIsWrittenAsRf64) {
    tvxhost::Document& document = TwoNotes(Played{});
    const auto word = [](const std::string& bytes, size_t at, size_t size) {
        uint64_t value = 0;
        for (size_t k = 0; k < size; ++k) {
            value |= uint64_t(static_cast<unsigned char>(bytes[at + k])) << (8 * k);
        }
        return value;
    };
    AudioOptions options;
    options.wavDataLimit = 1000;
    std::string error;
    ASSERT_TRUE(tvxplayback::RenderAudio(BuildPerformance(document), folder_.File("large.wav"),
                                         AudioFormat::kWav, options, &error))
        << error;
    const std::string large = folder_.Read("large.wav");
    ASSERT_EQ(large.substr(0, 4), "RF64");
    EXPECT_EQ(word(large, 4, 4), 0xFFFFFFFFu) << "the 32-bit size says: look in ds64";
    ASSERT_EQ(large.substr(12, 4), "ds64");
    const size_t data = large.find("data", 16);
    ASSERT_NE(data, std::string::npos);
    EXPECT_EQ(word(large, 20, 8), large.size() - 8) << "the RIFF size";
    EXPECT_EQ(word(large, 28, 8), large.size() - data - 8) << "the data size";

    ASSERT_TRUE(tvxplayback::RenderAudio(BuildPerformance(document), folder_.File("small.wav"),
                                         AudioFormat::kWav, {}, &error))
        << error;
    const std::string small = folder_.Read("small.wav");
    EXPECT_EQ(small.substr(0, 4), "RIFF");
    EXPECT_EQ(small.size() - small.find("data") - 8, large.size() - data - 8) << "the same sound";
}

// Audio longer than the render bound is refused before a second is rendered, naming both lengths;
// a MIDI file, which grows with the notes only, is not bounded.
TEST_F(AudioRender, AudioLongerThanTheBoundIsRefused) {
    tvxhost::Document& document = TwoNotes(Played{});
    AudioOptions options;
    options.maxSeconds = 1;
    std::string error;
    EXPECT_FALSE(
        tvxplayback::RenderFile(BuildPerformance(document), folder_.File("long.flac"), options, &error));
    EXPECT_EQ(error, folder_.File("long.flac") +
                         ": the render would be 0:00:04 of music, more than the bound of "
                         "0:00:01");
    EXPECT_TRUE(folder_.Entries().empty());
    EXPECT_TRUE(
        tvxplayback::RenderFile(BuildPerformance(document), folder_.File("long.mid"), options, &error))
        << error;
    EXPECT_EQ(AudioOptions{}.maxSeconds, 24 * 3600.0) << "the bound the README names";
}

INSTANTIATE_TEST_SUITE_P(Playback, RenderRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
