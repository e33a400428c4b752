#include "host/internal/musicxml/measurereader.h"

#include "host/internal/musicxml/performancevalue.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace tvxhost::musicxml {

namespace {

constexpr int kMaxLayers = 4;
constexpr int kMaxNotesPerEntry = 12;
constexpr int kMaxMeasures = std::numeric_limits<int16_t>::max();

// The pitch of a <pitch> or <unpitched> element; no pitch for anything the host cannot hold (a
// missing step, an octave outside 0..9, a microtonal alter is rounded to the nearest semitone).
[[gnu::always_inline]] inline Pitch PitchOf(const pugi::xml_node& node) {
    Pitch pitch;
    if (!node)
        return pitch;
    const bool unpitched = NameIs(node.name(), "unpitched");
    pugi::xml_node stepNode, octaveNode, alterNode;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (!stepNode && NameIs(name, unpitched ? "display-step" : "step"))
            stepNode = child;
        else if (!octaveNode && NameIs(name, unpitched ? "display-octave" : "octave"))
            octaveNode = child;
        else if (!alterNode && !unpitched && NameIs(name, "alter"))
            alterNode = child;
    }
    const std::string_view step = Trimmed(stepNode.text().get());
    const std::optional<Rational> octave = Rational::ParseDecimal(Trimmed(octaveNode.text().get()));
    if (step.size() != 1 || step[0] < 'A' || step[0] > 'G' || !octave || octave->Den() != 1 ||
        octave->Num() < 0 || octave->Num() > 9)
        return pitch;
    int alter = 0;
    if (alterNode) {
        if (const std::optional<Rational> value = Rational::ParseDecimal(Trimmed(alterNode.text().get())))
            alter = int(std::clamp<int64_t>(value->RoundHalfAwayFromZero(), -3, 3));
    }
    pitch.step = step[0];
    pitch.alter = int8_t(alter);
    pitch.octave = int8_t(octave->Num());
    pitch.unpitched = unpitched;
    return pitch;
}

} // namespace

bool MeasureReader::ReadPart(const BodyPart& part) {
    part_ = &part;
    place_ = PartPlace{part.id, 0, std::string(), Rational(0)};
    divisions_.reset();
    sounds_.StartPart();
    time_ = TimeSignature{};
    voices_.assign(size_t(part.staves), {});
    transpositions_.assign(size_t(part.staves), {});
    sawUnpitched_ = false;
    for (pugi::xml_node measure = part.node.child("measure"); measure;
         measure = measure.next_sibling("measure"))
        if (!ReadMeasure(measure))
            return false;
    part_ = nullptr;
    return true;
}

bool MeasureReader::ReadMeasure(const pugi::xml_node& measure) {
    ++place_.measure;
    place_.measureNumber = std::string(Trimmed(measure.attribute("number").value()));
    if (place_.measure > kMaxMeasures)
        return context_.FailAt(measure, "more measures than the host can hold in " + place_.Label());
    ImportedScore& score = *context_.score;
    definesMeasure_ = place_.measure > score.measureCount;
    if (definesMeasure_) {
        score.measureCount = place_.measure;
        score.measures.push_back(ImportedMeasure{
            place_.measureNumber.empty() ? std::to_string(place_.measure) : place_.measureNumber, time_, 0,
            MeasureForm{}, Trimmed(measure.attribute("implicit").value()) == "yes"});
    }
    place_.cursor = Rational(0);
    measureEnd_ = Rational(0);
    lastNoteStart_ = Rational(0);
    measureFrames_.assign(size_t(part_->staves) * kMaxLayers, -1);
    late_.clear();
    lastFrame_ = lastLate_ = lastEntry_ = -1;
    for (pugi::xml_node child = measure.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        if (NameIs(name, "note")) {
            if (!ReadNote(child))
                return false;
        } else if (NameIs(name, "backup") || NameIs(name, "forward")) {
            Rational q;
            if (!DurationOf(child, child.child("duration"), &q))
                return false;
            std::optional<Rational> moved =
                NameIs(name, "backup") ? place_.cursor.Minus(q) : place_.cursor.Plus(q);
            if (!moved)
                return context_.FailAt(child, "a time position the host cannot hold in " + place_.Label());
            // A backup past the start of the measure stops at its start.
            place_.cursor = moved->IsNegative() ? Rational(0) : *moved;
            NoteMeasureEnd();
        } else if (!ReadOther(child, name)) {
            return false;
        }
    }
    if (!late_.empty() && !PlaceLateVoices())
        return false;
    int32_t length = 0;
    if (!context_.ToHostUnits(measure, measureEnd_, "measure length", place_, &length))
        return false;
    int32_t& longest = score.measures[size_t(place_.measure - 1)].length;
    longest = std::max(longest, length);
    return true;
}

