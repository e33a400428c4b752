/*
 * Shows the folders in a list widget, lets the user add and remove lines, and hands the result
 * back. The list widget is the only copy being edited: the constructor fills it, the two button
 * handlers change it and Folders() reads it out. Nothing is stored or loaded here, so the caller
 * has to look at the dialog's result before it takes over Folders().
 */
#include "apps/workbench/pluginfoldersdialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench {

const QString PluginFoldersDialog::kSettingsKey = QStringLiteral("pluginFolders");

PluginFoldersDialog::PluginFoldersDialog(const QStringList& folders, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle(tr("Plug-in Folders"));
    auto* layout = new QVBoxLayout(this);
    auto* note =
        new QLabel(tr("Bundles in these folders are loaded besides the workbench's own. Added folders "
                      "are loaded at once; removed ones are left out from the next start."),
                   this);
    note->setWordWrap(true);
    layout->addWidget(note);
    list_->addItems(folders);
    layout->addWidget(list_);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(tr("Add\u2026"), this);
    auto* remove = new QPushButton(tr("Remove"), this);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Add a Plug-in Folder"));
        // A cancelled folder dialog gives an empty string. Folders are compared by their exact
        // text, so another spelling of a listed folder counts as a new one.
        if (!folder.isEmpty() && list_->findItems(folder, Qt::MatchExactly).isEmpty()) {
            list_->addItem(folder);
        }
    });
    // Deleting an item also takes it out of its list; with no current item this deletes null,
    // which does nothing.
    connect(remove, &QPushButton::clicked, this, [this] { delete list_->currentItem(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(480, 300);
}

QStringList PluginFoldersDialog::Folders() const {
    QStringList folders;
    for (int i = 0; i < list_->count(); ++i) {
        folders << list_->item(i)->text();
    }
    return folders;
}

} // namespace workbench
