// A save decided once, before any byte is written: the score text (the file's bytes as read with
// the changed notes' attributes and the added directions spliced in: directionsplices.h), the form it goes
// out in (plain XML, the archive as it was read, the archive with its score member replaced, or a new archive
// around a plain score) and the notes it rewrites. Written through any ScoreOutput, it gives the same bytes
// to a file and to standard output.
#pragma once

#include "host/document.h"
#include "host/internal/musicxml/musicxmlsource.h"
#include "host/internal/musicxml/musicxmlwriter.h"
#include "host/internal/musicxml/scoredigest.h"
#include "host/internal/musicxml/scoreoutput.h"

#include <string>
#include <vector>

namespace tvxhost::musicxml {

class SavePlan {
public:
    enum class Form { Plain, ArchiveAsRead, ArchiveReplaced, ArchiveNew };

    /// The plan for writing the document read from `source` as an archive or as plain XML;
    /// `member` names the score of a new archive.
    SavePlan(const Document& document, const MusicXmlSource& source, bool archive, std::string member);

    Form GetForm() const { return form_; }
    /// The notes the save rewrites, in file order.
    const std::vector<WrittenNote>& Written() const { return written_; }

    /// Writes the whole output to `out` (opened and finished by the caller) and digests the score
    /// text written (the member's for an archive). false with the reason; `label` names the output
    /// in archive errors.
    bool WriteTo(ScoreOutput& out, const std::string& label, ScoreDigest* digest, std::string* error) const;

private:
    const MusicXmlSource& source_;
    Form form_ = Form::Plain;
    std::string member_;
    std::vector<Splice> splices_;
    std::vector<WrittenNote> written_;
};

} // namespace tvxhost::musicxml