bool MeasureReader::ReadOther(const pugi::xml_node& element, const char* name) {
    if (definesMeasure_ && NameIs(name, "barline"))
        ReadBarline(element);
    if (NameIs(name, "attributes")) {
        ReadTime(element);
        if (!ReadTranspositions(element) || !ReadDivisions(element))
            return false;
    }
    return sounds_.ReadElement(element, NameIs(name, "direction"), place_);
}

bool MeasureReader::ReadDivisions(const pugi::xml_node& attributes) {
    for (pugi::xml_node div = attributes.child("divisions"); div; div = div.next_sibling("divisions")) {
        Rational value;
        if (!context_.ParseDecimalOf(div, "<divisions>", &value))
            return false;
        if (!value.IsPositive())
            return context_.FailAt(div, "<divisions> must be above 0 in " + place_.Label());
        if (!FitsAsReference(value))
            return context_.FailAt(div, "<divisions> has more digits than the host works with: \"" +
                                            std::string(Trimmed(div.text().get())) + "\" in " +
                                            place_.Label());
        divisions_ = value;
    }
    return true;
}

void MeasureReader::NoteMeasureEnd() {
    if (measureEnd_ < place_.cursor)
        measureEnd_ = place_.cursor;
}

// The first <time> of an <attributes> becomes the time in force; in the measure this part defines,
// it is the measure's time signature. "3+2" beats count their sum; a signature without beats
// (senza misura) or out of range leaves the one in force.
void MeasureReader::ReadTime(const pugi::xml_node& attributes) {
    const pugi::xml_node time = attributes.child("time");
    if (!time)
        return;
    int beats = 0;
    std::string_view text = Trimmed(time.child("beats").text().get());
    while (!text.empty()) {
        const size_t plus = text.find('+');
        const std::optional<Rational> part = Rational::ParseDecimal(Trimmed(text.substr(0, plus)));
        if (!part || part->Den() != 1 || part->Num() < 1 || part->Num() > 999)
            return;
        beats += int(part->Num());
        text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    }
    const std::optional<Rational> type =
        Rational::ParseDecimal(Trimmed(time.child("beat-type").text().get()));
    if (beats < 1 || beats > 999 || !type || type->Den() != 1 || type->Num() < 1 || type->Num() > 1024)
        return;
    time_ = TimeSignature{int16_t(beats), int16_t(type->Num())};
    if (definesMeasure_ && !place_.cursor.IsPositive())
        context_.score->measures.back().time = time_;
}

