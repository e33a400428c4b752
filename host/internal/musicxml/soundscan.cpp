#include "host/internal/musicxml/soundscan.h"

#include <algorithm>

namespace tvxhost::musicxml {

namespace {

// Quarter notes a minute: a tempo outside these is brought to the nearer, so that a score cannot
// ask for days of sound.
constexpr double kMinTempo = 1;
constexpr double kMaxTempo = 1000;

} // namespace

void SoundScan::StartPart() {
    base_ = Rational(100);
}

bool SoundScan::ReadElement(const pugi::xml_node& element, bool direction, const PartPlace& place) {
    soundTempo_.reset();
    if (!Scan(element, place))
        return false;
    // A <sound tempo> is the tempo; a metronome mark without one stands in for it.
    std::optional<double> tempo = soundTempo_;
    if (!tempo && direction)
        tempo = MetronomeTempo(element);
    if (tempo && !MarkTempo(element, *tempo, place))
        return false;
    return !direction || MarkRehearsal(element, place);
}

void SoundScan::Finish() {
    context_.score->tempi.reserve(tempi_.size());
    for (const auto& [place, rate] : tempi_)
        context_.score->tempi.push_back(TempoMark{place.first, place.second, rate});
    for (auto& [place, text] : rehearsals_)
        context_.score->rehearsals.push_back(RehearsalMark{place.first, place.second, std::move(text)});
}

bool SoundScan::Scan(const pugi::xml_node& subtree, const PartPlace& place) {
    // Iterative walk in document order: a deeply nested input must not exhaust the stack.
    pugi::xml_node node = subtree;
    while (node) {
        if (Is(node, "sound")) {
            pugi::xml_attribute dynamics = node.attribute("dynamics");
            if (dynamics) {
                std::optional<Rational> value = Rational::ParseDecimal(dynamics.value());
                if (!value)
                    return context_.FailAt(node, "the dynamics of a <sound> is not a number: \"" +
                                                     std::string(dynamics.value()) + "\"");
                if (!FitsAsReference(*value))
                    return context_.FailAt(
                        node, "the dynamics of a <sound> has more digits than the host works with: \"" +
                                  std::string(dynamics.value()) + "\"");
                base_ = *value;
            }
            pugi::xml_attribute tempo = node.attribute("tempo");
            if (tempo) {
                std::optional<Rational> value = Rational::ParseDecimal(tempo.value());
                if (!value)
                    return context_.FailAt(node, "the tempo of a <sound> is not a number: \"" +
                                                     std::string(tempo.value()) + "\" in " + place.Label());
                soundTempo_ = double(value->Num()) / double(value->Den());
            }
            // Jumps, told apart by their first letter: most sounds carry none.
            for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
                const char* name = a.name();
                std::optional<Jump::Kind> kind;
                switch (name[0]) {
                case 'd':
                    kind = NameIs(name, "dacapo")     ? std::optional(Jump::Kind::DaCapo)
                           : NameIs(name, "dalsegno") ? std::optional(Jump::Kind::DalSegno)
                                                      : std::nullopt;
                    break;
                case 's':
                    kind = NameIs(name, "segno") ? std::optional(Jump::Kind::Segno) : std::nullopt;
                    break;
                case 'c':
                    kind = NameIs(name, "coda") ? std::optional(Jump::Kind::Coda) : std::nullopt;
                    break;
                case 't':
                    kind = NameIs(name, "tocoda") ? std::optional(Jump::Kind::ToCoda) : std::nullopt;
                    break;
                case 'f':
                    kind = NameIs(name, "fine")             ? std::optional(Jump::Kind::Fine)
                           : NameIs(name, "forward-repeat") ? std::optional(Jump::Kind::ForwardRepeat)
                                                            : std::nullopt;
                    break;
                default:
                    break;
                }
                if (kind && !NoteJump(node, *kind, a.value(), place))
                    return false;
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != subtree && !node.next_sibling())
            node = node.parent();
        if (node == subtree)
            break;
        node = node.next_sibling();
    }
    return true;
}

std::optional<double> SoundScan::MetronomeTempo(const pugi::xml_node& direction) const {
    for (pugi::xml_node type = direction.child("direction-type"); type;
         type = type.next_sibling("direction-type")) {
        const pugi::xml_node metronome = type.child("metronome");
        if (!metronome)
            continue;
        // A metronome mark that equates two note values (a metric change) gives no rate.
        const pugi::xml_node unit = metronome.child("beat-unit");
        const std::optional<int64_t> units = NotatedUnits(Trimmed(unit.text().get()));
        const std::optional<Rational> perMinute =
            Rational::ParseDecimal(Trimmed(metronome.child("per-minute").text().get()));
        if (!units || !perMinute || !perMinute->IsPositive())
            continue;
        double quarters = double(*units) / 1024;
        double add = quarters;
        for (pugi::xml_node dot = metronome.child("beat-unit-dot"); dot;
             dot = dot.next_sibling("beat-unit-dot")) {
            add /= 2;
            quarters += add;
        }
        return double(perMinute->Num()) / double(perMinute->Den()) * quarters;
    }
    return std::nullopt;
}

// A tempo from where the cursor stands; one that is not above 0 leaves the tempo in force.
bool SoundScan::MarkTempo(const pugi::xml_node& at, double quartersPerMinute, const PartPlace& place) {
    if (!(quartersPerMinute > 0))
        return true;
    int32_t pos = 0;
    if (!context_.ToHostUnits(at, place.cursor, "time position", place, &pos))
        return false;
    tempi_.emplace(std::pair(place.measure, pos), std::clamp(quartersPerMinute, kMinTempo, kMaxTempo));
    return true;
}

// The first <rehearsal> of a direction, from where the cursor stands.
bool SoundScan::MarkRehearsal(const pugi::xml_node& direction, const PartPlace& place) {
    for (pugi::xml_node type = direction.child("direction-type"); type;
         type = type.next_sibling("direction-type")) {
        const std::string_view text = Trimmed(type.child("rehearsal").text().get());
        if (text.empty())
            continue;
        int32_t pos = 0;
        if (!context_.ToHostUnits(direction, place.cursor, "time position", place, &pos))
            return false;
        rehearsals_.emplace(std::pair(place.measure, pos), std::string(text));
        return true;
    }
    return true;
}

// A jump of a <sound>, where the cursor stands; a yes-no jump that says no is none. The same jump
// given by several parts is kept once.
bool SoundScan::NoteJump(const pugi::xml_node& sound, Jump::Kind kind, const char* value,
                         const PartPlace& place) {
    const std::string_view text = Trimmed(value);
    if ((kind == Jump::Kind::DaCapo || kind == Jump::Kind::ForwardRepeat) && text == "no")
        return true;
    Jump jump{kind, std::string(text), 0};
    if (!context_.ToHostUnits(sound, place.cursor, "time position", place, &jump.pos))
        return false;
    std::vector<Jump>& jumps = context_.score->measures[size_t(place.measure - 1)].form.jumps;
    if (std::find(jumps.begin(), jumps.end(), jump) == jumps.end())
        jumps.push_back(std::move(jump));
    return true;
}

} // namespace tvxhost::musicxml
