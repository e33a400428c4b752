#include "tests/support/loadedcode.h"

#include <QMetaType>
#include <QtGlobal>

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <set>

namespace tvxtest {

bool Mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    return mapped.find(path) != std::string::npos;
}

std::vector<std::string> MappedFiles(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> files;
    for (std::string line; std::getline(maps, line);) {
        const size_t path = line.find('/');
        if (path != std::string::npos && line.find(part, path) != std::string::npos) {
            files.insert(line.substr(path));
        }
    }
    return {files.begin(), files.end()};
}

std::vector<std::string> TypesInUnloadedCode() {
    std::vector<std::string> stale;
    // The walk ends at the first free ID, of which Qt warns.
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    for (int id = QMetaType::User + 1;; ++id) {
        const QMetaType type(id);
        if (!type.isValid()) {
            break;
        }
        Dl_info info{};
        if (dladdr(type.iface(), &info) == 0) {
            stale.push_back("type " + std::to_string(id));
        }
    }
    qInstallMessageHandler(previous);
    return stale;
}

} // namespace tvxtest
