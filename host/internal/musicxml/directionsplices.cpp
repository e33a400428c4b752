#include "host/internal/musicxml/directionsplices.h"

#include "host/internal/documentstate.h"
#include "host/internal/musicxml/tagscanner.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace tvxhost::musicxml {

namespace {

using Kind = AddedDirection::Kind;

// The first note of an entry in the file: where something at the entry's place can go.
struct EntryStart {
    int32_t pos = 0;
    int16_t part = 0; ///< the staff's part (a staff of a part of its own: its negated number)
    size_t at = 0;    ///< the '<' of the note's start tag
    const NoteSource* note = nullptr;
};

int16_t PartOf(const Notation& notation, int16_t staff) {
    const int16_t part = notation.Sound(staff).part;
    return part > 0 ? part : int16_t(-staff);
}

// The line break and indentation before a byte offset, when only spaces and tabs stand between
// it and the start of its line; else nothing (the text goes in as it is).
std::string LineBefore(const FileText& text, size_t at) {
    const size_t u = text.Unit();
    size_t i = at;
    while (i >= u && (text.At(i - u) == ' ' || text.At(i - u) == '\t'))
        i -= u;
    if (i < u || text.At(i - u) != '\n')
        return std::string();
    std::string line = i >= 2 * u && text.At(i - 2 * u) == '\r' ? "\r\n" : "\n";
    for (size_t k = i; k < at; k += u)
        line += text.At(k);
    return line;
}

class Planner {
public:
    Planner(const Document& document, const MusicXmlSource& source)
        : document_(document), source_(source), text_(source.scoreBytes, source.encoding) {
        const Notation& notation = document.GetNotation();
        const DocumentState& state = document.State();
        int32_t last = 0;
        for (const NoteSource& note : source.notes) {
            if (note.entnum == 0 || note.entnum == last)
                continue; // a chord's later notes
            last = note.entnum;
            const EXENTRY* entry = state.FindEntry(note.entnum);
            const DocumentState::EntryPlace place = state.PlaceOf(note.entnum);
            if (entry == nullptr)
                continue;
            byMeasure_[place.measure].push_back(
                EntryStart{entry->measPos, PartOf(notation, place.staff), note.tagOffset, &note});
        }
        for (auto& [measure, starts] : byMeasure_)
            std::stable_sort(starts.begin(), starts.end(), [](const EntryStart& a, const EntryStart& b) {
                return std::tie(a.pos, a.at) < std::tie(b.pos, b.at);
            });
    }

    void Plan(std::vector<Splice>* splices) {
        const Notation& notation = document_.GetNotation();
        for (const AddedDirection& d : document_.AddedDirections()) {
            if (d.kind == Kind::Tempo) {
                InsertTempo(d.measure, d.pos, d.quartersPerMinute, splices);
            } else if (d.kind == Kind::TempoEnd) {
                const std::vector<TempoMark>& marks = notation.FileTempi();
                const bool marked = std::any_of(marks.begin(), marks.end(), [&](const TempoMark& m) {
                    return m.measure == d.measure && m.pos == d.pos;
                });
                if (!marked)
                    InsertTempo(d.measure, d.pos, notation.FileTempoAt(d.measure, d.pos), splices);
            } else {
                InsertPedal(d, splices);
            }
        }
        for (const TempoSource& mark : source_.tempi) {
            if (!notation.TempoSetAside(mark.measure, mark.pos))
                continue;
            const std::string value = TempoText(notation.TempoAt(mark.measure, mark.pos));
            switch (mark.form) {
            case TempoSource::Form::SoundTempo:
                splices->push_back(Splice{mark.value.valueBegin, mark.value.valueEnd, value});
                break;
            case TempoSource::Form::SoundWithout:
                splices->push_back(Splice{mark.at, mark.at, " tempo=\"" + value + "\""});
                break;
            case TempoSource::Form::DirectionWithout:
                splices->push_back(Insertion(mark.at, "<sound tempo=\"" + value + "\"/>"));
                break;
            }
        }
    }

private:
    // The text before the '<' at `at`, on a line of its own where that tag stands on one.
    Splice Insertion(size_t at, const std::string& element) const {
        return Splice{at, at, element + LineBefore(text_, at)};
    }

