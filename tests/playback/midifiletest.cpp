// The Standard MIDI Files written of a performance: read back event by event (our scanner), and
// played by FluidSynth's own MIDI file player, whose audio has the same onsets as the audio
// renderer's; real scores read back as a sequencer reads them and as our reader takes them.

#include "tests/playback/playedscore.h"
#include "tests/support/audiomeasure.h"
#include "tests/support/fixtures.h"
#include "tests/support/testfolder.h"

#include "playback/audiorenderer.h"
#include "playback/midifilereader.h"
#include "playback/midifilescanner.h"
#include "playback/midifilewriter.h"
#include "playback/performance.h"
#include "playback/synthesizer.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tvxplayback::BuildPerformance;
using tvxplayback::Performance;
using tvxtest::Played;

// One event of a track as the file holds it: its absolute tick and its bytes (status first).
struct Event {
    int64_t tick;
    std::vector<uint8_t> bytes;
    bool operator==(const Event&) const = default;
};

void PrintTo(const Event& e, std::ostream* out) {
    *out << "{" << e.tick << ":";
    for (uint8_t b : e.bytes) {
        *out << " " << std::hex << int(b) << std::dec;
    }
    *out << "}";
}

struct MidiFile {
    int format = -1;
    int division = 0;
    std::vector<std::vector<Event>> tracks;
};

// Reads the file through our scanner, each event as its bytes would be written without running
// status; a fault fails the test.
MidiFile Parse(const std::string& bytes) {
    struct Collect : tvxplayback::MidiEventSink {
        MidiFile file;
        size_t end = 0;
        bool Header(const tvxplayback::MidiHeader& header, std::string*) override {
            file.format = header.format;
            file.division = header.division;
            file.tracks.resize(size_t(header.tracks));
            return true;
        }
        bool Event(const tvxplayback::MidiEvent& e, std::string*) override {
            std::vector<uint8_t> written = {e.status};
            if (e.status == 0xFF) {
                written.push_back(e.type);
                written.push_back(uint8_t(e.data.size())); // our lengths fit one byte
            }
            written.insert(written.end(), e.data.begin(), e.data.end());
            file.tracks.at(e.track).push_back({e.tick, std::move(written)});
            return true;
        }
        void TrackEnd(uint16_t, int64_t, size_t chunkEnd) override { end = chunkEnd; }
    } collect;
    EXPECT_EQ(bytes.compare(0, 8, std::string("MThd\0\0\0\6", 8)), 0) << "a header of six bytes";
    std::string error;
    EXPECT_TRUE(tvxplayback::ScanMidiFile(bytes, collect, &error)) << error;
    EXPECT_EQ(collect.end, bytes.size()) << "bytes after the last track";
    return collect.file;
}

