#include "apps/mirrex/scorefiles.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/phasetimes.h"
#include "hostapp/measureplace.h"
#include "util/atomicfile.h"
#include "util/backupfile.h"
#include "util/regularfile.h"
#include "util/signalcleanup.h"
#include "util/standardoutput.h"
#include "util/utf.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <stdlib.h>
#include <unistd.h>

namespace mirrex {

namespace fs = std::filesystem;

namespace {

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
            if (!tvxutil::StandardOutput::Finish(error)) {
                *error += " (the score was not written whole)";
            } else if (copied) {
                *error = "standard output: cannot write the score";
            }
            status = kExitFile;
        }
    }
    std::error_code failure;
    fs::remove_all(folder, failure);
    return status;
}

bool FolderOfExists(const std::string& path, const char* option, std::string* error) {
    std::error_code failure;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    if (!std::filesystem::is_directory(folder, failure)) {
        *error = path + ": the folder " + folder.string() + " of " + option + " does not exist";
        return false;
    }
    return true;
}

// The read-back found notes that read back as other values than the document holds. Dynamics
// below 0 were named already; anything else is named here, so the user is not left believing
// the file has the values reported.
void WarnWhereTheFileDiffers(const ChangedScore& score, const std::string& written,
                             const std::vector<tvxhost::SavedNote>& differences) {
    std::vector<const tvxhost::SavedNote*> unexplained;
    std::vector<const tvxhost::NoteRow*> where;
    for (const tvxhost::SavedNote& note : differences) {
        const tvxhost::NoteRow* row = nullptr;
        for (const tvxhost::NoteChange& change : *score.changes) {
            if (change.after.entry == note.entnum && change.after.noteId == note.noteID) {
                row = &change.after;
                break;
            }
        }
        const bool onlyVelocity =
            note.held.startTime == note.written.startTime && note.held.endTime == note.written.endTime;
        if (row != nullptr && onlyVelocity &&
            score.units->Spell(row->entry, row->noteId, row->velocity, row->start, row->end).belowZero) {
            continue;
        }
        unexplained.push_back(&note);
        where.push_back(row);
    }
    if (unexplained.empty()) {
        return;
    }
    const auto values = [](const tvxhost::PerfValues& v) {
        return "velocity " + std::to_string(v.velocity) + ", start " + std::to_string(v.startTime) +
               ", end " + std::to_string(v.endTime);
    };
    const tvxhost::SavedNote& first = *unexplained.front();
    std::cerr << "mirrex: warning: " << tvxutil::EscapeBadUtf8(written) << ": " << unexplained.size()
              << (unexplained.size() == 1 ? " note reads" : " notes read")
              << " back otherwise than reported, as the file cannot spell the values; first: "
              << (where.front() != nullptr
                      ? tvxhostapp::NotePlace(*score.document, *score.staffLines, *where.front())
                      : "entry " + std::to_string(first.entnum) + ", note ID " + std::to_string(first.noteID))
              << ": " << values(first.held) << " reads back as " << values(first.written) << '\n';
}

} // namespace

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
    score->stamp = loaded.stamp;
    return kExitOk;
}

bool ReplacesTheFileRead(const std::string& output, const std::string& input,
                         const tvxutil::FileStamp& read) {
    if (input == "-" || output.empty() || output == "-") {
        return false;
    }
    if (tvxutil::FileStamp::OfPath(output).SameFile(read)) {
        return true;
    }
    std::error_code failure;
    const fs::path a = fs::weakly_canonical(output, failure);
    const fs::path b = failure ? fs::path() : fs::weakly_canonical(input, failure);
    return !failure && a == b;
}

int SaveScore(const tvxhost::Document& document, const std::string& output, bool backup, bool archive,
              const tvxutil::FileStamp* expected, std::vector<tvxhost::SavedNote>* differences,
              std::string* kept, std::string* error) {
    kept->clear();
    if (output == "-") {
        return SaveToStandardOutput(document, archive, differences, error);
    }
    // A file changed since it was read is left as it is, and no backup is made of it: the save
    // checks again, under the file's lock, just before its rename.
    bool changed = false;
    if (const tvxutil::FileStamp now = tvxutil::FileStamp::OfPath(output);
        expected != nullptr && now != *expected) {
        const std::string when = tvxutil::ModifiedClock(now);
        *error = !now.known ? output + ": removed since it was read; nothing was written"
                            : output + ": changed on disk since it was read" +
                                  (when.empty() ? "" : " (at " + when + ")") + "; it was left as it is";
        changed = true;
    }
    // An output that cannot be replaced is refused before a backup of it is made.
    if (changed || !tvxutil::AtomicFile::CheckTarget(output, error) ||
        (backup && !tvxutil::KeepBackup(output, kept, error))) {
        if (changed) {
            *error += "; --force writes over it";
        }
        return kExitFile;
    }
    tvxhost::SaveReceipt receipt;
    if (!tvxhost::SaveMusicXml(document, output, error, &receipt, expected)) {
        if (error->empty()) {
            *error = output + ": cannot write the score";
        }
        if (receipt.changedOnDisk) {
            *error += "; --force writes over it";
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

bool CheckOutput(const std::string& output, std::string* error) {
    if (output.empty() || output == "-") {
        return true;
    }
    return FolderOfExists(output, "-o", error) && tvxutil::AtomicFile::CheckTarget(output, error);
}

bool CheckPicture(const std::string& path, std::string* error) {
    return FolderOfExists(path, "--screenshot", error) && tvxutil::AtomicFile::CheckTarget(path, error);
}

int SaveChangedScore(const ChangedScore& score, const LoadedScore& read, const SaveRequest& save,
                     std::string* error) {
    std::vector<tvxhost::SavedNote> differences;
    std::string kept;
    // Another program's change to the input since it was read is not written over unasked.
    const bool overTheInput = ReplacesTheFileRead(save.output, save.input, read.stamp);
    const tvxutil::FileStamp* expected = overTheInput && !save.force ? &read.stamp : nullptr;
    const int status = SaveScore(*score.document, save.output, save.backup, read.archive, expected,
                                 &differences, &kept, error);
    if (status != kExitOk) {
        return status;
    }
    if (!kept.empty()) {
        // The name depends on the backups already there: the user is told which it is.
        std::cerr << "mirrex: " << save.messagePrefix << "the replaced file is kept as "
                  << tvxutil::EscapeBadUtf8(kept) << '\n';
    }
    WarnWhereTheFileDiffers(score, save.output, differences);
    return kExitOk;
}

} // namespace mirrex
