// Shaping the largest corpus score by hand: a velocity ramp over every one of its notes applied
// through the shaping library as one edit, that edit undone, and in the workbench the ramp made
// as Edit > Performance makes it on the whole score, then one repaint of the view that shows it
// (its notes marked as changed, with their ghosts). `TVX_SHAPING_BENCH_SCORE` names another score.
#include "align/shaping.h"
#include "apps/workbench/documenttab.h"
#include "apps/workbench/performanceview.h"
#include "apps/workbench/workbenchwindow.h"
#include "bench/benchwindow.h"
#include "host/tolvexhost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

std::string BenchScore() {
    const char* override = std::getenv("TVX_SHAPING_BENCH_SCORE");
    return override != nullptr ? override : TVX_DEFAULT_BENCH_SCORE;
}

tvxalign::ShapePlan Ramp() {
    tvxalign::ShapePlan plan;
    plan.velocity = tvxalign::ShapeOp::Ramp(40, 120);
    return plan;
}

/// The score read afresh and every one of its notes, as a list the ramp takes.
struct Score {
    tvxhost::Document* document = nullptr;
    std::vector<tvxhost::NoteRow> notes;
    std::string error;
    Score() {
        tvxhost::Host::Instance().Reset();
        tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(BenchScore());
        document = loaded.document;
        error = loaded.error;
        if (document != nullptr) {
            notes = tvxhost::NotesInRegion(tvxhost::NoteRows(*document), document->WholeDocumentRegion());
        }
    }
};

void BM_RampApply(benchmark::State& state) {
    Score score;
    if (score.document == nullptr) {
        state.SkipWithError(score.error.c_str());
        return;
    }
    size_t changed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const tvxalign::ShapeResult result = tvxalign::Shape(*score.document, score.notes, Ramp());
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        changed = result.changes.size();
        if (!result.Written() || !score.document->Undo()) {
            state.SkipWithError("the ramp wrote nothing");
            break;
        }
    }
    state.counters["notes"] = double(score.notes.size());
    state.counters["changed"] = double(changed);
    tvxhost::Host::Instance().Reset();
}

void BM_RampUndo(benchmark::State& state) {
    Score score;
    if (score.document == nullptr) {
        state.SkipWithError(score.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!tvxalign::Shape(*score.document, score.notes, Ramp()).Written()) {
            state.SkipWithError("the ramp wrote nothing");
            break;
        }
        QElapsedTimer clock;
        clock.start();
        const bool undone = score.document->Undo();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!undone) {
            state.SkipWithError("the ramp was not undone");
            break;
        }
    }
    state.counters["notes"] = double(score.notes.size());
    tvxhost::Host::Instance().Reset();
}

/// The bench window showing the score.
struct Window : tvxbench::BenchWindow {
    workbench::DocumentTab* tab = nullptr;
    std::string error;
    Window() {
        if (!exposed) {
            error = "the window was not shown";
        } else if (window->OpenFile(QString::fromStdString(BenchScore()), &error)) {
            tab = window->CurrentTab();
            QTest::qWait(50);
        }
    }
    ~Window() {
        window.reset();
        tvxhost::Host::Instance().Reset();
    }
};

// Edit > Performance > Ramp on the whole score: the library's edit, then the tab brings its view
// up to date (the model built again, the changed notes marked).
void BM_RampInTheWorkbench(benchmark::State& state) {
    Window bench;
    if (bench.tab == nullptr) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    bench.tab->SelectAll();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const bool written = bench.tab->ShapeSelection(Ramp()).Written();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        if (!written || !bench.tab->Undo()) {
            state.SkipWithError("the ramp wrote nothing");
            break;
        }
    }
    state.counters["notes"] = double(bench.tab->Model().NoteCount());
}

// One repaint of the view after the ramp: every note changed, with its ghost. Zoomed to the
// default (28 pixels a quarter) and out to the whole score.
void BM_RepaintAfterRamp(benchmark::State& state) {
    Window bench;
    if (bench.tab == nullptr) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    bench.tab->SelectAll();
    if (!bench.tab->ShapeSelection(Ramp()).Written()) {
        state.SkipWithError("the ramp wrote nothing");
        return;
    }
    bench.tab->ClearSelection();
    workbench::PerformanceView* view = bench.tab->View();
    if (state.range(0) != 0) {
        view->FitAll();
    } else {
        view->ResetZoom();
    }
    QTest::qWait(50);
    // What a repaint draws, into an image of the view as the backing store holds it (see
    // workbench_bench).
    QImage picture(view->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view->render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["changed"] = double(bench.tab->Model().ChangedCount());
    state.counters["px_per_quarter"] = view->PixelsPerQuarter();
}

} // namespace

BENCHMARK(BM_RampApply)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RampUndo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RampInTheWorkbench)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAfterRamp)->ArgName("all")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
