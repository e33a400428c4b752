/*
 * Keeps the list wholly in the settings: Add and Remove read it through Files(), alter that copy
 * and write it back with Store(), so nothing is cached between calls.
 */
#include "apps/workbench/recentfiles.h"

#include <QFileInfo>

namespace workbench {

namespace {
const QString kKey = QStringLiteral("recentFiles");
} // namespace

QStringList RecentFiles::Files() const {
    QStringList files = settings_->value(kKey).toStringList();
    files.removeAll(QString());
    return files.mid(0, kMaximum);
}

void RecentFiles::Add(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList files = Files();
    // Removing the path first moves a known file to the front instead of listing it twice. With
    // ten others stored, a new one makes eleven and the cut below drops the oldest.
    files.removeAll(absolute);
    files.prepend(absolute);
    Store(files.mid(0, kMaximum));
}

void RecentFiles::Remove(const QString& path) {
    QStringList files = Files();
    files.removeAll(QFileInfo(path).absoluteFilePath());
    Store(files);
}

void RecentFiles::Clear() {
    Store(QStringList());
}

void RecentFiles::Store(const QStringList& files) {
    settings_->setValue(kKey, files);
    settings_->sync();
}

} // namespace workbench