// A <transpose> holds for the part's staves (its number attribute: for that staff of the part)
// from where it stands.
bool MeasureReader::ReadTranspositions(const pugi::xml_node& attributes) {
    for (pugi::xml_node transpose = attributes.child("transpose"); transpose;
         transpose = transpose.next_sibling("transpose")) {
        Rational chromatic, octaves;
        if (pugi::xml_node node = transpose.child("chromatic");
            node && !context_.ParseDecimalOf(node, "<chromatic>", &chromatic))
            return false;
        if (pugi::xml_node node = transpose.child("octave-change");
            node && !context_.ParseDecimalOf(node, "<octave-change>", &octaves))
            return false;
        Transposition transposition;
        transposition.semitones = int16_t(
            std::clamp<int64_t>(chromatic.RoundHalfAwayFromZero() +
                                    12 * std::clamp<int64_t>(octaves.RoundHalfAwayFromZero(), -10, 10),
                                -127, 127));
        if (pugi::xml_node twice = transpose.child("double"))
            transposition.doubled = Trimmed(twice.attribute("above").value()) == "yes" ? 1 : -1;
        int32_t pos = 0;
        if (!context_.ToHostUnits(transpose, place_.cursor, "time position", place_, &pos))
            return false;
        const std::string_view number = Trimmed(transpose.attribute("number").value());
        for (int staff = 1; staff <= part_->staves; ++staff) {
            if (!number.empty() && number != std::to_string(staff))
                continue;
            std::vector<TranspositionChange>& changes = transpositions_[size_t(staff - 1)];
            if (!changes.empty() && changes.back().measure == place_.measure && changes.back().pos == pos)
                changes.back().transposition = transposition;
            else
                changes.push_back(TranspositionChange{place_.measure, pos, transposition});
        }
    }
    return true;
}

bool MeasureReader::DurationOf(const pugi::xml_node& node, const pugi::xml_node& duration,
                               Rational* quarters) {
    if (!duration)
        return context_.FailAt(node, std::string("<") + node.name() + "> without a <duration> in " +
                                         place_.Label());
    Rational value;
    if (!context_.ParseDecimalOf(duration, "<duration>", &value))
        return false;
    if (value.IsNegative())
        return context_.FailAt(duration, "a negative <duration> in " + place_.Label());
    std::optional<Rational> q = value.DividedBy(Divisions());
    if (!q)
        return context_.FailAt(duration, "a <duration> the host cannot hold in " + place_.Label());
    *quarters = *q;
    return true;
}

// --- Notes ---------------------------------------------------------------------------------------

bool MeasureReader::ReadNote(const pugi::xml_node& note) {
    const NoteChildren children = ChildrenOf(note);
    NoteFacts facts = FactsOf(children);
    facts.hidden = Trimmed(note.attribute("print-object").value()) == "no";
    // Actual duration: grace notes take none and leave the cursor where it is.
    Rational quarters;
    int32_t actual = 0;
    int64_t notated = 0;
    int staffOfPart = 1;
    std::string voice;
    NoteSource source;
    if (!DurationsOf(note, children, &quarters, &actual, &notated) ||
        !StaffAndVoiceOf(children, &staffOfPart, &voice) || !SourceOf(note, &source))
        return false;

    int32_t pos = 0;
    // A chord member stands where the note before it started; it joins that note's entry.
    const Rational& start = children.chord ? lastNoteStart_ : place_.cursor;
    if (!context_.ToHostUnits(note, start, "time position", place_, &pos))
        return false;
    ImportedEntry* previous = children.chord && !children.rest ? PreviousEntry() : nullptr;
    if (previous != nullptr && !previous->rest) {
        if (previous->noteCount >= kMaxNotesPerEntry)
            return context_.FailAt(note, "an entry of more than 12 notes in " + place_.Label());
        if (staffOfPart != previous->staffOfPart)
            previous->crossStaff = true;
        // The note before this one made or joined the entry: this note's row follows its notes.
        ++previous->noteCount;
        AddNote(source, facts, note);
        return true;
    }

    std::vector<ImportedEntry>& entries = EntriesFor(note, staffOfPart, voice);
    ImportedEntry entry;
    entry.pos = pos;
    entry.duration = int16_t(notated);
    entry.actual = actual;
    entry.rest = children.rest;
    entry.grace = children.grace;
    entry.staffOfPart = int16_t(staffOfPart);
    if (!children.rest) {
        entry.firstNote = uint32_t(context_.notes->size());
        entry.noteCount = 1;
        AddNote(source, facts, note);
    }
    entries.push_back(std::move(entry));
    lastEntry_ = int(entries.size()) - 1;
    return Advance(note, children, quarters);
}

