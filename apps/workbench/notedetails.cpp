#include "apps/workbench/notedetails.h"

#include "host/musicxml/fileunits.h"

#include "apps/workbench/positiontext.h"
#include "host/musicxml/musicxmlfile.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace workbench {

namespace {

QString Signed(int value) {
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value).replace('-', QChar(0x2212));
}

/// A value for a field to edit: at most three decimals, no trailing zeros.
QString Decimal(double value) {
    QString text = QString::number(value, 'f', 3);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.'))) {
        text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString DurationName(int16_t units) {
    switch (units) {
    case 4096:
        return QStringLiteral("whole");
    case 3072:
        return QStringLiteral("dotted half");
    case 2048:
        return QStringLiteral("half");
    case 1536:
        return QStringLiteral("dotted quarter");
    case 1024:
        return QStringLiteral("quarter");
    case 768:
        return QStringLiteral("dotted eighth");
    case 512:
        return QStringLiteral("eighth");
    case 256:
        return QStringLiteral("16th");
    case 128:
        return QStringLiteral("32nd");
    default:
        return QString();
    }
}

} // namespace

NoteDetails::NoteDetails(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), empty_(new QLabel(this)), fields_(new QWidget(this)),
      editors_(new QWidget(this)), performed_(new QLabel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    QFont bold = title_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.1);
    title_->setFont(bold);
    title_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    empty_->setText(tr("Point at a note to see its values; click one to keep it here."));
    empty_->setWordWrap(true);
    empty_->setStyleSheet(QStringLiteral("color: #6b7483;"));
    layout->addWidget(title_);
    layout->addWidget(empty_);
    layout->addWidget(fields_);
    layout->addWidget(performed_);
    layout->addWidget(editors_);
    performed_->setObjectName(QStringLiteral("performed"));
    performed_->setWordWrap(true);
    performed_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    performed_->setStyleSheet(QStringLiteral("color: #0b6f68; padding-top: 6px;"));
    performed_->hide();
    layout->addStretch(1);

    auto* grid = new QGridLayout(fields_);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto* hostHead = new QLabel(tr("host"), fields_);
    auto* fileHead = new QLabel(tr("file"), fields_);
    for (QLabel* head : {hostHead, fileHead}) {
        head->setStyleSheet(QStringLiteral("color: #6b7483; font-size: 10px;"));
    }
    int row = 0;
    rows_["staff"] = AddRow(grid, row++, tr("Staff"), false);
    rows_["measure"] = AddRow(grid, row++, tr("Measure"), false);
    rows_["beat"] = AddRow(grid, row++, tr("Beat"), false);
    rows_["layer"] = AddRow(grid, row++, tr("Layer"), false);
    rows_["pitch"] = AddRow(grid, row++, tr("Pitch"), false);
    rows_["duration"] = AddRow(grid, row++, tr("Duration"), false);
    grid->addWidget(hostHead, row, 1);
    grid->addWidget(fileHead, row, 2);
    ++row;
    rows_["velocity"] = AddRow(grid, row++, tr("Velocity"), true);
    rows_["start"] = AddRow(grid, row++, tr("Start"), true);
    rows_["end"] = AddRow(grid, row++, tr("End"), true);
    grid->setColumnStretch(2, 1);

    using tvxalign::ShapeField;
    using tvxalign::ShapeUnit;
    auto* edits = new QGridLayout(editors_);
    edits->setContentsMargins(0, 10, 0, 0);
    edits->setHorizontalSpacing(6);
    edits->setVerticalSpacing(4);
    // One row per value, as in the fields above: the file's units, then what is heard. The
    // names stay short so that the narrowest dock still shows every one.
    auto* head = new QLabel(tr("Change"), editors_);
    head->setStyleSheet(QStringLiteral("color: #4a5363; font-weight: bold;"));
    edits->addWidget(head, 0, 0);
    auto* editFileHead = new QLabel(tr("file"), editors_);
    auto* heardHead = new QLabel(tr("heard"), editors_);
    for (QLabel* columnHead : {editFileHead, heardHead}) {
        columnHead->setStyleSheet(QStringLiteral("color: #6b7483; font-size: 10px;"));
    }
    edits->addWidget(editFileHead, 0, 1, Qt::AlignBottom);
    edits->addWidget(heardHead, 0, 3, Qt::AlignBottom);
    const struct {
        QString name;
        ShapeField field;
        QString fileKey, fileName, fileUnit;
        QString heardKey, heardName, heardUnit;
        ShapeUnit heard;
    } valueRows[] = {
        {tr("Velocity"), ShapeField::Velocity, QStringLiteral("dynamics"), tr("Dynamics"), tr("%"),
         QStringLiteral("midi"), tr("MIDI velocity"), tr("MIDI"), ShapeUnit::Midi},
        {tr("Start"), ShapeField::Start, QStringLiteral("attack"), tr("Attack"), tr("div."),
         QStringLiteral("startMs"), tr("Start"), tr("ms"), ShapeUnit::Milliseconds},
        {tr("End"), ShapeField::End, QStringLiteral("release"), tr("Release"), tr("div."),
         QStringLiteral("endMs"), tr("End"), tr("ms"), ShapeUnit::Milliseconds},
    };
    int editRow = 1;
    for (const auto& value : valueRows) {
        auto* label = new QLabel(value.name, editors_);
        label->setStyleSheet(QStringLiteral("color: #4a5363;"));
        edits->addWidget(label, editRow, 0);
        QLineEdit* fileEdit = AddEditor(edits, editRow, 1, value.fileKey, value.fileName, value.fileUnit,
                                        value.field, ShapeUnit::File);
        AddEditor(edits, editRow, 3, value.heardKey, value.heardName, value.heardUnit, value.field,
                  value.heard);
        label->setBuddy(fileEdit);
        ++editRow;
    }
    edits->setColumnStretch(1, 1);
    edits->setColumnStretch(3, 1);
    Show(nullptr, nullptr, std::nullopt);
}

