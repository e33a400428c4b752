// A workbench window for the benchmarks: no plug-ins, its settings in a temporary folder, shown
// at 1600 x 1000 on the benchmark's platform (offscreen unless another is asked for).
#pragma once

#include "apps/workbench/workbenchwindow.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <memory>

namespace tvxbench {

struct BenchWindow {
    QTemporaryDir folder;
    QSettings settings{folder.filePath("workbench.ini"), QSettings::IniFormat};
    std::unique_ptr<workbench::WorkbenchWindow> window;
    bool exposed = false;
    BenchWindow() {
        workbench::WorkbenchSetup setup;
        setup.executableFolder = false;
        setup.settings = &settings;
        window = std::make_unique<workbench::WorkbenchWindow>(setup);
        window->resize(1600, 1000);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
};

} // namespace tvxbench
