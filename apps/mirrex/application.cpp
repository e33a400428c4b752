#include "apps/mirrex/application.h"

#include "hostdriver/hostfolders.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace mirrex {

namespace {

char* programPath = nullptr;
std::unique_ptr<QApplication> application;

} // namespace

void SetProgramPath(char* argv0) {
    programPath = argv0;
}

void StartApplication() {
    if (application) {
        return;
    }
    // Without a display the dialog still runs, on the offscreen platform.
    tvxdriver::UseOffscreenWithoutDisplay();
    tvxdriver::QuietPlatformNotices();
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
