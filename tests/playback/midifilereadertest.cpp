// Reading performances from Standard MIDI Files built byte by byte here: what each file gives as
// notes and pedal changes, and what each damaged file is refused with.

#include "tests/support/fuzzcorpus.h"
#include "tests/support/testfolder.h"

#include "fuzz/midifile.h"
#include "playback/midifilereader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tvxplayback::MidiTake;
using tvxplayback::ParseMidiFile;
using tvxplayback::PedalChange;
using tvxplayback::PerformedNote;

std::string Quantity(uint32_t value) {
    std::string bytes(1, char(value & 0x7F));
    while ((value >>= 7) != 0) {
        bytes.insert(bytes.begin(), char(0x80 | (value & 0x7F)));
    }
    return bytes;
}

std::string Big(uint32_t value, int count) {
    std::string bytes;
    for (int i = count - 1; i >= 0; --i) {
        bytes += char(value >> (8 * i));
    }
    return bytes;
}

// An event after a delta time: the bytes as given, status first (or data under running status).
std::string Ev(uint32_t delta, std::initializer_list<uint8_t> bytes) {
    return Quantity(delta) + std::string(bytes.begin(), bytes.end());
}

std::string Tempo(uint32_t delta, uint32_t micros) {
    return Ev(delta, {0xFF, 0x51, 0x03}) + Big(micros, 3);
}

std::string Chunk(const std::string& type, const std::string& body) {
    return type + Big(uint32_t(body.size()), 4) + body;
}

// A track chunk with its end-of-track event.
std::string Track(const std::string& events) {
    return Chunk("MTrk", events + Ev(0, {0xFF, 0x2F, 0x00}));
}

std::string Header(int format, int tracks, uint16_t division) {
    return Chunk("MThd", Big(uint32_t(format), 2) + Big(uint32_t(tracks), 2) + Big(division, 2));
}

std::string File(int format, uint16_t division, const std::vector<std::string>& tracks) {
    std::string bytes = Header(format, int(tracks.size()), division);
    for (const std::string& track : tracks) {
        bytes += track;
    }
    return bytes;
}

// 480 ticks to the quarter at the default tempo: a quarter note is half a second.
constexpr uint16_t kTpq = 480;

struct ReadRow {
    const char* name;
    std::string bytes;
    std::vector<PerformedNote> notes;
    std::vector<PedalChange> pedal = {};
    double seconds = -1; ///< checked when not negative
};

void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.name;
}

PerformedNote N(uint8_t key, double onset, double offset, uint8_t velocity = 64, uint8_t channel = 0,
                uint16_t track = 0) {
    return {onset, offset, key, velocity, channel, track};
}