std::vector<uint8_t> Meta(uint8_t type, const std::string& text) {
    std::vector<uint8_t> bytes = {0xFF, type, uint8_t(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

using MidiFiles = tvxtest::HostTest;

// Format 1 at 1024 ticks to the quarter; the tempo map, the time signatures and the rehearsal marks
// in the first track; a track per staff with its name, program, volume and pan on its channel, then
// its notes. A note that starts early adds a whole bar before the first, which moves everything
// after tick 0 by its length.
TEST_F(MidiFiles, TracksOfTheTempoMapAndEachStaff) {
    tvxhost::Document& document = NewDocument();
    document.AddStaff("^fontTxt(Times New Roman,4096)^size(12)^nfx(0)Oboe");
    document.AddStaff();
    document.SetMeasureCount(2);
    tvxhost::Notation& notation = document.GetNotation();
    notation.SetTime(1, {3, 4});
    notation.SetTime(2, {6, 8});
    notation.SetTempo({1, 0, 90});
    notation.SetTempo({2, 0, 60});
    notation.SetRehearsal({2, 0, "A"});
    notation.SetRehearsal({2, 1024, "Dolce"});
    tvxhost::StaffSound oboe;
    oboe.instruments = {tvxhost::MidiInstrument{3, 68, 90, 30, -1, "", ""}};
    notation.SetSound(1, oboe);
    tvxhost::StaffSound drums;
    drums.percussion = true;
    drums.instruments = {tvxhost::MidiInstrument{-1, 0, 100, 64, 37, "", ""}};
    notation.SetSound(2, drums);
    Played lead;
    lead.key = 69;
    lead.start = -100;
    tvxtest::AddPlayed(document, lead);
    Played snare;
    snare.staff = 2;
    snare.measure = 2;
    snare.pos = 512;
    snare.velocity = 10;
    snare.duration = 256;
    const int32_t snareEntry = tvxtest::AddPlayed(document, snare);
    tvxhost::NoteFacts struck = *notation.Note(snareEntry, 1);
    struck.pitch.unpitched = true;
    notation.SetNote(snareEntry, 1, struck);

    const MidiFile file = Parse(tvxplayback::MidiFileBytes(BuildPerformance(document)));
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.division, 1024);
    ASSERT_EQ(file.tracks.size(), 3u);
    const int64_t shift = 3072;          // a bar of 3/4 for the note 100 units early
    const int64_t second = 3072 + shift; // measure 2, 3/4 after the first
    const int64_t end = 3072 + 3072 + shift;
    EXPECT_EQ(file.tracks[0], (std::vector<Event>{{0, Meta(0x03, "Tempo")},
                                                  {0, {0xFF, 0x58, 4, 3, 2, 24, 8}},
                                                  {0, {0xFF, 0x51, 3, 0x0A, 0x2C, 0x2B}}, // 666667 us
                                                  {second, {0xFF, 0x58, 4, 6, 3, 24, 8}},
                                                  {second, {0xFF, 0x51, 3, 0x0F, 0x42, 0x40}}, // 1 s
                                                  {second, Meta(0x06, "A")},
                                                  {second + 1024, Meta(0x06, "Dolce")},
                                                  {end, {0xFF, 0x2F, 0}}}));
    EXPECT_EQ(file.tracks[1], (std::vector<Event>{{0, Meta(0x03, "Oboe")},
                                                  {0, {0xC3, 68}},
                                                  {0, {0xB3, 7, 90}},
                                                  {0, {0xB3, 10, 30}},
                                                  {shift - 100, {0x93, 69, 90}},
                                                  {1024 + shift, {0x83, 69, 64}},
                                                  {end, {0xFF, 0x2F, 0}}}));
    EXPECT_EQ(file.tracks[2], (std::vector<Event>{{0, Meta(0x03, "Staff #2")},
                                                  {0, {0xC9, 0}},
                                                  {0, {0xB9, 7, 100}},
                                                  {0, {0xB9, 10, 64}},
                                                  {second + 512, {0x99, 37, 100}},
                                                  {second + 768, {0x89, 37, 64}},
                                                  {end, {0xFF, 0x2F, 0}}}));
}

// The audio of FluidSynth's MIDI file player (sample-timed, into its file renderer) against the
// audio renderer's: the same onsets, each within 10 ms. Isolated notes at other tempos, offsets
// and a lead-in.
TEST_F(MidiFiles, FluidSynthsPlayerHearsTheSameOnsets) {
    tvxhost::Document& document = NewDocument();
    tvxtest::AddStaves(document, 2, 3);
    tvxhost::Notation& notation = document.GetNotation();
    notation.SetTempo({2, 0, 90});
    notation.SetTempo({3, 1024, 150});
    const auto note = [&](int16_t staff, int measure, int32_t pos, int key, int16_t start) {
        Played p;
        p.staff = staff;
        p.measure = measure;
        p.pos = pos;
        p.key = key;
        p.start = start;
        p.duration = 512;
        tvxtest::AddPlayed(document, p);
    };
    note(1, 1, 0, 60, -200);
    note(2, 1, 2048, 64, 0);
    note(1, 2, 0, 67, 100);
    note(2, 2, 2560, 72, -256);
    note(1, 3, 2048, 62, 37);
    const Performance performance = BuildPerformance(document);

    tvxtest::TestFolder folder;
    std::string error;
    ASSERT_TRUE(tvxplayback::RenderAudio(performance, folder.File("direct.wav"),
                                         tvxplayback::AudioFormat::kWav, {}, &error))
        << error;
    ASSERT_TRUE(tvxplayback::WriteMidiFile(performance, folder.File("score.mid"), &error)) << error;

    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setnum(settings, "synth.sample-rate", 44100);
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_settings_setstr(settings, "audio.file.name", folder.File("played.wav").c_str());
    fluid_settings_setstr(settings, "audio.file.type", "wav");
    fluid_synth_t* synth = new_fluid_synth(settings);
    ASSERT_NE(fluid_synth_sfload(synth, tvxplayback::DefaultSoundFont().c_str(), 1), FLUID_FAILED);
    fluid_player_t* player = new_fluid_player(synth);
    fluid_file_renderer_t* renderer = new_fluid_file_renderer(synth);
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(fluid_player_add(player, folder.File("score.mid").c_str()), FLUID_OK);
    fluid_player_play(player);
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
        ASSERT_EQ(fluid_file_renderer_process_block(renderer), FLUID_OK);
    }
    delete_fluid_file_renderer(renderer);
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);

    tvxtest::Sound direct, played;
    ASSERT_TRUE(tvxtest::ReadWav(folder.File("direct.wav"), &direct, &error)) << error;
    ASSERT_TRUE(tvxtest::ReadWav(folder.File("played.wav"), &played, &error)) << error;
    const std::vector<double> expected = direct.Onsets();
    const std::vector<double> heard = played.Onsets();
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(heard.size(), expected.size());
    // Both where the notes start at the tempo in force, the lead-in of the first note's 200 units
    // before the first beat at the start of the file.
    const double start = performance.tempo.Seconds(-performance.LeadIn());
    for (size_t i = 0; i < expected.size(); ++i) {
        const double onset = performance.tempo.Seconds(performance.notes[i].onset) - start;
        EXPECT_NEAR(expected[i], onset, 0.010) << "onset " << i;
        EXPECT_NEAR(heard[i], expected[i], 0.010) << "onset " << i;
    }
}

