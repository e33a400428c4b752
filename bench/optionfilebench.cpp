// Reading and storing the option file the QX plug-ins share, as the dialog does: LoadUserPrefs'
// sequence (`BM_OptionFileLoad`: the file read, the tool's keys looked up) and StoreUserPrefs'
// (`BM_OptionFileStore`: the file read, the ten keys stored, the whole file written beside the old
// one, flushed to disk and renamed over it). Each store changes one value, so that a line is
// rewritten every time.
//
// Files of three shapes, each built once in a folder of its own, with the tool's ten keys after
// the other plug-ins' lines: one long line of another plug-in (`long_line`), pairs of 24 bytes
// (`short_lines`), and the validator's seeded mix of every kind of line (`mixed`, lines up to
// 1 MiB; validate/randomoptionfile.h). The second argument is the file's size in bytes.
#include "bench/peakmemory.h"
#include "host/tolvexhost.h"
#include "qxmirrex/qxmirrexoptions.h"
#include "validate/randomoptionfile.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using tvxbench::PeakMemory;

enum Shape { kLongLine = 0, kShortLines = 1, kMixed = 2 };

const char* ShapeName(int64_t shape) {
    switch (shape) {
    case kLongLine:
        return "long_line";
    case kShortLines:
        return "short_lines";
    default:
        return "mixed";
    }
}

constexpr const char* kToolLines =
    "QXMIRREX_WINDOWX2=100\nQXMIRREX_WINDOWY2=80\nQXMIRREX_WINDOWWIDTH2=340\n"
    "QXMIRREX_WINDOWHEIGHT2=450\nQXMIRREX_USEVELOCITY=1\nQXMIRREX_VELOCITY=50\n"
    "QXMIRREX_USESTARTTIME=1\nQXMIRREX_STARTTIME=100\nQXMIRREX_USEENDTIME=0\n"
    "QXMIRREX_ENDTIME=100\n";

std::string MakeFile(int64_t shape, size_t bytes) {
    std::string file;
    file.reserve(bytes + 256);
    switch (shape) {
    case kLongLine:
        file = "QXOTHER_BLOB=" + std::string(bytes > 14 ? bytes - 14 : 0, 'x') + "\n";
        break;
    case kShortLines:
        for (size_t i = 0; file.size() + 24 <= bytes; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "QXOTHER_K%07zu=%06zu\n", i % 10000000, i % 1000000);
            file += line;
        }
        break;
    default:
        file = tvxvalidate::MakeRandomOptionFile(132, {bytes, size_t(1) << 20});
        if (!file.empty() && file.back() != '\n' && file.back() != '\r') {
            file += "\n";
        }
        break;
    }
    return file + kToolLines;
}

// The folder of one file, removed at exit.
struct FileFolder {
    FileFolder(int64_t shape, size_t bytes) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tvxbenchoptions-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            return;
        }
        path = pattern;
        const std::string text = MakeFile(shape, bytes);
        std::ofstream(path + "/qxpluginprefs.txt", std::ios::binary) << text;
        size = double(text.size());
    }
    ~FileFolder() {
        std::error_code ignored;
        if (!path.empty()) {
            std::filesystem::remove_all(path, ignored);
        }
    }
    std::string path;
    double size = 0;
};

// Makes the file on first use and points the host's option folders at it.
const FileFolder& Prepare(benchmark::State& state) {
    static std::map<std::pair<int64_t, int64_t>, std::unique_ptr<FileFolder>> folders;
    auto& folder = folders[{state.range(0), state.range(1)}];
    if (folder == nullptr) {
        folder = std::make_unique<FileFolder>(state.range(0), size_t(state.range(1)));
    }
    if (folder->path.empty()) {
        state.SkipWithError("cannot make the option file's folder");
    }
    tvxhost::Host::Instance().SetFolder(16, folder->path);
    tvxhost::Host::Instance().SetFolder(8, folder->path);
    state.SetLabel(ShapeName(state.range(0)));
    return *folder;
}

void Finish(benchmark::State& state, const FileFolder& folder, const PeakMemory& memory) {
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(folder.size));
    memory.Report(state, folder.size);
}

void BM_OptionFileLoad(benchmark::State& state) {
    const FileFolder& folder = Prepare(state);
    PeakMemory memory;
    for (auto _ : state) {
        QXMirrexUserSettings options{true, 100, true, 100, true, 100};
        QXMirrexWindowPosition position;
        bool found = false;
        if (!LoadQXMirrexPrefsFile(&options, &position, &found) || !found) {
            state.SkipWithError("the option file did not load");
            break;
        }
    }
    Finish(state, folder, memory);
}

void BM_OptionFileStore(benchmark::State& state) {
    const FileFolder& folder = Prepare(state);
    PeakMemory memory;
    int round = 0;
    for (auto _ : state) {
        const QXMirrexWindowPosition position{120, 90, 340, 450};
        const QXMirrexUserSettings options{true, ++round % 2 == 0 ? 40 : 60, true, 100, false, 100};
        if (!SaveQXMirrexPrefsFile(position, options)) {
            state.SkipWithError("the option file was not stored");
            break;
        }
    }
    Finish(state, folder, memory);
}

void Sizes(benchmark::internal::Benchmark* benchmark) {
    for (int64_t shape : {kLongLine, kShortLines, kMixed}) {
        for (int64_t bytes :
             {int64_t(1) << 20, int64_t(2) << 20, int64_t(10'000'000), int64_t(100'000'000)}) {
            benchmark->Args({shape, bytes});
        }
    }
}

} // namespace

BENCHMARK(BM_OptionFileLoad)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionFileStore)->Apply(Sizes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
