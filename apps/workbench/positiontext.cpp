#include "apps/workbench/positiontext.h"

#include <cstdio>

namespace workbench {

std::string PositionText(const ScoreModel& model, const ScorePosition& position) {
    return "m. " + model.MeasureNumber(position.measure) + " beat " +
           model.BeatText(position.measure, position.pos);
}

std::string SelectionText(const ScoreModel& model, const EREGION& region) {
    int32_t start = 0, end = 0;
    const std::vector<Lane>& lanes = model.Lanes();
    // Slots count from 1 and lanes from 0; these tests keep both lane indexes below within the
    // list.
    if (!model.Timeline().RegionSpan(region, &start, &end) || region.startSlot < 1 ||
        region.endSlot > int(lanes.size()) || region.endSlot < region.startSlot) {
        return "No selection";
    }
    std::string text;
    const Lane& first = lanes[size_t(region.startSlot - 1)];
    const Lane& last = lanes[size_t(region.endSlot - 1)];
    if (region.startSlot == region.endSlot) {
        text = "Staff " + std::to_string(region.startSlot) + " (" + first.name + ")";
    } else {
        text = "Staves " + std::to_string(region.startSlot) + "\u2013" + std::to_string(region.endSlot) +
               " (" + first.name + " \u2013 " + last.name + ")";
    }
    const ScoreTimeline& timeline = model.Timeline();
    text += ", " + PositionText(model, timeline.PositionAt(start));
    const ScorePosition to = timeline.PositionAt(end);
    // The end is the first tick after the region, so at a bar line its position already belongs to
    // the next measure. If measure 5 starts at tick 16384 and the region ends there, tick 16383
    // gives "through m. 4".
    if (end >= timeline.End() || to.pos == 0) {
        text += " through m. " + model.MeasureNumber(timeline.MeasureAt(end - 1));
    } else {
        text += " up to " + PositionText(model, to);
    }
    return text;
}

} // namespace workbench
