// What a document read from MusicXML remembers of its file: the bytes as they were parsed, how
// they were packed (plain or in an archive, UTF-8 or UTF-16) and, for every note, where it stands
// in those bytes, which host entry and note it became and the values read from it. Saving writes
// these bytes back with only the performance attributes of changed notes rewritten.
//
// Owned by the document it describes (through its state); never changed after the read.
#pragma once

#include "host/internal/musicxml/notesource.h"
#include "host/internal/musicxml/temposource.h"
#include "host/internal/musicxml/textencoding.h"

#include <string>
#include <vector>

namespace tvxhost::musicxml {

class MusicXmlSource {
public:
    /// The file's bytes when it was an archive (.mxl); empty for a plain file.
    std::string archiveBytes;
    /// The archive member that holds the score; empty for a plain file.
    std::string member;
    /// The score file's bytes as read, in `encoding`.
    std::string scoreBytes;
    TextEncoding encoding = TextEncoding::Utf8;
    /// Every <note> that became a note of an entry, in file order.
    std::vector<NoteSource> notes;
    /// Every tempo mark of every part, in file order.
    std::vector<TempoSource> tempi;

    bool IsArchive() const { return !member.empty(); }
};

} // namespace tvxhost::musicxml
