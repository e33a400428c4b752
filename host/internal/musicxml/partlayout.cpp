#include "host/internal/musicxml/partlayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace tvxhost::musicxml {

namespace {

constexpr int kMaxStaves = std::numeric_limits<int16_t>::max();
constexpr const char* kNameFontPrefix = "^fontTxt(Times New Roman,4096)^size(12)^nfx(0)";

} // namespace

// A group being collected from the part list.
struct PartLayout::GroupDraft {
    std::string number;
    std::string rawName;
    int16_t first = 0;
    int16_t last = -1;
    int16_t value = 0;
    bool open = false;
};

bool PartLayout::Read(const pugi::xml_node& root) {
    return CollectBodyParts(root) && LayOutStaves(root.child("part-list"));
}

bool PartLayout::CollectBodyParts(const pugi::xml_node& root) {
    for (pugi::xml_node node = root.child("part"); node; node = node.next_sibling("part")) {
        std::string id = std::string(Trimmed(node.attribute("id").value()));
        if (id.empty())
            return context_.FailAt(node, "a <part> without an id");
        if (partById_.count(id))
            return context_.FailAt(node, "a second <part> with the id \"" + id + "\"");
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
                    if (!context_.ParseDecimalOf(staves, "<staves>", &count))
                        return false;
                    if (count.Den() != 1 || count.Num() < 1 || count.Num() > kMaxStaves)
                        return context_.FailAt(staves, "<staves> of part \"" + id +
                                                           "\" is not a staff count: " +
                                                           std::string(Trimmed(staves.child_value())));
                    part.staves = std::max(part.staves, int(count.Num()));
                }
            }
        partById_.emplace(id, parts_.size());
        parts_.push_back(std::move(part));
    }
    return true;
}

namespace {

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

} // namespace

int16_t PartLayout::AllocateStaves(int count, const std::string& name, std::vector<GroupDraft>* groups,
                                   bool* ok) {
    int first = int(context_.score->staffNames.size()) + 1;
    if (first - 1 + count > kMaxStaves) {
        *ok = false;
        return 0;
    }
    std::string raw = RawTextName(name);
    ++partCount_;
    for (int i = 0; i < count; ++i) {
        context_.score->staffNames.push_back(count == 1 ? raw : std::string());
        StaffSound sound;
        sound.part = partCount_;
        sound.partName = name;
        context_.score->sounds.push_back(std::move(sound));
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

bool PartLayout::LayOutStaves(const pugi::xml_node& partList) {
    // Groups of both kinds, in the order in which they start.
    std::vector<GroupDraft> groups;
    std::map<std::string, bool> listedIds;
    bool ok = true;
    for (pugi::xml_node child = partList.first_child(); child; child = child.next_sibling()) {
        if (Is(child, "score-part")) {
            std::string id = std::string(Trimmed(child.attribute("id").value()));
            if (id.empty())
                return context_.FailAt(child, "a <score-part> without an id");
            if (listedIds.count(id))
                return context_.FailAt(child, "a second <score-part> with the id \"" + id + "\"");
            listedIds[id] = true;
            auto found = partById_.find(id);
            int staves = found == partById_.end() ? 1 : parts_[found->second].staves;
            int16_t first = AllocateStaves(staves, PartName(child), &groups, &ok);
            if (!ok)
                return context_.FailAt(child, "more staves than the host can hold");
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
            int16_t next = int16_t(context_.score->staffNames.size() + 1);
            if (type == "start") {
                GroupDraft draft;
                draft.number = number;
                draft.rawName = RawTextName(child.child("group-name").text().get());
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
                return context_.FailAt(part.node, "more staves than the host can hold");
        }
    int16_t lastStaff = int16_t(context_.score->staffNames.size());
    for (GroupDraft& group : groups) {
        if (group.open)
            group.last = lastStaff;
        // A part group becomes a host group only when it has a name and spans a staff.
        bool keep = group.value == 1 || !group.rawName.empty();
        if (keep && group.last >= group.first)
            context_.score->groups.push_back(
                ImportedGroup{group.first, group.last, group.rawName, group.value});
    }
    return true;
}

// An integer MIDI value of a <midi-instrument>: refused when it is no number, else rounded and
// brought into [low, high].
bool PartLayout::ReadMidiValue(const pugi::xml_node& parent, const char* name, int64_t low, int64_t high,
                               int* out) {
    const pugi::xml_node node = parent.child(name);
    if (!node)
        return true;
    Rational value;
    if (!context_.ParseDecimalOf(node, (std::string("<") + name + ">").c_str(), &value))
        return false;
    *out = int(std::clamp(value.RoundHalfAwayFromZero(), low, high));
    return true;
}

// The instruments of a <score-part>: one per <score-instrument>, in order, each with the MIDI
// values of the <midi-instrument> naming it (a <midi-instrument> naming none adds one).
bool PartLayout::ReadInstruments(const pugi::xml_node& scorePart, BodyPart* part) {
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
            if (!context_.ParseDecimalOf(v, "<volume>", &percent))
                return false;
            const double share = std::clamp(double(percent.Num()) / double(percent.Den()), 0.0, 100.0);
            instrument.volume = uint8_t(std::lround(share * 127 / 100));
        }
        if (pugi::xml_node p = node.child("pan")) {
            Rational degrees;
            if (!context_.ParseDecimalOf(p, "<pan>", &degrees))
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

void PartLayout::SetSounds(const BodyPart& part, bool sawUnpitched,
                           std::vector<std::vector<TranspositionChange>> transpositions) {
    // How the part's staves sound. Without a channel from the file, a part whose notes are
    // unpitched, or whose instruments name percussion keys, is percussion.
    bool channelGiven = false, keysGiven = false;
    for (const MidiInstrument& instrument : part.instruments) {
        channelGiven = channelGiven || instrument.channel >= 0;
        keysGiven = keysGiven || instrument.unpitched >= 0;
    }
    const bool percussion = channelGiven ? part.instruments[0].channel == 9 : (sawUnpitched || keysGiven);
    for (int i = 0; i < part.staves; ++i) {
        StaffSound& sound = context_.score->sounds[size_t(part.firstStaff - 1 + i)];
        sound.instruments = part.instruments;
        sound.percussion = percussion;
        sound.transpositions = std::move(transpositions[size_t(i)]);
    }
}

std::string RawTextName(std::string_view name) {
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
