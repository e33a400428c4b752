// mirrex-workbench: the desktop host program. Scores open in tabs and show in the performance
// view; the Plug-ins menu runs the Mirrex tool on the selection in its own floating dialog; edits
// undo, redo and save through the stand-in host.
#include "apps/workbench/documenttab.h"
#include "apps/workbench/pluginprobe.h"
#include "apps/workbench/workbenchoptions.h"
#include "apps/workbench/workbenchpicture.h"
#include "apps/workbench/workbenchsteps.h"
#include "apps/workbench/workbenchwindow.h"
#include "host/host.h"
#include "hostdriver/hostfolders.h"
#include "util/atomicfile.h"
#include "util/signalcleanup.h"
#include "util/standardoutput.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>

namespace {

constexpr char kExampleScore[] = "string-quartet.musicxml";

int Run(int argc, char** argv);

} // namespace

int main(int argc, char** argv) {
    // The workbench trying a plug-in in a child process of its own (apps/workbench/pluginprobe.h).
    if (argc > 1 && std::string(argv[1]) == workbench::kProbePluginOption) {
        return workbench::RunPluginProbe(argc, argv);
    }
    // Standard output that fails (its help to a full disk, a closed descriptor) is an error.
    tvxutil::StandardOutput::Install();
    // An interrupted save leaves no temporary file; the exit status is then the signal's.
    tvxutil::SignalCleanup::Install();
    // Memory runs out on a machine too small for the scores open: a clear error, not an abort.
    int status = workbench::kExitFile;
    try {
        status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::cerr << "mirrex-workbench: out of memory: this machine cannot hold the scores open and what "
                     "they need\n";
    }
    if (std::string error; !tvxutil::StandardOutput::Finish(&error) && status < workbench::kExitFile) {
        std::cerr << "mirrex-workbench: " << error << '\n';
        status = workbench::kExitFile;
    }
    return status;
}

namespace {

int Run(int argc, char** argv) {
    using namespace workbench;
    WorkbenchOptions options;
    bool exitNow = false;
    std::string error;
    if (int status = ParseWorkbenchOptions(argc, argv, &options, &exitNow, &error);
        status != kExitOk || exitNow) {
        if (!error.empty()) {
            std::cerr << "mirrex-workbench: " << error << '\n';
        }
        return status;
    }
    const bool screenshot = !options.screenshot.empty();
    // The picture is an output like a score: a device, FIFO, socket or folder is left as it is.
    if (screenshot && !tvxutil::AtomicFile::CheckTarget(options.screenshot, &error)) {
        std::cerr << "mirrex-workbench: " << error << '\n';
        return kExitFile;
    }
    // A picture needs no screen: without a display it is made on the offscreen platform.
    if (screenshot) {
        tvxdriver::UseOffscreenWithoutDisplay();
    }
    tvxdriver::QuietPlatformNotices();
    // The command line is the workbench's own, parsed above: Qt gets none of it.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setOrganizationName(QStringLiteral("Mirrex"));
    QApplication::setApplicationName(QStringLiteral("mirrex-workbench"));
    if (std::string error; !tvxdriver::SetHostFolders(options.prefsDir, &error)) {
        std::cerr << "mirrex-workbench: " << error << '\n';
        return kExitFile;
    }

    WorkbenchSetup setup;
    setup.pluginFolders = options.pluginDirs;
    setup.exampleScore = tvxdriver::ExampleScore(kExampleScore, WORKBENCH_EXAMPLES_DIR);
    setup.playback.soundFont = options.soundFont;
    // Plug-ins it has not seen work are tried first in a child process: this program.
    std::error_code noSelf;
    setup.pluginProbe = std::filesystem::read_symlink("/proc/self/exe", noSelf).string();
    int status = kExitOk;
    {
        WorkbenchWindow window(setup);
        if (screenshot) {
            window.resize(options.width, options.height);
        }
        window.show();
        for (const std::string& file : options.files) {
            // Interactively a file that does not open is a message box; for a picture nobody reads it.
            if (screenshot) {
                if (!window.OpenPath(file, &error)) {
                    std::cerr << "mirrex-workbench: " << error << '\n';
                    return kExitFile;
                }
            } else {
                window.OpenPath(file);
            }
        }
        if (status = RunWorkbenchSteps(window, options, &error);
            status != kExitOk && window.CurrentTab() != nullptr) {
            std::cerr << "mirrex-workbench: " << error << '\n';
            if (screenshot) {
                return status;
            }
        }
        status = kExitOk;
        if (screenshot) {
            if (!SaveWorkbenchPicture(&window, options.screenshot, &error)) {
                std::cerr << "mirrex-workbench: " << error << '\n';
                return kExitFile;
            }
            return kExitOk;
        }
        status = application.exec();
    }
    return status;
}

} // namespace
