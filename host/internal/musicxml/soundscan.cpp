#include "host/internal/musicxml/soundscan.h"

#include <algorithm>

namespace tvxhost::musicxml {

void SoundScan::StartPart() {
    base_ = Rational(100);
}

bool SoundScan::ReadElement(const pugi::xml_node& element, bool direction, const PartPlace& place) {
    soundTempo_.reset();
    tempoSpans_.clear();
    firstSound_ = pugi::xml_node();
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
            if (!firstSound_)
                firstSound_ = node;
            pugi::xml_attribute tempo = node.attribute("tempo");
            if (tempo) {
                std::optional<Rational> value = Rational::ParseDecimal(tempo.value());
                if (!value)
                    return context_.FailAt(node, "the tempo of a <sound> is not a number: \"" +
                                                     std::string(tempo.value()) + "\" in " + place.Label());
                soundTempo_ = double(value->Num()) / double(value->Den());
                AttributeSpan span;
                std::string twice;
                const FileText& text = context_.text;
                size_t insertAt = 0;
                const bool read = ScanStartTag(
                    text, FileOffsetOf(node), &insertAt,
                    [&](size_t begin, size_t end, const AttributeSpan& found) {
                        if (!span.present && NameAt(text, begin, end, "tempo"))
                            span = found;
                    },
                    &twice);
                if (!read || !span.present)
                    return context_.FailAt(node, twice.empty()
                                                     ? std::string("cannot read the <sound> start tag")
                                                     : "malformed XML: the attribute \"" + twice +
                                                           "\" is given twice in a <sound> start tag");
                tempoSpans_.push_back(span);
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
    tempi_.emplace(std::pair(place.measure, pos),
                   std::clamp(quartersPerMinute, kSlowestTempo, kFastestTempo));
    return NoteTempoSource(at, pos, place);
}

size_t SoundScan::FileOffsetOf(const pugi::xml_node& node) {
    const ptrdiff_t nameOffset = node.offset_debug();
    return nameOffset > 0 ? context_.offsets.Map(size_t(nameOffset) - 1) : 0;
}

bool SoundScan::NoteTempoSource(const pugi::xml_node& element, int32_t pos, const PartPlace& place) {
    using Form = TempoSource::Form;
    std::vector<TempoSource>& sources = context_.score->tempoSources;
    if (!tempoSpans_.empty()) {
        for (const AttributeSpan& span : tempoSpans_)
            sources.push_back(TempoSource{place.measure, pos, Form::SoundTempo, span, 0});
        return true;
    }
    // A metronome mark: a tempo goes into the direction's <sound>, else a <sound> of its own
    // before a <listening> (which follows it) or the end of the direction.
    const FileText& text = context_.text;
    TempoSource source{place.measure, pos, Form::SoundWithout, AttributeSpan{}, 0};
    if (firstSound_) {
        std::string twice;
        if (!ScanStartTag(
                text, FileOffsetOf(firstSound_), &source.at, [](size_t, size_t, const AttributeSpan&) {},
                &twice))
            return context_.FailAt(firstSound_, "cannot read the <sound> start tag");
        sources.push_back(source);
        return true;
    }
    source.form = Form::DirectionWithout;
    if (const pugi::xml_node listening = element.child("listening")) {
        source.at = FileOffsetOf(listening);
    } else {
        // The end tag follows the direction's last child; a direction without children is no
        // direction a metronome mark stands in.
        const pugi::xml_node last = element.last_child();
        size_t i = last ? FileOffsetOf(last) : FileOffsetOf(element);
        const size_t u = text.Unit();
        const std::string_view end = "</direction";
        bool found = false;
        for (; i + end.size() * u <= text.Size(); i += u) {
            size_t k = 0;
            while (k < end.size() && text.At(i + k * u) == end[k])
                ++k;
            if (k == end.size()) {
                found = true;
                break;
            }
        }
        if (!found)
            return context_.FailAt(element, "cannot find the end of the <direction>");
        source.at = i;
    }
    sources.push_back(source);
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
