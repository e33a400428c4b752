// The workbench's view, timed: opening the largest corpus score to the first painted view, and
// one full repaint of the visible performance view of the synthetic 64 x 1,000 score
// (tests/support/syntheticscore.h) at the default zoom and zoomed out to show all of it. On the
// offscreen platform, in a window of 1600 x 1000; the repaint draws into an image of the view.
// Playback's work on the window's thread: pressing Play after an edit (the sounding notes built
// and loaded, the start found), and one step of the cursor until the view has painted it.
#include "apps/workbench/audiooutput.h"
#include "apps/workbench/documenttab.h"
#include "apps/workbench/performanceview.h"
#include "apps/workbench/workbenchwindow.h"
#include "bench/benchwindow.h"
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

using Bench = tvxbench::BenchWindow;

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

/// Stands in for the audio device: the sound starts and runs, and nothing makes it, so that only
/// the window's own work is timed.
class SilentOutput : public workbench::AudioOutput {
public:
    bool Start(tvxplayback::Player& player, int64_t fromTick, std::string*) override {
        player.Start(fromTick);
        return true;
    }
    void Stop(tvxplayback::Player&) override {}
    bool Running(const tvxplayback::Player&) const override { return true; }
    std::string Name(const tvxplayback::Player&) const override { return std::string(); }
};

/// The score of a benchmark's argument: 0 the largest corpus score, 1 the synthetic 64 x 1,000.
workbench::DocumentTab* ShowBenchScore(Bench& bench, int which, std::string* error) {
    if (which == 0) {
        const char* override = std::getenv("TVX_WORKBENCH_BENCH_SCORE");
        const QString path =
            override != nullptr ? QString::fromUtf8(override) : QStringLiteral(TVX_DEFAULT_BENCH_SCORE);
        return bench.window->OpenFile(path, error) ? bench.window->CurrentTab() : nullptr;
    }
    tvxtest::SyntheticScore score = tvxtest::MakeSyntheticScore(64, 1000);
    tvxhost::Document& document = tvxhost::Host::Instance().NewDocument();
    tvxtest::BuildSyntheticDocument(document, score);
    document.ClearSelection();
    return bench.window->ShowDocument(document, "synthetic.musicxml");
}

void BM_PressPlay(benchmark::State& state) {
    tvxhost::Host::Instance().Reset();
    Bench bench;
    std::string error;
    workbench::DocumentTab* tab =
        bench.exposed ? ShowBenchScore(bench, int(state.range(0)), &error) : nullptr;
    if (tab == nullptr) {
        state.SkipWithError(bench.exposed ? error.c_str() : "the window was not shown");
        return;
    }
    QTest::qWait(50);
    workbench::PlaybackController& playback = bench.window->Playback();
    playback.SetOutput(std::make_unique<SilentOutput>());
    // The SoundFont is read at the first play only.
    if (!playback.Play(tab, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        playback.Stop();
        playback.DocumentChanged(tab); // as after an edit: the sounding notes are built anew
        QElapsedTimer clock;
        clock.start();
        playback.Play(tab, &error);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    state.counters["notes"] = double(tab->Model().NoteCount());
    state.counters["sounding"] = double(playback.Player().Loaded().notes.size());
    bench.window.reset();
    tvxhost::Host::Instance().Reset();
}

// One step of the cursor, as a poll makes it while the synthetic score plays at the default zoom
// (30 ms of music at 120 a minute), until the view has painted it.
void BM_CursorStep(benchmark::State& state) {
    tvxhost::Host::Instance().Reset();
    Bench bench;
    std::string error;
    workbench::DocumentTab* tab = bench.exposed ? ShowBenchScore(bench, 1, &error) : nullptr;
    if (tab == nullptr) {
        state.SkipWithError("the window was not shown");
        return;
    }
    workbench::PerformanceView* view = tab->View();
    view->ResetZoom();
    QTest::qWait(50);
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    const workbench::ScoreTimeline& timeline = tab->Model().Timeline();
    const int32_t step = 61, end = timeline.TickOf(workbench::ScorePosition{3, 0});
    int32_t tick = 0;
    for (auto _ : state) {
        tick = tick + step < end ? tick + step : 0;
        QElapsedTimer clock;
        clock.start();
        const int before = counter.paints;
        view->SetCursor(timeline.PositionAt(tick));
        while (counter.paints == before) {
            QCoreApplication::processEvents();
        }
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    view->viewport()->removeEventFilter(&counter);
    state.counters["notes"] = double(tab->Model().NoteCount());
    bench.window.reset();
    tvxhost::Host::Instance().Reset();
}

BENCHMARK(BM_OpenToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RepaintVisibleView)->ArgName("all")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PressPlay)
    ->ArgName("synthetic")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_CursorStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
