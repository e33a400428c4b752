// The workbench's view, timed: opening the largest corpus score to the first painted view, and
// one full repaint of the visible performance view of the synthetic 64 x 1,000 score
// (tests/support/syntheticscore.h) at the default zoom and zoomed out to show all of it. On the
// offscreen platform, in a window of 1600 x 1000; the repaint draws into an image of the view.
#include "apps/workbench/documenttab.h"
#include "apps/workbench/performanceview.h"
#include "apps/workbench/workbenchwindow.h"
#include "host/tolvexhost.h"
#include "tests/support/syntheticscore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

/// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

/// A workbench window without plug-ins, its settings in a temporary folder.
struct Bench {
    QTemporaryDir folder;
    QSettings settings{folder.filePath("workbench.ini"), QSettings::IniFormat};
    std::unique_ptr<workbench::WorkbenchWindow> window;
    bool exposed = false;
    Bench() {
        workbench::WorkbenchSetup setup;
        setup.executableFolder = false;
        setup.settings = &settings;
        window = std::make_unique<workbench::WorkbenchWindow>(setup);
        window->resize(1600, 1000);
        window->show();
        exposed = QTest::qWaitForWindowExposed(window.get());
    }
};

void BM_OpenToFirstPaint(benchmark::State& state) {
    const char* override = std::getenv("TVX_WORKBENCH_BENCH_SCORE");
    const QString path =
        override != nullptr ? QString::fromUtf8(override) : QStringLiteral(TVX_DEFAULT_BENCH_SCORE);
    tvxhost::Host::Instance().Reset();
    Bench bench;
    if (!bench.exposed) {
        state.SkipWithError("the window was not shown");
        return;
    }
    size_t notes = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::string error;
        if (!bench.window->OpenFile(path, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        workbench::PerformanceView* view = bench.window->CurrentTab()->View();
        PaintCounter counter;
        view->viewport()->installEventFilter(&counter);
        while (counter.paints == 0) {
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        notes = bench.window->CurrentTab()->Model().NoteCount();
        view->viewport()->removeEventFilter(&counter);
        bench.window->CloseTab(0);
    }
    state.counters["notes"] = double(notes);
}

void BM_RepaintVisibleView(benchmark::State& state) {
    const bool all = state.range(0) != 0;
    tvxhost::Host& host = tvxhost::Host::Instance();
    host.Reset();
    Bench bench;
    tvxtest::SyntheticScore score = tvxtest::MakeSyntheticScore(64, 1000);
    tvxhost::Document& document = host.NewDocument();
    tvxtest::BuildSyntheticDocument(document, score);
    document.ClearSelection();
    workbench::DocumentTab* tab = bench.window->ShowDocument(document, "synthetic.musicxml");
    QTest::qWait(50);
    workbench::PerformanceView* view = tab->View();
    if (all) {
        view->FitAll();
    } else {
        view->ResetZoom();
    }
    QTest::qWait(50);
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    // What a repaint draws (the lanes, their headers, the ruler), into an image of the view as the
    // backing store holds it; Qt's own repaint() would defer all but the first of a frame.
    QImage picture(view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    view->viewport()->removeEventFilter(&counter);
    if (counter.paints < int(state.iterations())) {
        state.SkipWithError("a repaint did not paint the lanes");
    }
    const QSize size = view->viewport()->size();
    state.counters["viewport_w"] = size.width();
    state.counters["viewport_h"] = size.height();
    state.counters["px_per_quarter"] = view->PixelsPerQuarter();
    state.counters["notes"] = double(tab->Model().NoteCount());
    bench.window.reset();
    host.Reset();
}

BENCHMARK(BM_OpenToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RepaintVisibleView)->ArgName("all")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The offscreen platform's notices about what it cannot do.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (type != QtDebugMsg && !message.startsWith(QLatin1String("This plugin does not support"))) {
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    });
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
