// The commands of mirrex besides `sync` (synccommand.h). Each returns the exit status and writes
// its errors to standard error, naming the file or option.
#pragma once

#include "apps/mirrex/toolsession.h"

#include <string>

namespace mirrex {

/// `mirrex staves FILE`: the dialog's staff list, one tab-separated line per staff.
int RunStaves(const std::string& file, const HostSetup& host);

/// `mirrex dump FILE [--json]`: every note with its performance data.
int RunDump(const std::string& file, bool json);

/// `mirrex demo [--out DIR]`: the example score synced with a fixed source and region.
int RunDemo(const std::string& outDir, const std::string& plugin);

} // namespace mirrex
