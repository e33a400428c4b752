// What the newest edits on a document's undo stack did to its notes' performance data, read from
// the host's journal of those edits: the notes whose velocity, start or end the edits changed,
// with their values before and after. A program reports a run with it (a tool's, an import's, a
// shaping operation's) without listing every note of the score before and after.
//
// Main thread only; no edit may be open.
#pragma once

#include "host/document.h"
#include "host/noterows.h"

#include <cstddef>
#include <vector>

namespace tvxhost {

/// The notes whose velocity, start or end differ between the document before the newest `steps`
/// undo steps and now, in the order NoteRows gives them: `before` as the document held the note
/// before the oldest of those steps (record, velocity, start and end; a note without a record
/// then has all 0), `after` as it holds it now. As ChangedNotes finds between two takes of the
/// rows, at the cost of what the steps wrote.
std::vector<NoteChange> EditChanges(const Document& document, size_t steps = 1);

} // namespace tvxhost
