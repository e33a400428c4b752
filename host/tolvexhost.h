// The C++ API of the stand-in host, for host programs and tests. Plug-ins use the FX_ functions
// instead. These headers are the whole of it: a program includes this file or any of them, and
// nothing under host/internal/, which is the library's own (tests/layers holds programs to that).
//
//   host/host.h                  the process's host: its documents (one current), version, folders
//   host/document.h              one document: staves, entries, performance records, named edits
//                                (start, end, cancel) with undo and redo, selection, digest
//   host/notation.h              what the host keeps for showing and playing: measure numbers and
//                                lengths, time signatures, tempo and rehearsal marks, how staves
//                                sound (part and instrument names, MIDI values), pitches, ties
//   host/noterows.h              the document's staves, groups, measures and notes as typed rows
//   host/editchanges.h           the notes the newest edits changed, read from the host's journal
//   host/recordid.h              builders for the 8-byte record IDs
//   host/misuse.h                the channel on which broken contracts are reported
//   host/musicxml/musicxmlfile.h MusicXML in and out: load, save, read back, the size limit
//   host/musicxml/fileunits.h    a note's performance values spelled in its file's units
#pragma once

#include "host/document.h"
#include "host/editchanges.h"
#include "host/host.h"
#include "host/misuse.h"
#include "host/musicxml/fileunits.h"
#include "host/musicxml/musicxmlfile.h"
#include "host/notation.h"
#include "host/noterows.h"
#include "host/recordid.h"
