// Edits the setting of further plug-in folders (key "pluginFolders"): the folders the workbench
// loads bundles from besides its own and those given with --plugin-dir.
//
// Main thread only.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace workbench {

class PluginFoldersDialog : public QDialog {
    Q_OBJECT
public:
    static const QString kSettingsKey;

    PluginFoldersDialog(const QStringList& folders, QWidget* parent = nullptr);
    QStringList Folders() const;

private:
    QListWidget* list_;
};

} // namespace workbench
