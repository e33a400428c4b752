/*
 * Moves scores between files or standard streams and the host's document. Loading looks at the
 * leading bytes to note whether the input was an archive and leaves the parsing to the host.
 * Saving writes the score and then reads it back through the save's receipt, directly for a file
 * and by way of a temporary folder for standard output. Failures come back as kExitFile with a
 * message in *error.
 */
#include "apps/mirrex/scorefiles.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/phasetimes.h"
#include "util/atomicfile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <stdlib.h>

namespace mirrex {

namespace fs = std::filesystem;

namespace {

// These four bytes open a ZIP archive, the container of .mxl. Going by content rather than by name
// also works for standard input, which has no name; input shorter than four bytes is no archive.
bool StartsAsArchive(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4);
}

bool ReadBytes(std::istream& in, const std::string& label, std::string* bytes, std::string* error) {
    std::ostringstream text;
    text << in.rdbuf();
    // An empty stream is not a bad one, so empty input comes back as true with no bytes and is
    // left for the loader to judge.
    if (in.bad()) {
        *error = label + ": cannot read";
        return false;
    }
    *bytes = std::move(text).str();
    return true;
}

// A copy of the file about to be replaced, written through the same atomic replacement.
bool KeepBackup(const std::string& target, std::string* error) {
    std::error_code failure;
    if (!fs::exists(target, failure)) {
        return true; // nothing is replaced
    }
    std::ifstream in(target, std::ios::binary);
    std::string bytes;
    if (!in || !ReadBytes(in, target, &bytes, error)) {
        *error = target + ": cannot read it to keep it as " + target + ".bak";
        return false;
    }
    // The backup name is fixed, so an earlier .bak is replaced and one generation is kept.
    tvxutil::AtomicFile backup(target + ".bak");
    return backup.Open(error) && backup.Write(bytes, error) && backup.Commit(error);
}

// A score for standard output is saved into a folder of its own first, read back there, and then
// copied out: the save's rules (and .mxl packing) are the file writer's alone.
int SaveToStandardOutput(const tvxhost::Document& document, bool archive,
                         std::vector<tvxhost::SavedNote>* differences, std::string* error) {
    std::string folder = (fs::temp_directory_path() / "mirrex-XXXXXX").string();
    // mkdtemp writes the real name over the X's in place, so the string must be writable and holds
    // the folder's path afterwards.
    if (mkdtemp(folder.data()) == nullptr) {
        *error = "standard output: cannot make a temporary folder: " + std::string(std::strerror(errno));
        return kExitFile;
    }
    // The ending is all that carries the choice of archive or plain XML to the writer.
    const std::string path = folder + (archive ? "/score.mxl" : "/score.musicxml");
    int status = kExitOk;
    tvxhost::SaveReceipt receipt;
    // The comma expression marks the write phase only after a successful save and before the
    // read-back starts. Nothing reaches standard output until the read-back has passed.
    if (!tvxhost::SaveMusicXml(document, path, error, &receipt) ||
        (PhaseTimes::Instance().Mark("write"), !tvxhost::ReadBackMusicXml(receipt, differences, error))) {
        status = kExitFile;
    } else {
        std::ifstream in(path, std::ios::binary);
        std::cout.flush();
        std::cout << in.rdbuf();
        // Flushed before the test, because buffered output may show a write error only now.
        std::cout.flush();
        if (!in || !std::cout) {
            *error = "standard output: cannot write the score";
            status = kExitFile;
        }
    }
    // Runs after success and failure alike. A folder that cannot be removed does not change the
    // status.
    std::error_code failure;
    fs::remove_all(folder, failure);
    return status;
}

} // namespace

std::string ScoreLabel(const std::string& path) {
    return path == "-" ? std::string("standard input") : path;
}

int LoadScoreFile(const std::string& path, LoadedScore* score, std::string* error) {
    tvxhost::LoadResult loaded;
    if (path == "-") {
        std::string bytes;
        if (!ReadBytes(std::cin, ScoreLabel(path), &bytes, error)) {
            return kExitFile;
        }
        // Must come before the next line, which moves the bytes away.
        score->archive = StartsAsArchive(bytes);
        loaded = tvxhost::LoadMusicXmlBytes(std::move(bytes), ScoreLabel(path));
    } else {
        std::error_code failure;
        if (!fs::exists(path, failure)) {
            *error = path + ": no such file";
            return kExitFile;
        }
        if (fs::is_directory(path, failure)) {
            *error = path + ": is a folder, not a score";
            return kExitFile;
        }
        // The zeros matter for a file shorter than four bytes: the unread places stay zero and
        // cannot match the signature.
        char head[4] = {};
        std::ifstream(path, std::ios::binary).read(head, sizeof head);
        score->archive = StartsAsArchive(std::string_view(head, sizeof head));
        loaded = tvxhost::LoadMusicXml(path);
    }
    if (loaded.document == nullptr) {
        *error = loaded.error.empty() ? ScoreLabel(path) + ": cannot read the score" : loaded.error;
        return kExitFile;
    }
    score->document = loaded.document;
    return kExitOk;
}

int SaveScore(const tvxhost::Document& document, const std::string& output, bool backup, bool archive,
              std::vector<tvxhost::SavedNote>* differences, std::string* error) {
    if (output == "-") {
        return SaveToStandardOutput(document, archive, differences, error);
    }
    // The backup has to come first, while the old file is still there; if it fails, the output is
    // left untouched.
    if (backup && !KeepBackup(output, error)) {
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
    // The output is already written at this point, so a failure here is reported without putting
    // the old file back.
    if (!tvxhost::ReadBackMusicXml(receipt, differences, error)) {
        return kExitFile;
    }
    PhaseTimes::Instance().Mark("read-back");
    return kExitOk;
}

} // namespace mirrex
