// What a test asks of the process after it unloaded a plug-in: whether a file is still mapped (or
// which are), and
// which of Qt's registered types keep their interface in code that is no longer loaded (a later
// registration of such a name reads it, and crashes). Main thread; any time after QtCore loaded.
#pragma once

#include <string>
#include <vector>

namespace tvxtest {

/// Whether the file at path is mapped into this process.
bool Mapped(const std::string& path);

/// The files mapped into this process whose path holds `part`, each once, in path order.
std::vector<std::string> MappedFiles(const std::string& part);

/// The IDs ("type 1027") of the registered custom types whose interface lies in no loaded object.
std::vector<std::string> TypesInUnloadedCode();

} // namespace tvxtest