QLineEdit* NoteDetails::AddEditor(QGridLayout* grid, int row, int column, const QString& key,
                                  const QString& name, const QString& unitText, tvxalign::ShapeField field,
                                  tvxalign::ShapeUnit unit) {
    auto* edit = new QLineEdit(editors_);
    edit->setObjectName(key);
    edit->setAccessibleName(name);
    edit->setToolTip(name);
    edit->setMinimumWidth(52);
    grid->addWidget(edit, row, column);
    auto* unitLabel = new QLabel(unitText, editors_);
    unitLabel->setStyleSheet(QStringLiteral("color: #6b7483;"));
    grid->addWidget(unitLabel, row, column + 1);
    const ValueEdit editor{edit, field, unit};
    edits_[key] = editor;
    connect(edit, &QLineEdit::editingFinished, this, [this, editor] { Confirm(editor); });
    return edit;
}

void NoteDetails::Confirm(const ValueEdit& editor) {
    if (!editor.edit->isModified() || !shownRow_) {
        return;
    }
    editor.edit->setModified(false);
    // The C locale's point first (what the field shows), then the user's decimal separator.
    const QString text = editor.edit->text().trimmed();
    bool ok = false;
    double value = text.toDouble(&ok);
    if (!ok) {
        value = QLocale().toDouble(text, &ok);
    }
    if (ok && std::isfinite(value)) {
        emit EditRequested(*shownRow_, editor.field, editor.unit, value);
    }
}

QLineEdit* NoteDetails::Editor(const QString& name) const {
    const auto found = edits_.find(name);
    return found != edits_.end() ? found->second.edit : nullptr;
}

NoteDetails::Row NoteDetails::AddRow(QGridLayout* grid, int row, const QString& name, bool twoColumns) {
    auto* label = new QLabel(name, fields_);
    label->setStyleSheet(QStringLiteral("color: #4a5363;"));
    grid->addWidget(label, row, 0, Qt::AlignTop);
    Row shown;
    shown.host = new QLabel(fields_);
    shown.host->setTextInteractionFlags(Qt::TextSelectableByMouse);
    shown.host->setWordWrap(true);
    grid->addWidget(shown.host, row, 1, 1, twoColumns ? 1 : 2, Qt::AlignTop);
    if (twoColumns) {
        shown.file = new QLabel(fields_);
        shown.file->setTextInteractionFlags(Qt::TextSelectableByMouse);
        shown.file->setWordWrap(true);
        grid->addWidget(shown.file, row, 2, Qt::AlignTop);
    }
    return shown;
}

void NoteDetails::ShowPerformed(const QString& text) {
    performed_->setText(text.isEmpty() ? QString() : tr("Take: %1").arg(text));
    performed_->setVisible(!text.isEmpty() && fields_->isVisibleTo(this));
}

QString NoteDetails::Performed() const {
    return performed_->isVisibleTo(this) ? performed_->text() : QString();
}

QString NoteDetails::Field(const QString& name) const {
    const auto found = rows_.find(name);
    if (found == rows_.end() || !fields_->isVisibleTo(this)) {
        return QString();
    }
    QString text = found->second.host->text();
    if (found->second.file != nullptr) {
        text += QStringLiteral(" | ") + found->second.file->text();
    }
    return text;
}

