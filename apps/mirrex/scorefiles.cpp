#include "apps/mirrex/scorefiles.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/phasetimes.h"
#include "util/atomicfile.h"
#include "util/regularfile.h"
#include "util/signalcleanup.h"
#include "util/utf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <set>

#include <stdlib.h>
#include <unistd.h>

namespace mirrex {

namespace fs = std::filesystem;

namespace {

// A copy of the file about to be replaced, written through the same atomic replacement. The
// target passed AtomicFile::CheckTarget: it is a regular file or names nothing.
bool KeepBackup(const std::string& target, std::string* error) {
    std::error_code failure;
    if (!fs::exists(target, failure)) {
        return true; // nothing is replaced
    }
    tvxutil::FileHandle in;
    uint64_t size = 0;
    if (!tvxutil::OpenRegularFile(target, &in, &size, error)) {
        *error += " (to keep it as " + target + ".bak)";
        return false;
    }
    tvxutil::AtomicFile backup(target + ".bak");
    return backup.Open(error) &&
           tvxutil::ReadPieces(
               in.Fd(), target, [&](std::string_view piece) { return backup.Write(piece, error); }, error) &&
           backup.Commit(error);
}

// A score for standard output is saved into a folder of its own first, read back there, and then
// copied out: the save's rules (and .mxl packing) are the file writer's alone. A signal on the way
// removes the folder and what is in it.
int SaveToStandardOutput(const tvxhost::Document& document, bool archive,
                         std::vector<tvxhost::SavedNote>* differences, std::string* error) {
    std::string folder = (fs::temp_directory_path() / "mirrex-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        *error = "standard output: cannot make a temporary folder: " + std::string(std::strerror(errno));
        return kExitFile;
    }
    const std::string path = folder + (archive ? "/score.mxl" : "/score.musicxml");
    tvxutil::ScopedTempPath keptFolder(folder, true);
    tvxutil::ScopedTempPath keptScore(path, false);
    int status = kExitOk;
    tvxhost::SaveReceipt receipt;
    tvxutil::FileHandle saved;
    uint64_t size = 0;
    if (!tvxhost::SaveMusicXml(document, path, error, &receipt) ||
        (PhaseTimes::Instance().Mark("write"), !tvxhost::ReadBackMusicXml(receipt, differences, error))) {
        status = kExitFile;
    } else if (!tvxutil::OpenRegularFile(path, &saved, &size, error)) {
        status = kExitFile;
    } else {
        std::cout.flush();
        const bool copied = tvxutil::ReadPieces(
            saved.Fd(), path,
            [](std::string_view piece) {
                return static_cast<bool>(std::cout.write(piece.data(), std::streamsize(piece.size())));
            },
            error);
        std::cout.flush();
        if (!copied || !std::cout) {
            *error = "standard output: cannot write the score";
            status = kExitFile;
        }
    }
    std::error_code failure;
    fs::remove_all(folder, failure);
    return status;
}

} // namespace

std::string OutputChoiceError(const std::vector<std::string>& files, const std::string& output, bool inPlace,
                              bool backup) {
    if (inPlace && !output.empty()) {
        return "-o and --in-place both say where to write; give one of them";
    }
    if (inPlace && std::count(files.begin(), files.end(), "-") > 0) {
        return "--in-place cannot write over standard input; give -o";
    }
    if (backup && (output.empty() || output == "-") && !inPlace) {
        return "--backup keeps a file that -o or --in-place replaces; give one of them";
    }
    return std::string();
}

int ChooseOutputs(const std::vector<std::string>& files, const std::string& output, bool inPlace,
                  std::vector<std::string>* outputs, std::string* error) {
    std::error_code failure;
    const bool several = files.size() > 1;
    const bool folder = !output.empty() && output != "-" &&
                        (output.back() == '/' || fs::is_directory(output, failure) || several);
    if (folder && !fs::is_directory(output, failure)) {
        if (!several && output.back() != '/') {
            *error = output + ": -o names no folder";
            return kExitFile;
        }
        if (fs::exists(output, failure)) {
            *error = output + ": -o names a file; several scores need a folder";
            return kExitUsage;
        }
        // A folder for the outputs may be new; the folder that holds it must be there.
        fs::create_directory(output, failure);
        if (failure) {
            *error = output + ": cannot make the folder of -o: " + failure.message();
            return kExitFile;
        }
    }
    std::set<std::string> taken;
    for (const std::string& file : files) {
        std::string chosen = inPlace ? file : output;
        if (folder) {
            if (file == "-") {
                *error = "standard input has no name to write into " + output + "; give -o FILE";
                return kExitUsage;
            }
            chosen = (fs::path(output) / fs::path(file).filename()).string();
        }
        if (!chosen.empty() && chosen != "-") {
            const std::string key = fs::weakly_canonical(chosen, failure).string();
            if (!taken.insert(key.empty() ? chosen : key).second) {
                *error = chosen + ": two of the files would be written here";
                return kExitUsage;
            }
        }
        outputs->push_back(chosen);
    }
    return kExitOk;
}

bool CheckOutputTarget(const std::string& output, const char* option, bool backup, std::string* error) {
    if (output.empty() || output == "-") {
        return true;
    }
    std::error_code failure;
    fs::path folder = fs::path(output).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!fs::is_directory(folder, failure)) {
        *error = output + ": the folder " + folder.string() + " of " + option + " does not exist";
        return false;
    }
    return tvxutil::AtomicFile::CheckTarget(output, error) &&
           (!backup || tvxutil::AtomicFile::CheckTarget(output + ".bak", error));
}

std::string ScoreLabel(const std::string& path) {
    return path == "-" ? std::string("standard input") : tvxutil::EscapeBadUtf8(path);
}

int LoadScoreFile(const std::string& path, LoadedScore* score, std::string* error) {
    tvxhost::LoadResult loaded;
    if (path == "-") {
        std::string bytes;
        if (!tvxutil::ReadStream(STDIN_FILENO, ScoreLabel(path), tvxhost::kMaxScoreBytes, &bytes, error)) {
            return kExitFile;
        }
        loaded = tvxhost::LoadMusicXmlBytes(std::move(bytes), ScoreLabel(path));
    } else {
        loaded = tvxhost::LoadMusicXml(path);
    }
    if (loaded.document == nullptr) {
        *error = loaded.error.empty() ? ScoreLabel(path) + ": cannot read the score" : loaded.error;
        return kExitFile;
    }
    for (const std::string& warning : loaded.warnings) {
        std::cerr << "mirrex: warning: " << tvxutil::EscapeBadUtf8(warning) << '\n';
    }
    score->archive = loaded.archive;
    score->document = loaded.document;
    return kExitOk;
}

int SaveScore(const tvxhost::Document& document, const std::string& output, bool backup, bool archive,
              std::vector<tvxhost::SavedNote>* differences, std::string* error) {
    if (output == "-") {
        return SaveToStandardOutput(document, archive, differences, error);
    }
    // An output that cannot be replaced is refused before a backup of it is made.
    if (!tvxutil::AtomicFile::CheckTarget(output, error) || (backup && !KeepBackup(output, error))) {
        return kExitFile;
    }
    tvxhost::SaveReceipt receipt;
    if (!tvxhost::SaveMusicXml(document, output, error, &receipt)) {
        if (error->empty()) {
            *error = output + ": cannot write the score";
        }
        return kExitFile;
    }
    PhaseTimes::Instance().Mark("write");
    if (!tvxhost::ReadBackMusicXml(receipt, differences, error)) {
        return kExitFile;
    }
    PhaseTimes::Instance().Mark("read-back");
    return kExitOk;
}

} // namespace mirrex