// One pass over the children, told apart by their first letter before their whole name: a large
// score has hundreds of thousands of them.
MeasureReader::NoteChildren MeasureReader::ChildrenOf(const pugi::xml_node& note) {
    NoteChildren c;
    for (pugi::xml_node child = note.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        switch (name[0]) {
        case 'c':
            c.chord = c.chord || NameIs(name, "chord");
            break;
        case 'g':
            c.grace = c.grace || NameIs(name, "grace");
            break;
        case 'r':
            c.rest = c.rest || NameIs(name, "rest");
            break;
        case 'd':
            if (NameIs(name, "dot"))
                ++c.dots;
            else if (!c.duration && NameIs(name, "duration"))
                c.duration = child;
            break;
        case 't':
            if (NameIs(name, "type")) {
                c.type = child;
            } else if (NameIs(name, "tie")) {
                const std::string_view tie = Trimmed(child.attribute("type").value());
                c.tieStart = c.tieStart || tie == "start";
                c.tieStop = c.tieStop || tie == "stop";
                c.tieGiven = true;
            }
            break;
        case 'n':
            if (NameIs(name, "notations"))
                c.notations = child;
            break;
        case 'i':
            if (NameIs(name, "instrument"))
                c.instrument = child;
            break;
        case 's':
            if (NameIs(name, "staff"))
                c.staff = child;
            break;
        case 'v':
            if (NameIs(name, "voice"))
                c.voice = child;
            break;
        case 'p':
            if (NameIs(name, "pitch"))
                c.pitch = child;
            break;
        case 'u':
            if (NameIs(name, "unpitched"))
                c.pitch = child;
            break;
        default:
            break;
        }
    }
    return c;
}

// Pitch, ties (a <tie> else the <tied> of its notations) and which of the part's instruments plays.
NoteFacts MeasureReader::FactsOf(const NoteChildren& children) {
    NoteFacts facts;
    facts.pitch = PitchOf(children.pitch);
    sawUnpitched_ = sawUnpitched_ || facts.pitch.unpitched;
    facts.tieStart = children.tieStart;
    facts.tieStop = children.tieStop;
    if (!children.tieGiven && children.notations) {
        for (pugi::xml_node set = children.notations; set; set = set.next_sibling("notations"))
            for (pugi::xml_node tied = set.child("tied"); tied; tied = tied.next_sibling("tied")) {
                const std::string_view tie = Trimmed(tied.attribute("type").value());
                facts.tieStart = facts.tieStart || tie == "start";
                facts.tieStop = facts.tieStop || tie == "stop";
            }
    }
    if (children.instrument) {
        const std::string_view id = Trimmed(children.instrument.attribute("id").value());
        const auto& ids = part_->instrumentIds;
        const auto found = std::find(ids.begin(), ids.end(), id);
        if (found != ids.end() && found - ids.begin() <= std::numeric_limits<int8_t>::max())
            facts.instrument = int8_t(found - ids.begin());
    }
    return facts;
}

// The actual duration from <duration> (none for a grace note), the notated one from <type> and
// its dots, else as long as it sounds.
bool MeasureReader::DurationsOf(const pugi::xml_node& note, const NoteChildren& children, Rational* quarters,
                                int32_t* actual, int64_t* notated) {
    if (!children.grace && (!DurationOf(note, children.duration, quarters) ||
                            !context_.ToHostUnits(note, *quarters, "duration", place_, actual)))
        return false;
    std::optional<int64_t> units;
    if (children.type) {
        units = NotatedUnits(Trimmed(children.type.text().get()));
        // A misspelt type ("eigth") is read as a missing one.
        if (!units)
            context_.WarnAt(children.type, "an unknown note <type> \"" +
                                               std::string(Trimmed(children.type.text().get())) + "\" in " +
                                               place_.Label() +
                                               " is read as none: the notated duration is the <duration>");
    }
    if (units) {
        // Each dot adds half of what the previous one added; round half away from zero.
        Rational total(*units), add(*units);
        for (int d = 0; d < children.dots && d < 16; ++d) {
            add = *add.Times(*Rational::Make(1, 2));
            total = *total.Plus(add);
        }
        *notated = total.RoundHalfAwayFromZero();
    } else {
        *notated = *actual;
    }
    if (*notated > std::numeric_limits<int16_t>::max())
        return context_.FailAt(note, "a notated duration of " + std::to_string(*notated) +
                                         " units, more than an entry can hold, in " + place_.Label());
    return true;
}