const ReadRow kReadRows[] = {
    {"RunningStatusAndZeroVelocityOff",
     File(0, kTpq,
          {Track(Ev(0, {0x90, 60, 70}) + Ev(0, {64, 71}) + Ev(480, {60, 0}) + Ev(0, {64, 0}) +
                 Ev(0, {67, 72}) + Ev(480, {0x80, 67, 40}))}),
     {N(60, 0, 0.5, 70), N(64, 0, 0.5, 71), N(67, 0.5, 1.0, 72)}},
    {"OverlappingNotesOfOneKeyAreTwo",
     File(0, kTpq,
          {Track(Ev(0, {0x90, 60, 50}) + Ev(480, {0x90, 60, 90}) + Ev(480, {0x80, 60, 0}) +
                 Ev(480, {0x80, 60, 0}))}),
     {N(60, 0, 1.0, 50), N(60, 0.5, 1.5, 90)}},
    {"RepeatedKeyWhoseOffComesAfterTheNextOn",
     File(0, kTpq,
          {Track(Ev(0, {0x90, 62, 50}) + Ev(480, {0x90, 62, 60}) + Ev(0, {0x80, 62, 0}) +
                 Ev(480, {0x80, 62, 0}))}),
     {N(62, 0, 0.5, 50), N(62, 0.5, 1.0, 60)}},
    {"TempoChangeMidNote",
     File(1, kTpq,
          {Track(Tempo(480, 1000000)), Track(Ev(0, {0x90, 60, 64}) + Ev(960, {0x80, 60, 0}) +
                                             Ev(0, {0x90, 62, 64}) + Ev(480, {0x80, 62, 0}))}),
     {N(60, 0, 1.5, 64, 0, 1), N(62, 1.5, 2.5, 64, 0, 1)},
     {},
     2.5},
    {"TempoInTheNotesTrackAndTwoAtOneTick",
     File(0, kTpq,
          {Track(Tempo(0, 250000) + Tempo(0, 1000000) + Ev(0, {0x90, 60, 64}) + Ev(480, {0x80, 60, 0}))}),
     {N(60, 0, 1.0)}},
    {"SmpteDivisionIgnoresTempo",
     File(0, uint16_t((uint8_t(-25) << 8) | 40),
          {Track(Tempo(0, 1000000) + Ev(500, {0x90, 60, 64}) + Ev(1000, {0x80, 60, 0}))}),
     {N(60, 0.5, 1.5)}},
    {"SmpteDropFrame",
     File(0, uint16_t((uint8_t(-29) << 8) | 100), {Track(Ev(0, {0x90, 60, 64}) + Ev(2997, {0x80, 60, 0}))}),
     {N(60, 0, 2997 * 1001 / 3e6)}},
    {"PedalOnAnotherTrackLeavesNotesAlone",
     File(1, kTpq,
          {Track(Ev(240, {0xB0, 64, 127}) + Ev(960, {0xB0, 64, 0})),
           Track(Ev(0, {0x90, 60, 64}) + Ev(480, {0x80, 60, 64}))}),
     {N(60, 0, 0.5, 64, 0, 1)},
     {{0.25, 127, 0, 0}, {1.25, 0, 0, 0}}},
    {"EveryChannelAndNotesOrderedAcrossTracks",
     File(1, kTpq,
          {Track(Ev(0, {0x99, 36, 100}) + Ev(240, {0x89, 36, 0})),
           Track(Ev(0, {0x9F, 35, 20}) + Ev(0, {0x90, 36, 30}) + Ev(480, {0x8F, 35, 0}) +
                 Ev(0, {0x80, 36, 0}))}),
     {N(35, 0, 0.5, 20, 15, 1), N(36, 0, 0.25, 100, 9, 0), N(36, 0, 0.5, 30, 0, 1)}},
    {"OtherEventsAndChunksAreSkipped",
     Header(0, 1, kTpq) + Chunk("XFIH", "anything") +
         Track(Ev(0, {0xFF, 0x03, 0x04, 'P', 'i', 'a', 'n'}) + Ev(0, {0xF0, 0x03, 0x7E, 0x7F, 0xF7}) +
               Ev(0, {0xF7, 0x01, 0x42}) + Ev(0, {0x90, 60, 64}) + Ev(0, {0xFF, 0x7F, 0x00}) +
               Ev(0, {0xE0, 0x00, 0x40}) + Ev(0, {0xC0, 5}) + Ev(0, {0xD0, 30}) + Ev(0, {0xA0, 60, 10}) +
               Ev(0, {0xB0, 7, 100}) + Ev(480, {60, 0})),
     {N(60, 0, 0.5)}},
    {"OffWithoutOnIgnoredAndNoteSoundingAtTheEnd",
     File(0, kTpq, {Chunk("MTrk", Ev(0, {0x80, 61, 0}) + Ev(0, {0x90, 60, 64}) + Ev(960, {0xB0, 1, 0}))}),
     {N(60, 0, 1.0)},
     {},
     1.0},
    {"EventsAfterTheEndOfTrackAreNotRead",
     File(0, kTpq,
          {Chunk("MTrk", Ev(0, {0x90, 60, 64}) + Ev(480, {0xFF, 0x2F, 0x00}) + Ev(0, {0x90, 62, 64}))}),
     {N(60, 0, 0.5)}},
};

class MidiFileRead : public ::testing::TestWithParam<ReadRow> {};

