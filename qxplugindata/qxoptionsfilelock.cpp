#include "qxplugindata/qxoptionsfilelock.h"

#include "qxplugindata/qxpluginsoptionfile.h"

#include <memory>
#include <string>

QXOptionsFileLock::QXOptionsFileLock(bool prefs) {
    std::unique_ptr<FCTextFileStream> stream(CreateQXOptionsStreamObject(prefs));
    FCString fullPath;
    if (!stream->_MakeFullPath(&fullPath)) {
        return;
    }
    // The path as the streams open it: the low 8 bits of each unit.
    const std::string path(fullPath.GetCString(), static_cast<size_t>(fullPath.GetLength()));
    if (path.find('\0') != std::string::npos) {
        return;
    }
    _lock.Lock(path, tvxutil::FileLock::kDefaultWaitMs, nullptr);
}
