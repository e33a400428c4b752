// Reading a MusicXML file (.musicxml, .xml or a compressed .mxl) into a new host document, and
// writing a document that was read so back into a file, with only the performance attributes of
// the notes whose values changed rewritten.
//
// Main thread only, like the rest of the host.
#pragma once

#include "host/document.h"
#include "util/filehandle.h"
#include "util/filestamp.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvxhost {

/// The outcome of a load: a document, or why there is none.
struct LoadResult {
    /// The new document, owned by the host and made current; null when the load failed.
    Document* document = nullptr;
    /// Empty on success; otherwise the file, the line where it can be known and what is wrong
    /// ("score.musicxml:12: a <part> without an id").
    std::string error;
    /// Whether the file was a compressed archive (.mxl), whatever its name.
    bool archive = false;
    /// The file read, as it was opened (LoadMusicXml; not known for bytes): what a save over it
    /// expects to find unchanged (SaveMusicXml's `expected`).
    tvxutil::FileStamp stamp;
    /// What a successful load read in another way than the file says, for the program to show
    /// ("score.musicxml:40: an unknown note <type> \"eigth\" in part \"P1\", measure 3 is read as
    /// none: ..."), in file order.
    std::vector<std::string> warnings;
};

/// The most bytes a score may bring into memory: a plain score file, an .mxl archive file, and a
/// member of an archive once unpacked. A program that reads a score from a stream holds it to this.
inline constexpr uint64_t kMaxScoreBytes = uint64_t(256) << 20;

/// Reads the file into a new document. The document is built completely before the host sees it:
/// on any failure no document is added and the current document stays as it was. The imported
/// document's human-playback style is 1 (off). Only a regular file is read (a device, FIFO or
/// folder is refused without reading from it), and a file or archive member past kMaxScoreBytes
/// (or unpacking to many times its packed size) is refused, with the limit named, before it is
/// read or unpacked.
LoadResult LoadMusicXml(const std::string& path);

/// As LoadMusicXml, from the file's bytes; `label` names the file in error messages.
LoadResult LoadMusicXmlBytes(std::string bytes, const std::string& label);

/// A note a save rewrote: the values the document held, and the ones its written attributes read
/// back as by the import rules (other values when the file cannot spell them: dynamics are never
/// written below 0).
struct SavedNote {
    int32_t entnum = 0;
    int16_t noteID = 0;
    PerfValues held;
    PerfValues written;
};

/// What a save wrote, for reading it back: the file, the size and digest of the score text
/// written (the archive member's text for .mxl), and the notes it rewrote in file order.
struct SaveReceipt {
    std::string path;
    /// The file the save committed, open for reading: the read-back reads these bytes, also when
    /// another writer has replaced the file at `path` since. Null for a receipt made by hand, which
    /// is read back from `path`.
    std::shared_ptr<const tvxutil::FileHandle> file;
    uint64_t scoreSize = 0;
    uint64_t scoreDigest = 0;
    std::vector<SavedNote> notes;
    /// The file committed: what the next save over it expects.
    tvxutil::FileStamp stamp;
    /// Whether the save was refused because the file at the path changed since `expected`.
    bool changedOnDisk = false;
};

/// Writes the document to `path` as the file it was read from, every byte as read except the
/// attack, release and dynamics attributes of notes whose performance values differ from the ones
/// read. A path ending in ".mxl" gets an archive (the original members as they were, when the
/// document came from one), any other path plain XML, in the encoding the score was read in. The
/// file is written beside the target and renamed over it, so a failed save leaves the old file
/// whole. False with *error set (when given) when the document was not read from MusicXML or the
/// file cannot be written.
/// *receipt (when given) says what was written.
///
/// With `expected` (the stamp of the file as it was read or last saved), a file at path that is no
/// longer in that state (another program replaced, rewrote or removed it) is left as it is and the
/// save fails ("PATH: changed on disk since it was read (at 14:02:07); it was left as it is"), with
/// receipt->changedOnDisk set: its change is not silently lost. The check and the rename hold the
/// file's lock (util/filelock.h), so two such saves at once do not both pass it.
bool SaveMusicXml(const Document& document, const std::string& path, std::string* error,
                  SaveReceipt* receipt = nullptr, const tvxutil::FileStamp* expected = nullptr);

/// As SaveMusicXml, to an open descriptor the caller keeps (standard output): the same bytes a
/// file of that form would get, as an archive or as plain XML, written as they are made, every
/// write checked. `label` names the output in errors ("standard output: cannot write: No space
/// left on device"); a new archive's score is named score.musicxml. A failed write may leave part
/// of the score written. *receipt (when given) says what was written; a stream cannot be read
/// back, so it has no file.
bool SaveMusicXmlToStream(const Document& document, int fd, bool archive, const std::string& label,
                          std::string* error, SaveReceipt* receipt = nullptr);

/// Reads a saved file back as a reader of it would (the file this save committed, whatever has
/// replaced it at its path since): true when its score text is the one the save wrote, with the rewritten
/// notes that read back as other values than the document held put in *differences (in file order). False
/// with *error naming the file when it cannot be read or holds other text than was written. Every note the
/// save did not rewrite keeps the bytes it was read from, so it reads back as it was read.
bool ReadBackMusicXml(const SaveReceipt& receipt, std::vector<SavedNote>* differences, std::string* error);

/// Whether the document was read from a MusicXML file (and so can be saved as one).
bool HasMusicXmlSource(const Document& document);

} // namespace tvxhost
