// One synchronisation run over the synthetic score (tests/support/syntheticscore.h) of S staves by
// M measures: the whole document selected, staff 1 the source. The same pairing and arithmetic
// over plain arrays of the same data runs in the same benchmark as the floor the work can cost;
// the first run's document is checked against it note by note. Memory: the heap growth of the
// document, and of the document with one run's undo step, and the process's peak resident size
// (which also holds the plain copies, and the earlier sizes when several run in one process).
#include "host/tolvexhost.h"
#include "qxmirrex/fcmirrexblockhandler.h"
#include "tests/support/syntheticscore.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/music/fcundoblock.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

using tvxhost::Document;
using tvxhost::PerfValues;

// The synthetic score's plain arrays, named as the plain run's own.
using PlainNote = tvxtest::SyntheticNote;
using PlainEntry = tvxtest::SyntheticEntry;
using PlainScore = tvxtest::SyntheticScore;

/// Whether the document holds what the plain run computed: the same values on every note and a
/// record exactly where the plain copy has data.
bool SameAsPlain(const Document& d, const PlainScore& plain) {
    for (int staff = 1; staff <= plain.staves; ++staff) {
        for (int m = 1; m <= plain.measures; ++m) {
            for (const PlainEntry& p : plain.Cell(staff, m)) {
                for (int n = 0; n < p.count; ++n) {
                    const PlainNote& note = p.notes[n];
                    const std::optional<PerfValues> v = d.Performance(p.entnum, int16_t(n + 1));
                    if (v.has_value() != note.record) {
                        return false;
                    }
                    if (v && (v->velocity != note.velocity || v->startTime != note.start ||
                              v->endTime != note.end)) {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

constexpr int kPercent = 50;

int16_t Move(int16_t target, int source) {
    return int16_t(target + (kPercent * (source - target)) / 100);
}

bool ModifyPlain(PlainNote& t, const PlainNote& s, bool modifyEnd) {
    bool changed = false;
    if (!(t.start == s.start && t.velocity == s.velocity)) {
        t.start = Move(t.start, s.start);
        t.velocity = Move(t.velocity, s.velocity);
        changed = true;
    }
    if (modifyEnd && t.end != s.end) {
        t.end = Move(t.end, s.end);
        changed = true;
    }
    t.record = t.record || changed;
    return changed;
}

/// The least the work can cost: the engine's pairing and arithmetic over plain arrays. Returns the
/// number of note writes.
int64_t SyncPlain(PlainScore& score) {
    int64_t writes = 0;
    for (int m = 1; m <= score.measures; ++m) {
        const std::vector<PlainEntry>& source = score.Cell(1, m);
        for (int staff = 2; staff <= score.staves; ++staff) {
            for (const PlainEntry& s : source) {
                for (PlainEntry& t : score.Cell(staff, m)) {
                    if (s.grace != t.grace || (s.grace && s.graceIndex != t.graceIndex) || s.pos != t.pos ||
                        !(s.perf || t.perf)) {
                        continue;
                    }
                    const bool modifyEnd = s.actual == t.actual;
                    bool wrote = false;
                    if (s.count >= 2 && t.count == 1) {
                        int v = 0, st = 0, e = 0;
                        for (int i = 0; i < s.count; ++i) {
                            v += s.notes[i].velocity;
                            st += s.notes[i].start;
                            e += s.notes[i].end;
                        }
                        PlainNote avg;
                        avg.velocity = int16_t(v / s.count);
                        avg.start = int16_t(st / s.count);
                        avg.end = int16_t(e / s.count);
                        if (ModifyPlain(t.notes[0], avg, modifyEnd)) {
                            ++writes;
                            wrote = true;
                        }
                    } else {
                        const int n = std::max(s.count, t.count);
                        for (int i = 0; i < n; ++i) {
                            if (ModifyPlain(t.notes[std::min(i, t.count - 1)],
                                            s.notes[std::min(i, s.count - 1)], modifyEnd)) {
                                ++writes;
                                wrote = true;
                            }
                        }
                    }
                    t.perf = t.perf || wrote;
                }
            }
        }
    }
    return writes;
}

long PeakRssKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

/// Bytes the process has allocated and not freed (heap and large mapped blocks), whoever asked:
/// the host's document and undo steps are measured as the growth of this figure.
double HeapInUseMB() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void BM_MirrexSync(benchmark::State& state) {
    const int staves = int(state.range(0));
    const int measures = int(state.range(1));
    tvxhost::Host& host = tvxhost::Host::Instance();
    host.Reset();
    PlainScore original = tvxtest::MakeSyntheticScore(staves, measures);
    const double heapBefore = HeapInUseMB();
    Document& d = host.NewDocument();
    tvxtest::BuildSyntheticDocument(d, original);
    const double documentMB = HeapInUseMB() - heapBefore;

    double withUndoMB = 0;
    double plainSeconds = 0;
    double engineSeconds = 0;
    int64_t plainWrites = 0;
    bool checked = false;
    for (auto _ : state) {
        FCMirrexBlockHandler handler;
        handler.SetSourceStaff(1);
        handler.SetUseVelocity(true);
        handler.SetVelocityPercent(kPercent);
        handler.SetUseStartTime(true);
        handler.SetStartTimePercent(kPercent);
        handler.SetUseEndTime(true);
        handler.SetEndTimePercent(kPercent);
        FCUndoBlock block;
        FCString name("Mirrex to 63 staves");
        const auto engineStart = std::chrono::steady_clock::now();
        const bool written = block.Execute(&handler, &name);
        engineSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - engineStart).count();
        benchmark::DoNotOptimize(written);

        state.PauseTiming();
        // The document with the run's undo step; the plain copy below is made after this.
        withUndoMB = std::max(withUndoMB, HeapInUseMB() - heapBefore);
        PlainScore plain = original;
        const auto start = std::chrono::steady_clock::now();
        plainWrites = SyncPlain(plain);
        plainSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(plain.cells.data());
        if (!checked) {
            checked = true;
            if (!written || !SameAsPlain(d, plain)) {
                state.SkipWithError("the engine's result differs from the plain arrays'");
                break;
            }
        }
        d.Undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * plainWrites);
    state.counters["notes_written"] = double(plainWrites);
    state.counters["plain_ms"] = 1000.0 * plainSeconds / double(state.iterations());
    state.counters["engine_over_plain"] = plainSeconds > 0 ? engineSeconds / plainSeconds : 0.0;
    state.counters["document_MB"] = documentMB;
    state.counters["document_and_undo_MB"] = withUndoMB;
    state.counters["peak_rss_MB"] = double(PeakRssKiB()) / 1024.0;
    host.Reset();
}

BENCHMARK(BM_MirrexSync)
    ->Args({16, 250})
    ->Args({32, 500})
    ->Args({64, 1000})
    ->Args({64, 2000})
    ->Args({128, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
