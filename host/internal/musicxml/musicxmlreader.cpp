#include "host/internal/musicxml/musicxmlreader.h"

#include "host/internal/musicxml/performancevalue.h"
#include "host/internal/musicxml/textencoding.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace tvxhost::musicxml {

namespace {

constexpr int kMaxLayers = 4;
constexpr int kMaxNotesPerEntry = 12;
constexpr int kMaxStaves = std::numeric_limits<int16_t>::max();
constexpr int kMaxMeasures = std::numeric_limits<int16_t>::max();
// Divisions and <sound> dynamics keep numerator and denominator below 2^31, so that every
// playback value written over them can be computed, and read back, exactly (in 128 bits).
constexpr int64_t kMaxReferencePart = int64_t(1) << 31;
// Quarter notes a minute: a tempo outside these is brought to the nearer, so that a score cannot
// ask for days of sound.
constexpr double kMinTempo = 1;
constexpr double kMaxTempo = 1000;
constexpr const char* kNameFontPrefix = "^fontTxt(Times New Roman,4096)^size(12)^nfx(0)";

// Whether an element's name is `wanted`, compared inline: the walk of a large score tests
// hundreds of thousands of names, most of them short, where a library call costs more than the test.
bool NameIs(const char* name, const char* wanted) {
    for (; *name == *wanted; ++name, ++wanted)
        if (*name == '\0')
            return true;
    return false;
}

bool Is(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && NameIs(node.name(), name);
}

std::string_view Trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// Notated durations of the <type> values, in host units.
std::optional<int64_t> NotatedUnits(std::string_view type) {
    static const std::pair<const char*, int64_t> kTypes[] = {
        {"1024th", 4},   {"512th", 8},    {"256th", 16},   {"128th", 32},     {"64th", 64},
        {"32nd", 128},   {"16th", 256},   {"eighth", 512}, {"quarter", 1024}, {"half", 2048},
        {"whole", 4096}, {"breve", 8192}, {"long", 16384}, {"maxima", 32768},
    };
    for (const auto& [name, units] : kTypes)
        if (type == name)
            return units;
    return std::nullopt;
}

bool FitsAsReference(const Rational& value) {
    return value.Num() > -kMaxReferencePart && value.Num() < kMaxReferencePart &&
           value.Den() < kMaxReferencePart;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A file's bytes as the tag scanner reads them: the character of the unit at a byte offset, one
// that is not ASCII read as 0x80 (which no part of a tag's syntax is), a unit at a time.
class FileText {
public:
    FileText(std::string_view bytes, TextEncoding encoding)
        : bytes_(bytes),
          unit_(encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1),
          low_(encoding == TextEncoding::Utf16BE ? 1 : 0) {}
    size_t Size() const { return bytes_.size() - bytes_.size() % unit_; }
    size_t Unit() const { return unit_; }
    char At(size_t i) const {
        if (unit_ == 1)
            return bytes_[i];
        const auto low = static_cast<unsigned char>(bytes_[i + low_]);
        return bytes_[i + 1 - low_] == 0 && low < 0x80 ? char(low) : char(0x80);
    }

private:
    std::string_view bytes_;
    size_t unit_;
    size_t low_;
};

// The attribute spans of the start tag whose '<' stands at byte `lt`, read from the file's bytes
// themselves so that the writer can splice exactly what was there.
bool ScanNoteTag(const FileText& text, size_t lt, NoteSource* ns) {
    const size_t u = text.Unit();
    const size_t n = text.Size();
    size_t i = lt + u;
    while (i < n && !IsSpace(text.At(i)) && text.At(i) != '/' && text.At(i) != '>')
        i += u;
    ns->insertAt = i;
    for (;;) {
        size_t wsBegin = i;
        while (i < n && IsSpace(text.At(i)))
            i += u;
        if (i >= n)
            return false;
        if (text.At(i) == '>' || text.At(i) == '/')
            return true;
        if (i == wsBegin)
            return false;
        const size_t nameBegin = i;
        while (i < n && !IsSpace(text.At(i)) && text.At(i) != '=')
            i += u;
        const size_t nameEnd = i;
        while (i < n && IsSpace(text.At(i)))
            i += u;
        if (i >= n || text.At(i) != '=')
            return false;
        i += u;
        while (i < n && IsSpace(text.At(i)))
            i += u;
        if (i >= n || (text.At(i) != '"' && text.At(i) != '\''))
            return false;
        const char quote = text.At(i);
        i += u;
        const size_t valueBegin = i;
        while (i < n && text.At(i) != quote)
            i += u;
        if (i >= n)
            return false;
        const size_t close = i;
        i = close + u;
        ns->insertAt = i;
        const auto named = [&](std::string_view word) {
            if (nameEnd - nameBegin != word.size() * u)
                return false;
            for (size_t k = 0; k < word.size(); ++k)
                if (text.At(nameBegin + k * u) != word[k])
                    return false;
            return true;
        };
        int which = named("attack")     ? kAttack
                    : named("release")  ? kRelease
                    : named("dynamics") ? kDynamics
                                        : -1;
        if (which >= 0 && !ns->attributes[which].present) {
            AttributeSpan& span = ns->attributes[which];
            span.present = true;
            span.begin = wsBegin;
            span.valueBegin = valueBegin;
            span.valueEnd = close;
            span.end = close + u;
        }
    }
}

// The pitch of a <pitch> or <unpitched> element; no pitch for anything the host cannot hold (a
// missing step, an octave outside 0..9, a microtonal alter is rounded to the nearest semitone).
Pitch PitchOf(const pugi::xml_node& node) {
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

// A group being collected from the part list.
struct GroupDraft {
    std::string number;
    std::string rawName;
    int16_t first = 0;
    int16_t last = -1;
    int16_t value = 0;
    bool open = false;
};

struct BodyPart {
    pugi::xml_node node;
    std::string id;
    int staves = 1;
    int16_t firstStaff = 0;
    bool listed = false;
    /// The part's instruments from its <score-part>, in the file's order, and their ids.
    std::vector<MidiInstrument> instruments = {MidiInstrument{}};
    std::vector<std::string> instrumentIds;
};

class ReadSession {
public:
    // `file` is the file's bytes in `encoding`; the parser reads their UTF-8 form.
    ReadSession(const std::string& label, std::string_view file, TextEncoding encoding, ImportedScore* score,
                std::vector<NoteSource>* notes)
        : label_(label), file_(file), encoding_(encoding), text_(file, encoding), offsets_(file, encoding),
          score_(score), notes_(notes) {}

    bool Run(char* scratch, size_t size);
    std::string error;

private:
    bool Fail(const std::string& what) {
        error = label_ + ": " + what;
        return false;
    }
    bool FailAt(const pugi::xml_node& node, const std::string& what) {
        error = Where(node) + what;
        return false;
    }
    void WarnAt(const pugi::xml_node& node, const std::string& what) {
        score_->warnings.push_back(Where(node) + what);
    }
    /// "label:line: " of a node, "label: " where its line cannot be known.
    std::string Where(const pugi::xml_node& node) const {
        const ptrdiff_t offset = node.offset_debug();
        if (offset < 0)
            return label_ + ": ";
        return label_ + ":" + std::to_string(LineOf(size_t(offset))) + ": ";
    }
    /// The line of an offset into the parsed (UTF-8) text, counted in the file's bytes.
    int LineOf(size_t parsedOffset) const {
        return MusicXmlReader::LineOfOffset(file_, encoding_,
                                            Utf8OffsetMap(file_, encoding_).Map(parsedOffset));
    }

    bool CollectBodyParts(const pugi::xml_node& root);
    bool LayOutStaves(const pugi::xml_node& partList);
    bool ReadPart(const BodyPart& part);
    bool ReadNote(const pugi::xml_node& note);
    /// Adds a note to the note table, with its facts and id.
    void AddNote(const NoteSource& source, const NoteFacts& facts, const pugi::xml_node& note);
    /// The entry the previous <note> made or joined; null at the start of a measure.
    ImportedEntry* PreviousEntry();
    bool PlaceLateVoices();
    void ReadBarline(const pugi::xml_node& barline);
    bool NoteJump(const pugi::xml_node& sound, Jump::Kind kind, const char* value);
    void ReadTime(const pugi::xml_node& attributes);
    bool ReadTranspositions(const pugi::xml_node& attributes);
    bool ReadInstruments(const pugi::xml_node& scorePart, BodyPart* part);
    bool ReadMidiValue(const pugi::xml_node& parent, const char* name, int64_t low, int64_t high, int* out);
    bool ScanSounds(const pugi::xml_node& subtree);
    /// The metronome mark of a <direction> in quarter notes a minute; nullopt when it has none that
    /// gives a rate.
    std::optional<double> MetronomeTempo(const pugi::xml_node& direction) const;
    bool MarkTempo(const pugi::xml_node& at, double quartersPerMinute);
    bool MarkRehearsal(const pugi::xml_node& direction);
    void NoteMeasureEnd();
    bool ParseDecimalOf(const pugi::xml_node& node, const char* what, Rational* out);
    /// duration: the node's <duration> child when the caller has found it already.
    bool DurationOf(const pugi::xml_node& node, Rational* quarters) {
        return DurationOf(node, node.child("duration"), quarters);
    }
    bool DurationOf(const pugi::xml_node& node, const pugi::xml_node& duration, Rational* quarters);
    bool ToHostUnits(const pugi::xml_node& at, const Rational& quarters, const char* what, int32_t* out);
    bool PerformanceValue(const pugi::xml_node& note, const char* attr, const Rational& value, int16_t* out);
    std::string PartLabel() const;
    /// The divisions in force; a part that names none counts 1 to the quarter note.
    Rational Divisions() const { return divisions_ ? *divisions_ : Rational(1); }
    int16_t AllocateStaves(int count, const std::string& name, std::vector<GroupDraft>* groups, bool* ok);

    const std::string& label_;
    std::string_view file_;
    TextEncoding encoding_;
    FileText text_;
    Utf8OffsetMap offsets_; // the notes' tags, in file order
    ImportedScore* score_;
    std::vector<NoteSource>* notes_;
    std::vector<BodyPart> parts_;
    std::unordered_map<std::string, size_t> partById_;
    int16_t partCount_ = 0;
    size_t noteElements_ = 0; // <note> elements of all parts, rests and unread ones included
    std::map<std::pair<int, int32_t>, double> tempi_;           // by (measure, pos); the first part's wins
    std::map<std::pair<int, int32_t>, std::string> rehearsals_; // as tempi_

    // State of the part being read.
    const BodyPart* part_ = nullptr;
    std::optional<Rational> divisions_;
    Rational base_ = Rational(100);
    std::optional<double> soundTempo_; // a <sound tempo> in the element being scanned
    bool sawUnpitched_ = false;
    std::vector<std::vector<TranspositionChange>> transpositions_; // per staff of the part
    TimeSignature time_;
    bool definesMeasure_ = false;                  // this part is the first with the current measure
    std::vector<std::vector<std::string>> voices_; // per staff of the part, in order of appearance
    int measureIndex_ = 0;
    std::string measureNumber_;
    Rational cursor_;
    Rational measureEnd_; // the furthest the cursor went in this measure
    Rational lastNoteStart_;
    std::vector<int> measureFrames_; // (staff of part, layer) -> frame index, -1 when none yet
    // A voice after the fourth of its staff, held while its measure is read: it takes its layer
    // there from what the other voices of the staff leave free (PlaceLateVoices).
    struct LateVoice {
        int staffOfPart = 1;
        size_t rank = 0; // among the staff's voices, in order of first appearance
        std::string voice;
        pugi::xml_node first; // its first note in the measure, where an error points
        std::vector<ImportedEntry> entries;
    };
    std::vector<LateVoice> late_;
    // The entry the previous <note> made or joined: in a frame, or else in a late voice.
    int lastFrame_ = -1;
    int lastLate_ = -1;
    int lastEntry_ = -1;
};

bool ReadSession::Run(char* scratch, size_t size) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(scratch, size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        const size_t offset = parsed.offset < 0 ? 0 : std::min(size_t(parsed.offset), size);
        error = label_ + ":" + std::to_string(LineOf(offset)) + ": malformed XML: " + parsed.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (Is(root, "score-timewise"))
        return FailAt(root, "a timewise score (<score-timewise>); only partwise scores can be read");
    if (!Is(root, "score-partwise"))
        return root ? FailAt(root,
                             std::string("not a MusicXML score: the root element is <") + root.name() + ">")
                    : Fail("not a MusicXML score: no root element");
    if (!CollectBodyParts(root) || !LayOutStaves(root.child("part-list")))
        return false;
    // Room for every note at once: grown by doubling, the tables of a large score would be copied
    // a dozen times over memory new to the process.
    notes_->reserve(noteElements_);
    score_->facts.reserve(noteElements_);
    score_->idEnds.reserve(noteElements_);
    for (const BodyPart& part : parts_)
        if (!ReadPart(part))
            return false;
    score_->tempi.reserve(tempi_.size());
    for (const auto& [place, rate] : tempi_)
        score_->tempi.push_back(TempoMark{place.first, place.second, rate});
    for (auto& [place, text] : rehearsals_)
        score_->rehearsals.push_back(RehearsalMark{place.first, place.second, std::move(text)});
    // Most frames and entries come in order already; a sort (and its scratch buffer) only for
    // those that do not.
    const auto earlier = [](const ImportedEntry& a, const ImportedEntry& b) { return a.pos < b.pos; };
    for (ImportedFrame& frame : score_->frames)
        if (!std::is_sorted(frame.entries.begin(), frame.entries.end(), earlier))
            std::stable_sort(frame.entries.begin(), frame.entries.end(), earlier);
    const auto before = [](const ImportedFrame& a, const ImportedFrame& b) {
        return std::tie(a.staff, a.measure, a.layer) < std::tie(b.staff, b.measure, b.layer);
    };
    if (!std::is_sorted(score_->frames.begin(), score_->frames.end(), before))
        std::sort(score_->frames.begin(), score_->frames.end(), before);
    return true;
}

bool ReadSession::CollectBodyParts(const pugi::xml_node& root) {
    for (pugi::xml_node node = root.child("part"); node; node = node.next_sibling("part")) {
        std::string id = std::string(Trimmed(node.attribute("id").value()));
        if (id.empty())
            return FailAt(node, "a <part> without an id");
        if (partById_.count(id))
            return FailAt(node, "a second <part> with the id \"" + id + "\"");
        BodyPart part;
        part.node = node;
        part.id = id;
        for (pugi::xml_node measure = node.child("measure"); measure;
             measure = measure.next_sibling("measure"))
            for (pugi::xml_node attrs = measure.first_child(); attrs; attrs = attrs.next_sibling()) {
                // Most children are notes: told apart by their first letter.
                const char* name = attrs.name();
                if (name[0] == 'n' && NameIs(name, "note"))
                    ++noteElements_;
                if (name[0] != 'a' || !Is(attrs, "attributes"))
                    continue;
                for (pugi::xml_node staves = attrs.child("staves"); staves;
                     staves = staves.next_sibling("staves")) {
                    Rational count;
                    if (!ParseDecimalOf(staves, "<staves>", &count))
                        return false;
                    if (count.Den() != 1 || count.Num() < 1 || count.Num() > kMaxStaves)
                        return FailAt(staves, "<staves> of part \"" + id + "\" is not a staff count: " +
                                                  std::string(Trimmed(staves.child_value())));
                    part.staves = std::max(part.staves, int(count.Num()));
                }
            }
        partById_.emplace(id, parts_.size());
        parts_.push_back(std::move(part));
    }
    return true;
}

// The plain text of a <part-name-display> or <group-name-display>-like element: its display texts
// with the accidental texts as signs.
std::string DisplayText(const pugi::xml_node& display) {
    std::string text;
    for (pugi::xml_node child = display.first_child(); child; child = child.next_sibling()) {
        if (Is(child, "display-text")) {
            text += child.text().get();
        } else if (Is(child, "accidental-text")) {
            std::string_view sign = Trimmed(child.text().get());
            if (sign == "flat")
                text += "\u266D";
            else if (sign == "sharp")
                text += "\u266F";
            else if (sign == "natural")
                text += "\u266E";
            else if (sign == "flat-flat")
                text += "\u266D\u266D";
            else if (sign == "sharp-sharp" || sign == "double-sharp")
                text += "\u266F\u266F";
        }
    }
    return text;
}

std::string PartName(const pugi::xml_node& scorePart) {
    pugi::xml_node display = scorePart.child("part-name-display");
    if (display) {
        std::string text = DisplayText(display);
        if (!text.empty())
            return text;
    }
    return scorePart.child("part-name").text().get();
}

int16_t ReadSession::AllocateStaves(int count, const std::string& name, std::vector<GroupDraft>* groups,
                                    bool* ok) {
    int first = int(score_->staffNames.size()) + 1;
    if (first - 1 + count > kMaxStaves) {
        *ok = false;
        return 0;
    }
    std::string raw = MusicXmlReader::RawTextName(name);
    ++partCount_;
    for (int i = 0; i < count; ++i) {
        score_->staffNames.push_back(count == 1 ? raw : std::string());
        StaffSound sound;
        sound.part = partCount_;
        sound.partName = name;
        score_->sounds.push_back(std::move(sound));
    }
    // The staves of one multi-staff part carry its name as a group that stands for one instrument.
    if (count > 1) {
        GroupDraft group;
        group.rawName = raw;
        group.first = int16_t(first);
        group.last = int16_t(first + count - 1);
        group.value = 1;
        groups->push_back(group);
    }
    *ok = true;
    return int16_t(first);
}

bool ReadSession::LayOutStaves(const pugi::xml_node& partList) {
    // Groups of both kinds, in the order in which they start.
    std::vector<GroupDraft> groups;
    std::map<std::string, bool> listedIds;
    bool ok = true;
    for (pugi::xml_node child = partList.first_child(); child; child = child.next_sibling()) {
        if (Is(child, "score-part")) {
            std::string id = std::string(Trimmed(child.attribute("id").value()));
            if (id.empty())
                return FailAt(child, "a <score-part> without an id");
            if (listedIds.count(id))
                return FailAt(child, "a second <score-part> with the id \"" + id + "\"");
            listedIds[id] = true;
            auto found = partById_.find(id);
            int staves = found == partById_.end() ? 1 : parts_[found->second].staves;
            int16_t first = AllocateStaves(staves, PartName(child), &groups, &ok);
            if (!ok)
                return FailAt(child, "more staves than the host can hold");
            if (found != partById_.end()) {
                parts_[found->second].firstStaff = first;
                parts_[found->second].listed = true;
                if (!ReadInstruments(child, &parts_[found->second]))
                    return false;
            }
        } else if (Is(child, "part-group")) {
            std::string type = std::string(Trimmed(child.attribute("type").value()));
            std::string number = std::string(Trimmed(child.attribute("number").value()));
            if (number.empty())
                number = "1";
            int16_t next = int16_t(score_->staffNames.size() + 1);
            if (type == "start") {
                GroupDraft draft;
                draft.number = number;
                draft.rawName = MusicXmlReader::RawTextName(child.child("group-name").text().get());
                draft.first = next;
                draft.open = true;
                groups.push_back(draft);
            } else if (type == "stop") {
                for (auto it = groups.rbegin(); it != groups.rend(); ++it)
                    if (it->open && it->number == number) {
                        it->open = false;
                        it->last = int16_t(next - 1);
                        break;
                    }
            }
        }
    }
    // Parts the part list does not name still become staves, after the listed ones, unnamed.
    for (BodyPart& part : parts_)
        if (!part.listed) {
            part.firstStaff = AllocateStaves(part.staves, std::string(), &groups, &ok);
            if (!ok)
                return FailAt(part.node, "more staves than the host can hold");
        }
    int16_t lastStaff = int16_t(score_->staffNames.size());
    for (GroupDraft& group : groups) {
        if (group.open)
            group.last = lastStaff;
        // A part group becomes a host group only when it has a name and spans a staff.
        bool keep = group.value == 1 || !group.rawName.empty();
        if (keep && group.last >= group.first)
            score_->groups.push_back(ImportedGroup{group.first, group.last, group.rawName, group.value});
    }
    return true;
}

bool ReadSession::ParseDecimalOf(const pugi::xml_node& node, const char* what, Rational* out) {
    std::optional<Rational> value = Rational::ParseDecimal(node.text().get());
    if (!value)
        return FailAt(node, std::string(what) + " is not a number: \"" +
                                std::string(Trimmed(node.text().get())) + "\"");
    *out = *value;
    return true;
}

// The <duration> child of a note, backup or forward, in quarter notes.
bool ReadSession::DurationOf(const pugi::xml_node& node, const pugi::xml_node& duration, Rational* quarters) {
    if (!duration)
        return FailAt(node, std::string("<") + node.name() + "> without a <duration> in " + PartLabel());
    Rational value;
    if (!ParseDecimalOf(duration, "<duration>", &value))
        return false;
    if (value.IsNegative())
        return FailAt(duration, "a negative <duration> in " + PartLabel());
    std::optional<Rational> q = value.DividedBy(Divisions());
    if (!q)
        return FailAt(duration, "a <duration> the host cannot hold in " + PartLabel());
    *quarters = *q;
    return true;
}

bool ReadSession::ToHostUnits(const pugi::xml_node& at, const Rational& quarters, const char* what,
                              int32_t* out) {
    std::optional<Rational> units = quarters.Times(Rational(1024));
    if (units) {
        int64_t rounded = units->RoundHalfAwayFromZero();
        if (rounded >= std::numeric_limits<int32_t>::min() &&
            rounded <= std::numeric_limits<int32_t>::max()) {
            *out = int32_t(rounded);
            return true;
        }
    }
    return FailAt(at, std::string("a ") + what + " the host cannot hold in " + PartLabel());
}

std::string ReadSession::PartLabel() const {
    std::string label = "part \"" + part_->id + "\"";
    if (measureIndex_ > 0) {
        label += ", measure " + std::to_string(measureIndex_);
        if (!measureNumber_.empty() && measureNumber_ != std::to_string(measureIndex_))
            label += " (number \"" + measureNumber_ + "\")";
    }
    return label;
}

bool ReadSession::ScanSounds(const pugi::xml_node& subtree) {
    // Iterative walk in document order: a deeply nested input must not exhaust the stack.
    pugi::xml_node node = subtree;
    while (node) {
        if (Is(node, "sound")) {
            pugi::xml_attribute dynamics = node.attribute("dynamics");
            if (dynamics) {
                std::optional<Rational> value = Rational::ParseDecimal(dynamics.value());
                if (!value)
                    return FailAt(node, "the dynamics of a <sound> is not a number: \"" +
                                            std::string(dynamics.value()) + "\"");
                if (!FitsAsReference(*value))
                    return FailAt(node,
                                  "the dynamics of a <sound> has more digits than the host works with: \"" +
                                      std::string(dynamics.value()) + "\"");
                base_ = *value;
            }
            pugi::xml_attribute tempo = node.attribute("tempo");
            if (tempo) {
                std::optional<Rational> value = Rational::ParseDecimal(tempo.value());
                if (!value)
                    return FailAt(node, "the tempo of a <sound> is not a number: \"" +
                                            std::string(tempo.value()) + "\" in " + PartLabel());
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
                if (kind && !NoteJump(node, *kind, a.value()))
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

// The first <time> of an <attributes> becomes the time in force; in the measure this part defines,
// it is the measure's time signature. "3+2" beats count their sum; a signature without beats
// (senza misura) or out of range leaves the one in force.
void ReadSession::ReadTime(const pugi::xml_node& attributes) {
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
    if (definesMeasure_ && !cursor_.IsPositive())
        score_->measures.back().time = time_;
}

bool ReadSession::ReadPart(const BodyPart& part) {
    part_ = &part;
    divisions_.reset();
    base_ = Rational(100);
    time_ = TimeSignature{};
    voices_.assign(size_t(part.staves), {});
    transpositions_.assign(size_t(part.staves), {});
    sawUnpitched_ = false;
    measureIndex_ = 0;
    for (pugi::xml_node measure = part.node.child("measure"); measure;
         measure = measure.next_sibling("measure")) {
        ++measureIndex_;
        measureNumber_ = std::string(Trimmed(measure.attribute("number").value()));
        if (measureIndex_ > kMaxMeasures)
            return FailAt(measure, "more measures than the host can hold in " + PartLabel());
        definesMeasure_ = measureIndex_ > score_->measureCount;
        if (definesMeasure_) {
            score_->measureCount = measureIndex_;
            score_->measures.push_back(ImportedMeasure{
                measureNumber_.empty() ? std::to_string(measureIndex_) : measureNumber_, time_, 0,
                MeasureForm{}, Trimmed(measure.attribute("implicit").value()) == "yes"});
        }
        cursor_ = Rational(0);
        measureEnd_ = Rational(0);
        lastNoteStart_ = Rational(0);
        measureFrames_.assign(size_t(part.staves) * kMaxLayers, -1);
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
                if (!DurationOf(child, &q))
                    return false;
                std::optional<Rational> moved = NameIs(name, "backup") ? cursor_.Minus(q) : cursor_.Plus(q);
                if (!moved)
                    return FailAt(child, "a time position the host cannot hold in " + PartLabel());
                // A backup past the start of the measure stops at its start.
                cursor_ = moved->IsNegative() ? Rational(0) : *moved;
                NoteMeasureEnd();
            } else {
                const bool attributes = NameIs(name, "attributes");
                if (definesMeasure_ && NameIs(name, "barline"))
                    ReadBarline(child);
                if (attributes) {
                    ReadTime(child);
                    if (!ReadTranspositions(child))
                        return false;
                }
                if (attributes)
                    for (pugi::xml_node div = child.child("divisions"); div;
                         div = div.next_sibling("divisions")) {
                        Rational value;
                        if (!ParseDecimalOf(div, "<divisions>", &value))
                            return false;
                        if (!value.IsPositive())
                            return FailAt(div, "<divisions> must be above 0 in " + PartLabel());
                        if (!FitsAsReference(value))
                            return FailAt(div, "<divisions> has more digits than the host works with: \"" +
                                                   std::string(Trimmed(div.text().get())) + "\" in " +
                                                   PartLabel());
                        divisions_ = value;
                    }
                soundTempo_.reset();
                if (!ScanSounds(child))
                    return false;
                // A <sound tempo> is the tempo; a metronome mark without one stands in for it.
                std::optional<double> tempo = soundTempo_;
                if (!tempo && NameIs(name, "direction"))
                    tempo = MetronomeTempo(child);
                if (tempo && !MarkTempo(child, *tempo))
                    return false;
                if (NameIs(name, "direction") && !MarkRehearsal(child))
                    return false;
            }
        }
        if (!late_.empty() && !PlaceLateVoices())
            return false;
        int32_t length = 0;
        if (!ToHostUnits(measure, measureEnd_, "measure length", &length))
            return false;
        int32_t& longest = score_->measures[size_t(measureIndex_ - 1)].length;
        longest = std::max(longest, length);
    }
    // How the part's staves sound. Without a channel from the file, a part whose notes are
    // unpitched, or whose instruments name percussion keys, is percussion.
    bool channelGiven = false, keysGiven = false;
    for (const MidiInstrument& instrument : part.instruments) {
        channelGiven = channelGiven || instrument.channel >= 0;
        keysGiven = keysGiven || instrument.unpitched >= 0;
    }
    const bool percussion = channelGiven ? part.instruments[0].channel == 9 : (sawUnpitched_ || keysGiven);
    for (int i = 0; i < part.staves; ++i) {
        StaffSound& sound = score_->sounds[size_t(part.firstStaff - 1 + i)];
        sound.instruments = part.instruments;
        sound.percussion = percussion;
        sound.transpositions = std::move(transpositions_[size_t(i)]);
    }
    part_ = nullptr;
    return true;
}

void ReadSession::NoteMeasureEnd() {
    if (measureEnd_ < cursor_)
        measureEnd_ = cursor_;
}

// A <transpose> holds for the part's staves (its number attribute: for that staff of the part)
// from where it stands.
bool ReadSession::ReadTranspositions(const pugi::xml_node& attributes) {
    for (pugi::xml_node transpose = attributes.child("transpose"); transpose;
         transpose = transpose.next_sibling("transpose")) {
        Rational chromatic, octaves;
        if (pugi::xml_node node = transpose.child("chromatic");
            node && !ParseDecimalOf(node, "<chromatic>", &chromatic))
            return false;
        if (pugi::xml_node node = transpose.child("octave-change");
            node && !ParseDecimalOf(node, "<octave-change>", &octaves))
            return false;
        Transposition transposition;
        transposition.semitones = int16_t(
            std::clamp<int64_t>(chromatic.RoundHalfAwayFromZero() +
                                    12 * std::clamp<int64_t>(octaves.RoundHalfAwayFromZero(), -10, 10),
                                -127, 127));
        if (pugi::xml_node twice = transpose.child("double"))
            transposition.doubled = Trimmed(twice.attribute("above").value()) == "yes" ? 1 : -1;
        int32_t pos = 0;
        if (!ToHostUnits(transpose, cursor_, "time position", &pos))
            return false;
        const std::string_view number = Trimmed(transpose.attribute("number").value());
        for (int staff = 1; staff <= part_->staves; ++staff) {
            if (!number.empty() && number != std::to_string(staff))
                continue;
            std::vector<TranspositionChange>& changes = transpositions_[size_t(staff - 1)];
            if (!changes.empty() && changes.back().measure == measureIndex_ && changes.back().pos == pos)
                changes.back().transposition = transposition;
            else
                changes.push_back(TranspositionChange{measureIndex_, pos, transposition});
        }
    }
    return true;
}

// An integer MIDI value of a <midi-instrument>: refused when it is no number, else rounded and
// brought into [low, high].
bool ReadSession::ReadMidiValue(const pugi::xml_node& parent, const char* name, int64_t low, int64_t high,
                                int* out) {
    const pugi::xml_node node = parent.child(name);
    if (!node)
        return true;
    Rational value;
    if (!ParseDecimalOf(node, (std::string("<") + name + ">").c_str(), &value))
        return false;
    *out = int(std::clamp(value.RoundHalfAwayFromZero(), low, high));
    return true;
}

// The instruments of a <score-part>: one per <score-instrument>, in order, each with the MIDI
// values of the <midi-instrument> naming it (a <midi-instrument> naming none adds one).
bool ReadSession::ReadInstruments(const pugi::xml_node& scorePart, BodyPart* part) {
    part->instruments.clear();
    part->instrumentIds.clear();
    for (pugi::xml_node node = scorePart.child("score-instrument"); node;
         node = node.next_sibling("score-instrument")) {
        part->instrumentIds.emplace_back(Trimmed(node.attribute("id").value()));
        MidiInstrument instrument;
        instrument.name = Trimmed(node.child("instrument-name").text().get());
        instrument.sound = Trimmed(node.child("instrument-sound").text().get());
        part->instruments.push_back(std::move(instrument));
    }
    for (pugi::xml_node node = scorePart.child("midi-instrument"); node;
         node = node.next_sibling("midi-instrument")) {
        const std::string id(Trimmed(node.attribute("id").value()));
        auto found = std::find(part->instrumentIds.begin(), part->instrumentIds.end(), id);
        if (id.empty() || found == part->instrumentIds.end()) {
            part->instrumentIds.push_back(id);
            part->instruments.push_back(MidiInstrument{});
            found = part->instrumentIds.end() - 1;
        }
        MidiInstrument& instrument = part->instruments[size_t(found - part->instrumentIds.begin())];
        int channel = 0, program = 0, unpitched = 0;
        if (!ReadMidiValue(node, "midi-channel", 1, 16, &channel) ||
            !ReadMidiValue(node, "midi-program", 1, 128, &program) ||
            !ReadMidiValue(node, "midi-unpitched", 1, 128, &unpitched))
            return false;
        instrument.channel = int8_t(channel - 1);
        instrument.program = int8_t(program - 1);
        instrument.unpitched = int8_t(unpitched - 1);
        Rational percent;
        if (pugi::xml_node v = node.child("volume")) {
            if (!ParseDecimalOf(v, "<volume>", &percent))
                return false;
            const double share = std::clamp(double(percent.Num()) / double(percent.Den()), 0.0, 100.0);
            instrument.volume = uint8_t(std::lround(share * 127 / 100));
        }
        if (pugi::xml_node p = node.child("pan")) {
            Rational degrees;
            if (!ParseDecimalOf(p, "<pan>", &degrees))
                return false;
            // -90 is hard left, 90 hard right; beyond them the sound comes from behind, towards
            // the middle again (180 straight behind).
            double angle = std::clamp(double(degrees.Num()) / double(degrees.Den()), -180.0, 180.0);
            if (angle > 90)
                angle = 180 - angle;
            else if (angle < -90)
                angle = -180 - angle;
            instrument.pan = uint8_t(std::clamp<long>(std::lround((angle + 90) / 180 * 127), 0, 127));
        }
    }
    if (part->instruments.empty())
        part->instruments.push_back(MidiInstrument{});
    return true;
}

std::optional<double> ReadSession::MetronomeTempo(const pugi::xml_node& direction) const {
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
bool ReadSession::MarkTempo(const pugi::xml_node& at, double quartersPerMinute) {
    if (!(quartersPerMinute > 0))
        return true;
    int32_t pos = 0;
    if (!ToHostUnits(at, cursor_, "time position", &pos))
        return false;
    tempi_.emplace(std::pair(measureIndex_, pos), std::clamp(quartersPerMinute, kMinTempo, kMaxTempo));
    return true;
}

// The first <rehearsal> of a direction, from where the cursor stands.
bool ReadSession::MarkRehearsal(const pugi::xml_node& direction) {
    for (pugi::xml_node type = direction.child("direction-type"); type;
         type = type.next_sibling("direction-type")) {
        const std::string_view text = Trimmed(type.child("rehearsal").text().get());
        if (text.empty())
            continue;
        int32_t pos = 0;
        if (!ToHostUnits(direction, cursor_, "time position", &pos))
            return false;
        rehearsals_.emplace(std::pair(measureIndex_, pos), std::string(text));
        return true;
    }
    return true;
}

bool ReadSession::ReadNote(const pugi::xml_node& note) {
    bool chord = false, grace = false, rest = false;
    int dots = 0;
    pugi::xml_node type, staffNode, voiceNode, pitchNode, durationNode, notations, instrumentNode;
    NoteFacts facts;
    bool tieGiven = false; // a <tie> (playback) counts before a <tied> (notation)
    // One pass over the children, told apart by their first letter before their whole name: a
    // large score has hundreds of thousands of them.
    for (pugi::xml_node child = note.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        const char* name = child.name();
        switch (name[0]) {
        case 'c':
            chord = chord || NameIs(name, "chord");
            break;
        case 'g':
            grace = grace || NameIs(name, "grace");
            break;
        case 'r':
            rest = rest || NameIs(name, "rest");
            break;
        case 'd':
            if (NameIs(name, "dot"))
                ++dots;
            else if (!durationNode && NameIs(name, "duration"))
                durationNode = child;
            break;
        case 't':
            if (NameIs(name, "type")) {
                type = child;
            } else if (NameIs(name, "tie")) {
                const std::string_view tie = Trimmed(child.attribute("type").value());
                facts.tieStart = facts.tieStart || tie == "start";
                facts.tieStop = facts.tieStop || tie == "stop";
                tieGiven = true;
            }
            break;
        case 'n':
            if (NameIs(name, "notations"))
                notations = child;
            break;
        case 'i':
            if (NameIs(name, "instrument"))
                instrumentNode = child;
            break;
        case 's':
            if (NameIs(name, "staff"))
                staffNode = child;
            break;
        case 'v':
            if (NameIs(name, "voice"))
                voiceNode = child;
            break;
        case 'p':
            if (NameIs(name, "pitch"))
                pitchNode = child;
            break;
        case 'u':
            if (NameIs(name, "unpitched"))
                pitchNode = child;
            break;
        default:
            break;
        }
    }
    facts.pitch = PitchOf(pitchNode);
    sawUnpitched_ = sawUnpitched_ || facts.pitch.unpitched;
    if (!tieGiven && notations) {
        for (pugi::xml_node set = notations; set; set = set.next_sibling("notations"))
            for (pugi::xml_node tied = set.child("tied"); tied; tied = tied.next_sibling("tied")) {
                const std::string_view tie = Trimmed(tied.attribute("type").value());
                facts.tieStart = facts.tieStart || tie == "start";
                facts.tieStop = facts.tieStop || tie == "stop";
            }
    }
    if (instrumentNode) {
        const std::string_view id = Trimmed(instrumentNode.attribute("id").value());
        const auto& ids = part_->instrumentIds;
        const auto found = std::find(ids.begin(), ids.end(), id);
        if (found != ids.end() && found - ids.begin() <= std::numeric_limits<int8_t>::max())
            facts.instrument = int8_t(found - ids.begin());
    }

    // Actual duration: grace notes take none and leave the cursor where it is.
    Rational quarters;
    int32_t actual = 0;
    if (!grace) {
        if (!DurationOf(note, durationNode, &quarters) || !ToHostUnits(note, quarters, "duration", &actual))
            return false;
    }

    int64_t notated = 0;
    std::optional<int64_t> units;
    if (type) {
        units = NotatedUnits(Trimmed(type.text().get()));
        // A misspelt type ("eigth") is read as a missing one.
        if (!units)
            WarnAt(type, "an unknown note <type> \"" + std::string(Trimmed(type.text().get())) + "\" in " +
                             PartLabel() + " is read as none: the notated duration is the <duration>");
    }
    if (units) {
        // Each dot adds half of what the previous one added; round half away from zero.
        Rational total(*units), add(*units);
        for (int d = 0; d < dots && d < 16; ++d) {
            add = *add.Times(*Rational::Make(1, 2));
            total = *total.Plus(add);
        }
        notated = total.RoundHalfAwayFromZero();
    } else {
        // No notated type: the note is written as long as it sounds.
        notated = actual;
    }
    if (notated > std::numeric_limits<int16_t>::max())
        return FailAt(note, "a notated duration of " + std::to_string(notated) +
                                " units, more than an entry can hold, in " + PartLabel());

    int staffOfPart = 1;
    if (staffNode) {
        std::optional<Rational> value = Rational::ParseDecimal(staffNode.text().get());
        if (!value || value->Den() != 1)
            return FailAt(staffNode, "<staff> is not a staff number: \"" +
                                         std::string(Trimmed(staffNode.text().get())) + "\"");
        // A staff the part does not have falls back to its first staff, as if none were named.
        if (value->Num() >= 1 && value->Num() <= part_->staves)
            staffOfPart = int(value->Num());
    }
    std::string voice = voiceNode ? std::string(Trimmed(voiceNode.text().get())) : std::string();
    if (voice.empty())
        voice = "1";

    // The note's playback attributes.
    NoteSource source;
    ptrdiff_t nameOffset = note.offset_debug();
    source.tagOffset = nameOffset > 0 ? offsets_.Map(size_t(nameOffset) - 1) : 0;
    if (nameOffset <= 0 || !ScanNoteTag(text_, source.tagOffset, &source))
        return FailAt(note, "cannot read the <note> start tag");
    source.divisions = Divisions();
    source.dynamicsBase = base_;
    static const char* const kAttrs[] = {"attack", "release", "dynamics"};
    for (int a = 0; a < 3; ++a) {
        if (!source.attributes[a].present)
            continue;
        source.hadRecord = true;
        pugi::xml_attribute attr = note.attribute(kAttrs[a]);
        std::optional<Rational> value = Rational::ParseDecimal(attr.value());
        if (!value)
            return FailAt(note, std::string("the ") + kAttrs[a] + " of a note is not a number: \"" +
                                    attr.value() + "\" in " + PartLabel());
        int16_t* slot = a == kAttack    ? &source.read.start
                        : a == kRelease ? &source.read.end
                                        : &source.read.velocity;
        if (!PerformanceValue(note, kAttrs[a], *value, slot))
            return false;
    }

    int32_t pos = 0;
    // A chord member stands where the note before it started; it joins that note's entry.
    const Rational& start = chord ? lastNoteStart_ : cursor_;
    if (!ToHostUnits(note, start, "time position", &pos))
        return false;

    ImportedEntry* previous = chord && !rest ? PreviousEntry() : nullptr;
    if (previous != nullptr && !previous->rest) {
        ImportedEntry& entry = *previous;
        if (entry.noteCount >= kMaxNotesPerEntry)
            return FailAt(note, "an entry of more than 12 notes in " + PartLabel());
        if (staffOfPart != entry.staffOfPart)
            entry.crossStaff = true;
        // The note before this one made or joined the entry: this note's row follows its notes.
        ++entry.noteCount;
        AddNote(source, facts, note);
        return true;
    }

    // Voices become layers in the order they first appear on the staff; a voice after the fourth
    // waits for the end of the measure to take one.
    std::vector<std::string>& voices = voices_[size_t(staffOfPart - 1)];
    const size_t rank = size_t(std::find(voices.begin(), voices.end(), voice) - voices.begin());
    if (rank == voices.size())
        voices.push_back(voice);
    std::vector<ImportedEntry>* entries = nullptr;
    if (rank < size_t(kMaxLayers)) {
        int& frameIndex = measureFrames_[size_t(staffOfPart - 1) * kMaxLayers + rank];
        if (frameIndex < 0) {
            ImportedFrame frame;
            frame.staff = int16_t(part_->firstStaff + staffOfPart - 1);
            frame.measure = measureIndex_;
            frame.layer = int(rank);
            frameIndex = int(score_->frames.size());
            score_->frames.push_back(std::move(frame));
        }
        lastFrame_ = frameIndex;
        lastLate_ = -1;
        entries = &score_->frames[size_t(frameIndex)].entries;
    } else {
        auto late = std::find_if(late_.begin(), late_.end(), [&](const LateVoice& v) {
            return v.staffOfPart == staffOfPart && v.rank == rank;
        });
        if (late == late_.end())
            late = late_.insert(late_.end(), LateVoice{staffOfPart, rank, voice, note, {}});
        lastFrame_ = -1;
        lastLate_ = int(late - late_.begin());
        entries = &late->entries;
    }
    ImportedEntry entry;
    entry.pos = pos;
    entry.duration = int16_t(notated);
    entry.actual = actual;
    entry.rest = rest;
    entry.grace = grace;
    entry.staffOfPart = int16_t(staffOfPart);
    if (!rest) {
        entry.firstNote = uint32_t(notes_->size());
        entry.noteCount = 1;
        AddNote(source, facts, note);
    }
    entries->push_back(std::move(entry));
    lastEntry_ = int(entries->size()) - 1;

    if (!chord) {
        lastNoteStart_ = cursor_;
        if (!grace) {
            std::optional<Rational> moved = cursor_.Plus(quarters);
            if (!moved)
                return FailAt(note, "a time position the host cannot hold in " + PartLabel());
            cursor_ = *moved;
            NoteMeasureEnd();
        }
    }
    return true;
}

void ReadSession::AddNote(const NoteSource& source, const NoteFacts& facts, const pugi::xml_node& note) {
    notes_->push_back(source);
    score_->facts.push_back(facts);
    score_->ids += note.attribute("id").value();
    score_->idEnds.push_back(uint32_t(score_->ids.size()));
}

ImportedEntry* ReadSession::PreviousEntry() {
    if (lastFrame_ >= 0)
        return &score_->frames[size_t(lastFrame_)].entries[size_t(lastEntry_)];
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
        while (i < text.size() && (IsSpace(text[i]) || text[i] == ','))
            ++i;
        const size_t begin = i;
        while (i < text.size() && !IsSpace(text[i]) && text[i] != ',')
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
bool ReadSession::PlaceLateVoices() {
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
            if (!Overlap(score_->frames[size_t(frames[l])].entries, late.entries))
                layer = l;
        if (layer < 0)
            return FailAt(late.first, "voice \"" + late.voice + "\" in " + PartLabel() + " sounds with " +
                                          "every layer of staff " + std::to_string(late.staffOfPart) +
                                          " of the part; a staff holds at most 4 layers");
        if (frames[layer] < 0) {
            ImportedFrame frame;
            frame.staff = int16_t(part_->firstStaff + late.staffOfPart - 1);
            frame.measure = measureIndex_;
            frame.layer = layer;
            frames[layer] = int(score_->frames.size());
            score_->frames.push_back(std::move(frame));
        }
        std::vector<ImportedEntry>& entries = score_->frames[size_t(frames[layer])].entries;
        entries.insert(entries.end(), late.entries.begin(), late.entries.end());
    }
    late_.clear();
    lastLate_ = -1;
    return true;
}

// Repeat bar lines and endings, for the form of the measure.
void ReadSession::ReadBarline(const pugi::xml_node& barline) {
    MeasureForm& form = score_->measures[size_t(measureIndex_ - 1)].form;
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

// A jump of a <sound>, where the cursor stands; a yes-no jump that says no is none. The same jump
// given by several parts is kept once.
bool ReadSession::NoteJump(const pugi::xml_node& sound, Jump::Kind kind, const char* value) {
    const std::string_view text = Trimmed(value);
    if ((kind == Jump::Kind::DaCapo || kind == Jump::Kind::ForwardRepeat) && text == "no")
        return true;
    Jump jump{kind, std::string(text), 0};
    if (!ToHostUnits(sound, cursor_, "time position", &jump.pos))
        return false;
    std::vector<Jump>& jumps = score_->measures[size_t(measureIndex_ - 1)].form.jumps;
    if (std::find(jumps.begin(), jumps.end(), jump) == jumps.end())
        jumps.push_back(std::move(jump));
    return true;
}

bool ReadSession::PerformanceValue(const pugi::xml_node& note, const char* attr, const Rational& value,
                                   int16_t* out) {
    const std::optional<int16_t> units =
        std::strcmp(attr, "dynamics") == 0 ? VelocityUnits(value, base_) : TimeUnits(value, Divisions());
    if (units) {
        *out = *units;
        return true;
    }
    return FailAt(note, std::string("the ") + attr + " \"" + note.attribute(attr).value() +
                            "\" of a note is outside what a performance record holds in " + PartLabel());
}

} // namespace

MusicXmlReader::MusicXmlReader(std::string label) : label_(std::move(label)) {}

bool MusicXmlReader::Read(std::string_view file, TextEncoding encoding, ImportedScore* score,
                          std::vector<NoteSource>* notes) {
    *score = ImportedScore();
    notes->clear();
    error_.clear();
    // The parser works in place on the UTF-8 form (a copy of a UTF-8 file), so that the file's
    // bytes stay as read for the offsets and lines.
    std::string parsed;
    if (encoding == TextEncoding::Utf8) {
        parsed.assign(file);
    } else if (std::string why; !ToUtf8(file, encoding, &parsed, &why)) {
        error_ = label_ + ": " + why;
        return false;
    }
    ReadSession session(label_, file, encoding, score, notes);
    if (!session.Run(parsed.data(), parsed.size())) {
        error_ = session.error;
        *score = ImportedScore();
        notes->clear();
        return false;
    }
    return true;
}

int MusicXmlReader::LineOfOffset(std::string_view file, TextEncoding encoding, size_t offset) {
    const FileText text(file, encoding);
    const size_t u = text.Unit();
    offset = std::min(offset, text.Size());
    int line = 1;
    for (size_t i = 0; i < offset; i += u) {
        const char c = text.At(i);
        if (c == '\n') {
            ++line;
        } else if (c == '\r') {
            ++line;
            if (i + u < offset && text.At(i + u) == '\n')
                i += u;
        }
    }
    return line;
}

std::string MusicXmlReader::RawTextName(std::string_view name) {
    if (name.empty())
        return std::string();
    std::string raw = kNameFontPrefix;
    for (size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c == '^') {
            raw += "^^";
        } else if (c == '\r') {
            raw += '\r';
            if (i + 1 < name.size() && name[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            raw += '\r';
        } else if (name.compare(i, 3, "\u266D") == 0) {
            raw += "^flat()";
            i += 2;
        } else if (name.compare(i, 3, "\u266F") == 0) {
            raw += "^sharp()";
            i += 2;
        } else {
            raw += c;
        }
    }
    return raw;
}

} // namespace tvxhost::musicxml
