// An edit of performance data the performance view or the inspector asks for: a shaping plan
// (align/shaping.h) on some of the notes it shows, named by their indexes into the model's rows.
// The document's tab applies it, as one undoable edit.
#pragma once

#include "align/shaping.h"

#include <cstdint>
#include <vector>

namespace workbench {

struct ShapeRequest {
    std::vector<uint32_t> rows; ///< indexes into ScoreModel::Rows()
    tvxalign::ShapePlan plan;
};

} // namespace workbench
