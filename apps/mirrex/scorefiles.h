// Scores in and out of mirrex: a file or standard input ("-") read into a new current document,
// and a document written to a file (keeping the replaced one as NAME.bak when asked) or to
// standard output ("-"), each save read back to check that the file holds what was written.
//
// Main thread only, like the host.
#pragma once

#include "host/document.h"
#include "host/musicxml/musicxmlfile.h"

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

/// What -o, --in-place and --backup say together, for the files a command reads: empty when they
/// agree, else the usage error (both -o and --in-place; --in-place over standard input; --backup
/// without a file to replace).
std::string OutputChoiceError(const std::vector<std::string>& files, const std::string& output, bool inPlace,
                              bool backup);

/// Each file's output: none (a preview), the file itself (--in-place), the file -o names, or a
/// file of the input's name inside the folder -o names (for several files, or one given a
/// folder; a new folder is made when the one holding it is there). Returns an exit status: 0,
/// or kExitUsage or kExitFile with *error.
int ChooseOutputs(const std::vector<std::string>& files, const std::string& output, bool inPlace,
                  std::vector<std::string>* outputs, std::string* error);

/// Whether an output can be written before any work is done: its folder exists, and it (and its
/// NAME.bak with backup) is a regular file or a new name, not a device, FIFO, socket or folder,
/// which is left as it is. Empty and "-" (standard output) pass. false with *error naming the
/// file and the option.
bool CheckOutputTarget(const std::string& output, const char* option, bool backup, std::string* error);

/// Writes the document to `output`: a file (replaced whole, the old one kept as OUTPUT.bak first
/// when backup is set) or standard output for "-" (as an archive when `archive`, else plain XML).
/// Reads the written score back; the rewritten notes the file cannot spell go to *differences.
/// Returns an exit status: 0, or kExitFile with *error naming the file.
int SaveScore(const tvxhost::Document& document, const std::string& output, bool backup, bool archive,
              std::vector<tvxhost::SavedNote>* differences, std::string* error);

} // namespace mirrex
