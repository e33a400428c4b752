// A picture of a window as it stands, for the documentation and for the record of a run.
#pragma once

#include <string>

class QWidget;

namespace tvxdriver {

/// Renders the window (not the screen behind it, so any platform, offscreen too) and writes it
/// to path as a PNG. False with *error naming the path when there is no window or the file cannot
/// be written. Main thread only.
bool SaveWindowPicture(QWidget* window, const std::string& path, std::string* error);

} // namespace tvxdriver
