// A picture of the workbench as its user sees it: the main window with every window floating
// above it (the tools' dialogs, a message box).
#pragma once

#include <string>

class QWidget;

namespace workbench {

/// Writes the PNG; false with *error naming the path when it cannot be written. Main thread only.
bool SaveWorkbenchPicture(QWidget* window, const std::string& path, std::string* error);

} // namespace workbench
