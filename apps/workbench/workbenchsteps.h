// The steps of the command line taken in an open workbench as its user would take them: select a
// region, pick a plug-in from the Plug-ins menu, pick the source line in the tool's dialog (moved
// to the top right of the window, as a user moves a palette off the music), press its action
// button, close it, import a take (and apply it), show a note in the inspector, press lanes' mute
// and solo buttons, press Play. No user is there to answer a message box, so one that comes up is
// closed unanswered and the steps fail.
#pragma once

#include "apps/workbench/workbenchoptions.h"
#include "apps/workbench/workbenchwindow.h"

#include <string>

namespace workbench {

/// Takes the steps on the current tab. Returns kExitOk, or kExitStepFailed with *error saying
/// which step failed and why (each box that came up on its own line).
int RunWorkbenchSteps(WorkbenchWindow& window, const WorkbenchOptions& options, std::string* error);

} // namespace workbench
