// Where a save's bytes go: one writer per kind of output, so that a save is planned once and
// written the same way to each. A file is replaced atomically (util/atomicfile.h: a temporary file
// beside it, renamed over it, so a failed save leaves the old file whole); a stream (standard
// output) is written as the bytes come, every write checked. Both gather small pieces into
// buffers of a megabyte and hand large ones on as they are.
//
// Errors name the output and what failed ("standard output: cannot write: No space left on
// device"). Main thread only.
#pragma once

#include "util/atomicfile.h"
#include "util/filehandle.h"

#include <string>
#include <string_view>

namespace tvxhost::musicxml {

class ScoreOutput {
public:
    virtual ~ScoreOutput() = default;
    /// Makes the output ready for bytes; false with the reason.
    virtual bool Open(std::string* error) = 0;
    /// Appends bytes; false (and the output spoiled) when they cannot be written.
    bool Write(std::string_view bytes, std::string* error);
    /// Writes what is buffered and ends the output (a file: renamed over the target). false when
    /// that fails; a spoiled output is never ended as if written.
    bool Finish(std::string* error);

protected:
    /// Writes bytes through to the output.
    virtual bool Put(std::string_view bytes, std::string* error) = 0;
    virtual bool End(std::string* error) = 0;

private:
    static constexpr size_t kBuffer = size_t(1) << 20;
    bool Flush(std::string* error);
    std::string buffer_;
    bool failed_ = false;
};

/// A file, replaced atomically.
class FileOutput : public ScoreOutput {
public:
    explicit FileOutput(const std::string& path) : file_(path) {}
    bool Open(std::string* error) override { return file_.Open(error); }
    /// After Finish: the file committed, open for reading.
    tvxutil::FileHandle TakeCommitted() { return file_.TakeCommitted(); }
    /// Finish replaces the file only while it is in the state stamped (AtomicFile::ExpectUnchanged);
    /// TargetChanged tells a Finish that failed so.
    void ExpectUnchanged(const tvxutil::FileStamp& stamp) { file_.ExpectUnchanged(stamp); }
    bool TargetChanged() const { return file_.TargetChanged(); }
    /// After Finish: the committed file's stamp.
    const tvxutil::FileStamp& CommittedStamp() const { return file_.CommittedStamp(); }

private:
    bool Put(std::string_view bytes, std::string* error) override { return file_.Write(bytes, error); }
    bool End(std::string* error) override { return file_.Commit(error); }
    tvxutil::AtomicFile file_;
};

/// An open descriptor the caller owns (standard output), named `label` in errors.
class StreamOutput : public ScoreOutput {
public:
    StreamOutput(int fd, std::string label) : fd_(fd), label_(std::move(label)) {}
    bool Open(std::string*) override { return true; }

private:
    bool Put(std::string_view bytes, std::string* error) override;
    bool End(std::string*) override { return true; }
    int fd_;
    std::string label_;
};

} // namespace tvxhost::musicxml
