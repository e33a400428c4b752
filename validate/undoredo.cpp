// undo-redo: the tool run through its bundle on a score with random performance data. Every run
// leaves either one undo step, whose undo gives the document's digest before the run and whose
// redo the digest after it, or no step and the digest as it was: a run the user declines, one the
// tool refuses, and one whose edit the tool cancels because it found nothing to write.
//
// Each of the --runs is a document: the score read afresh, performance data laid over it, and runs
// with their selection, source line, options and answers picked from --seed and the document's
// number, so a failure is made again by the same command line. A failure is a line naming the
// document and its first choices; the last line holds the figures.
#include "validate/commandline.h"
#include "validate/hostapplication.h"
#include "validate/subcommands.h"

#include "host/tolvexhost.h"
#include "hostapp/toolanswers.h"
#include "hostapp/toolsession.h"
#include "hostdriver/alertrules.h"
#include "hostdriver/hostfolders.h"

#include <CLI/CLI.hpp>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace tvxvalidate {

namespace {

class Random {
public:
    Random(uint64_t seed, uint64_t run) : engine_(Mix(seed) ^ Mix(run + 0x9E3779B97F4A7C15ull)) {}

    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }

private:
    static uint64_t Mix(uint64_t x) {
        x ^= x >> 30;
        x *= 0xBF58476D1CE4E5B9ull;
        x ^= x >> 27;
        x *= 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }

    std::mt19937_64 engine_;
};

// A recorded value as a take leaves it, now and then one at the edge of what the record holds.
int16_t RandomValue(Random& random, int usual) {
    if (random.Chance(0.04)) {
        return random.Chance(0.5) ? std::numeric_limits<int16_t>::max() : std::numeric_limits<int16_t>::min();
    }
    if (random.Chance(0.05)) {
        return 0;
    }
    return int16_t(random.Between(-usual, usual));
}

// Performance records on a random share of every staff's notes; the number of notes given one.
// Laid outside any edit, as a file read with the data would hold it.
size_t LayPerformance(tvxhost::Document& document, Random& random) {
    const double share = random.Between(10, 90) / 100.0;
    size_t laid = 0;
    // The rows are a copy: setting a record rewrites the entry's flags in the stored frame.
    for (const tvxhost::NoteRow& note : tvxhost::NoteRows(document)) {
        if (!random.Chance(share)) {
            continue;
        }
        tvxhost::PerfValues values;
        values.velocity = RandomValue(random, 60);
        values.startTime = RandomValue(random, 512);
        values.endTime = RandomValue(random, 512);
        laid += document.SetPerformance(note.entry, note.noteId, values) ? 1 : 0;
    }
    return laid;
}

// What one run asks of the tool, as a user picks it.
struct Choices {
    EREGION region{};
    int sourceLine = 0; ///< taken modulo the staff list's length
    std::array<bool, 3> use{};
    std::array<int, 3> percent{};
    bool yes = true; ///< the answer to the tool's questions

    std::string Describe() const {
        std::ostringstream text;
        text << "slots " << region.startSlot << "-" << region.endSlot << ", measures " << region.startMeas
             << " pos " << region.startPos << " to " << region.endMeas << " pos "
             << (region.endPos == FX_MEASURE_END ? std::string("end") : std::to_string(region.endPos))
             << ", source line " << sourceLine << ", options";
        static const char* const kNames[] = {"velocity", "start", "end"};
        for (size_t i = 0; i < use.size(); ++i) {
            text << " " << kNames[i] << (use[i] ? "=" + std::to_string(percent[i]) : std::string("=off"));
        }
        text << ", answer " << (yes ? "Yes" : "No");
        return text.str();
    }
};

int RandomPercent(Random& random) {
    if (random.Chance(0.15)) {
        return random.Chance(0.5) ? 0 : 100;
    }
    return random.Between(0, 100);
}

Choices PickChoices(const tvxhost::Document& document, Random& random) {
    Choices choices;
    const int slotCount = int(document.StaffOrder().size());
    const int measures = document.MeasureCount();
    EREGION& region = choices.region;
    region.startInstList = region.endInstList = 0;
    const bool everything = random.Chance(0.2);
    region.startSlot = int16_t(everything ? 1 : random.Between(1, slotCount));
    region.endSlot = int16_t(everything ? slotCount : random.Between(region.startSlot, slotCount));
    region.startMeas = int16_t(everything ? 1 : random.Between(1, measures));
    const int span = random.Chance(0.5) ? random.Between(0, 8) : measures;
    region.endMeas = int16_t(everything ? measures : std::min(measures, region.startMeas + span));
    region.startPos = !everything && random.Chance(0.3) ? random.Between(0, 4096) : 0;
    region.endPos = !everything && random.Chance(0.3) ? random.Between(0, 4096) : FX_MEASURE_END;
    if (region.startMeas == region.endMeas && region.endPos != FX_MEASURE_END &&
        region.endPos < region.startPos) {
        std::swap(region.startPos, region.endPos);
    }
    choices.sourceLine = random.Between(0, 1 << 20);
    for (size_t i = 0; i < choices.use.size(); ++i) {
        choices.use[i] = random.Chance(0.8);
        choices.percent[i] = RandomPercent(random);
    }
    choices.yes = random.Chance(0.8);
    return choices;
}

