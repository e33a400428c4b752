#include "hostapp/regionrequest.h"

#include "hostapp/measureplace.h"
#include "hostapp/staffselection.h"

#include <tuple>

namespace tvxhostapp {

std::optional<EREGION> RegionRequest::Resolve(const tvxhost::Document& document, std::string* error) const {
    const int measureCount = document.MeasureCount();
    if (document.StaffOrder().empty() || measureCount == 0) {
        *error = "the score has no staves or no measures";
        return std::nullopt;
    }
    for (const auto& [given, option, other, otherName] :
         {std::tuple{!from.empty(), "--from", !measures.empty(), "--measures"},
          std::tuple{!to.empty(), "--to", !measures.empty(), "--measures"},
          std::tuple{!from.empty(), "--from", startPos.has_value(), "--start-pos"},
          std::tuple{!to.empty(), "--to", endPos.has_value(), "--end-pos"}}) {
        if (given && other) {
            *error = std::string(option) + " and " + otherName + " both set where the region " +
                     (std::string(option) == "--from" ? "starts" : "ends") + "; give one of them";
            return std::nullopt;
        }
    }
    EREGION region{0, 0, 1, 0, 0, 0, int16_t(measureCount), FX_MEASURE_END};
    if (!measures.empty()) {
        const std::optional<std::pair<int, int>> range =
            ResolveMeasureRange(document, measures, "--measures", error);
        if (!range) {
            return std::nullopt;
        }
        region.startMeas = int16_t(range->first);
        region.endMeas = int16_t(range->second);
    }
    if (!from.empty()) {
        const std::optional<MeasurePlace> place = ResolvePlace(document, from, "--from", error);
        if (!place) {
            return std::nullopt;
        }
        region.startMeas = int16_t(place->measure);
        region.startPos = place->pos.value_or(0);
    }
    if (!to.empty()) {
        const std::optional<MeasurePlace> place = ResolvePlace(document, to, "--to", error);
        if (!place) {
            return std::nullopt;
        }
        region.endMeas = int16_t(place->measure);
        region.endPos = place->pos.value_or(FX_MEASURE_END);
    }
    if (startPos) {
        region.startPos = *startPos;
    }
    if (endPos) {
        region.endPos = *endPos;
    }
    if (region.startPos < 0 || region.endPos < 0) {
        *error = std::string(region.startPos < 0 ? "--start-pos" : "--end-pos") + " must not be negative";
        return std::nullopt;
    }
    if (region.startMeas > region.endMeas) {
        *error = "--from " + from + " lies after --to " + to;
        return std::nullopt;
    }
    if (region.startMeas == region.endMeas && region.startPos > region.endPos) {
        const std::string start = startPos ? "--start-pos " + std::to_string(*startPos) : "--from " + from;
        const std::string end = endPos ? "--end-pos " + std::to_string(*endPos) : "--to " + to;
        *error = start + " lies after " + end + " in the one measure of the region";
        return std::nullopt;
    }
    return region;
}

std::string DescribeRegion(const tvxhost::Document& document, const EREGION& region) {
    const tvxhost::Notation& notation = document.GetNotation();
    std::string text = BlockText(SlotBlock{region.startSlot, region.endSlot}) +
                       (region.startMeas == region.endMeas ? ", measure " : ", measures ") +
                       std::string(notation.MeasureNumber(region.startMeas));
    if (region.endMeas != region.startMeas) {
        text += "-" + std::string(notation.MeasureNumber(region.endMeas));
    }
    if (region.startPos != 0) {
        text += ", from beat " + notation.BeatText(region.startMeas, region.startPos) + " of measure " +
                std::string(notation.MeasureNumber(region.startMeas));
    }
    if (region.endPos != FX_MEASURE_END) {
        text += ", through beat " + notation.BeatText(region.endMeas, region.endPos) + " of measure " +
                std::string(notation.MeasureNumber(region.endMeas));
    }
    return text;
}

} // namespace tvxhostapp
