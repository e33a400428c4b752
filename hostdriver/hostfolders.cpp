/*
 * These helpers set process-wide state for a host program: the folders registered with the host,
 * the Qt platform chosen through the environment and the Qt message handler. The score lookup
 * stands apart and tries two places in turn. The filesystem queries take an error code, so a
 * failed one becomes an ordinary negative answer.
 */
#include "hostdriver/hostfolders.h"

#include "host/host.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace tvxdriver {

namespace fs = std::filesystem;

namespace {

void FilterPlatformNotices(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // A fatal message is excluded from the notices whatever its category, so its text is printed
    // before the abort below.
    const bool notice =
        type != QtFatalMsg && (QByteArray(context.category).startsWith("qt.") ||
                               message.startsWith(QLatin1String("This plugin does not support")) ||
                               message.startsWith(QLatin1String("QStandardPaths: ")));
    if (!notice) {
        std::cerr << qPrintable(qFormatLogMessage(type, context, message)) << std::endl;
    }
    if (type == QtFatalMsg) {
        std::abort();
    }
}

} // namespace

std::string DefaultHostFolder(int kind) {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString folder = root + QStringLiteral("/tolvexhost/folder-%1").arg(kind);
    // mkpath makes missing parents too and accepts a folder that already exists, so repeated calls
    // give the same path.
    QDir().mkpath(folder);
    return folder.toStdString();
}

bool SetHostFolders(const std::string& folder, std::string* error) {
    tvxhost::Host& host = tvxhost::Host::Instance();
    if (folder.empty()) {
        host.SetFolder(8, DefaultHostFolder(8));
        host.SetFolder(16, DefaultHostFolder(16));
        return true;
    }
    std::error_code failure;
    // This comes before either SetFolder call, so a bad folder leaves the host's settings as they
    // were.
    if (!fs::is_directory(folder, failure)) {
        *error = folder + ": --prefs-dir names no folder";
        return false;
    }
    // The path is fixed against the working folder of this moment; a later change of directory
    // does not move it.
    const std::string absolute = fs::absolute(folder, failure).string();
    host.SetFolder(8, absolute);
    host.SetFolder(16, absolute);
    return true;
}

void UseOffscreenWithoutDisplay() {
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    // A variable that is set but empty still counts as a choice here, as it does for the display.
    if (!display && std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

void QuietPlatformNotices() {
    qInstallMessageHandler(FilterPlatformNotices);
}

std::string ExampleScore(const std::string& name, const std::string& sourceExamples) {
    std::error_code failure;
    // The link names the running executable whatever the working folder is; if it cannot be read,
    // the search goes straight to the source folder.
    const fs::path self = fs::read_symlink("/proc/self/exe", failure);
    if (!failure) {
        const fs::path beside = self.parent_path() / "examples" / name;
        if (fs::exists(beside, failure)) {
            return beside.string();
        }
    }
    const fs::path source = fs::path(sourceExamples) / name;
    return fs::exists(source, failure) ? source.string() : std::string();
}

} // namespace tvxdriver
