/*
 * Splits the run into back-to-back timed phases and prints them; the first Instance call starts
 * the clock.
 */
#include "apps/mirrex/phasetimes.h"

#include <cstdio>

namespace mirrex {

PhaseTimes& PhaseTimes::Instance() {
    static PhaseTimes times;
    return times;
}

void PhaseTimes::Mark(const std::string& phase) {
    // One reading ends this phase and starts the next, so no time falls between them.
    const Clock::time_point now = Clock::now();
    phases_.emplace_back(phase, std::chrono::duration<double, std::milli>(now - last_).count());
    last_ = now;
}

void PhaseTimes::Print(std::ostream& out) const {
    out << "timings:";
    const char* separator = " ";
    for (const auto& [phase, ms] : phases_) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%.1f", ms);
        out << separator << phase << ' ' << figure << " ms";
        separator = ", ";
    }
    out << '\n';
}

} // namespace mirrex
