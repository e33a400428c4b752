// Writes a file by way of a temporary file beside it that is renamed over the target only once it
// is complete, so that a failed save leaves the old file whole. The temporary file is removed
// again when the writer is destroyed without a successful Commit().
#pragma once

#include <string>
#include <string_view>

namespace tvxhost::musicxml {

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::string target);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    /// Creates the temporary file in the target's folder; false (with the reason) when it cannot, or
    /// when the target exists and may not be written. A target that is a link to a file stands for
    /// that file: it is replaced and the link is kept.
    bool Open(std::string* error);
    /// The temporary file's path, valid after Open() until Commit() or destruction.
    const std::string& TempPath() const { return temp_; }
    /// Appends bytes to the temporary file.
    bool Write(std::string_view bytes, std::string* error);
    /// Closes the temporary file, so that another writer (an archive library) may work on it by
    /// path before Commit().
    bool CloseTemp(std::string* error);
    /// Flushes the temporary file to disk (also when another writer filled it by path), gives it the
    /// target's permissions (a new target: the usual ones for a new file), renames it over the
    /// target and flushes the folder.
    bool Commit(std::string* error);

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace tvxhost::musicxml
