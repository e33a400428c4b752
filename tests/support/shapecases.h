// The shaping operations as a table of named rows, shared by the library's tests and by those of
// `mirrex shape`: a score, a region (slots and measure ordinals), one operation on one value, and
// the values the file then holds for the region's notes, in score order, as a save spells them
// (dynamics in percent, attack and release in the divisions in force; "0" for an offset the file
// leaves out).
#pragma once

#include "host/document.h"
#include "kit/fxtypes.h"

#include <string>
#include <vector>

namespace tvxtest {

struct ShapeCase {
    const char* name;
    const char* score; ///< under the source tree
    int firstSlot;
    int lastSlot;
    int firstMeasure; ///< ordinals
    int lastMeasure;
    const char* field; ///< "velocity", "start" or "end"
    const char* op;    ///< as `mirrex shape` takes it
    std::vector<std::string> written;
    size_t held = 0; ///< notes held to what the host carries
};

const std::vector<ShapeCase>& ShapeCases();

/// A row's name for a parameterized test.
std::string ShapeCaseName(const ShapeCase& row);

/// The row's score as a path (under TVX_SOURCE_DIR).
std::string ShapeCaseScore(const ShapeCase& row);
/// The row's region: its slots and measures, every position.
EREGION ShapeCaseRegion(const ShapeCase& row);
/// The row's field of each note of its region as the file spells it (a save would write it), in
/// score order: what the row's `written` lists once its operation has run.
std::vector<std::string> WrittenValues(const tvxhost::Document& document, const ShapeCase& row);

} // namespace tvxtest
