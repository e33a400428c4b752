#include "playback/generalmidi.h"

#include <string>

namespace tvxplayback {

namespace {

struct Entry {
    std::string_view phrase; ///< lower-case words, one space apart
    uint8_t program;
};

// General MIDI numbering, less one.
constexpr uint8_t kPiano = 0, kHarpsichord = 6, kCelesta = 8, kGlockenspiel = 9, kVibraphone = 11,
                  kMarimba = 12, kXylophone = 13, kTubularBells = 14, kChurchOrgan = 19, kReedOrgan = 20,
                  kAccordion = 21, kHarmonica = 22, kNylonGuitar = 24, kSteelGuitar = 25,
                  kElectricGuitar = 27, kAcousticBass = 32, kElectricBass = 33, kViolin = 40, kViola = 41,
                  kCello = 42, kContrabass = 43, kHarp = 46, kTimpani = 47, kStrings = 48, kChoir = 52,
                  kTrumpet = 56, kTrombone = 57, kTuba = 58, kHorn = 60, kBrass = 61, kSopranoSax = 64,
                  kAltoSax = 65, kTenorSax = 66, kBaritoneSax = 67, kOboe = 68, kEnglishHorn = 69,
                  kBassoon = 70, kClarinet = 71, kPiccolo = 72, kFlute = 73, kRecorder = 74, kPanFlute = 75,
                  kWhistle = 78, kOcarina = 79, kBanjo = 105, kBagpipe = 109;

// In order of precedence: phrases first, then words. Words that name several instruments ("bass",
// "alto", "tenor", "horn") stand after the phrases that tell them apart.
constexpr Entry kTable[] = {
    // Phrases.
    {"english horn", kEnglishHorn},
    {"cor anglais", kEnglishHorn},
    {"corno inglese", kEnglishHorn},
    {"basset horn", kClarinet},
    {"bass clarinet", kClarinet},
    {"alto clarinet", kClarinet},
    {"contrabass clarinet", kClarinet},
    {"alto flute", kFlute},
    {"bass flute", kFlute},
    {"soprano recorder", kRecorder},
    {"alto recorder", kRecorder},
    {"tenor recorder", kRecorder},
    {"bass recorder", kRecorder},
    {"soprano sax", kSopranoSax},
    {"soprano saxophone", kSopranoSax},
    {"alto sax", kAltoSax},
    {"alto saxophone", kAltoSax},
    {"tenor sax", kTenorSax},
    {"tenor saxophone", kTenorSax},
    {"baritone sax", kBaritoneSax},
    {"baritone saxophone", kBaritoneSax},
    {"bari sax", kBaritoneSax},
    {"bass saxophone", kBaritoneSax},
    {"alto horn", kHorn},
    {"tenor horn", kHorn},
    {"baritone horn", kTuba},
    {"tenor trombone", kTrombone},
    {"bass trombone", kTrombone},
    {"alto trombone", kTrombone},
    {"bass tuba", kTuba},
    {"french horn", kHorn},
    {"double bass", kContrabass},
    {"string bass", kContrabass},
    {"contra bass", kContrabass},
    {"bass viol", kContrabass},
    {"electric bass", kElectricBass},
    {"bass guitar", kElectricBass},
    {"acoustic bass", kAcousticBass},
    {"electric guitar", kElectricGuitar},
    {"acoustic guitar", kSteelGuitar},
    {"classical guitar", kNylonGuitar},
    {"tubular bells", kTubularBells},
    {"pan flute", kPanFlute},
    {"pan pipes", kPanFlute},
    {"tin whistle", kWhistle},
    {"basso continuo", kHarpsichord},
    {"string ensemble", kStrings},
    {"string orchestra", kStrings},
    // Strings.
    {"violin", kViolin},
    {"violino", kViolin},
    {"violini", kViolin},
    {"violon", kViolin},
    {"violine", kViolin},
    {"violinen", kViolin},
    {"geige", kViolin},
    {"fiddle", kViolin},
    {"viola", kViola},
    {"viole", kViola},
    {"bratsche", kViola},
    {"cello", kCello},
    {"celli", kCello},
    {"violoncello", kCello},
    {"violoncelli", kCello},
    {"violoncelle", kCello},
    {"contrabass", kContrabass},
    {"contrabbasso", kContrabass},
    {"contrabbassi", kContrabass},
    {"kontrabass", kContrabass},
    {"contrebasse", kContrabass},
    {"violone", kContrabass},
    {"strings", kStrings},
    // Woodwinds.
    {"piccolo", kPiccolo},
    {"ottavino", kPiccolo},
    {"flute", kFlute},
    {"flauto", kFlute},
    {"flauti", kFlute},
    {"fl\u00f6te", kFlute},
    {"floete", kFlute},
    {"fl\u00fbte", kFlute},
    {"oboe", kOboe},
    {"oboi", kOboe},
    {"hautbois", kOboe},
    {"englischhorn", kEnglishHorn},
    {"clarinet", kClarinet},
    {"clarinetto", kClarinet},
    {"clarinetti", kClarinet},
    {"klarinette", kClarinet},
    {"clarinette", kClarinet},
    {"bassoon", kBassoon},
    {"contrabassoon", kBassoon},
    {"fagotto", kBassoon},
    {"fagotti", kBassoon},
    {"fagott", kBassoon},
    {"basson", kBassoon},
    {"saxophone", kAltoSax},
    {"sax", kAltoSax},
    {"recorder", kRecorder},
    {"blockfl\u00f6te", kRecorder},
    {"ocarina", kOcarina},
    {"bagpipe", kBagpipe},
    {"bagpipes", kBagpipe},
    {"harmonica", kHarmonica},
    // Brass.
    {"trumpet", kTrumpet},
    {"tromba", kTrumpet},
    {"trombe", kTrumpet},
    {"trompete", kTrumpet},
    {"trompette", kTrumpet},
    {"cornet", kTrumpet},
    {"flugelhorn", kTrumpet},
    {"horn", kHorn},
    {"corno", kHorn},
    {"corni", kHorn},
    {"cor", kHorn},
    {"mellophone", kHorn},
    {"trombone", kTrombone},
    {"tromboni", kTrombone},
    {"posaune", kTrombone},
    {"tuba", kTuba},
    {"euphonium", kTuba},
    {"sousaphone", kTuba},
    {"brass", kBrass},
    // Keyed, struck and plucked.
    {"piano", kPiano},
    {"pianoforte", kPiano},
    {"fortepiano", kPiano},
    {"klavier", kPiano},
    {"keyboard", kPiano},
    {"harpsichord", kHarpsichord},
    {"cembalo", kHarpsichord},
    {"clavecin", kHarpsichord},
    {"continuo", kHarpsichord},
    {"organ", kChurchOrgan},
    {"organo", kChurchOrgan},
    {"orgel", kChurchOrgan},
    {"orgue", kChurchOrgan},
    {"harmonium", kReedOrgan},
    {"accordion", kAccordion},
    {"celesta", kCelesta},
    {"glockenspiel", kGlockenspiel},
    {"xylophone", kXylophone},
    {"marimba", kMarimba},
    {"vibraphone", kVibraphone},
    {"chimes", kTubularBells},
    {"timpani", kTimpani},
    {"timpano", kTimpani},
    {"pauken", kTimpani},
    {"timbales", kTimpani},
    {"harp", kHarp},
    {"arpa", kHarp},
    {"harfe", kHarp},
    {"harpe", kHarp},
    {"guitar", kNylonGuitar},
    {"chitarra", kNylonGuitar},
    {"gitarre", kNylonGuitar},
    {"guitare", kNylonGuitar},
    {"lute", kNylonGuitar},
    {"mandolin", kSteelGuitar},
    {"banjo", kBanjo},
    // Voices.
    {"soprano", kChoir},
    {"soprani", kChoir},
    {"mezzo", kChoir},
    {"alto", kChoir},
    {"alti", kChoir},
    {"contralto", kChoir},
    {"countertenor", kChoir},
    {"tenor", kChoir},
    {"tenore", kChoir},
    {"tenori", kChoir},
    {"baritone", kChoir},
    {"bass", kChoir},
    {"basso", kChoir},
    {"bassi", kChoir},
    {"choir", kChoir},
    {"chorus", kChoir},
    {"coro", kChoir},
    {"chor", kChoir},
    {"satb", kChoir},
    {"voice", kChoir},
    {"vocals", kChoir},
    {"voce", kChoir},
    {"voix", kChoir},
    {"stimme", kChoir},
};

// The name's words: runs of letters (any byte of a UTF-8 sequence counts as one), lower-cased.
std::vector<std::string> Words(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || u >= 0x80) {
            word += c;
        } else if (u >= 'A' && u <= 'Z') {
            word += char(u - 'A' + 'a');
        } else if (!word.empty()) {
            words.push_back(std::move(word));
            word.clear();
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

// A word of a name that is the table's word, or its plural in "s" or "es".
bool SameWord(std::string_view word, std::string_view wanted) {
    if (word.substr(0, wanted.size()) != wanted) {
        return false;
    }
    const std::string_view rest = word.substr(wanted.size());
    return rest.empty() || rest == "s" || rest == "es";
}

// Whether the phrase's words stand one after another among the words.
bool HasPhrase(const std::vector<std::string>& words, std::string_view phrase) {
    std::vector<std::string_view> wanted;
    for (size_t at = 0; at <= phrase.size();) {
        const size_t space = std::min(phrase.find(' ', at), phrase.size());
        wanted.push_back(phrase.substr(at, space - at));
        at = space + 1;
    }
    for (size_t first = 0; first + wanted.size() <= words.size(); ++first) {
        size_t i = 0;
        while (i < wanted.size() && SameWord(words[first + i], wanted[i])) {
            ++i;
        }
        if (i == wanted.size()) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<uint8_t> GeneralMidiProgram(std::string_view name) {
    const std::vector<std::string> words = Words(name);
    if (words.empty()) {
        return std::nullopt;
    }
    for (const Entry& entry : kTable) {
        if (HasPhrase(words, entry.phrase)) {
            return entry.program;
        }
    }
    return std::nullopt;
}

uint8_t ProgramOf(const tvxhost::MidiInstrument& instrument, bool percussion,
                  const std::vector<std::string_view>& names) {
    if (instrument.program >= 0) {
        return uint8_t(instrument.program);
    }
    if (!percussion) {
        for (const std::string_view name : names) {
            if (const std::optional<uint8_t> program = GeneralMidiProgram(name)) {
                return *program;
            }
        }
    }
    return kPiano;
}

} // namespace tvxplayback
