// Reading a MusicXML score into a host document and writing it back, against pugixml alone
// parsing and saving the same file, in the same run. The score is the largest of the corpus by
// default; TVX_MUSICXML_BENCH_SCORE names another. Each benchmark also reports its peak memory
// above what the process held before it, in MB and as a multiple of the file's size, and the
// process's own peak.
#include "bench/peakmemory.h"
#include "host/tolvexhost.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using tvxbench::PeakMemory;

std::string ScorePath() {
    const char* path = std::getenv("TVX_MUSICXML_BENCH_SCORE");
    return path != nullptr && *path != '\0' ? path : TVX_DEFAULT_BENCH_SCORE;
}

double FileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : double(size);
}

// A folder for the written files, beside nothing else; removed at exit.
struct OutFolder {
    OutFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvxbenchmusicxml-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~OutFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& OutPath() {
    static OutFolder folder;
    static const std::string file =
        folder.path + "/out" + std::filesystem::path(ScorePath()).extension().string();
    return file;
}

// Labels the benchmark with the score's name and returns its size; a score that cannot be read
// skips the benchmark.
double Prepare(benchmark::State& state, const std::string& path) {
    const double size = FileSize(path);
    if (size == 0)
        state.SkipWithError(("cannot read " + path).c_str());
    state.SetLabel(std::filesystem::path(path).filename().string());
    return size;
}

// Prepare, with a host that holds no documents from the benchmarks before.
double PrepareWithEmptyHost(benchmark::State& state, const std::string& path) {
    const double size = Prepare(state, path);
    tvxhost::Host::Instance().Reset();
    return size;
}

void Finish(benchmark::State& state, double size, const PeakMemory& memory) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    memory.Report(state, size);
}

void BM_MusicXmlReadWrite(benchmark::State& state) {
    const std::string path = ScorePath();
    const double size = PrepareWithEmptyHost(state, path);
    PeakMemory memory;
    for (auto _ : state) {
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
        std::string error;
        if (loaded.document == nullptr || !tvxhost::SaveMusicXml(*loaded.document, OutPath(), &error)) {
            state.SkipWithError((loaded.error + error).c_str());
            break;
        }
        tvxhost::Host::Instance().CloseDocument(loaded.document->Id());
    }
    Finish(state, size, memory);
}

void BM_MusicXmlRead(benchmark::State& state) {
    const std::string path = ScorePath();
    const double size = PrepareWithEmptyHost(state, path);
    PeakMemory memory;
    for (auto _ : state) {
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
        if (loaded.document == nullptr) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        state.PauseTiming();
        tvxhost::Host::Instance().CloseDocument(loaded.document->Id());
        state.ResumeTiming();
    }
    Finish(state, size, memory);
}

void BM_MusicXmlWrite(benchmark::State& state) {
    const std::string path = ScorePath();
    const double size = PrepareWithEmptyHost(state, path);
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(path);
    if (loaded.document == nullptr) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    PeakMemory memory;
    for (auto _ : state) {
        std::string error;
        if (!tvxhost::SaveMusicXml(*loaded.document, OutPath(), &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    Finish(state, size, memory);
    tvxhost::Host::Instance().Reset();
}

// The floor: pugixml parsing the file into its tree and saving the tree unformatted, in the
// encoding it was read in.
void BM_PugixmlParseSave(benchmark::State& state) {
    const std::string path = ScorePath();
    const double size = Prepare(state, path);
    PeakMemory memory;
    for (auto _ : state) {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_file(path.c_str());
        if (!parsed || !doc.save_file(OutPath().c_str(), "", pugi::format_raw, parsed.encoding)) {
            state.SkipWithError("pugixml could not parse or save the file");
            break;
        }
    }
    Finish(state, size, memory);
}

} // namespace

BENCHMARK(BM_PugixmlParseSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicXmlReadWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicXmlRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MusicXmlWrite)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
