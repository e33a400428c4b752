// What an import prints: the edit, the file written, the notes changed (before and after, as
// sync's table), the take (its notes, the measures it covers by the file's numbers, the passes
// it took, the tempo and pedal marks added), a summary per staff (notes matched, not played,
// with a pitch played wrong) and the performed notes that play no score note. The JSON form
// lists every match, every note not played and every extra note, each
// {"id", "pass", "staff", "measure", "beat", "pitch", "performed": {"onset", "offset", "pitch",
// "velocity"}}.
//
// The outcome views the host's document: main thread, while it is open.
#pragma once

#include "apps/mirrex/importrun.h"
#include "apps/mirrex/syncreport.h"

#include <ostream>
#include <string>

namespace mirrex {

/// The report as text, the table of changed notes in the units asked for (summaryOnly leaves it
/// out). Prints nothing for a run that failed (its message goes to standard error).
void PrintImportReport(const ImportOutcome& outcome, Units units, bool summaryOnly, std::ostream& out);

/// The report as one JSON object on one line (without a line break).
std::string ImportJsonReport(const ImportOutcome& outcome);

} // namespace mirrex
