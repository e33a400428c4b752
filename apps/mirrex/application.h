// The Qt application of mirrex, started only by the commands that show the tool's dialog: the
// dump needs none, and a run over several files starts one in each of its worker processes
// (batchrun.h), never in the process that forks them.
//
// Main thread only. The application lives until StopApplication, which main calls after the
// command ran (a static one would be destroyed after the libraries it needs).
#pragma once

namespace mirrex {

/// Creates the QApplication once (offscreen when there is no display), with Qt's platform
/// notices filtered out. Later calls do nothing.
void StartApplication();

/// Destroys the application when there is one.
void StopApplication();

/// The program's path as it was started, for Qt's application name.
void SetProgramPath(char* argv0);

} // namespace mirrex
