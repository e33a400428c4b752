// A run of the tool that its user made in the dialog of a host program with a window (the
// workbench), told as mirrex tells its own: the block of the newest undo step, its staves with
// their notes in the region, those matched to a source note, changed and flattened (syncsummary.h).
// The run's source is the line selected in the tool's open dialog and its region the document's
// selection, as the tool read them.
//
// Main thread only; needs a QApplication.
#pragma once

#include "host/document.h"
#include "host/noterows.h"
#include "hostapp/syncsummary.h"

#include <optional>
#include <string>
#include <vector>

namespace tvxhostapp {

/// The facts of the block the newest undo step ran on, counted from `rows` (the document's notes
/// as they stand, NoteRows) and `changes` (that step's, tvxhost::EditChanges); nullopt when that
/// step is no run of the tool (by its name), no dialog of the tool is open, no source line is
/// selected in it or nothing is selected.
std::optional<BlockFacts> LastRunFacts(const tvxhost::Document& document,
                                       const std::vector<tvxhost::NoteRow>& rows,
                                       const std::vector<tvxhost::NoteChange>& changes);

} // namespace tvxhostapp
