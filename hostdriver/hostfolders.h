// What a host program sets up before it drives a bundle: the host folders it gives the stand-in
// host (kinds 8 and 16, where the tool keeps its option file), the platform its windows use, the
// platform's notices kept from its user, and the example score it ships.
//
// Main thread only (they ask Qt for folders and install Qt's message handler).
#pragma once

#include <string>

namespace tvxdriver {

/// `tolvexhost/folder-N` under the user's configuration folder, made when missing.
std::string DefaultHostFolder(int kind);

/// Gives the host both folders: `folder` (made absolute) for both kinds, or the defaults when it is
/// empty. False, with *error ("DIR: --prefs-dir names no folder"), when `folder` is not one.
bool SetHostFolders(const std::string& folder, std::string* error);

/// Without a display (no DISPLAY or WAYLAND_DISPLAY) and no platform chosen, windows are made on
/// the offscreen platform. Call before the QApplication is made.
void UseOffscreenWithoutDisplay();

/// Keeps the Qt platform's notices about what it cannot do (offscreen, no display) from the user;
/// every other message goes to standard error as Qt would print it, and a fatal one aborts.
void QuietPlatformNotices();

/// The example score `name`: in the `examples` folder beside the running program (an installed
/// one), else in `sourceExamples` (a build in the source tree); "" when in neither.
std::string ExampleScore(const std::string& name, const std::string& sourceExamples);

} // namespace tvxdriver
