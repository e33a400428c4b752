/*
 * Paints a one-line bar on standard error by rewriting the same line. Both draw calls build the
 * whole text and pass it to Paint, whose flag tells Clear whether there is anything to erase;
 * whether to draw at all is settled once, in the constructor.
 */
#include "apps/mirrex/progressbar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace mirrex {

namespace {

constexpr size_t kWidth = 30;

std::string Cells(double share) {
    // The cast cuts off the fraction, so a share of 0.25 fills 7 of 30 cells, not 8. The clamp
    // keeps kWidth - filled from wrapping round below zero.
    const size_t filled = size_t(std::clamp(share, 0.0, 1.0) * double(kWidth));
    return "[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "]";
}

} // namespace

ProgressBar::ProgressBar(bool worthShowing) {
    const char* term = std::getenv("TERM");
    shown_ =
        worthShowing && isatty(STDERR_FILENO) == 1 && (term == nullptr || std::strcmp(term, "dumb") != 0);
}

ProgressBar::~ProgressBar() {
    Clear();
}

void ProgressBar::DrawCount(size_t done, size_t total, const char* things) {
    if (shown_) {
        Paint(Cells(total == 0 ? 1.0 : double(done) / double(total)) + " " + std::to_string(done) + " of " +
              std::to_string(total) + " " + things);
    }
}

void ProgressBar::DrawShare(const char* work, double done) {
    const int percent = int(std::floor(std::clamp(done, 0.0, 1.0) * 100));
    if (shown_ && percent != lastPercent_) {
        lastPercent_ = percent;
        char figure[8];
        std::snprintf(figure, sizeof figure, "%3d%%", percent);
        Paint(std::string(work) + " " + Cells(done) + " " + figure);
    }
}

void ProgressBar::Paint(const std::string& text) {
    std::fputs(("\rmirrex: " + text + "\x1b[K").c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
}

void ProgressBar::Clear() {
    if (drawn_) {
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
        drawn_ = false;
        // Forgetting the figure lets the next DrawShare paint again even at an unchanged
        // percentage.
        lastPercent_ = -1;
    }
}

} // namespace mirrex