// A file as a sequencer takes it: its bar lines by its time signatures, and its notes paired.
struct SequencerView {
    std::vector<int64_t> barLines; ///< from tick 0 to the end of the file
    int64_t end = 0;
    /// (tick, channel, key) of each note-on, by tick
    std::vector<std::tuple<int64_t, int, int>> noteOns;
    size_t unpaired = 0;       ///< note-ons struck while their key sounds, note-offs of no sounding key
    size_t leftOn = 0;         ///< keys still sounding at the end
    std::vector<int> programs; ///< the program each note track sets
};

SequencerView ViewOf(const MidiFile& file) {
    SequencerView view;
    // Bar lines: from tick 0 in the signature in force; a new signature starts a bar.
    std::vector<std::pair<int64_t, int64_t>> signatures; // tick, bar length
    for (const Event& e : file.tracks.at(0)) {
        if (e.bytes.size() == 7 && e.bytes[0] == 0xFF && e.bytes[1] == 0x58) {
            signatures.emplace_back(e.tick, int64_t(e.bytes[3]) * 4 * 1024 / (int64_t(1) << e.bytes[4]));
        }
    }
    for (const std::vector<Event>& track : file.tracks) {
        view.end = std::max(view.end, track.empty() ? 0 : track.back().tick);
    }
    if (signatures.empty() || signatures.front().first != 0) {
        ADD_FAILURE() << "no time signature at tick 0";
        return view;
    }
    size_t next = 0;
    int64_t bar = 0;
    for (int64_t tick = 0; tick < view.end; tick += bar) {
        while (next < signatures.size() && signatures[next].first <= tick) {
            EXPECT_EQ(signatures[next].first, tick) << "a time signature inside a bar";
            bar = signatures[next++].second;
        }
        view.barLines.push_back(tick);
    }
    view.barLines.push_back(view.end);

    // Notes: per track, each key of each channel struck and let go in turn.
    for (size_t t = 1; t < file.tracks.size(); ++t) {
        std::map<std::pair<int, int>, bool> sounding;
        for (const Event& e : file.tracks[t]) {
            const int kind = e.bytes[0] & 0xF0, channel = e.bytes[0] & 0x0F;
            if (kind == 0xC0) {
                view.programs.push_back(e.bytes[1]);
            } else if (kind == 0x90 && e.bytes[2] != 0) {
                bool& on = sounding[{channel, e.bytes[1]}];
                view.unpaired += on ? 1 : 0;
                on = true;
                view.noteOns.emplace_back(e.tick, channel, e.bytes[1]);
            } else if (kind == 0x80 || kind == 0x90) {
                bool& on = sounding[{channel, e.bytes[1]}];
                view.unpaired += on ? 0 : 1;
                on = false;
            }
        }
        for (const auto& [key, on] : sounding) {
            view.leftOn += on ? 1 : 0;
        }
    }
    std::sort(view.noteOns.begin(), view.noteOns.end());
    return view;
}

