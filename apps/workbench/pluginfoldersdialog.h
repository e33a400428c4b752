// Edits the setting of further plug-in folders (key "pluginFolders"): the folders the workbench
// loads bundles from besides its own and those given with --plugin-dir. It also names the plug-in
// files that were disabled because they crashed, aborted, hung or quit when tried, each with how
// and where, and lets the user have some tried again.
//
// Main thread only.
#pragma once

#include "apps/workbench/pluginverdicts.h"

#include <QDialog>
#include <QStringList>

#include <vector>

class QListWidget;

namespace workbench {

class PluginFoldersDialog : public QDialog {
    Q_OBJECT
public:
    static const QString kSettingsKey;

    PluginFoldersDialog(const QStringList& folders, const std::vector<PluginVerdict>& disabled,
                        QWidget* parent = nullptr);
    QStringList Folders() const;
    /// The disabled files the user asked to have tried again, by their paths.
    QStringList Retried() const;
    /// The list of disabled files (each item's data the file's path), for tests.
    QListWidget* DisabledList() const { return disabled_; }

private:
    QListWidget* list_;
    QListWidget* disabled_;
    QStringList retried_;
};

} // namespace workbench
