// Converts partwise MusicXML text into an ImportedScore and a table of the notes it read, by the
// host's import rules: parts to staves in score order, part groups and multi-staff parts to
// groups, voices to layers per staff (and per measure after the fourth), notes and chords to
// entries, the time cursor moved by durations, <backup> and <forward> in the divisions in force,
// and the performance values from the attack, release and dynamics attributes. Its jobs have
// files of their own: the byte-level tag scanner (tagscanner.h), the parts, staves and sounds
// (partlayout.h, soundscan.h), the measures and notes (measurereader.h), and what they share while
// a score is read (readcontext.h).
//
// The reader refuses rather than guesses: malformed XML, a part without an id, a voice after the
// fourth of a staff that finds no layer in its measure, an entry of more than 12 notes, a value the
// host cannot hold. Its error names the file, the line where the fault stands and what is wrong;
// what it reads otherwise than the file says (an unknown <type>) it reads and warns of. It touches
// no host document; one reader reads one text.
#pragma once

#include "host/internal/musicxml/importedscore.h"
#include "host/internal/musicxml/notesource.h"
#include "host/internal/musicxml/textencoding.h"

#include <string>
#include <string_view>
#include <vector>

namespace tvxhost::musicxml {

class MusicXmlReader {
public:
    /// `label` names the file in error messages (a path, or "archive.mxl (member.xml)").
    explicit MusicXmlReader(std::string label);

    /// Reads a MusicXML file's bytes in their encoding (a byte-order mark is allowed). Offsets in
    /// the note table count bytes of `file`. On failure both outputs are left empty and Error()
    /// says why (for UTF-16 that does not convert: the byte offset of the fault).
    bool Read(std::string_view file, TextEncoding encoding, ImportedScore* score,
              std::vector<NoteSource>* notes);

    /// "label:line: what is wrong", or "label: what is wrong" when no line applies.
    const std::string& Error() const { return error_; }

private:
    std::string label_;
    std::string error_;
};

} // namespace tvxhost::musicxml
