#include "hostdriver/hostfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace tvxdriver {

std::string DefaultHostFolder(int kind) {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = root + QStringLiteral("/tolvexhost/folder-%1").arg(kind);
    QDir().mkpath(folder);
    return folder.toStdString();
}

} // namespace tvxdriver
