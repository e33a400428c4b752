// A run of the tool that its user made in the dialog of a host program with a window (the
// workbench), told as mirrex tells its own: the staves of the newest undo step that had values of
// their own and took source notes without any. The run's source is the line selected in the
// tool's open dialog and its region the document's selection, as the tool read them.
//
// Main thread only; needs a QApplication.
#pragma once

#include "host/document.h"
#include "host/noterows.h"

#include <string>
#include <vector>

namespace tvxhostapp {

/// FlattenedLine for each target staff the newest undo step flattened, in score order; none when
/// that step is no run of the tool (by its name), no dialog of the tool is open, no source line is
/// selected in it, or nothing was flattened.
/// rows: the document's notes as they stand (NoteRows).
std::vector<std::string> FlattenedByLastRun(const tvxhost::Document& document,
                                            const std::vector<tvxhost::NoteRow>& rows);

} // namespace tvxhostapp
