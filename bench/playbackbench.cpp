// Rendering a score into audio as `mirrex render` does, on one thread: the score read into a host
// document with performance data laid over it, its sounding notes built, and the whole rendered
// through FluidSynth's file renderer to a WAV file with the default SoundFont. The score is the
// largest of the corpus by default; TVX_PLAYBACK_BENCH_SCORE names another.
//
// x_realtime is the seconds of sound made per second of wall time.
#include "host/tolvexhost.h"
#include "playback/audiorenderer.h"
#include "playback/midifilewriter.h"
#include "playback/performance.h"
#include "tests/support/performanceseed.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string ScorePath() {
    const char* path = std::getenv("TVX_PLAYBACK_BENCH_SCORE");
    return path != nullptr && *path != '\0' ? path : TVX_DEFAULT_BENCH_SCORE;
}

// A folder for the written files; removed at exit.
struct OutFolder {
    OutFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvxbenchplayback-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            path = pattern;
        }
    }
    ~OutFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const OutFolder& Out() {
    static OutFolder folder;
    return folder;
}

// The score, read once, with performance data laid over it.
const tvxhost::Document* Score(benchmark::State& state) {
    static tvxhost::Document* document = [] {
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(ScorePath());
        if (loaded.document == nullptr) {
            std::fprintf(stderr, "%s\n", loaded.error.c_str());
            return static_cast<tvxhost::Document*>(nullptr);
        }
        tvxtest::SeedPerformance(*loaded.document);
        return loaded.document;
    }();
    if (document == nullptr) {
        state.SkipWithError("the score cannot be read");
    }
    return document;
}

void BM_BuildPerformance(benchmark::State& state) {
    const tvxhost::Document* document = Score(state);
    if (document == nullptr) {
        return;
    }
    size_t notes = 0;
    for (auto _ : state) {
        const tvxplayback::Performance performance = tvxplayback::BuildPerformance(*document);
        notes = performance.notes.size();
        benchmark::DoNotOptimize(notes);
    }
    state.counters["notes"] = double(notes);
}
BENCHMARK(BM_BuildPerformance)->Unit(benchmark::kMillisecond);

void BM_RenderWav(benchmark::State& state) {
    const tvxhost::Document* document = Score(state);
    if (document == nullptr) {
        return;
    }
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(*document);
    const tvxplayback::AudioOptions options;
    const std::string path = Out().path + "/score.wav";
    for (auto _ : state) {
        std::string error;
        if (!tvxplayback::RenderAudio(performance, path, tvxplayback::AudioFormat::kWav, options, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    const double seconds = performance.Seconds() + options.tailSeconds;
    state.counters["audio_s"] = seconds;
    state.counters["x_realtime"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["notes"] = double(performance.notes.size());
    std::error_code ignored;
    state.counters["file_MB"] = double(std::filesystem::file_size(path, ignored)) / 1e6;
}
BENCHMARK(BM_RenderWav)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

void BM_WriteMidi(benchmark::State& state) {
    const tvxhost::Document* document = Score(state);
    if (document == nullptr) {
        return;
    }
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(*document);
    const std::string path = Out().path + "/score.mid";
    for (auto _ : state) {
        std::string error;
        if (!tvxplayback::WriteMidiFile(performance, path, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_WriteMidi)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
