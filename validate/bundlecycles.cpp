// `tolvex-validate bundle-cycles`: the bundle loaded, used once and unloaded again and again in one
// process, as a host that opens and closes the tool many times runs it (tvxdriver::RunBundleCycle):
// the score's whole selection, the dialog's first staff as the source, questions answered Yes, the
// edit undone to the digest it had before. A misuse the host reports fails the cycle it came in.
// Prints "cycles N, ok N, failed M"; each failed cycle is named on standard error.
#include "validate/command.h"

#include "host/host.h"
#include "host/misuse.h"
#include "host/musicxml/musicxmlfile.h"
#include "hostdriver/bundlecycle.h"
#include "hostdriver/hostfolders.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace tvxvalidate {

namespace {

namespace fs = std::filesystem;

// A folder for the tool's option file, removed when the run ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "tolvex-validate-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            fs::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

class BundleCyclesCommand : public Command {
public:
    CLI::App* Add(CLI::App& program) override {
        CLI::App* command = program.add_subcommand(
            "bundle-cycles", "Load the bundle, use its dialog once and unload it, N times in this process");
        command->add_option("--bundle", bundle_, "The plug-in bundle (qxmirrex.so)")->required();
        command->add_option("--cycles", cycles_, "How many cycles")->required()->check(CLI::PositiveNumber);
        command->add_option("--score", score_,
                            "The MusicXML score whose whole selection each run takes "
                            "(default: the example quartet)");
        return command;
    }

    int Run() override {
        if (score_.empty()) {
            score_ = tvxdriver::ExampleScore("string-quartet.musicxml", TVX_VALIDATE_EXAMPLES_DIR);
            if (score_.empty()) {
                std::cerr << "tolvex-validate: the example score is missing; name one with --score\n";
                return kExitFile;
            }
        }
        std::error_code failure;
        if (!fs::is_regular_file(bundle_, failure)) {
            std::cerr << "tolvex-validate: " << bundle_ << ": no plug-in bundle there\n";
            return kExitFile;
        }
        tvxdriver::UseOffscreenWithoutDisplay();
        tvxdriver::QuietPlatformNotices();
        static int argc = 1;
        static char name[] = "tolvex-validate";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);

        ScratchFolder prefs;
        std::string error;
        if (prefs.Path().empty() || !tvxdriver::SetHostFolders(prefs.Path(), &error)) {
            std::cerr << "tolvex-validate: cannot make a folder for the option file " << error << '\n';
            return kExitFile;
        }
        const tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(score_);
        if (loaded.document == nullptr) {
            std::cerr << "tolvex-validate: " << loaded.error << '\n';
            return kExitFile;
        }
        tvxhost::Document& document = *loaded.document;
        document.SetSelection(document.WholeDocumentRegion());

        std::string misuse;
        tvxhost::SetMisuseHandler([&misuse](const std::string& function, const std::string& rule) {
            if (misuse.empty()) {
                misuse = "the host reported misuse: " + function + ": " + rule;
            }
        });
        const tvxdriver::CycleDialog dialog{{mirrexcontrols::kStaffList, mirrexcontrols::kAction},
                                            mirrexcontrols::kStaffList,
                                            0,
                                            mirrexcontrols::kAction,
                                            mirrexcontrols::kClose};
        int ok = 0;
        for (int cycle = 1; cycle <= cycles_; ++cycle) {
            misuse.clear();
            error.clear();
            const bool passed = tvxdriver::RunBundleCycle(bundle_, document, dialog, &error);
            if (passed && misuse.empty()) {
                ++ok;
            } else {
                std::cerr << "cycle " << cycle << ": " << (passed ? misuse : error) << '\n';
            }
        }
        tvxhost::SetMisuseHandler(nullptr);
        std::cout << "cycles " << cycles_ << ", ok " << ok << ", failed " << cycles_ - ok << std::endl;
        return ok == cycles_ ? kExitPassed : kExitFailed;
    }

private:
    std::string bundle_;
    int cycles_ = 0;
    std::string score_;
};

} // namespace

std::unique_ptr<Command> MakeBundleCyclesCommand() {
    return std::make_unique<BundleCyclesCommand>();
}

} // namespace tvxvalidate
