// How long each phase of a run took, for `--timings`: a mark ends the phase named by it.
// Main thread only.
#pragma once

#include <chrono>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace mirrex {

class PhaseTimes {
public:
    /// The process-wide clock, started when the program starts its work.
    static PhaseTimes& Instance();

    /// Ends the phase running since the last mark (or since the start) under this name.
    void Mark(const std::string& phase);
    /// "timings: start-up 41.2 ms, read 62.0 ms, ..." on one line.
    void Print(std::ostream& out) const;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_ = Clock::now();
    std::vector<std::pair<std::string, double>> phases_;
};

} // namespace mirrex
