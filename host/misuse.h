// Reporting of plug-in misuse: a call that breaks the host interface's contract (a frame freed
// twice, an edit ended that was never opened, a record block of the wrong size) is refused and
// reported here, naming the function and the rule it broke.
#pragma once

#include <functional>
#include <string>

namespace tvxhost {

/// Receives each misuse: function is the FX_ name (or the host API method), rule what was broken.
using MisuseHandler = std::function<void(const std::string& function, const std::string& rule)>;

/// Installs the handler for every later report; null restores the default, which prints
/// "tolvexhost: FUNCTION: RULE" to standard error. Main thread only.
void SetMisuseHandler(MisuseHandler handler);

/// The installed handler (null: the default).
MisuseHandler GetMisuseHandler();

/// Reports one misuse to the installed handler.
void ReportMisuse(const std::string& function, const std::string& rule);

} // namespace tvxhost
