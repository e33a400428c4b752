// One sitting of a host with a plug-in bundle, from load to unload, as a host runs it when a user
// opens the tool once: the bundle loaded (no RTLD_NODELETE) and started, the menu item picked on
// the current document's selection, the dialog used (a line of its list picked, the action
// pressed with every question answered Yes, the dialog closed), the edit undone, the tool
// terminated and the bundle unloaded. A host that does this many times in one process is where a
// bundle that leaves something of itself behind (an object, an event, a registration in a library
// that stays) fails.
//
// The cycle knows the tool only by the control IDs of its dialog. Main thread only; needs a
// QApplication and the document current in the host.
#pragma once

#include "host/document.h"

#include <string>
#include <vector>

namespace tvxdriver {

/// The tool's dialog as the cycle uses it, by control IDs.
struct CycleDialog {
    std::vector<int> windowIds; ///< the dialog is the visible window that holds all of them
    int listId = 0;             ///< the list whose line is picked
    int line = 0;               ///< that line (0-based)
    int actionId = 0;           ///< the button that runs the tool
    int closeId = 0;            ///< the button that closes the dialog
};

/// Runs one cycle with the bundle at path on `document` (the host's current document, its
/// selection set). True when every step took: the bundle loaded with every entry point, started
/// with a menu entry available, showed its dialog, made exactly one undoable edit that changed the
/// document, and the undo gave back the digest it had before. False with *error naming the step
/// and what went wrong; the bundle is unloaded and the document's undo stack as it was either way.
bool RunBundleCycle(const std::string& path, tvxhost::Document& document, const CycleDialog& dialog,
                    std::string* error);

} // namespace tvxdriver