// Picks the menu item, uses the dialog as the choices say, presses the action button, closes the
// dialog and terminates the tool, as a host does when the user is done. The boxes the tool showed
// go to *seen. False with *error when a step could not be taken.
bool RunTool(tvxhostapp::ToolSession& session, const tvxhost::Document& document, const Choices& choices,
             std::vector<tvxdriver::SeenAlert>* seen, std::string* error) {
    using tvxhostapp::DialogOption;
    bool ok = session.OpenDialog(error);
    tvxhostapp::DialogDriver& dialog = session.Dialog();
    const std::vector<std::string> lines = ok ? dialog.StaffLines() : std::vector<std::string>{};
    if (ok && lines.empty()) {
        *error = "the dialog's staff list is empty";
        ok = false;
    }
    if (ok && !dialog.SelectLine(choices.sourceLine % int(lines.size()))) {
        *error = "the dialog did not select the source line";
        ok = false;
    }
    constexpr DialogOption kOptions[] = {DialogOption::Velocity, DialogOption::StartTime,
                                         DialogOption::EndTime};
    for (size_t i = 0; ok && i < choices.use.size(); ++i) {
        ok = dialog.SetOption(kOptions[i], choices.use[i], choices.percent[i], error);
    }
    if (ok) {
        tvxhostapp::ToolPress press;
        ok = dialog.PressAction(document, tvxhostapp::ToolAnswers(choices.yes, false), {}, &press, error);
        *seen = press.alerts;
    }
    session.Close();
    return ok;
}

struct Figures {
    int documents = 0;
    size_t notesLaid = 0;
    int runs = 0;
    int committed = 0; ///< one undo step: undone and redone exactly
    int cancelled = 0; ///< the tool opened its edit, found nothing to write and cancelled it
    int refused = 0;   ///< an error box, a No or every option off: no edit opened
    int failed = 0;    ///< documents with a failure
};

// One run of the tool on the document as it stands. It must leave either one undo step, whose
// undo gives the digest before and whose redo the digest after, or no step and the digest as
// before. The document is left as the run left it; each digest it passes through is appended to
// *states. False with *failure saying what was not so.
bool CheckedRun(tvxhostapp::ToolSession& session, tvxhost::Document& document, const Choices& choices,
                Figures* figures, std::vector<std::string>* states, std::string* failure) {
    ++figures->runs;
    const std::string before = document.Digest();
    const size_t depth = document.UndoDepth();
    document.SetSelection(choices.region);
    std::vector<tvxdriver::SeenAlert> seen;
    std::string error;
    if (!RunTool(session, document, choices, &seen, &error)) {
        *failure = "the run could not be made: " + error;
        return false;
    }
    const std::string after = document.Digest();
    if (document.UndoDepth() == depth) {
        if (after != before) {
            *failure = "a run that made no undo step changed the document";
            return false;
        }
        const bool anyOption = choices.use[0] || choices.use[1] || choices.use[2];
        const bool refusedByBox =
            std::any_of(seen.begin(), seen.end(), [](const tvxdriver::SeenAlert& alert) {
                return !tvxdriver::IsQuestion(alert) || alert.answer != "Yes";
            });
        ++(refusedByBox || !anyOption ? figures->refused : figures->cancelled);
        return true;
    }
    if (document.UndoDepth() != depth + 1) {
        *failure = "one run made " + std::to_string(document.UndoDepth() - depth) + " undo steps";
        return false;
    }
    const std::string name = document.UndoName();
    if (!document.Undo() || document.Digest() != before) {
        *failure = "undo of \"" + name + "\" left another document than before the run";
        return false;
    }
    if (!document.Redo() || document.Digest() != after) {
        *failure = "redo of \"" + name + "\" left another document than the run did";
        return false;
    }
    ++figures->committed;
    states->push_back(after);
    return true;
}

// One random document: data laid, then a run of random choices; a run the user cancels (every
// staff selected, so the tool asks whether the source may stay in the selection, and No); the
// first run's region with every option at 100 percent, and the same again, which finds the
// targets equal to the source where nothing else pulls them apart; then every step undone, each
// undo giving the digest before its run.
bool CheckDocument(tvxhostapp::ToolSession& session, tvxhost::Document& document, Random& random,
                   Figures* figures, std::string* failure, std::string* described) {
    figures->notesLaid += LayPerformance(document, random);
    std::vector<std::string> states = {document.Digest()};
    const Choices choices = PickChoices(document, random);
    *described = choices.Describe();
    if (!CheckedRun(session, document, choices, figures, &states, failure)) {
        return false;
    }
    Choices declined = choices;
    declined.region = document.WholeDocumentRegion();
    declined.use = {true, true, true};
    declined.yes = false;
    if (!CheckedRun(session, document, declined, figures, &states, failure)) {
        *failure = "declined: " + *failure;
        return false;
    }
    Choices full = choices;
    full.use = {true, true, true};
    full.percent = {100, 100, 100};
    full.yes = true;
    for (int repeat = 0; repeat < 2; ++repeat) {
        if (!CheckedRun(session, document, full, figures, &states, failure)) {
            *failure = "at 100 percent: " + *failure;
            return false;
        }
    }
    for (size_t step = states.size() - 1; step > 0; --step) {
        if (!document.Undo() || document.Digest() != states[step - 1]) {
            *failure =
                "undoing every step: step " + std::to_string(step) + " did not give the digest before it";
            return false;
        }
    }
    if (document.UndoDepth() != 0) {
        *failure = "undo steps are left after every run was undone";
        return false;
    }
    return true;
}

} // namespace

int RunUndoRedo(int argc, char** argv) {
    CLI::App app{"Runs the tool on a score with random performance data; undo, redo and a run that changes "
                 "nothing must leave the document's digest exact.",
                 "tolvex-validate undo-redo"};
    std::string score, bundlePath;
    uint64_t seed = 1;
    int runs = 10;
    app.add_option("--score", score, "The MusicXML score (.musicxml, .xml or .mxl)")->required();
    app.add_option("--seed", seed, "Seed of the random data and choices (default 1)");
    app.add_option("--runs", runs, "Random documents, each read afresh (default 10)")
        ->check(CLI::PositiveNumber);
    app.add_option("--bundle", bundlePath,
                   "The plug-in bundle (default: qxmirrex.so beside tolvex-validate)");
    if (int status = kUsage; !ParseCommandLine(app, argc, argv, &status)) {
        return status;
    }

    HostApplication application(argv[0]);
    QTemporaryDir prefs;
    std::string error;
    if (!prefs.isValid() || !tvxdriver::SetHostFolders(prefs.path().toStdString(), &error)) {
        std::fprintf(stderr, "undo-redo: cannot make a temporary host folder %s\n", error.c_str());
        return kFile;
    }
    int misuses = 0;
    std::string firstMisuse;
    tvxhost::SetMisuseHandler([&](const std::string& function, const std::string& rule) {
        if (misuses++ == 0) {
            firstMisuse = function + ": " + rule;
        }
    });
    // The handler refers to this frame: it goes with it, whichever way the subcommand returns.
    struct MisuseHandlerReset {
        ~MisuseHandlerReset() { tvxhost::SetMisuseHandler(nullptr); }
    } resetHandler;
    tvxhostapp::ToolSession session(bundlePath);
    if (!session.Load(&error)) {
        std::fprintf(stderr, "undo-redo: %s\n", error.c_str());
        return kFile;
    }

    tvxhost::Host& host = tvxhost::Host::Instance();
    Figures figures;
    for (int run = 1; run <= runs; ++run) {
        for (const uint16_t id : host.DocumentIds()) {
            host.CloseDocument(id);
        }
        const tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(score);
        if (loaded.document == nullptr) {
            std::fprintf(stderr, "undo-redo: %s\n", loaded.error.c_str());
            return kFile;
        }
        if (loaded.document->StaffOrder().empty() || loaded.document->MeasureCount() < 1) {
            std::fprintf(stderr, "undo-redo: %s: the score has no staff or no measure\n", score.c_str());
            return kFile;
        }
        ++figures.documents;
        Random random(seed, uint64_t(run));
        const int misusesBefore = misuses;
        std::string failure, described;
        const bool passed = CheckDocument(session, *loaded.document, random, &figures, &failure, &described);
        if (passed && misuses != misusesBefore) {
            failure = "the host reported a misuse: " + firstMisuse;
        }
        if (!passed || misuses != misusesBefore) {
            ++figures.failed;
            std::cout << "undo-redo: " << score << ": document " << run << " of seed " << seed << " ("
                      << described << "): " << failure << '\n';
        }
    }
    std::cout << "undo-redo: " << score << ": " << figures.documents << " documents, " << figures.notesLaid
              << " notes given random data, " << figures.runs << " runs: " << figures.committed
              << " committed (undone and redone exactly), " << figures.cancelled << " cancelled by the tool, "
              << figures.refused << " refused (unchanged); " << figures.failed << " failed\n";
    return figures.failed == 0 ? kPassed : kFailed;
}

} // namespace tvxvalidate