bool MeasureReader::StaffAndVoiceOf(const NoteChildren& children, int* staffOfPart, std::string* voice) {
    if (children.staff) {
        std::optional<Rational> value = Rational::ParseDecimal(children.staff.text().get());
        if (!value || value->Den() != 1)
            return context_.FailAt(children.staff, "<staff> is not a staff number: \"" +
                                                       std::string(Trimmed(children.staff.text().get())) +
                                                       "\"");
        // A staff the part does not have falls back to its first staff, as if none were named.
        if (value->Num() >= 1 && value->Num() <= part_->staves)
            *staffOfPart = int(value->Num());
    }
    if (children.voice)
        voice->assign(Trimmed(children.voice.text().get()));
    if (voice->empty())
        voice->assign(1, '1');
    return true;
}

// Where the note's start tag and its playback attributes stand in the file, and their values.
bool MeasureReader::SourceOf(const pugi::xml_node& note, NoteSource* source) {
    ptrdiff_t nameOffset = note.offset_debug();
    source->tagOffset = nameOffset > 0 ? context_.offsets.Map(size_t(nameOffset) - 1) : 0;
    std::string twice;
    if (nameOffset <= 0 || !ScanNoteTag(context_.text, source->tagOffset, source, &twice))
        return context_.FailAt(note, twice.empty() ? std::string("cannot read the <note> start tag")
                                                   : "malformed XML: the attribute \"" + twice +
                                                         "\" is given twice in a <note> start tag");
    source->divisions = Divisions();
    source->dynamicsBase = sounds_.DynamicsBase();
    static const char* const kAttrs[] = {"attack", "release", "dynamics"};
    for (int a = 0; a < 3; ++a) {
        if (!source->attributes[a].present)
            continue;
        source->hadRecord = true;
        pugi::xml_attribute attr = note.attribute(kAttrs[a]);
        std::optional<Rational> value = Rational::ParseDecimal(attr.value());
        if (!value)
            return context_.FailAt(note, std::string("the ") + kAttrs[a] + " of a note is not a number: \"" +
                                             attr.value() + "\" in " + place_.Label());
        int16_t* slot = a == kAttack    ? &source->read.start
                        : a == kRelease ? &source->read.end
                                        : &source->read.velocity;
        if (!PerformanceValue(note, kAttrs[a], *value, slot))
            return false;
    }
    return true;
}

// Voices become layers in the order they first appear on the staff; a voice after the fourth
// waits for the end of the measure to take one.
std::vector<ImportedEntry>& MeasureReader::EntriesFor(const pugi::xml_node& note, int staffOfPart,
                                                      const std::string& voice) {
    std::vector<std::string>& voices = voices_[size_t(staffOfPart - 1)];
    const size_t rank = size_t(std::find(voices.begin(), voices.end(), voice) - voices.begin());
    if (rank == voices.size())
        voices.push_back(voice);
    if (rank < size_t(kMaxLayers)) {
        int& frameIndex = measureFrames_[size_t(staffOfPart - 1) * kMaxLayers + rank];
        if (frameIndex < 0) {
            ImportedFrame frame;
            frame.staff = int16_t(part_->firstStaff + staffOfPart - 1);
            frame.measure = place_.measure;
            frame.layer = int(rank);
            frameIndex = int(context_.score->frames.size());
            context_.score->frames.push_back(std::move(frame));
        }
        lastFrame_ = frameIndex;
        lastLate_ = -1;
        return context_.score->frames[size_t(frameIndex)].entries;
    }
    auto late = std::find_if(late_.begin(), late_.end(), [&](const LateVoice& v) {
        return v.staffOfPart == staffOfPart && v.rank == rank;
    });
    if (late == late_.end())
        late = late_.insert(late_.end(), LateVoice{staffOfPart, rank, voice, note, {}});
    lastFrame_ = -1;
    lastLate_ = int(late - late_.begin());
    return late->entries;
}

