// The splices that write a document's added directions (Document::SetAddedDirections) into the
// file it was read from, every other byte as it was:
//
// - A tempo: a <sound tempo="V"/> of its own (the measure's music data allows one; it prints
//   nothing), before the first note in the file that starts at its place in any part, else the
//   nearest note start after it in the measure, else before it. Where a run of added tempo ends
//   and the file marks no tempo there, the file's tempo in force there is written back the same
//   way.
// - The file's own tempo marks that a run of added tempo sets aside play the added tempo in
//   force at their place: a <sound tempo> gets its value rewritten, a metronome mark standing in
//   for a tempo gets a tempo attribute in its direction's <sound>, or a <sound tempo> of its own
//   at the end of its direction; the printed mark stays as it is.
// - A pedal change: a <direction> with <pedal type="start"> or "stop" (printed as the pedal and
//   its release) and <sound damper-pedal="yes"> or "no", before the note of its staff's part
//   that starts last at or before its place in the measure (else first after it), with
//   <offset sound="yes"> for the distance in that note's divisions, and <staff> in a part of
//   several staves. In a measure where the part starts no note it goes before the part's next
//   note.
//
// Each inserted element goes on a line of its own, indented as the note it stands before, where
// the file puts that note on its own line. Main thread only.
#pragma once

#include "host/document.h"
#include "host/internal/musicxml/musicxmlsource.h"
#include "host/internal/musicxml/musicxmlwriter.h"

#include <vector>

namespace tvxhost::musicxml {

/// The splices, in file order; none for a document without added directions.
std::vector<Splice> PlanDirectionSplices(const Document& document, const MusicXmlSource& source);

/// A tempo as the file writes it: hundredths at most ("96.5", "120").
std::string TempoText(double quartersPerMinute);

} // namespace tvxhost::musicxml
