// The host folders a host program gives the stand-in host (kinds 8 and 16, where the tool keeps
// its option file) when its user names none.
#pragma once

#include <string>

namespace tvxdriver {

/// `tolvexhost/folder-N` under the user's configuration folder, made when missing. Main thread
/// only (it asks Qt for the configuration folder).
std::string DefaultHostFolder(int kind);

} // namespace tvxdriver
