#include "apps/mirrex/rendercommand.h"

#include "apps/mirrex/commands.h"
#include "apps/mirrex/exitstatus.h"
#include "apps/mirrex/progressbar.h"
#include "apps/mirrex/scorefiles.h"
#include "host/noterows.h"
#include "hostapp/measureplace.h"
#include "hostapp/staffselection.h"
#include "playback/filerender.h"
#include "playback/performance.h"
#include "util/utf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

namespace mirrex {

namespace {

// The staves by slots, runs of slots and staff names as the host shows them, comma-separated.
bool ReadStaves(const tvxhost::Document& document, const std::string& text, tvxplayback::PlaybackRange* range,
                std::string* error) {
    const std::vector<tvxhost::StaffRow> staves = tvxhost::StaffRows(document);
    std::vector<std::string> names;
    for (const tvxhost::StaffRow& staff : staves) {
        names.push_back(staff.name);
    }
    bool namesNoStaff = false;
    const std::optional<std::vector<tvxhostapp::SlotBlock>> blocks =
        tvxhostapp::ResolveStaves(text, names, error, &namesNoStaff);
    if (!blocks) {
        if (namesNoStaff) {
            *error = "--staves: \"" + *error + "\" names no staff of the score; the staves are:";
            for (const tvxhost::StaffRow& staff : staves) {
                *error += "\n  " + std::to_string(staff.slot) + "\t" + staff.name;
            }
        }
        return false;
    }
    for (const tvxhostapp::SlotBlock& block : *blocks) {
        for (int16_t slot = block.first; slot <= block.last; ++slot) {
            range->staffSlots.push_back(slot);
        }
    }
    return true;
}

// Rounds to whole seconds before splitting, so 119.6 reads 2:00 and not 1:60. Minutes do not carry
// into hours: 3725 seconds read 62:05.
std::string Clock(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

class RenderCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command = program.add_subcommand(
            "render", "Play the score's performance data into an audio file or a MIDI file");
        command
            ->add_option("FILE", request_.file,
                         "MusicXML score (.musicxml, .xml or .mxl); - for standard input")
            ->required();
        command->add_option("-o,--output", request_.output, "The file to write: .wav, .flac or .mid")
            ->option_text("OUT")
            ->required();
        command
            ->add_option("--measures", request_.measures,
                         "Measures by the file's numbers, @N for the N-th (default: every measure)")
            ->option_text("A[-B]");
        command
            ->add_option("--staves", request_.staves,
                         "Slots, runs of slots and staff names, comma-separated (default: every staff)")
            ->option_text("LIST");
        command->add_option("--soundfont", request_.soundFont, "General MIDI SoundFont (default: TimGM6mb)")
            ->option_text("SF2");
        command
            ->add_option("--max-length", request_.maxLength,
                         "The most music an audio render may take, as 48h, 90m or H:MM:SS (default: 24h)")
            ->option_text("LENGTH");
        command->footer(kRenderExitHelp);
        return command;
    }

    // A render needs no dialog, so no display and no Qt application either.
    int Run() override { return RunRender(request_); }

private:
    // The option parser writes into these strings by reference, so the command object must stay
    // alive and in place from Add until Run.
    RenderRequest request_;
};

} // namespace

std::unique_ptr<Command> MakeRenderCommand() {
    return std::make_unique<RenderCommand>();
}

std::optional<double> ParseMaxLength(const std::string& text) {
    double seconds = 0;
    const char* begin = text.c_str();
    char* end = nullptr;
    int hours = 0, minutes = 0, secs = 0;
    char tail = 0;
    if (std::sscanf(begin, "%d:%2d:%2d%c", &hours, &minutes, &secs, &tail) == 3 && hours >= 0 &&
        minutes >= 0 && minutes < 60 && secs >= 0 && secs < 60 && text.find(':') != 0) {
        seconds = hours * 3600.0 + minutes * 60.0 + secs;
    } else {
        const double value = std::strtod(begin, &end);
        const std::string unit = end != nullptr ? std::string(end) : std::string();
        if (end == begin || !std::isfinite(value)) {
            return std::nullopt;
        }
        if (unit == "h") {
            seconds = value * 3600.0;
        } else if (unit == "m") {
            seconds = value * 60.0;
        } else if (unit == "s") {
            seconds = value;
        } else {
            return std::nullopt;
        }
    }
    if (!(seconds > 0)) {
        return std::nullopt;
    }
    return seconds;
}

int RunRender(const RenderRequest& request) {
    if (!tvxplayback::OutputKindOf(request.output)) {
        std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(request.output)
                  << ": not a file type that can be written; the name must end in .wav, .flac or .mid\n";
        return kExitFile;
    }
    tvxplayback::AudioOptions options;
    if (!request.maxLength.empty()) {
        const std::optional<double> bound = ParseMaxLength(request.maxLength);
        if (!bound) {
            std::cerr << "mirrex: --max-length " << tvxutil::EscapeBadUtf8(request.maxLength)
                      << ": give a length such as 48h, 90m or 30:00:00\n";
            return kExitUsage;
        }
        options.maxSeconds = *bound;
    }
    LoadedScore score;
    std::string error;
    if (const int status = LoadScoreFile(request.file, &score, &error); status != kExitOk) {
        std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
        return status;
    }
    const tvxhost::Document* document = score.document;
    tvxplayback::PlaybackRange range;
    std::optional<std::pair<int, int>> measures;
    if (!request.measures.empty()) {
        measures = tvxhostapp::ResolveMeasureRange(*document, request.measures, "--measures", &error);
        if (measures) {
            range.firstMeasure = measures->first;
            range.lastMeasure = measures->second;
        }
    }
    if ((!request.measures.empty() && !measures) ||
        (!request.staves.empty() && !ReadStaves(*document, request.staves, &range, &error))) {
        std::cerr << "mirrex: " << ScoreLabel(request.file) << ": " << error << '\n';
        return kExitUsage;
    }
    const tvxplayback::Performance performance = tvxplayback::BuildPerformance(*document, range);
    // Refused before a second is rendered: the file would grow with every second asked for.
    if (!tvxplayback::WithinRenderBound(performance, request.output, options.maxSeconds, &error)) {
        std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error)
                  << "; --max-length raises the bound, --measures renders a part\n";
        return kExitUsage;
    }

    ProgressBar bar;
    options.soundFont = request.soundFont;
    options.progress = [&bar](double done) { bar.DrawShare("rendering", done); };
    const bool written = tvxplayback::RenderFile(performance, request.output, options, &error);
    bar.Clear();
    if (!written) {
        std::cerr << "mirrex: " << tvxutil::EscapeBadUtf8(error) << '\n';
        return kExitFile;
    }
    std::cout << "written: " << tvxutil::EscapeBadUtf8(request.output) << '\n'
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