// A note that is not a chord member moves the cursor by its duration (a grace note by none).
bool MeasureReader::Advance(const pugi::xml_node& note, const NoteChildren& children,
                            const Rational& quarters) {
    if (children.chord)
        return true;
    lastNoteStart_ = place_.cursor;
    if (children.grace)
        return true;
    std::optional<Rational> moved = place_.cursor.Plus(quarters);
    if (!moved)
        return context_.FailAt(note, "a time position the host cannot hold in " + place_.Label());
    place_.cursor = *moved;
    NoteMeasureEnd();
    return true;
}

bool MeasureReader::PerformanceValue(const pugi::xml_node& note, const char* attr, const Rational& value,
                                     int16_t* out) {
    const std::optional<int16_t> units = std::strcmp(attr, "dynamics") == 0
                                             ? VelocityUnits(value, sounds_.DynamicsBase())
                                             : TimeUnits(value, Divisions());
    if (units) {
        *out = *units;
        return true;
    }
    return context_.FailAt(note, std::string("the ") + attr + " \"" + note.attribute(attr).value() +
                                     "\" of a note is outside what a performance record holds in " +
                                     place_.Label());
}

void MeasureReader::AddNote(const NoteSource& source, const NoteFacts& facts, const pugi::xml_node& note) {
    context_.notes->push_back(source);
    context_.score->facts.push_back(facts);
    ImportedScore& score = *context_.score;
    if (const char* id = note.attribute("id").value(); *id != '\0')
        score.ids += id;
    score.idEnds.push_back(uint32_t(score.ids.size()));
}

ImportedEntry* MeasureReader::PreviousEntry() {
    if (lastFrame_ >= 0)
        return &context_.score->frames[size_t(lastFrame_)].entries[size_t(lastEntry_)];
    if (lastLate_ >= 0)
        return &late_[size_t(lastLate_)].entries[size_t(lastEntry_)];
    return nullptr;
}

namespace {

// Whether the notes of two runs of entries sound at the same time anywhere (rests do not count):
// [pos, pos + actual), a grace note (or a note of no duration) one unit long, so that it meets
// what sounds where it stands.
bool Overlap(const std::vector<ImportedEntry>& a, const std::vector<ImportedEntry>& b) {
    using Span = std::pair<int64_t, int64_t>;
    const auto spans = [](const std::vector<ImportedEntry>& entries) {
        std::vector<Span> out;
        out.reserve(entries.size());
        for (const ImportedEntry& e : entries)
            if (!e.rest)
                out.emplace_back(e.pos, int64_t(e.pos) + std::max<int64_t>(e.actual, 1));
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<Span> x = spans(a), y = spans(b);
    // Sweep both in order of start: each span against the furthest end of the other run so far.
    size_t i = 0, j = 0;
    int64_t xEnd = std::numeric_limits<int64_t>::min(), yEnd = xEnd;
    while (i < x.size() || j < y.size()) {
        if (j == y.size() || (i < x.size() && x[i].first < y[j].first)) {
            if (x[i].first < yEnd)
                return true;
            xEnd = std::max(xEnd, x[i++].second);
        } else {
            if (y[j].first < xEnd)
                return true;
            yEnd = std::max(yEnd, y[j++].second);
        }
    }
    return false;
}

// "1, 2", "1 2" or "1,2": the passes an ending is played on; what names no pass is left out.
std::vector<int16_t> EndingNumbers(std::string_view text) {
    std::vector<int16_t> numbers;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsXmlSpace(text[i]) || text[i] == ','))
            ++i;
        const size_t begin = i;
        while (i < text.size() && !IsXmlSpace(text[i]) && text[i] != ',')
            ++i;
        const std::optional<Rational> value = Rational::ParseDecimal(text.substr(begin, i - begin));
        if (value && value->Den() == 1 && value->Num() >= 1 && value->Num() <= 999)
            numbers.push_back(int16_t(value->Num()));
    }
    return numbers;
}

} // namespace

