// The scores opened last, newest first, kept in the workbench's settings (key "recentFiles",
// at most ten, each once by its absolute path).
//
// Does not own the settings. Main thread only.
#pragma once

#include <QSettings>
#include <QStringList>

namespace workbench {

class RecentFiles {
public:
    static constexpr int kMaximum = 10;

    explicit RecentFiles(QSettings* settings) : settings_(settings) {}

    QStringList Files() const;
    /// Puts the file first.
    void Add(const QString& path);
    void Remove(const QString& path);
    void Clear();

private:
    void Store(const QStringList& files);
    QSettings* settings_;
};

} // namespace workbench
