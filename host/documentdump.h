// A document's staves and notes as JSON, the form `mirrex dump --json` prints:
//   {"staves":[{"slot":1,"staff":1,"name":"Violin I"}],
//    "notes":[{"staff":1,"measure":1,"layer":0,"entry":7,"pos":0,"duration":1024,"actual":1024,
//              "grace":false,"graceIndex":-1,"note":0,"noteId":1,"record":true,"velocity":0,
//              "start":0,"end":0}]}
// Staves in score order; notes ordered by slot, measure, layer, entry and note. A staff's name is
// its full name as the host displays it ("" without one); rests have no notes and do not appear.
#pragma once

#include "host/document.h"

#include <string>

namespace tvxhost {

/// The JSON text, on one line.
std::string DumpDocumentJson(const Document& document);

} // namespace tvxhost