TEST_P(MidiFileRead, GivesTheNotesAndThePedal) {
    const ReadRow& row = GetParam();
    MidiTake take;
    std::string error;
    ASSERT_TRUE(ParseMidiFile(row.bytes, &take, &error)) << error;
    ASSERT_EQ(take.notes.size(), row.notes.size());
    for (size_t i = 0; i < row.notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        const PerformedNote& got = take.notes[i];
        const PerformedNote& want = row.notes[i];
        EXPECT_NEAR(got.onset, want.onset, 1e-9);
        EXPECT_NEAR(got.offset, want.offset, 1e-9);
        EXPECT_EQ(got.key, want.key);
        EXPECT_EQ(got.velocity, want.velocity);
        EXPECT_EQ(got.channel, want.channel);
        EXPECT_EQ(got.track, want.track);
    }
    ASSERT_EQ(take.pedal.size(), row.pedal.size());
    for (size_t i = 0; i < row.pedal.size(); ++i) {
        EXPECT_NEAR(take.pedal[i].seconds, row.pedal[i].seconds, 1e-9);
        EXPECT_EQ(take.pedal[i].value, row.pedal[i].value);
        EXPECT_EQ(take.pedal[i].track, row.pedal[i].track);
    }
    if (row.seconds >= 0) {
        EXPECT_NEAR(take.seconds, row.seconds, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Playback, MidiFileRead, ::testing::ValuesIn(kReadRows),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadRow {
    const char* name;
    std::string bytes;
    const char* message; ///< what the error says
};

void PrintTo(const BadRow& row, std::ostream* out) {
    *out << row.name;
}

const std::string kNote = Ev(0, {0x90, 60, 64}) + Ev(480, {0x80, 60, 0});

const BadRow kBadRows[] = {
    {"NoHeader", "RIFF....RMIDdata", "not a Standard MIDI File: it does not begin with MThd"},
    {"HeaderCutShort", std::string("MThd\0\0\0\6\0", 9), "its header is cut short"},
    {"FormatTwo", File(2, kTpq, {Track(kNote), Track(kNote)}), "format 2 (independent sequences"},
    {"UnknownFormat", File(3, kTpq, {Track(kNote)}), "format 3 is no Standard MIDI File format"},
    {"DivisionZero", File(0, 0, {Track(kNote)}), "a division of 0 ticks"},
    {"TruncatedChunk", File(0, kTpq, {Track(kNote)}).substr(0, 14 + 8 + 3),
     "track 1 of 13 bytes is cut short: the file ends 3 bytes into it at byte 14"},
    {"FewerTracksThanDeclared", Header(1, 2, kTpq) + Track(kNote),
     "the header names 2 tracks, but the file ends after 1 at byte 35"},
    {"DataByteWithoutStatus", File(0, kTpq, {Track(Ev(0, {60, 64}))}),
     "track 1: a data byte with no status before it at byte 23"},
    {"EventCutShortByTheChunk", File(0, kTpq, {Chunk("MTrk", Ev(0, {0x90, 60}))}),
     "track 1 ends inside a channel event at byte 25"},
    {"MetaLongerThanItsChunk", File(0, kTpq, {Chunk("MTrk", Ev(0, {0xFF, 0x01, 0x09, 'a'}))}),
     "a meta event of 9 bytes runs past the end of its chunk"},
    {"DeltaOfFiveBytes", File(0, kTpq, {Chunk("MTrk", std::string("\x81\x80\x80\x80\x00\x90\x3c\x40", 8))}),
     "a delta time longer than four bytes"},
    {"SystemMessageInATrack", File(0, kTpq, {Track(Ev(0, {0xF8}))}), "status byte 0xF8 has no place"},
    {"StatusInsideAnEvent", File(0, kTpq, {Track(Ev(0, {0x90, 60, 0x90}))}),
     "a channel event is cut short by a status byte"},
    {"TempoOfTwoBytes", File(0, kTpq, {Track(Ev(0, {0xFF, 0x51, 0x02, 1, 2}))}), "a tempo event of 2 bytes"},
};

class MidiFileRefused : public ::testing::TestWithParam<BadRow> {};

TEST_P(MidiFileRefused, SaysWhatIsWrong) {
    const BadRow& row = GetParam();
    MidiTake take;
    take.format = 7; // untouched on failure
    std::string error;
    EXPECT_FALSE(ParseMidiFile(row.bytes, &take, &error));
    EXPECT_NE(error.find(row.message), std::string::npos) << error;
    EXPECT_EQ(take.format, 7);
}

INSTANTIATE_TEST_SUITE_P(Playback, MidiFileRefused, ::testing::ValuesIn(kBadRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The file's own errors name it; those of opening it come from the file rule.
TEST(MidiFileReadFromDisk, ErrorsNameTheFile) {
    tvxtest::TestFolder folder;
    folder.Write("take.mid", File(0, kTpq, {Track(kNote)}));
    folder.Write("broken.mid", "MThd");
    MidiTake take;
    std::string error;
    ASSERT_TRUE(tvxplayback::ReadMidiFile(folder.File("take.mid"), &take, &error)) << error;
    EXPECT_EQ(take.notes.size(), 1u);
    EXPECT_FALSE(tvxplayback::ReadMidiFile(folder.File("broken.mid"), &take, &error));
    EXPECT_EQ(error.rfind(folder.File("broken.mid") + ": not a whole Standard MIDI File", 0), 0u) << error;
    EXPECT_FALSE(tvxplayback::ReadMidiFile(folder.File("missing.mid"), &take, &error));
    EXPECT_NE(error.find(folder.File("missing.mid")), std::string::npos) << error;
    EXPECT_FALSE(tvxplayback::ReadMidiFile(folder.Path(), &take, &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST(MidiFileFuzzCorpus, EverySeedHoldsTheReadersPromises) {
    tvxtest::ReplayFuzzCorpus("midifile", CheckMidiFileRead);
}

} // namespace
