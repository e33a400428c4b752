#include "apps/workbench/shapedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace workbench {

namespace {

using tvxalign::ShapeField;
using tvxalign::ShapeOp;
using tvxalign::ShapeUnit;

QDoubleSpinBox* NumberBox(QWidget* parent, double low, double high, double value, const QString& suffix,
                          const QString& name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setRange(low, high);
    box->setDecimals(2);
    box->setValue(value);
    box->setSuffix(suffix);
    box->setAccelerated(true);
    return box;
}

QString Title(ShapeDialog::Command command) {
    switch (command) {
    case ShapeDialog::Command::Set:
        return QObject::tr("Set Performance");
    case ShapeDialog::Command::Add:
        return QObject::tr("Add to Performance");
    case ShapeDialog::Command::Scale:
        return QObject::tr("Scale Performance");
    case ShapeDialog::Command::Mean:
        return QObject::tr("Toward or Away from the Mean");
    case ShapeDialog::Command::Ramp:
        return QObject::tr("Ramp");
    case ShapeDialog::Command::Humanize:
        return QObject::tr("Humanize");
    case ShapeDialog::Command::Reset:
        break;
    }
    return QObject::tr("Reset Performance");
}

} // namespace

QString ShapeDialog::MenuText(Command command) {
    switch (command) {
    case Command::Set:
        return tr("&Set\u2026");
    case Command::Add:
        return tr("&Add\u2026");
    case Command::Scale:
        return tr("S&cale\u2026");
    case Command::Mean:
        return tr("Toward or Away from the &Mean\u2026");
    case Command::Ramp:
        return tr("&Ramp\u2026");
    case Command::Humanize:
        return tr("&Humanize\u2026");
    case Command::Reset:
        break;
    }
    return tr("R&eset\u2026");
}

ShapeDialog::ShapeDialog(Command command, QWidget* parent) : QDialog(parent), command_(command) {
    setWindowTitle(Title(command));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto* intro = new QLabel(this);
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("color: #4a5363;"));

    switch (command) {
    case Command::Humanize:
        intro->setText(tr("Each selected note moves by a random amount, Gaussian, never past the limits. "
                          "The same seed gives the same result."));
        milliseconds_ = NumberBox(this, 0, 1000, 10, tr(" ms"), QStringLiteral("humanizeMilliseconds"));
        steps_ = NumberBox(this, 0, 127, 5, tr(" steps"), QStringLiteral("humanizeVelocity"));
        steps_->setDecimals(0);
        seed_ = new QSpinBox(this);
        seed_->setObjectName(QStringLiteral("humanizeSeed"));
        seed_->setRange(0, 999999);
        seed_->setValue(1);
        form->addRow(tr("Timing, at most:"), milliseconds_);
        form->addRow(tr("MIDI velocity, at most:"), steps_);
        form->addRow(tr("Seed:"), seed_);
        break;
    case Command::Reset: {
        intro->setText(tr("The values reset go back to none: the note plays as written. A note with "
                          "nothing left loses its record."));
        const char* names[3] = {"velocity", "start", "end"};
        const QString texts[3] = {tr("Velocity"), tr("Start"), tr("End")};
        for (int i = 0; i < 3; ++i) {
            resets_[i] = new QCheckBox(texts[i], this);
            resets_[i]->setObjectName(QStringLiteral("reset_%1").arg(QLatin1String(names[i])));
            resets_[i]->setChecked(true);
            form->addRow(i == 0 ? tr("Reset:") : QString(), resets_[i]);
        }
        break;
    }
    default: {
        field_ = new QComboBox(this);
        field_->setObjectName(QStringLiteral("shapeField"));
        field_->addItems({tr("Velocity"), tr("Start"), tr("End")});
        unit_ = new QComboBox(this);
        unit_->setObjectName(QStringLiteral("shapeUnit"));
        form->addRow(tr("Value:"), field_);
        form->addRow(tr("Unit:"), unit_);
        firstLabel_ = new QLabel(this);
        const bool percent = command == Command::Scale || command == Command::Mean;
        first_ = NumberBox(this, command == Command::Scale ? 0 : -10000, 10000,
                           command == Command::Scale  ? 110
                           : command == Command::Mean ? 50
                           : command == Command::Ramp ? 60
                           : command == Command::Add  ? 10
                                                      : 100,
                           percent ? QStringLiteral(" %") : QString(), QStringLiteral("shapeFirst"));
        form->addRow(firstLabel_, first_);
        if (command == Command::Ramp) {
            second_ = NumberBox(this, -10000, 10000, 120, QString(), QStringLiteral("shapeSecond"));
            form->addRow(tr("To:"), second_);
        }
        firstLabel_->setText(command == Command::Scale  ? tr("By:")
                             : command == Command::Mean ? tr("Toward the mean by:")
                             : command == Command::Ramp ? tr("From:")
                             : command == Command::Add  ? tr("Add:")
                                                        : tr("To:"));
        intro->setText(
            command == Command::Mean ? tr("Each value moves this far toward the selection's mean; a negative "
                                          "percentage moves it away.")
            : command == Command::Ramp ? tr("From the first selected note to the last, in score time.")
                                       : QString());
        connect(field_, &QComboBox::currentIndexChanged, this, &ShapeDialog::FieldChanged);
        FieldChanged();
        form->setRowVisible(unit_, command != Command::Scale); // a scale is the same in either unit
        break;
    }
    }
    if (!intro->text().isEmpty()) {
        layout->insertWidget(0, intro);
    } else {
        delete intro;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Apply"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void ShapeDialog::FieldChanged() {
    const bool velocity = field_->currentIndex() == 0;
    unit_->clear();
    if (velocity) {
        unit_->addItems({tr("dynamics (percent)"), tr("MIDI velocity")});
    } else {
        unit_->addItems({tr("divisions of a quarter"), tr("milliseconds")});
    }
}

tvxalign::ShapePlan ShapeDialog::Plan() const {
    tvxalign::ShapePlan plan;
    if (command_ == Command::Humanize) {
        plan.humanize = tvxalign::Humanize{milliseconds_->value(), steps_->value(), uint64_t(seed_->value())};
        return plan;
    }
    if (command_ == Command::Reset) {
        const ShapeField fields[3] = {ShapeField::Velocity, ShapeField::Start, ShapeField::End};
        for (int i = 0; i < 3; ++i) {
            if (resets_[i]->isChecked()) {
                plan.Op(fields[i]) = ShapeOp::Reset();
            }
        }
        return plan;
    }
    const ShapeField field = field_->currentIndex() == 0   ? ShapeField::Velocity
                             : field_->currentIndex() == 1 ? ShapeField::Start
                                                           : ShapeField::End;
    const ShapeUnit unit = unit_->currentIndex() == 0      ? ShapeUnit::File
                           : field == ShapeField::Velocity ? ShapeUnit::Midi
                                                           : ShapeUnit::Milliseconds;
    switch (command_) {
    case Command::Set:
        plan.Op(field) = ShapeOp::Set(first_->value(), unit);
        break;
    case Command::Add:
        plan.Op(field) = ShapeOp::Add(first_->value(), unit);
        break;
    case Command::Scale:
        plan.Op(field) = ShapeOp::Scale(first_->value());
        break;
    case Command::Mean:
        plan.Op(field) = ShapeOp{ShapeOp::Kind::Mean, first_->value(), 0, unit};
        break;
    case Command::Ramp:
        plan.Op(field) = ShapeOp::Ramp(first_->value(), second_->value(), unit);
        break;
    default:
        break;
    }
    return plan;
}

} // namespace workbench
