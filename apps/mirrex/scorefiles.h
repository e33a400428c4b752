// Scores in and out of mirrex: a file or standard input ("-") read into a new current document,
// and a document written to a file (keeping the replaced one as NAME.bak when asked) or to
// standard output ("-"), each save read back to check that the file holds what was written.
//
// Main thread only, like the host.
#pragma once

#include "host/document.h"
#include "host/musicxml/fileunits.h"
#include "host/musicxml/musicxmlfile.h"
#include "host/noterows.h"

#include <string>
#include <vector>

namespace mirrex {

/// How messages name a score: "standard input" for "-", else the path.
std::string ScoreLabel(const std::string& path);

struct LoadedScore {
    tvxhost::Document* document = nullptr; ///< owned by the host
    bool archive = false;                  ///< the input was a compressed .mxl
};

/// Reads a score file, or standard input for "-", into a new current document. Returns an exit
/// status: 0 with *score set, or kExitFile with *error naming the file and what is wrong.
int LoadScoreFile(const std::string& path, LoadedScore* score, std::string* error);

/// Writes the document to `output`: a file (replaced whole, the old one kept as OUTPUT.bak first
/// when backup is set) or standard output for "-" (as an archive when `archive`, else plain XML).
/// Reads the written score back; the rewritten notes the file cannot spell go to *differences.
/// Returns an exit status: 0, or kExitFile with *error naming the file.
int SaveScore(const tvxhost::Document& document, const std::string& output, bool backup, bool archive,
              std::vector<tvxhost::SavedNote>* differences, std::string* error);

/// Whether a command may write its score to `output` once it has run: empty (nothing is written)
/// and "-" may; a file must be a regular file or a new name in a folder that exists, and so must
/// its NAME.bak under backup. False with *error naming the file and what is wrong.
bool CheckOutput(const std::string& output, bool backup, std::string* error);
/// The same for a picture to be saved (--screenshot).
bool CheckPicture(const std::string& path, std::string* error);

/// What a command changed in the score it saves, for the warnings after the save; views.
struct ChangedScore {
    const tvxhost::Document* document = nullptr;
    const tvxhost::FileUnits* units = nullptr;            ///< of the document
    const std::vector<std::string>* staffLines = nullptr; ///< the staff list, slot 1 first
    const std::vector<tvxhost::NoteChange>* changes = nullptr;
};

/// Saves the changed score (SaveScore) and warns on standard error where the file read back holds
/// other values than the changes report, naming the first such note: the file cannot spell them
/// (dynamics below 0, which the file holds as 0, aside: the commands warn of them before).
/// Returns an exit status as SaveScore.
int SaveChangedScore(const ChangedScore& score, const std::string& output, bool backup, bool archive,
                     std::string* error);

} // namespace mirrex
