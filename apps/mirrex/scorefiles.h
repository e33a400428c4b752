// Scores in and out of mirrex: a file or standard input ("-") read into a new current document,
// and a document written to a file (keeping the replaced one as a backup when asked,
// util/backupfile.h) or to standard output ("-"), each save read back to check that the file
// holds what was written.
//
// Main thread only, like the host.
#pragma once

#include "host/document.h"
#include "host/musicxml/fileunits.h"
#include "host/musicxml/musicxmlfile.h"
#include "host/noterows.h"
#include "util/filestamp.h"

#include <string>
#include <vector>

namespace mirrex {

/// How messages name a score: "standard input" for "-", else the path.
std::string ScoreLabel(const std::string& path);

struct LoadedScore {
    tvxhost::Document* document = nullptr; ///< owned by the host
    bool archive = false;                  ///< the input was a compressed .mxl
    tvxutil::FileStamp stamp;              ///< the file as it was read; not known for standard input
};

/// Whether a save to output would replace the file the score was read from (stamped `read`): the
/// same file, or the same path when another program has replaced the file there since.
bool ReplacesTheFileRead(const std::string& output, const std::string& input, const tvxutil::FileStamp& read);

/// Reads a score file, or standard input for "-", into a new current document. Returns an exit
/// status: 0 with *score set, or kExitFile with *error naming the file and what is wrong.
int LoadScoreFile(const std::string& path, LoadedScore* score, std::string* error);

/// Writes the document to `output`: a file (replaced whole, the old one kept first under its
/// first free backup name when backup is set, named in *kept) or standard output for "-" (as an
/// archive when `archive`, else plain XML). Reads the written score back; the rewritten notes the
/// file cannot spell go to *differences. Returns an exit status: 0, or kExitFile with *error naming
/// the file (standard output's failures as "standard output: REASON"). With `expected`, a file at
/// output that changed since that stamp is left as it is, and kExitFile comes with *error saying
/// so and that --force writes over it; nothing is written then, no backup either.
int SaveScore(const tvxhost::Document& document, const std::string& output, bool backup, bool archive,
              const tvxutil::FileStamp* expected, std::vector<tvxhost::SavedNote>* differences,
              std::string* kept, std::string* error);

/// Whether a command may write its score to `output` once it has run: empty (nothing is written)
/// and "-" may; a file must be a regular file or a new name in a folder that exists. False with
/// *error naming the file and what is wrong.
bool CheckOutput(const std::string& output, std::string* error);
/// The same for a picture to be saved (--screenshot).
bool CheckPicture(const std::string& path, std::string* error);

/// What a command changed in the score it saves, for the warnings after the save; views.
struct ChangedScore {
    const tvxhost::Document* document = nullptr;
    const tvxhost::FileUnits* units = nullptr;            ///< of the document
    const std::vector<std::string>* staffLines = nullptr; ///< the staff list, slot 1 first
    const std::vector<tvxhost::NoteChange>* changes = nullptr;
};

/// Where a command saves its score and how.
struct SaveRequest {
    std::string output; ///< a file, or "-" for standard output
    bool backup = false;
    bool force = false; ///< write over the input also when another program changed it since it was read
    std::string input;  ///< the file the score was read from
    std::string messagePrefix; ///< before the message naming the backup ("score.musicxml: ")
};

/// Saves the changed score (SaveScore, the input it was read as `read`), says on standard error
/// under which name the replaced file is kept, and warns there where the file read back holds
/// other values than the changes report, naming the first such note: the file cannot spell them
/// (dynamics below 0, which the file holds as 0, aside: the commands warn of them before).
/// Returns an exit status as SaveScore.
int SaveChangedScore(const ChangedScore& score, const LoadedScore& read, const SaveRequest& save,
                     std::string* error);

} // namespace mirrex