void NoteDetails::Show(const tvxhost::Document* document, const ScoreModel* model,
                       std::optional<NoteRef> ref) {
    const bool valid = document != nullptr && model != nullptr && ref && ref->lane >= 0 &&
                       ref->lane < int(model->Lanes().size()) &&
                       ref->note < model->Lanes()[size_t(ref->lane)].notes.size();
    fields_->setVisible(valid);
    editors_->setVisible(valid);
    empty_->setVisible(!valid);
    if (!valid) {
        title_->setText(tr("Note"));
        shownRow_.reset();
        return;
    }
    const Lane& lane = model->Lanes()[size_t(ref->lane)];
    const LaneNote& note = lane.notes[ref->note];
    const tvxhost::NoteRow& row = model->Rows()[note.row];
    const Ghost* ghost = model->GhostOf(ref->lane, ref->note);
    const tvxhost::TimeSignature time = model->Time(row.measure);
    shownRow_ = note.row;

    title_->setText(row.pitch.step != 0 ? QStringLiteral("%1 in %2")
                                              .arg(QString::fromStdString(row.pitch.Name()),
                                                   QString::fromStdString(lane.name))
                                        : QString::fromStdString(lane.name));
    rows_["staff"].host->setText(
        tr("%1 (slot %2, staff %3)").arg(QString::fromStdString(lane.name)).arg(row.slot).arg(row.staff));
    rows_["measure"].host->setText(tr("%1 (measure %2 of the score)")
                                       .arg(QString::fromStdString(std::string(row.number)))
                                       .arg(row.measure));
    rows_["beat"].host->setText(tr("%1 of %2/%3 (position %4)")
                                    .arg(QString::fromStdString(model->BeatText(row.measure, row.pos)))
                                    .arg(time.beats)
                                    .arg(time.beatType)
                                    .arg(row.pos));
    rows_["layer"].host->setText(row.grace
                                     ? tr("%1, grace note %2").arg(row.layer + 1).arg(row.graceIndex + 1)
                                     : QString::number(row.layer + 1));
    rows_["pitch"].host->setText(
        row.pitch.step != 0
            ? tr("%1 (key %2)").arg(QString::fromStdString(row.pitch.Name())).arg(row.pitch.MidiKey())
            : tr("none (drawn at key %1)").arg(note.key));
    const QString name = DurationName(row.duration);
    rows_["duration"].host->setText(
        row.grace ? tr("%1%2, grace").arg(row.duration).arg(name.isEmpty() ? QString() : " " + name)
                  : tr("%1%2, sounding %3")
                        .arg(row.duration)
                        .arg(name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name))
                        .arg(row.actual));

    const auto was = [&](int old, int now) {
        return ghost != nullptr && old != now ? QStringLiteral(" (was %1)").arg(Signed(old)) : QString();
    };
    const QString none = QStringLiteral("\u2014");
    rows_["velocity"].host->setText(
        row.record ? tr("%1 \u2192 MIDI velocity %2%3")
                         .arg(Signed(row.velocity))
                         .arg(note.velocity)
                         .arg(ghost != nullptr ? was(ghost->rawVelocity, row.velocity) : QString())
                   : tr("no record (MIDI velocity %1)").arg(note.velocity));
    rows_["start"].host->setText(
        row.record ? Signed(row.start) + (ghost != nullptr ? was(ghost->start, row.start) : QString())
                   : none);
    rows_["end"].host->setText(
        row.record ? Signed(row.end) + (ghost != nullptr ? was(ghost->end, row.end) : QString()) : none);
    const tvxhost::FileUnits& units = model->FileUnits();
    const tvxhost::FileValues file = units.Spell(row.entry, row.noteId, row.velocity, row.start, row.end);
    if (units.HoldsNote(row.entry, row.noteId)) {
        const QString base = QString::fromStdString(units.DynamicsBase(row.entry, row.noteId));
        rows_["velocity"].file->setText(
            row.record ? tr("dynamics %1 (base %2)").arg(QString::fromStdString(file.dynamics), base)
                       : tr("no dynamics (base %1)").arg(base));
        const QString divisions = QString::fromStdString(units.Divisions(row.entry, row.noteId));
        rows_["start"].file->setText(
            row.start != 0
                ? tr("attack %1 (%2 per quarter)").arg(QString::fromStdString(file.attack), divisions)
                : tr("no attack"));
        rows_["end"].file->setText(
            row.end != 0
                ? tr("release %1 (%2 per quarter)").arg(QString::fromStdString(file.release), divisions)
                : tr("no release"));
    } else {
        for (const char* field : {"velocity", "start", "end"}) {
            rows_[field].file->setText(tr("not from a file"));
        }
    }

    // The fields to edit, unless one is being typed in.
    const tvxalign::PerformanceUnits& edit = model->Units();
    const std::map<QString, QString> values = {
        {QStringLiteral("dynamics"), QString::fromStdString(file.dynamics)},
        {QStringLiteral("midi"), QString::number(note.velocity)},
        {QStringLiteral("attack"), QString::fromStdString(file.attack)},
        {QStringLiteral("startMs"),
         Decimal(edit.ValueIn(row, tvxalign::ShapeField::Start, tvxalign::ShapeUnit::Milliseconds))},
        {QStringLiteral("release"), QString::fromStdString(file.release)},
        {QStringLiteral("endMs"),
         Decimal(edit.ValueIn(row, tvxalign::ShapeField::End, tvxalign::ShapeUnit::Milliseconds))},
    };
    for (const auto& [key, editor] : edits_) {
        if (editor.edit->hasFocus() && editor.edit->isModified()) {
            continue;
        }
        editor.edit->setText(values.at(key));
        editor.edit->setModified(false);
    }
}

} // namespace workbench
