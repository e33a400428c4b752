// `tolvex-validate bundle-cycles`: the bundle loaded, used once and unloaded again and again in one
// process, as a host that opens and closes the tool many times runs it (tvxdriver::RunBundleCycle):
// the score's whole selection, the dialog's first staff as the source, questions answered Yes, the
// edit undone to the digest it had before. A misuse the host reports fails the cycle it came in.
// Prints "cycles N, ok N, failed M"; each failed cycle is named on standard error.
#include "validate/commandline.h"
#include "validate/hostapplication.h"
#include "validate/subcommands.h"

#include "host/host.h"
#include "host/misuse.h"
#include "host/musicxml/musicxmlfile.h"
#include "hostdriver/bundlecycle.h"
#include "hostdriver/hostfolders.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <QTemporaryDir>

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>

namespace tvxvalidate {

int RunBundleCycles(int argc, char** argv) {
    CLI::App app{"Loads the bundle, uses its dialog once and unloads it, N times in this process.",
                 "tolvex-validate bundle-cycles"};
    std::string bundlePath, score;
    int cycles = 0;
    app.add_option("--bundle", bundlePath, "The plug-in bundle (qxmirrex.so)")->required();
    app.add_option("--cycles", cycles, "How many cycles")->required()->check(CLI::PositiveNumber);
    app.add_option("--score", score,
                   "The MusicXML score whose whole selection each run takes (default: the example quartet)");
    if (int status = kUsage; !ParseCommandLine(app, argc, argv, &status)) {
        return status;
    }

    if (score.empty()) {
        score = tvxdriver::ExampleScore("string-quartet.musicxml", TVX_VALIDATE_EXAMPLES_DIR);
        if (score.empty()) {
            std::cerr << "tolvex-validate: the example score is missing; name one with --score\n";
            return kFile;
        }
    }
    std::error_code failure;
    if (!std::filesystem::is_regular_file(bundlePath, failure)) {
        std::cerr << "tolvex-validate: " << bundlePath << ": no plug-in bundle there\n";
        return kFile;
    }
    HostApplication application(argv[0]);
    QTemporaryDir prefs;
    std::string error;
    if (!prefs.isValid() || !tvxdriver::SetHostFolders(prefs.path().toStdString(), &error)) {
        std::cerr << "tolvex-validate: cannot make a folder for the option file " << error << '\n';
        return kFile;
    }
    const tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(score);
    if (loaded.document == nullptr) {
        std::cerr << "tolvex-validate: " << loaded.error << '\n';
        return kFile;
    }
    tvxhost::Document& document = *loaded.document;
    document.SetSelection(document.WholeDocumentRegion());

    std::string misuse;
    tvxhost::SetMisuseHandler([&misuse](const std::string& function, const std::string& rule) {
        if (misuse.empty()) {
            misuse = "the host reported misuse: " + function + ": " + rule;
        }
    });
    // The handler refers to this frame: it goes with it, whichever way the subcommand returns.
    struct MisuseHandlerReset {
        ~MisuseHandlerReset() { tvxhost::SetMisuseHandler(nullptr); }
    } resetHandler;
    const tvxdriver::CycleDialog dialog{{mirrexcontrols::kStaffList, mirrexcontrols::kAction},
                                        mirrexcontrols::kStaffList,
                                        0,
                                        mirrexcontrols::kAction,
                                        mirrexcontrols::kClose};
    int ok = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        misuse.clear();
        error.clear();
        const bool passed = tvxdriver::RunBundleCycle(bundlePath, document, dialog, &error);
        if (passed && misuse.empty()) {
            ++ok;
        } else {
            std::cerr << "cycle " << cycle << ": " << (passed ? misuse : error) << '\n';
        }
    }
    std::cout << "cycles " << cycles << ", ok " << ok << ", failed " << cycles - ok << std::endl;
    return ok == cycles ? kPassed : kFailed;
}

} // namespace tvxvalidate
