#include "apps/mirrex/application.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace mirrex {

namespace {

char* programPath = nullptr;
std::unique_ptr<QApplication> application;

// Without a display the dialog still runs, on the offscreen platform.
void ChoosePlatform() {
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (!display && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

// The offscreen platform's notices about what it cannot do say nothing to a user of the command line.
void FilterPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool notice =
        type != QtFatalMsg && (QByteArray(context.category).startsWith("qt.") ||
                               message.startsWith(QLatin1String("This plugin does not support")) ||
                               message.startsWith(QLatin1String("QStandardPaths: ")));
    if (!notice) {
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
    }
    if (type == QtFatalMsg) {
        std::abort();
    }
}

} // namespace

void SetProgramPath(char* argv0) {
    programPath = argv0;
}

void StartApplication() {
    if (application) {
        return;
    }
    ChoosePlatform();
    qInstallMessageHandler(FilterPlatformNotices);
    // The command line is mirrex's own; given to Qt, "--plugin PATH" would make it look for a Qt
    // plug-in of that name and complain. Qt keeps the count's address: it must outlive the app.
    static int argc = 1;
    static char fallback[] = "mirrex";
    static char* argv[] = {programPath != nullptr ? programPath : fallback, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
}

void StopApplication() {
    application.reset();
}

} // namespace mirrex
