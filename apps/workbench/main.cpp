// mirrex-workbench: the desktop host program. Scores open in tabs and show in the performance
// view; the Plug-ins menu runs the Mirrex tool on the selection in its own floating dialog; edits
// undo, redo and save through the stand-in host.
#include "apps/workbench/documenttab.h"
#include "apps/workbench/workbenchoptions.h"
#include "apps/workbench/workbenchpicture.h"
#include "apps/workbench/workbenchsteps.h"
#include "apps/workbench/workbenchwindow.h"
#include "host/host.h"
#include "hostdriver/hostfolders.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace {

namespace fs = std::filesystem;

constexpr char kExampleScore[] = "string-quartet.musicxml";

// The examples folder beside the executable (an installed program), else the one of the sources.
std::string FindExample() {
    std::error_code failure;
    const fs::path self = fs::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        const fs::path beside = self.parent_path() / "examples" / kExampleScore;
        if (fs::exists(beside, failure)) {
            return beside.string();
        }
    }
    const fs::path source = fs::path(WORKBENCH_EXAMPLES_DIR) / kExampleScore;
    return fs::exists(source, failure) ? source.string() : std::string();
}

// A picture needs no screen: without a display it is made on the offscreen platform.
void ChoosePlatform(bool screenshot) {
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (screenshot && !display && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// The offscreen platform's notices about what it cannot do say nothing to the user.
void FilterPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool notice =
        type != QtFatalMsg && (QByteArray(context.category).startsWith("qt.") ||
                               message.startsWith(QLatin1String("This plugin does not support")));
    if (!notice) {
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
    }
    if (type == QtFatalMsg) {
        std::abort();
    }
}

bool SetHostFolders(const std::string& prefsDir) {
    tvxhost::Host& host = tvxhost::Host::Instance();
    if (prefsDir.empty()) {
        host.SetFolder(8, tvxdriver::DefaultHostFolder(8));
        host.SetFolder(16, tvxdriver::DefaultHostFolder(16));
        return true;
    }
    std::error_code failure;
    if (!fs::is_directory(prefsDir, failure)) {
        std::cerr << "mirrex-workbench: " << prefsDir << ": --prefs-dir names no folder\n";
        return false;
    }
    const std::string folder = fs::absolute(prefsDir, failure).string();
    host.SetFolder(8, folder);
    host.SetFolder(16, folder);
    return true;
}

} // namespace

int main(int argc, char** argv) {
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
    ChoosePlatform(screenshot);
    qInstallMessageHandler(FilterPlatformNotices);
    // The command line is the workbench's own, parsed above: Qt gets none of it.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setOrganizationName(QStringLiteral("Mirrex"));
    QApplication::setApplicationName(QStringLiteral("mirrex-workbench"));
    if (!SetHostFolders(options.prefsDir)) {
        return kExitFile;
    }

    WorkbenchSetup setup;
    setup.pluginFolders = options.pluginDirs;
    setup.exampleScore = FindExample();
    setup.playback.soundFont = options.soundFont;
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
                if (!window.OpenFile(QString::fromStdString(file), &error)) {
                    std::cerr << "mirrex-workbench: " << error << '\n';
                    return kExitFile;
                }
            } else {
                window.OpenFile(QString::fromStdString(file));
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
