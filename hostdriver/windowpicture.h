// A picture of a window as it stands, for the documentation and for the record of a run; and of a
// window with the windows that float above it (a tool's dialog, a message box), as a screen
// shows them.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace tvxdriver {

/// Renders the window (not the screen behind it, so any platform, offscreen too) and writes it
/// to path as a PNG through util's atomic replacement (a device or folder refused, an old picture
/// left whole on failure). False with *error naming the path when there is no window or the file
/// cannot be written. Main thread only.
bool SaveWindowPicture(QWidget* window, const std::string& path, std::string* error);

/// As SaveWindowPicture, with each visible window of `above` rendered over the first at its place
/// on screen, in order, and each window given a plain frame with its title bar (the window
/// system's own frame is not the program's to render); the picture holds all of them, the room
/// around them left in a neutral grey. Windows that are not shown are left out.
bool SaveWindowsPicture(QWidget* window, const std::vector<QWidget*>& above, const std::string& path,
                        std::string* error);

} // namespace tvxdriver
