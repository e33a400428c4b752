// A score a command edited in memory (sync, import): the document as the command left it, the
// staff list its messages name staves by, the notes its edits changed (host/editchanges.h) and
// the file's units to spell them in; and the warnings every such command gives about what it
// wrote: dynamics the file spells otherwise than they play, and notes that read back otherwise
// from the saved file than the document holds.
//
// The document is the host's, open until the process ends. Main thread only.
#pragma once

#include "host/musicxml/fileunits.h"
#include "host/musicxml/musicxmlfile.h"
#include "host/noterows.h"

#include <memory>
#include <string>
#include <vector>

namespace mirrex {

struct EditedScore {
    std::string file; ///< as given; "-" for standard input
    /// The score as the command left it; owned by the host. Null when it could not be read.
    const tvxhost::Document* document = nullptr;
    std::shared_ptr<const tvxhost::FileUnits> units; ///< the file's units of `document`
    std::vector<std::string> staffLines;             ///< the staff list, slot 1 first
    std::vector<tvxhost::NoteChange> changes;
    std::string written; ///< the file written ("-": standard output); empty when none
};

/// "staff 2 (Alto), measure 4, beat 1, C#4": a note as a musician finds it.
std::string NotePlace(const EditedScore& score, const tvxhost::NoteRow& note);

/// Warns on standard error about changed velocities the file spells otherwise than they play:
/// dynamics above what MIDI plays, and dynamics below 0, which the file holds as 0.
void WarnAboutDynamics(const EditedScore& score);

/// Warns about notes the read-back of the saved file found otherwise than the document holds,
/// other than the clamped dynamics WarnAboutDynamics named.
void WarnWhereTheFileDiffers(const EditedScore& score, const std::vector<tvxhost::SavedNote>& differences);

/// What a command does with its edited score: warns about the dynamics (WarnAboutDynamics), then,
/// when `output` names one, saves it there (scorefiles.h: SaveScore) and warns where the file
/// differs. score.written is the output saved, empty for a preview or a failed save. Returns an
/// exit status: 0, or kExitFile with *error naming the file.
int SaveEditedScore(EditedScore& score, const std::string& output, bool backup, bool archive,
                    std::string* error);

} // namespace mirrex
