#include "util/standardoutput.h"

#include "util/filehandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace tvxutil {

namespace {

// Writes to a descriptor in pieces of its buffer's size, keeping the first failure.
class CheckedBuffer : public std::streambuf {
public:
    explicit CheckedBuffer(int fd) : fd_(fd) { setp(buffer_, buffer_ + sizeof buffer_); }
    int Failure() const { return failure_; }

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }
    std::streamsize xsputn(const char* bytes, std::streamsize count) override {
        if (failure_ != 0) {
            return 0;
        }
        // A large piece goes straight out once what is buffered before it is.
        if (count >= std::streamsize(sizeof buffer_)) {
            return Drain() && WriteAll(bytes, size_t(count)) ? count : 0;
        }
        return std::streambuf::xsputn(bytes, count);
    }

private:
    bool WriteAll(const char* bytes, size_t count) {
        return tvxutil::WriteAll(fd_, std::string_view(bytes, count), &failure_);
    }
    bool Drain() {
        const size_t held = size_t(pptr() - pbase());
        setp(buffer_, buffer_ + sizeof buffer_);
        return failure_ == 0 && WriteAll(buffer_, held);
    }

    int fd_;
    int failure_ = 0;
    char buffer_[1 << 16];
};

CheckedBuffer* installed = nullptr;

} // namespace

void StandardOutput::Install() {
    if (installed != nullptr) {
        return;
    }
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY);
            if (opened >= 0 && opened != fd) {
                ::dup2(opened, fd);
                ::close(opened);
            }
        }
    }
    // Never destroyed: the standard streams flush std::cout at exit, after static objects are gone.
    installed = new CheckedBuffer(STDOUT_FILENO);
    std::cout.rdbuf(installed);
}

bool StandardOutput::Finish(std::string* error) {
    if (installed == nullptr) {
        return true;
    }
    std::cout.flush();
    if (installed->Failure() == 0) {
        return true;
    }
    if (error != nullptr) {
        *error = std::string("standard output: ") + std::strerror(installed->Failure());
    }
    return false;
}

bool StandardOutput::Failed() {
    return installed != nullptr && installed->Failure() != 0;
}

} // namespace tvxutil
