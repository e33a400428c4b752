#include "qxplugindata/qxoptionsfilelock.h"

#include "qxplugindata/qxpluginsoptionfile.h"

#include <memory>
#include <string>

QXOptionsFileLock::QXOptionsFileLock(bool prefs) {
    std::unique_ptr<FCTextFileStream> stream(CreateQXOptionsStreamObject(prefs));
    std::string path; // as the streams open it
    if (!stream->_MakeOpenPath(&path)) {
        return;
    }
    _lock.Lock(path, tvxutil::FileLock::kDefaultWaitMs, nullptr);
}
