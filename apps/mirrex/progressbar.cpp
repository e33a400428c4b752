#include "apps/mirrex/progressbar.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

namespace mirrex {

ProgressBar::ProgressBar(size_t total) : total_(total) {
    const char* term = std::getenv("TERM");
    shown_ = total > 1 && isatty(STDERR_FILENO) == 1 && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

ProgressBar::~ProgressBar() {
    Clear();
}

void ProgressBar::Draw(size_t done) {
    if (!shown_) {
        return;
    }
    constexpr size_t kWidth = 30;
    const size_t filled = total_ == 0 ? kWidth : done * kWidth / total_;
    const std::string bar = "\rmirrex: [" + std::string(filled, '#') + std::string(kWidth - filled, ' ') +
                            "] " + std::to_string(done) + " of " + std::to_string(total_) + " files\x1b[K";
    std::fputs(bar.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Clear() {
    if (drawn_) {
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
        drawn_ = false;
    }
}

} // namespace mirrex
