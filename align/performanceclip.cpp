#include "align/performanceclip.h"

#include "align/performanceunits.h"
#include "align/shapecommit.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace tvxalign {

namespace {

/// The place of each note from the region's start, in the notes' order.
template <typename Place>
std::vector<Place> PlacesOf(const PerformanceUnits& units, const std::vector<tvxhost::NoteRow>& notes,
                            const EREGION& region) {
    const int64_t origin = units.TickOf(region.startMeas, region.startPos);
    std::vector<Place> places(notes.size());
    std::map<std::tuple<int16_t, int64_t, int16_t>, int16_t> seen;
    for (size_t i = 0; i < notes.size(); ++i) {
        Place& place = places[i];
        place.slot = int16_t(notes[i].slot - region.startSlot);
        place.tick = units.TickOf(notes[i]) - origin;
        place.graceIndex = notes[i].grace ? notes[i].graceIndex : int16_t(-1);
        place.ordinal = seen[{place.slot, place.tick, place.graceIndex}]++;
    }
    return places;
}

} // namespace

PerformanceClip PerformanceClip::Copy(const tvxhost::Document& document, const EREGION& region) {
    PerformanceClip clip;
    const std::vector<tvxhost::NoteRow> notes = tvxhost::NotesInRegion(tvxhost::NoteRows(document), region);
    const PerformanceUnits units(document);
    const std::vector<Place> places = PlacesOf<Place>(units, notes, region);
    clip.notes_.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        clip.notes_.push_back(Copied{places[i],
                                     units.ValueIn(notes[i], ShapeField::Velocity, ShapeUnit::Midi),
                                     notes[i].start, notes[i].end});
    }
    std::sort(clip.notes_.begin(), clip.notes_.end(),
              [](const Copied& a, const Copied& b) { return a.place < b.place; });
    clip.staves_ = std::max(0, region.endSlot - region.startSlot + 1);
    return clip;
}

ShapeResult PerformanceClip::Paste(tvxhost::Document& document, const EREGION& region,
                                   PasteFields fields) const {
    const std::vector<tvxhost::NoteRow> notes = tvxhost::NotesInRegion(tvxhost::NoteRows(document), region);
    if (notes.empty()) {
        return NothingWritten("no notes to shape");
    }
    if (notes_.empty()) {
        return NothingWritten("nothing was copied");
    }
    const PerformanceUnits units(document);
    const std::vector<Place> places = PlacesOf<Place>(units, notes, region);
    std::vector<PlannedNote> planned;
    std::vector<HeldValue> held;
    for (size_t i = 0; i < notes.size(); ++i) {
        const auto found = std::lower_bound(notes_.begin(), notes_.end(), places[i],
                                            [](const Copied& c, const Place& p) { return c.place < p; });
        if (found == notes_.end() || found->place != places[i]) {
            continue;
        }
        PlannedNote note{notes[i], notes[i].velocity, notes[i].start, notes[i].end, false};
        if (fields.velocity) {
            const double asked =
                units.HostValue(notes[i], ShapeField::Velocity, ShapeUnit::Midi, found->keyVelocity);
            if (RoundHalfAway(asked) != notes[i].velocity) {
                bool wasHeld = false;
                note.velocity = PerformanceUnits::Carried(notes[i], ShapeField::Velocity, asked, &wasHeld);
                if (wasHeld) {
                    held.push_back(
                        HeldValue{notes[i], ShapeField::Velocity, RoundHalfAway(asked), note.velocity});
                }
            }
        }
        note.start = fields.start ? found->start : note.start;
        note.end = fields.end ? found->end : note.end;
        planned.push_back(note);
    }
    std::string phrase = "Paste performance";
    if (!(fields.velocity && fields.start && fields.end)) {
        std::vector<std::string> names;
        for (const auto& [on, name] : {std::pair{fields.velocity, "velocity"},
                                       std::pair{fields.start, "start"}, std::pair{fields.end, "end"}}) {
            if (on) {
                names.push_back(name);
            }
        }
        phrase = FieldsPhrase("Paste", names);
    }
    return CommitShape(document, phrase, planned, std::move(held),
                       planned.empty() ? "no note of the passage stands where a copied note stood"
                                       : "every note already has these values");
}

} // namespace tvxalign
