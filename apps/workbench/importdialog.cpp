#include "apps/workbench/importdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace workbench {

ImportDialog::ImportDialog(const std::vector<std::string>& lines, const std::vector<int16_t>& checked,
                           QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Import Performance"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);

    auto* file = new QHBoxLayout();
    take_ = new QLineEdit(this);
    take_->setObjectName(QStringLiteral("take"));
    take_->setPlaceholderText(tr("A MIDI file of the score played"));
    take_->setMinimumWidth(320);
    auto* choose = new QPushButton(tr("Choose\u2026"), this);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Import Performance"), take_->text(),
                                                          tr("MIDI files (*.mid *.midi);;All files (*)"));
        if (!path.isEmpty()) {
            take_->setText(path);
        }
    });
    file->addWidget(take_, 1);
    file->addWidget(choose);
    form->addRow(tr("&Take:"), file);

    staves_ = new QListWidget(this);
    staves_->setObjectName(QStringLiteral("staves"));
    for (size_t i = 0; i < lines.size(); ++i) {
        auto* item = new QListWidgetItem(QString::fromStdString(lines[i]), staves_);
        const bool on = checked.empty() || std::count(checked.begin(), checked.end(), int16_t(i + 1)) > 0;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    staves_->setMaximumHeight(std::min(160, 24 * int(lines.size()) + 8));
    form->addRow(tr("&Staves it plays:"), staves_);

    pass_ = new QSpinBox(this);
    pass_->setObjectName(QStringLiteral("pass"));
    pass_->setRange(1, 99);
    pass_->setToolTip(tr("Which time through a repeat to write, when the take plays it more than once"));
    form->addRow(tr("&Pass:"), pass_);

    auto* values = new QHBoxLayout();
    velocity_ = new QCheckBox(tr("&Velocity"), this);
    start_ = new QCheckBox(tr("St&art"), this);
    end_ = new QCheckBox(tr("&End"), this);
    for (QCheckBox* box : {velocity_, start_, end_}) {
        box->setChecked(true);
        values->addWidget(box);
    }
    values->addStretch(1);
    form->addRow(tr("Write:"), values);
    auto* directions = new QHBoxLayout();
    tempo_ = new QCheckBox(tr("The player's &tempo"), this);
    pedal_ = new QCheckBox(tr("The pe&dal"), this);
    directions->addWidget(tempo_);
    directions->addWidget(pedal_);
    directions->addStretch(1);
    form->addRow(tr("Add:"), directions);
    velocity_->setObjectName(QStringLiteral("velocity"));
    start_->setObjectName(QStringLiteral("start"));
    end_->setObjectName(QStringLiteral("end"));
    tempo_->setObjectName(QStringLiteral("tempo"));
    pedal_->setObjectName(QStringLiteral("pedal"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    align_ = buttons->addButton(tr("&Align"), QDialogButtonBox::AcceptRole);
    align_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &ImportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ImportDialog::reject);
    layout->addWidget(buttons);
}

ImportSetup ImportDialog::Setup() const {
    ImportSetup setup;
    setup.take = take_->text().trimmed().toStdString();
    bool every = true;
    for (int i = 0; i < staves_->count(); ++i) {
        if (staves_->item(i)->checkState() == Qt::Checked) {
            setup.options.choice.staffSlots.push_back(int16_t(i + 1));
        } else {
            every = false;
        }
    }
    if (every) {
        setup.options.choice.staffSlots.clear();
    }
    setup.options.pass = pass_->value();
    setup.options.velocity = velocity_->isChecked();
    setup.options.start = start_->isChecked();
    setup.options.end = end_->isChecked();
    setup.options.tempo = tempo_->isChecked();
    setup.options.pedal = pedal_->isChecked();
    return setup;
}

void ImportDialog::accept() {
    const ImportSetup setup = Setup();
    QString problem;
    if (setup.take.empty()) {
        problem = tr("Choose the MIDI file of the take.");
    } else {
        bool any = false;
        for (int i = 0; i < staves_->count(); ++i) {
            any = any || staves_->item(i)->checkState() == Qt::Checked;
        }
        if (!any) {
            problem = tr("Check the staves the take plays.");
        }
    }
    if (!problem.isEmpty()) {
        QMessageBox::information(this, tr("Import Performance"), problem);
        return;
    }
    QDialog::accept();
}

} // namespace workbench
