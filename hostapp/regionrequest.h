// The measures and positions of the target region as the command line gives them: --measures by
// the file's numbers (or @N), --from and --to at a beat, and the host options --start-pos and
// --end-pos in host units. Checked against a document and turned into the measures and positions
// of the host's selection record; the staves are chosen apart (staffselection.h).
#pragma once

#include "host/document.h"
#include "kit/fxtypes.h"

#include <optional>
#include <string>

namespace tvxhostapp {

struct RegionRequest {
    std::string measures;        ///< "A" or "A-B"; empty: every measure (unless --from or --to)
    std::string from;            ///< "M" or "M:BEAT"; empty: the first measure's start
    std::string to;              ///< "M" or "M:BEAT", the last beat included; empty: the score's end
    std::optional<int> startPos; ///< in the first measure; default 0
    std::optional<int> endPos;   ///< in the last measure, inclusive; default its end

    /// The region's measures and positions (slots 0). nullopt with *error naming the option when
    /// a measure or beat names nothing in the score, options contradict each other, or the region
    /// is empty.
    std::optional<EREGION> Resolve(const tvxhost::Document& document, std::string* error) const;
};

/// "staves 2-4, measures 0-3" by the file's numbers, with the beats where the region starts or
/// ends inside a measure.
std::string DescribeRegion(const tvxhost::Document& document, const EREGION& region);

} // namespace tvxhostapp
