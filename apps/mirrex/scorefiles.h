// Scores in and out of mirrex: a file or standard input ("-") read into a new current document,
// and a document written to a file (keeping the replaced one as a backup when asked,
// util/backupfile.h) or to standard output ("-"), each save read back to check that the file
// holds what was written.
//
// Main thread only, like the host.
#pragma once

#include "host/document.h"
#include "host/musicxml/musicxmlfile.h"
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

} // namespace mirrex