// Each voice after the fourth of a staff takes, in this measure, the lowest layer no other voice
// of the staff uses here, else the lowest none of whose notes here its own notes overlap. Voices
// in the order they first appeared, as the first four took their layers.
bool MeasureReader::PlaceLateVoices() {
    std::stable_sort(late_.begin(), late_.end(), [](const LateVoice& a, const LateVoice& b) {
        return std::tie(a.staffOfPart, a.rank) < std::tie(b.staffOfPart, b.rank);
    });
    for (LateVoice& late : late_) {
        int* frames = &measureFrames_[size_t(late.staffOfPart - 1) * kMaxLayers];
        int layer = -1;
        for (int l = 0; l < kMaxLayers && layer < 0; ++l)
            if (frames[l] < 0)
                layer = l;
        for (int l = 0; l < kMaxLayers && layer < 0; ++l)
            if (!Overlap(context_.score->frames[size_t(frames[l])].entries, late.entries))
                layer = l;
        if (layer < 0)
            return context_.FailAt(late.first, "voice \"" + late.voice + "\" in " + place_.Label() +
                                                   " sounds with " + "every layer of staff " +
                                                   std::to_string(late.staffOfPart) +
                                                   " of the part; a staff holds at most 4 layers");
        if (frames[layer] < 0) {
            ImportedFrame frame;
            frame.staff = int16_t(part_->firstStaff + late.staffOfPart - 1);
            frame.measure = place_.measure;
            frame.layer = layer;
            frames[layer] = int(context_.score->frames.size());
            context_.score->frames.push_back(std::move(frame));
        }
        std::vector<ImportedEntry>& entries = context_.score->frames[size_t(frames[layer])].entries;
        entries.insert(entries.end(), late.entries.begin(), late.entries.end());
    }
    late_.clear();
    lastLate_ = -1;
    return true;
}

// Repeat bar lines and endings, for the form of the measure.
void MeasureReader::ReadBarline(const pugi::xml_node& barline) {
    MeasureForm& form = context_.score->measures[size_t(place_.measure - 1)].form;
    for (pugi::xml_node child = barline.first_child(); child; child = child.next_sibling()) {
        if (Is(child, "repeat")) {
            const std::string_view direction = Trimmed(child.attribute("direction").value());
            if (direction == "forward") {
                form.repeatForward = true;
            } else if (direction == "backward") {
                form.repeatBackward = true;
                const std::optional<Rational> times =
                    Rational::ParseDecimal(child.attribute("times").value());
                if (times && times->Den() == 1 && times->Num() >= 0 && times->Num() <= 999)
                    form.repeatTimes = int16_t(times->Num());
            }
        } else if (Is(child, "ending")) {
            const std::string_view type = Trimmed(child.attribute("type").value());
            if (type == "start")
                form.endingStarts = true;
            else if (type == "stop")
                form.endingStop = MeasureForm::EndingStop::Stop;
            else if (type == "discontinue")
                form.endingStop = MeasureForm::EndingStop::Discontinue;
            else
                continue;
            if (form.endingNumbers.empty())
                form.endingNumbers = EndingNumbers(child.attribute("number").value());
        }
    }
}

} // namespace tvxhost::musicxml