// What FluidSynth's MIDI file player hands on as it plays the file: its note-ons, note-offs and
// program changes, at the player's tick. The synthesizer needs no SoundFont for that: the player
// runs on the audio it is asked for, sample by sample.
struct PlayedEvents {
    std::vector<std::tuple<int64_t, int, int>> noteOns;
    size_t noteOffs = 0;
    std::map<int, int> programs; // by channel
};

PlayedEvents PlayThrough(const std::string& path) {
    PlayedEvents played;
    fluid_settings_t* settings = new_fluid_settings();
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.lock-memory", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = new_fluid_player(synth);
    struct Context {
        fluid_player_t* player;
        PlayedEvents* played;
    } context{player, &played};
    fluid_player_set_playback_callback(
        player,
        [](void* data, fluid_midi_event_t* event) {
            Context& c = *static_cast<Context*>(data);
            const int type = fluid_midi_event_get_type(event);
            const int channel = fluid_midi_event_get_channel(event);
            if (type == 0x90 && fluid_midi_event_get_velocity(event) > 0) {
                c.played->noteOns.emplace_back(fluid_player_get_current_tick(c.player), channel,
                                               fluid_midi_event_get_key(event));
            } else if (type == 0x80 || type == 0x90) {
                ++c.played->noteOffs;
            } else if (type == 0xC0) {
                c.played->programs[channel] = fluid_midi_event_get_program(event);
            }
            return FLUID_OK;
        },
        &context);
    EXPECT_EQ(fluid_player_add(player, path.c_str()), FLUID_OK);
    fluid_player_play(player);
    std::vector<float> left(4096), right(4096);
    while (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING) {
        fluid_synth_write_float(synth, int(left.size()), left.data(), 0, 1, right.data(), 0, 1);
    }
    delete_fluid_player(player);
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    std::sort(played.noteOns.begin(), played.noteOns.end());
    return played;
}

struct SequencerRow {
    const char* name;
    const char* score; ///< under the source root
    std::vector<int> programs;
};

void PrintTo(const SequencerRow& row, std::ostream* out) {
    *out << row.name;
}

const SequencerRow kSequencerRows[] = {
    // A pickup of a beat under 4/4; the file names piano for each voice.
    {"ChoralePickup", "tests/data/musicxml/music21/bach_bwv66.6.musicxml", {0, 0, 0, 0}},
    // A first note that starts early; no <midi-instrument>, so programs by the parts' names.
    {"ExampleQuartet", "examples/string-quartet.musicxml", {40, 40, 41, 42}},
    // The quartet after the demo's sync: notes of one key held into the next that starts early.
    {"SyncedQuartet", "tests/data/playback/string-quartet-synced.musicxml", {40, 40, 41, 42}},
    // Changes of time signature, short measures inside, repeated notes overlapping by their data.
    {"LargeQuartet", "tests/data/musicxml/music21/beethoven_opus132.musicxml", {40, 40, 41, 42}},
};

class SequencerReads : public tvxtest::HostTest, public ::testing::WithParamInterface<SequencerRow> {};

