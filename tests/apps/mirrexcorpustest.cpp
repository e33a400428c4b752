// What mirrex prints for every corpus score stays what it was: `staves`, `dump` and `dump --json`
// of each score, and of a copy with performance data laid over it (tests/support/performanceseed.h)
// the dumps (in the file's units, the host's and JSON) and the syncs (text, JSON and summary
// reports in both units, a region with options, two staves, blocks of staves apart).
// Each score's expected outputs are in tests/data/mirrex-outputs/<folder>_<file>.txt, one line
// per run: its name, the SHA-256 of standard output and of standard error, and the exit status.
//
// An intended change of the outputs is recorded by running the tests with TVX_UPDATE_OUTPUTS=1,
// which rewrites those files instead of comparing; review the change in the printed outputs first.
#include "tests/apps/mirrexrun.h"
#include "tests/support/fixtures.h"
#include "tests/support/performanceseed.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CorpusScore {
    std::string relative; ///< "music21/bach_bwv66.6.musicxml"
    std::string Key() const {
        std::string key = relative;
        for (char& c : key) {
            c = c == '/' ? '_' : c;
        }
        return key;
    }
};

void PrintTo(const CorpusScore& score, std::ostream* out) {
    *out << score.relative;
}

std::vector<CorpusScore> CorpusScores() {
    std::vector<CorpusScore> scores;
    const fs::path root = fs::path(MIRREX_TEST_DATA) / "musicxml";
    for (const fs::directory_entry& folder : fs::directory_iterator(root)) {
        if (!folder.is_directory()) {
            continue;
        }
        for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
            const std::string extension = file.path().extension().string();
            if (extension == ".xml" || extension == ".musicxml" || extension == ".mxl") {
                scores.push_back({fs::relative(file.path(), root).string()});
            }
        }
    }
    std::sort(scores.begin(), scores.end(),
              [](const CorpusScore& a, const CorpusScore& b) { return a.relative < b.relative; });
    return scores;
}

std::string Sha256(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// name -> "stdout-digest stderr-digest status"
using Outputs = std::map<std::string, std::string>;

Outputs ReadExpected(const std::string& path) {
    Outputs expected;
    std::ifstream in(path);
    std::string name, digests;
    while (in >> name && std::getline(in, digests)) {
        expected[name] = digests.substr(digests.find_first_not_of(' '));
    }
    return expected;
}

class CorpusOutputs : public tvxtest::HostTest, public ::testing::WithParamInterface<CorpusScore> {
protected:
    // Runs mirrex in `folder` on `file` (named relative to it, as a user in that folder would), and
    // keeps what it printed.
    void Run(const std::string& name, const std::string& folder, const std::string& file,
             std::vector<std::string> arguments) {
        arguments.insert(arguments.begin() + 1, file);
        if (arguments[0] != "dump") {
            arguments.insert(arguments.end(), {"--prefs-dir", scratch.Dir()});
        }
        const mirrextest::RunResult run = mirrextest::RunMirrex(arguments, folder);
        actual[name] = Sha256(run.out) + " " + Sha256(run.err) + " " + std::to_string(run.status);
        printed[name] = run.out + run.err;
    }

    mirrextest::Scratch scratch;
    Outputs actual;
    std::map<std::string, std::string> printed;
};

TEST_P(CorpusOutputs, AreAsRecorded) {
    const CorpusScore& score = GetParam();
    const std::string corpus = std::string(MIRREX_TEST_DATA) + "/musicxml";
    Run("staves", corpus, score.relative, {"staves"});
    Run("dump", corpus, score.relative, {"dump"});
    Run("dump-json", corpus, score.relative, {"dump", "--json"});
    Run("dump-host", corpus, score.relative, {"dump", "--units", "host"});

    // The same score with a performer's data on about half of its notes, for the syncs.
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(corpus + "/" + score.relative);
    if (loaded.document != nullptr) {
        tvxtest::SeedPerformance(*loaded.document);
        std::string error;
        ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, scratch.Path(score.Key()), &error)) << error;
        Run("seeded-dump", scratch.Dir(), score.Key(), {"dump"});
        Run("seeded-dump-json", scratch.Dir(), score.Key(), {"dump", "--json"});
        Run("seeded-dump-host", scratch.Dir(), score.Key(), {"dump", "--units", "host"});
        Run("sync", scratch.Dir(), score.Key(), {"sync", "--source", "1", "--yes"});
        Run("sync-json", scratch.Dir(), score.Key(), {"sync", "--source", "1", "--yes", "--report", "json"});
        Run("sync-host", scratch.Dir(), score.Key(), {"sync", "--source", "1", "--units", "host"});
        Run("sync-summary", scratch.Dir(), score.Key(), {"sync", "--source", "1", "--report", "summary"});
        Run("sync-blocks", scratch.Dir(), score.Key(),
            {"sync", "--source", "2", "--staves", "1,3-4", "--from", "@2", "--to", "@3:2"});
        Run("sync-region", scratch.Dir(), score.Key(),
            {"sync", "--source", "2", "--staves", "1", "--measures", "1-2", "--velocity", "50", "--no-end"});
        Run("sync-options", scratch.Dir(), score.Key(),
            {"sync", "--source", "1", "--staves", "2-3", "--start", "30", "--end", "70", "--no-velocity",
             "--yes", "--report", "json"});
    }

    const std::string table = std::string(MIRREX_TEST_DATA) + "/mirrex-outputs/" + score.Key() + ".txt";
    if (std::getenv("TVX_UPDATE_OUTPUTS") != nullptr) {
        std::ofstream out(table);
        for (const auto& [name, digests] : actual) {
            out << name << ' ' << digests << '\n';
        }
        return;
    }
    const Outputs expected = ReadExpected(table);
    ASSERT_FALSE(expected.empty()) << table << " is missing; record it with TVX_UPDATE_OUTPUTS=1";
    for (const auto& [name, digests] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(found, actual.end()) << name << " was not run";
        EXPECT_EQ(found->second, digests) << name << " of " << score.relative << " printed otherwise than "
                                          << "recorded; it printed:\n"
                                          << printed[name].substr(0, 4000);
    }
    EXPECT_EQ(actual.size(), expected.size()) << "runs without a recorded output";
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusOutputs, ::testing::ValuesIn(CorpusScores()),
                         [](const ::testing::TestParamInfo<CorpusScore>& info) {
                             std::string name = info.param.Key();
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace
