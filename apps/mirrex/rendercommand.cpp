#include "apps/mirrex/rendercommand.h"

#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/toolsession.h"
#include "host/noterows.h"
#include "playback/filerender.h"
#include "playback/performance.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <vector>

namespace mirrex {

namespace {

std::string Trimmed(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    const size_t e = text.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

std::optional<int> Positive(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(text);
    return value > 0 ? std::optional<int>(value) : std::nullopt;
}

// A measure as the file numbers it, or "@N" for the N-th; 0 with *error when the score has none
// such or more than one.
int MeasureOf(const tvxhost::Document& document, const std::string& text, std::string* error) {
    const tvxhost::Notation& notation = document.GetNotation();
    if (text.size() > 1 && text[0] == '@') {
        const std::optional<int> ordinal = Positive(text.substr(1));
        if (ordinal && *ordinal <= document.MeasureCount()) {
            return *ordinal;
        }
        *error = "--measures: the score has no measure " + text + "; it has " +
                 std::to_string(document.MeasureCount()) + " measures";
        return 0;
    }
    const int found = notation.FindMeasure(text);
    if (found == 0) {
        *error = "--measures: the score has no measure numbered \"" + text + "\"";
        return 0;
    }
    for (int m = found + 1; m <= document.MeasureCount(); ++m) {
        if (notation.MeasureNumber(m) == text) {
            *error = "--measures: the score numbers more than one measure \"" + text +
                     "\"; name the one meant as @" + std::to_string(found) + " or @" + std::to_string(m);
            return 0;
        }
    }
    return found;
}

// "A" or "A-B" of the file's measure numbers; a dash inside a number ("12-a") is read as the
// range's dash only where both sides name measures.
bool ReadMeasures(const tvxhost::Document& document, const std::string& text,
                  tvxplayback::PlaybackRange* range, std::string* error) {
    std::string first = Trimmed(text), last = first;
    const size_t dash = first.find('-', 1);
    if (dash != std::string::npos && document.GetNotation().FindMeasure(first) == 0) {
        last = Trimmed(first.substr(dash + 1));
        first = Trimmed(first.substr(0, dash));
    }
    range->firstMeasure = MeasureOf(document, first, error);
    range->lastMeasure = range->firstMeasure == 0 ? 0 : MeasureOf(document, last, error);
    if (range->firstMeasure == 0 || range->lastMeasure == 0) {
        return false;
    }
    if (range->firstMeasure > range->lastMeasure) {
        *error = "--measures " + text + ": measure " + first + " comes after measure " + last;
        return false;
    }
    return true;
}

// Slots ("2"), runs of slots ("1-3") and staff names as the host shows them, comma-separated.
bool ReadStaves(const tvxhost::Document& document, const std::string& text, tvxplayback::PlaybackRange* range,
                std::string* error) {
    const std::vector<tvxhost::StaffRow> staves = tvxhost::StaffRows(document);
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        item = Trimmed(item);
        bool named = false;
        for (const tvxhost::StaffRow& staff : staves) {
            if (!item.empty() && staff.name == item) {
                range->staffSlots.push_back(staff.slot);
                named = true;
            }
        }
        if (named) {
            continue;
        }
        const size_t dash = item.find('-');
        const std::optional<int> first = Positive(item.substr(0, dash));
        const std::optional<int> last = dash == std::string::npos ? first : Positive(item.substr(dash + 1));
        if (!first || !last || *first > *last || *last > int(staves.size())) {
            *error = "--staves: \"" + item + "\" names no staff of the score; the staves are:";
            for (const tvxhost::StaffRow& staff : staves) {
                *error += "\n  " + std::to_string(staff.slot) + "\t" + staff.name;
            }
            return false;
        }
        for (int slot = *first; slot <= *last; ++slot) {
            range->staffSlots.push_back(int16_t(slot));
        }
    }
    if (range->staffSlots.empty()) {
        *error = "--staves: no staff given";
        return false;
    }
    return true;
}

// A bar of 40 cells and the percentage, redrawn in place on a terminal.
class ProgressBar {
public:
    explicit ProgressBar(bool shown) : shown_(shown) {}
    void Show(double done) {
        const int percent = int(std::floor(done * 100));
        if (!shown_ || percent == last_) {
            return;
        }
        last_ = percent;
        const int cells = percent * 40 / 100;
        std::fprintf(stderr, "\rrendering [%s%s] %3d%%", std::string(size_t(cells), '#').c_str(),
                     std::string(size_t(40 - cells), ' ').c_str(), percent);
        std::fflush(stderr);
    }
    void Finish() {
        if (shown_ && last_ >= 0) {
            std::fputs("\n", stderr);
        }
    }

private:
    bool shown_;
    int last_ = -1;
};

std::string Clock(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

int RunRender(const RenderRequest& request) {
    if (!tvxplayback::OutputKindOf(request.output)) {
        std::cerr << "mirrex: " << request.output
                  << ": not a file type that can be written; the name must end in .wav, .flac or .mid\n";
        return kExitFile;
    }
    tvxhost::Document* document = nullptr;
    std::string error;
    if (const int status = LoadScoreFile(request.file, &document, &error); status != kExitOk) {
        std::cerr << "mirrex: " << error << '\n';
        return status;
    }
    tvxplayback::PlaybackRange range;
    if ((!request.measures.empty() && !ReadMeasures(*document, request.measures, &range, &error)) ||
        (!request.staves.empty() && !ReadStaves(*document, request.staves, &range, &error))) {
        std::cerr << "mirrex: " << request.file << ": " << error << '\n';
        return kExitUsage;
    }
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(*document, range);

    ProgressBar bar(::isatty(STDERR_FILENO) == 1);
    tvxplayback::AudioOptions options;
    options.soundFont = request.soundFont;
    options.progress = [&bar](double done) { bar.Show(done); };
    const bool written = tvxplayback::RenderFile(performance, *document, request.output, options, &error);
    bar.Finish();
    if (!written) {
        std::cerr << "mirrex: " << error << '\n';
        return kExitFile;
    }
    std::cout << "written: " << request.output << '\n'
              << performance.notes.size() << (performance.notes.size() == 1 ? " note on " : " notes on ")
              << performance.tracks.size() << (performance.tracks.size() == 1 ? " staff, " : " staves, ")
              << Clock(performance.Seconds()) << " of music\n";
    if (performance.silentNotes > 0) {
        std::cerr << "mirrex: warning: " << performance.silentNotes
                  << (performance.silentNotes == 1 ? " note has" : " notes have")
                  << " no pitch that can sound and " << (performance.silentNotes == 1 ? "is" : "are")
                  << " not heard\n";
    }
    return kExitOk;
}

} // namespace mirrex
