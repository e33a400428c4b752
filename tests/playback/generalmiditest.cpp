// The General MIDI programs of instrument names: the names scores print, in their languages and
// plurals, the words that name several instruments told apart by the phrase around them, and the
// names that name no instrument.

#include "playback/generalmidi.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct NameRow {
    const char* name;
    const char* text;
    std::optional<uint8_t> program;
};

void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

const NameRow kNameRows[] = {
    {"ViolinWithItsNumber", "Violin I", 40},
    {"ItalianWithAFullStop", "Violino II.", 40},
    {"PluralInCapitals", "VIOLINS", 40},
    {"Viola", "Viola", 41},
    {"Violoncello", "Violoncello", 42},
    {"DoubleBassIsNoVoice", "Double Bass", 43},
    {"ViolonePlaysTheBassLine", "Violone e Organo", 43},
    {"BassClarinetIsAClarinet", "Bass Clarinet in Bb", 71},
    {"BassAloneIsAVoice", "Bass", 52},
    {"PluralInEs", "Basses", 52},
    {"BassoonIsNoBass", "Bassoon 1", 70},
    {"SopranoOfAChoir", "Soprano II", 52},
    {"AltoSaxophoneIsNoVoice", "Alto Saxophone", 65},
    {"HornInF", "Horn in F", 60},
    {"CorAnglaisIsNoHorn", "Cor anglais", 69},
    {"TrumpetInC", "Trumpet in C 2", 56},
    {"Timpani", "Timpani", 47},
    {"GermanWithAnUmlaut", "Fl\u00f6te", 73},
    {"InstrumentSound", "strings.cello", 42},
    {"InstrumentSoundWithItsKey", "wind.reed.clarinet.b-flat", 71},
    {"VoiceSound", "voice.alto", 52},
    {"Piano", "Piano", 0},
    {"Organ", "Organ", 19},
    {"NoInstrument", "MusicXML Part", std::nullopt},
    {"NumberedPart", "Part 1", std::nullopt},
    {"Empty", "", std::nullopt},
};

class GeneralMidiNames : public ::testing::TestWithParam<NameRow> {};

TEST_P(GeneralMidiNames, ProgramOfTheName) {
    EXPECT_EQ(tvxplayback::GeneralMidiProgram(GetParam().text), GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Playback, GeneralMidiNames, ::testing::ValuesIn(kNameRows),
                         [](const auto& info) { return std::string(info.param.name); });

// The program the instrument names wins; else the first name the table knows; percussion without
// one plays the standard kit, whatever its names say; nothing known is a piano.
TEST(GeneralMidiPrograms, NamedElseFirstKnownName) {
    tvxhost::MidiInstrument named;
    named.program = 68;
    EXPECT_EQ(tvxplayback::ProgramOf(named, false, {"Violin"}), 68);
    const tvxhost::MidiInstrument unnamed;
    EXPECT_EQ(tvxplayback::ProgramOf(unnamed, false, {"", "Instrument 1", "Viola", "Violin"}), 41);
    EXPECT_EQ(tvxplayback::ProgramOf(unnamed, true, {"Timpani"}), 0);
    EXPECT_EQ(tvxplayback::ProgramOf(unnamed, false, {"Staff 3"}), 0);
}

} // namespace