// Every measure of the score ends on a bar line of the file (so bar 1 starts on one), every note-on
// has its note-off, each track plays its part's program; FluidSynth's player reads the same.
TEST_P(SequencerReads, BarsNotesAndPrograms) {
    const SequencerRow& row = GetParam();
    const char* root = std::getenv("TVX_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(std::string(root) + "/" + row.score);
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    const tvxhost::Document& document = *loaded.document;
    const Performance performance = BuildPerformance(document);
    tvxtest::TestFolder folder;
    std::string error;
    ASSERT_TRUE(tvxplayback::WriteMidiFile(performance, folder.File("score.mid"), &error)) << error;
    const SequencerView view = ViewOf(Parse(tvxplayback::MidiFileBytes(performance)));

    const tvxhost::Notation& notation = document.GetNotation();
    const int64_t shift = performance.LeadIn();
    std::vector<int> offBarLines;
    for (int m = 1; m <= document.MeasureCount(); ++m) {
        const int64_t end = performance.TickOf(m, 0) + notation.Length(m) + shift;
        if (!std::binary_search(view.barLines.begin(), view.barLines.end(), end)) {
            offBarLines.push_back(m);
        }
    }
    EXPECT_EQ(offBarLines, std::vector<int>{}) << "measures whose end is no bar line of the file";
    const int first = notation.FindMeasure("1");
    ASSERT_GT(first, 0);
    EXPECT_TRUE(
        std::binary_search(view.barLines.begin(), view.barLines.end(), performance.TickOf(first, 0) + shift))
        << "bar 1 on a bar line";

    EXPECT_EQ(view.unpaired, 0u);
    EXPECT_EQ(view.leftOn, 0u);
    std::set<std::tuple<int64_t, int, int>> sounds; // unisons of a channel are one note
    for (const tvxplayback::SoundingNote& note : performance.notes) {
        sounds.emplace(note.onset + shift, performance.tracks[note.track].channel, note.key);
    }
    EXPECT_EQ(view.noteOns, std::vector(sounds.begin(), sounds.end()))
        << "a note-on per sound, where it starts";
    EXPECT_EQ(view.programs, row.programs);

    // Our reader, as an import takes the file: a note per sound, at its time by the file's tempo map.
    tvxplayback::MidiTake take;
    ASSERT_TRUE(tvxplayback::ReadMidiFile(folder.File("score.mid"), &take, &error)) << error;
    ASSERT_EQ(take.notes.size(), sounds.size());
    std::vector<std::tuple<double, int, int>> read;
    for (const tvxplayback::PerformedNote& note : take.notes) {
        read.emplace_back(note.onset, note.channel, note.key);
    }
    std::sort(read.begin(), read.end());
    const double start = performance.tempo.Seconds(-shift);
    size_t i = 0;
    for (const auto& [tick, channel, key] : sounds) {
        const auto& [onset, readChannel, readKey] = read[i++];
        EXPECT_NEAR(onset, performance.tempo.Seconds(tick - shift) - start, 0.001) << "note " << i;
        EXPECT_EQ(std::tie(readChannel, readKey), std::tie(channel, key)) << "note " << i;
    }

    // The player moves on a block of audio (64 frames) at a time and counts its time in whole
    // milliseconds: its ticks are those of the file within that. Paired by channel and key.
    const PlayedEvents played = PlayThrough(folder.File("score.mid"));
    ASSERT_EQ(played.noteOns.size(), view.noteOns.size());
    std::map<std::pair<int, int>, std::vector<int64_t>> heard, written;
    for (const auto& [tick, channel, key] : played.noteOns) {
        heard[{channel, key}].push_back(tick);
    }
    for (const auto& [tick, channel, key] : view.noteOns) {
        written[{channel, key}].push_back(tick - shift);
    }
    ASSERT_EQ(heard.size(), written.size());
    double furthest = 0;
    for (const auto& [key, ticks] : written) {
        const std::vector<int64_t>& played = heard[key];
        ASSERT_EQ(played.size(), ticks.size());
        for (size_t i = 0; i < ticks.size(); ++i) {
            furthest = std::max(furthest, std::abs(performance.tempo.Seconds(played[i] - shift) -
                                                   performance.tempo.Seconds(ticks[i])));
        }
    }
    EXPECT_LE(furthest, 64 / 44100.0 + 0.001) << "seconds between a note-on written and played";
    EXPECT_EQ(played.noteOffs, view.noteOns.size());
    std::vector<int> programs;
    for (const tvxplayback::PlaybackTrack& track : performance.tracks) {
        programs.push_back(played.programs.count(track.channel) ? played.programs.at(track.channel) : -1);
    }
    EXPECT_EQ(programs, row.programs);
}

INSTANTIATE_TEST_SUITE_P(Playback, SequencerReads, ::testing::ValuesIn(kSequencerRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
