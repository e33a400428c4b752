/*
 * Builds the page of open, example and recent-file controls and turns clicks on them into two
 * signals. The Open button emits OpenRequested without a path; the example button and the recent
 * list both emit FileChosen with one. SetRecentFiles fills the list afresh on each call and keeps
 * the full path in an item's user data, where the click handler reads it back, so the shown text
 * need not be a usable path.
 */
#include "apps/workbench/startpage.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace workbench {

StartPage::StartPage(const QString& example, QWidget* parent)
    : QWidget(parent), examplePath_(example), recent_(new QListWidget(this)),
      example_(new QPushButton(tr("Open Example"), this)) {
    auto* outer = new QHBoxLayout(this);
    auto* column = new QVBoxLayout;
    outer->addStretch(1);
    outer->addLayout(column, 3);
    outer->addStretch(1);

    auto* title = new QLabel(tr("Mirrex Workbench"), this);
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setBold(true);
    title->setFont(big);
    auto* blurb =
        new QLabel(tr("Open a MusicXML score (.musicxml, .xml or .mxl) to see its recorded performance "
                      "and carry it from one staff to others with the tools of the Plug-ins menu. "
                      "You can also drop files onto this window."),
                   this);
    blurb->setWordWrap(true);
    auto* open = new QPushButton(tr("Open\u2026"), this);
    open->setDefault(true);
    example_->setVisible(!example.isEmpty());
    example_->setToolTip(example);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(example_);
    buttons->addStretch(1);
    auto* recentTitle = new QLabel(tr("Recent files"), this);
    QFont bold = recentTitle->font();
    bold.setBold(true);
    recentTitle->setFont(bold);
    recent_->setObjectName(QStringLiteral("recentFiles"));
    recent_->setAlternatingRowColors(true);

    column->addStretch(1);
    column->addWidget(title);
    column->addWidget(blurb);
    column->addSpacing(12);
    column->addLayout(buttons);
    column->addSpacing(18);
    column->addWidget(recentTitle);
    column->addWidget(recent_, 3);
    column->addStretch(1);

    connect(open, &QPushButton::clicked, this, &StartPage::OpenRequested);
    connect(example_, &QPushButton::clicked, this, [this] { emit FileChosen(examplePath_); });
    connect(recent_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit FileChosen(item->data(Qt::UserRole).toString()); });
}

void StartPage::SetRecentFiles(const QStringList& files) {
    recent_->clear();
    for (const QString& path : files) {
        const QFileInfo info(path);
        // Giving recent_ as the parent appends the item, so the rows keep the order of files. The
        // two-argument arg() fills both markers in one pass, so a file name that itself contains
        // %2 is left as it is.
        auto* item = new QListWidgetItem(
            info.exists()
                ? QStringLiteral("%1    %2").arg(info.fileName(), QDir::toNativeSeparators(info.path()))
                : tr("%1    (missing)").arg(info.fileName()),
            recent_);
        // A missing file keeps its path and is only greyed: its row can still be clicked and then
        // emits FileChosen like the others.
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
        if (!info.exists()) {
            item->setForeground(Qt::gray);
        }
    }
    if (files.isEmpty()) {
        auto* item = new QListWidgetItem(tr("No recent files yet"), recent_);
        // This row has no path in its user data, so its flags are cleared: it shows as disabled
        // and cannot be selected.
        item->setFlags(Qt::NoItemFlags);
    }
}

} // namespace workbench
