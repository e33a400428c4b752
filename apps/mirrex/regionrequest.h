// The target region as the command line gives it (--staves, --measures, --start-pos, --end-pos),
// checked against a document and turned into the host's selection record.
#pragma once

#include "host/document.h"
#include "kit/fxtypes.h"

#include <optional>
#include <string>

namespace mirrex {

/// A run "A" or "A-B" of 1-based numbers.
struct NumberRun {
    int first = 0;
    int last = 0;
};

/// Reads "A" or "A-B" (A and B positive, A <= B). nullopt for anything else.
std::optional<NumberRun> ParseNumberRun(const std::string& text);

struct RegionRequest {
    std::optional<NumberRun> staves;   ///< slots; default every slot
    std::optional<NumberRun> measures; ///< default every measure
    std::optional<int> startPos;       ///< in the first measure; default 0
    std::optional<int> endPos;         ///< in the last measure, inclusive; default its end

    /// The selection for the document. nullopt with *error naming the option when the region lies
    /// outside the score or is empty.
    std::optional<EREGION> ToRegion(const tvxhost::Document& document, std::string* error) const;
};

/// "staves 2-4, measures 1-8" and the positions when they are not the whole measures.
std::string DescribeRegion(const EREGION& region);

} // namespace mirrex
