// A progress bar on standard error while several files run, drawn only when standard error is a
// terminal: "mirrex: [########            ] 12 of 30 files". Lines printed meanwhile clear it
// first and draw it again after, so it never stands inside another line.
//
// Main thread only.
#pragma once

#include <cstddef>

namespace mirrex {

class ProgressBar {
public:
    /// Shown when standard error is a terminal (and not a dumb one) and there is more than one file.
    explicit ProgressBar(size_t total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    /// Draws the bar with `done` files finished.
    void Draw(size_t done);
    /// Removes the bar from its line, before other output.
    void Clear();

private:
    size_t total_;
    bool shown_ = false;
    bool drawn_ = false;
};

} // namespace mirrex
