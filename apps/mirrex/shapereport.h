// What a shaping prints: its edit, the file written, the notes changed (before and after, in the
// table sync prints) and a summary per chosen staff; the JSON form holds both units of every
// changed note, the values held to what the host carries and the seed of humanizing.
//
// The outcome views the host's document, so these run on the main thread while it is open.
#pragma once

#include "apps/mirrex/shaperun.h"
#include "apps/mirrex/syncreport.h"

#include <ostream>
#include <string>

namespace mirrex {

/// The report as text. summaryOnly leaves out the table of changed notes. Prints nothing for a
/// shaping that failed (its message goes to standard error).
void PrintShapeReport(const ShapeOutcome& outcome, Units units, bool summaryOnly, std::ostream& out);

/// The report as one JSON object on one line (without a line break).
std::string ShapeJsonReport(const ShapeOutcome& outcome);

/// "staff 1 (Violin I): 4 notes in the region, 3 changed"
std::string ShapedLine(const StaffShaped& staff);

} // namespace mirrex
