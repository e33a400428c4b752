#include "apps/mirrex/regionrequest.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace mirrex {

namespace {

std::optional<int> ParsePositive(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno != 0 || value < 1 || value > SHRT_MAX) {
        return std::nullopt;
    }
    return int(value);
}

std::string Run(int first, int last) {
    return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

} // namespace

std::optional<NumberRun> ParseNumberRun(const std::string& text) {
    const size_t dash = text.find('-');
    const std::optional<int> first = ParsePositive(text.substr(0, dash));
    const std::optional<int> last = dash == std::string::npos ? first : ParsePositive(text.substr(dash + 1));
    if (!first || !last || *first > *last) {
        return std::nullopt;
    }
    return NumberRun{*first, *last};
}

std::optional<EREGION> RegionRequest::ToRegion(const tvxhost::Document& document, std::string* error) const {
    const int slots = int(document.StaffOrder().size());
    const int measureCount = document.MeasureCount();
    if (slots == 0 || measureCount == 0) {
        *error = "the score has no staves or no measures";
        return std::nullopt;
    }
    const NumberRun staffRun = staves.value_or(NumberRun{1, slots});
    const NumberRun measureRun = measures.value_or(NumberRun{1, measureCount});
    if (staffRun.last > slots) {
        *error = "--staves " + Run(staffRun.first, staffRun.last) + " lies outside the score, which has " +
                 std::to_string(slots) + (slots == 1 ? " staff" : " staves");
        return std::nullopt;
    }
    if (measureRun.last > measureCount) {
        *error = "--measures " + Run(measureRun.first, measureRun.last) +
                 " lies outside the score, which has " + std::to_string(measureCount) +
                 (measureCount == 1 ? " measure" : " measures");
        return std::nullopt;
    }
    const int start = startPos.value_or(0);
    const int end = endPos.value_or(FX_MEASURE_END);
    if (start < 0 || end < 0) {
        *error = std::string(start < 0 ? "--start-pos" : "--end-pos") + " must not be negative";
        return std::nullopt;
    }
    if (measureRun.first == measureRun.last && start > end) {
        *error = "--start-pos " + std::to_string(start) + " lies after --end-pos " + std::to_string(end) +
                 " in the one measure of the region";
        return std::nullopt;
    }
    return EREGION{0, int16_t(staffRun.first), int16_t(measureRun.first), start,
                   0, int16_t(staffRun.last),  int16_t(measureRun.last),  end};
}

std::string DescribeRegion(const EREGION& region) {
    std::string text = (region.startSlot == region.endSlot ? "staff " : "staves ") +
                       Run(region.startSlot, region.endSlot) +
                       (region.startMeas == region.endMeas ? ", measure " : ", measures ") +
                       Run(region.startMeas, region.endMeas);
    if (region.startPos != 0) {
        text += ", from position " + std::to_string(region.startPos);
    }
    if (region.endPos != FX_MEASURE_END) {
        text += ", through position " + std::to_string(region.endPos);
    }
    return text;
}

} // namespace mirrex
