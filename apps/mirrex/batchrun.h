// A sync of several files, run in parallel. The host is one per process and Qt's widgets live on
// one thread, so each file runs in a worker process of its own: forked from this one before it
// started any Qt application, it starts its own, runs the file as a single sync would and hands
// its report (syncreport.h's JSON) back through a pipe, its alerts and warnings through another.
// A worker that fails, or dies, takes only its file with it: outputs are replaced whole or not at
// all, and the other files go on.
//
// This process prints a line per file in the order given (with the report or summary asked for),
// each worker's messages, a progress bar on standard error when it is a terminal, and a total.
//
// Main thread only; call it before anything starts a Qt application or the host.
#pragma once

#include "apps/mirrex/syncrun.h"

#include <string>
#include <vector>

namespace mirrex {

enum class ReportForm { Text, Json, Summary };

struct BatchRequest {
    std::vector<SyncRequest> files; ///< each with its file, output and message prefix set
    int jobs = 1;                   ///< workers at a time, at least 1
    ReportForm report = ReportForm::Text;
};

/// Runs every file; returns the highest exit status of the files.
int RunBatch(const BatchRequest& request);

} // namespace mirrex
