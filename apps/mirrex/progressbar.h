// A progress bar on standard error, drawn only when standard error is a terminal (not a dumb one):
// "mirrex: [########            ] 12 of 30 files" while several files run, "mirrex: rendering
// [#####               ]  25%" while a long score renders. Lines printed meanwhile clear it first
// and draw it again after, so it never stands inside another line; it is cleared when it goes.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <string>

namespace mirrex {

class ProgressBar {
public:
    /// Shown when standard error is a terminal and the work is `worthShowing` (more than one file).
    explicit ProgressBar(bool worthShowing = true);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    /// Draws `done` of `total` things ("files").
    void DrawCount(size_t done, size_t total, const char* things);
    /// Draws a share of work from 0 to 1 as a percentage, under a name ("rendering"); redrawn only
    /// when the percentage changes.
    void DrawShare(const char* work, double done);
    /// Removes the bar from its line, before other output.
    void Clear();

private:
    void Paint(const std::string& text);

    bool shown_ = false;
    bool drawn_ = false;
    int lastPercent_ = -1;
};

} // namespace mirrex
