#include "apps/workbench/pluginfoldersdialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench {

const QString PluginFoldersDialog::kSettingsKey = QStringLiteral("pluginFolders");

PluginFoldersDialog::PluginFoldersDialog(const QStringList& folders,
                                         const std::vector<PluginVerdict>& disabled, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)), disabled_(new QListWidget(this)) {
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

    // The files a check disabled, each with what it did; selected ones are tried again on OK.
    auto* disabledNote =
        new QLabel(disabled.empty() ? tr("No plug-in is disabled.")
                                    : tr("Disabled: these crashed, hung or quit the workbench's check when "
                                         "tried, and are not loaded. Select one and press Try Again to have "
                                         "it tried anew (after an update, say)."),
                   this);
    disabledNote->setWordWrap(true);
    layout->addWidget(disabledNote);
    for (const PluginVerdict& file : disabled) {
        auto* item = new QListWidgetItem(tr("%1: it %2")
                                             .arg(QFileInfo(QString::fromStdString(file.path)).fileName(),
                                                  QString::fromStdString(file.detail)),
                                         disabled_);
        item->setData(Qt::UserRole, QString::fromStdString(file.path));
        item->setToolTip(QString::fromStdString(file.path));
    }
    disabled_->setWordWrap(true);
    disabled_->setVisible(!disabled.empty());
    layout->addWidget(disabled_);
    auto* retry = new QPushButton(tr("Try Again"), this);
    retry->setVisible(!disabled.empty());
    retry->setEnabled(false);
    auto* retryRow = new QHBoxLayout;
    retryRow->addWidget(retry);
    retryRow->addStretch(1);
    layout->addLayout(retryRow);
    connect(disabled_, &QListWidget::currentItemChanged, this,
            [retry](QListWidgetItem* current) { retry->setEnabled(current != nullptr); });
    connect(retry, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = disabled_->currentItem();
        if (item == nullptr) {
            return;
        }
        retried_ << item->data(Qt::UserRole).toString();
        delete item;
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, tr("Add a Plug-in Folder"));
        if (!folder.isEmpty() && list_->findItems(folder, Qt::MatchExactly).isEmpty()) {
            list_->addItem(folder);
        }
    });
    connect(remove, &QPushButton::clicked, this, [this] { delete list_->currentItem(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(560, disabled.empty() ? 300 : 420);
}

QStringList PluginFoldersDialog::Retried() const {
    return retried_;
}

QStringList PluginFoldersDialog::Folders() const {
    QStringList folders;
    for (int i = 0; i < list_->count(); ++i) {
        folders << list_->item(i)->text();
    }
    return folders;
}

} // namespace workbench