    // The entry start a direction at a place goes before: among those `fits` takes, the first at
    // the place, else (`latest`) the last before it or (else) the first after it.
    template <typename Fits>
    const EntryStart* Find(int measure, int32_t pos, bool latestBefore, Fits fits) const {
        const auto found = byMeasure_.find(measure);
        if (found == byMeasure_.end())
            return nullptr;
        const EntryStart* at = nullptr;
        const EntryStart* before = nullptr;
        const EntryStart* after = nullptr;
        for (const EntryStart& start : found->second) {
            if (!fits(start))
                continue;
            if (start.pos == pos && at == nullptr)
                at = &start;
            if (start.pos < pos && (before == nullptr || start.pos > before->pos))
                before = &start;
            if (start.pos > pos && after == nullptr)
                after = &start;
        }
        if (at != nullptr)
            return at;
        return latestBefore ? (before != nullptr ? before : after) : (after != nullptr ? after : before);
    }

    void InsertTempo(int measure, int32_t pos, double rate, std::vector<Splice>* splices) const {
        const EntryStart* start = Find(measure, pos, false, [](const EntryStart&) { return true; });
        if (start != nullptr)
            splices->push_back(Insertion(start->at, "<sound tempo=\"" + TempoText(rate) + "\"/>"));
    }

    void InsertPedal(const AddedDirection& d, std::vector<Splice>* splices) const {
        const Notation& notation = document_.GetNotation();
        const int16_t part = PartOf(notation, d.staff);
        const auto inPart = [part](const EntryStart& s) { return s.part == part; };
        const EntryStart* start = Find(d.measure, d.pos, true, inPart);
        int32_t distance = start != nullptr ? d.pos - start->pos : 0;
        for (int m = d.measure + 1; start == nullptr && m <= document_.MeasureCount(); ++m) {
            start = Find(m, 0, false, inPart);
            distance = 0;
        }
        if (start == nullptr)
            return;
        // The staff within its part, named where the part has several.
        int16_t first = d.staff, count = 0;
        for (int16_t staff : document_.StaffOrder()) {
            if (PartOf(notation, staff) == part) {
                first = std::min(first, staff);
                ++count;
            }
        }
        const bool down = d.kind == Kind::PedalDown;
        std::string element = std::string("<direction placement=\"below\"><direction-type><pedal type=\"") +
                              (down ? "start" : "stop") + "\" line=\"no\" sign=\"yes\"/></direction-type>";
        const std::optional<std::string> offset = MusicXmlWriter::TimeAttribute(
            int16_t(std::clamp<int32_t>(distance, -32768, 32767)), start->note->divisions);
        if (offset)
            element += "<offset sound=\"yes\">" + *offset + "</offset>";
        if (count > 1)
            element += "<staff>" + std::to_string(d.staff - first + 1) + "</staff>";
        element += std::string("<sound damper-pedal=\"") + (down ? "yes" : "no") + "\"/></direction>";
        splices->push_back(Insertion(start->at, element));
    }

    const Document& document_;
    const MusicXmlSource& source_;
    FileText text_;
    std::map<int, std::vector<EntryStart>> byMeasure_; // by pos, then file order
};

} // namespace

std::string TempoText(double quartersPerMinute) {
    return MusicXmlWriter::HundredthsText(std::llround(quartersPerMinute * 100));
}

std::vector<Splice> PlanDirectionSplices(const Document& document, const MusicXmlSource& source) {
    std::vector<Splice> splices;
    if (document.AddedDirections().empty())
        return splices;
    Planner planner(document, source);
    planner.Plan(&splices);
    std::stable_sort(splices.begin(), splices.end(),
                     [](const Splice& a, const Splice& b) { return a.begin < b.begin; });
    return splices;
}

} // namespace tvxhost::musicxml
