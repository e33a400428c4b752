// The peak resident memory of one benchmark: what the process holds at its peak from the start of
// the measurement on, above what it held at the start, read from /proc/self/status. Linux only.
#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace tvxbench {

// Resident memory in kB from /proc/self/status ("VmRSS" now, "VmHWM" the peak).
inline long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(status, line))
        if (line.compare(0, n, key) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return 0;
}

// The peak resident memory from here on, above what is resident now.
class PeakMemory {
public:
    PeakMemory() {
        // Memory that earlier benchmarks freed goes back to the system first, so that this one's
        // peak is its own; writing 5 then resets the peak to the current resident size.
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        base_ = StatusKb("VmRSS");
    }
    /// peak_MB, peak_x_file (the peak as a multiple of fileSize) and process_peak_MB.
    void Report(benchmark::State& state, double fileSize) const {
        const double peak = double(StatusKb("VmHWM") - base_) * 1024.0;
        state.counters["peak_MB"] = peak / 1e6;
        state.counters["peak_x_file"] = fileSize > 0 ? peak / fileSize : 0;
        state.counters["process_peak_MB"] = double(StatusKb("VmHWM")) * 1024.0 / 1e6;
    }

private:
    long base_ = 0;
};

} // namespace tvxbench
