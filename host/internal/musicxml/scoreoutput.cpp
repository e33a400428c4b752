#include "host/internal/musicxml/scoreoutput.h"

#include <cstring>

namespace tvxhost::musicxml {

bool ScoreOutput::Write(std::string_view bytes, std::string* error) {
    if (failed_)
        return false;
    if (buffer_.capacity() < kBuffer)
        buffer_.reserve(kBuffer);
    if (buffer_.size() + bytes.size() > kBuffer && !Flush(error))
        return false;
    if (bytes.size() >= kBuffer) {
        failed_ = !Put(bytes, error);
        return !failed_;
    }
    buffer_ += bytes;
    return true;
}

bool ScoreOutput::Flush(std::string* error) {
    if (!buffer_.empty()) {
        failed_ = !Put(buffer_, error);
        buffer_.clear();
    }
    return !failed_;
}

bool ScoreOutput::Finish(std::string* error) {
    return !failed_ && Flush(error) && End(error);
}

bool StreamOutput::Put(std::string_view bytes, std::string* error) {
    int errnum = 0;
    if (tvxutil::WriteAll(fd_, bytes, &errnum))
        return true;
    *error = label_ + ": cannot write: " + std::strerror(errnum);
    return false;
}

} // namespace tvxhost::musicxml
