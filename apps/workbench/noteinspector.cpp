#include "apps/workbench/noteinspector.h"

#include "host/musicxml/fileunits.h"

#include "apps/workbench/positiontext.h"
#include "host/musicxml/musicxmlfile.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace workbench {

namespace {

// 5 becomes "+5", 0 stays "0", and -5 gets the minus sign U+2212 in place of the hyphen.
QString Signed(int value) {
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value).replace('-', QChar(0x2212));
}

// A quarter is 1024 units and a dot adds half the value, so a dotted quarter is 1024 + 512 = 1536.
// A length not listed gives an empty string, and Show then prints the number without a name.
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

NoteInspector::NoteInspector(QWidget* parent)
    : QWidget(parent), title_(new QLabel(this)), empty_(new QLabel(this)), fields_(new QWidget(this)) {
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
    layout->addStretch(1);

    // The grid belongs to fields_, so hiding that one widget hides the rows and both column heads
    // together.
    auto* grid = new QGridLayout(fields_);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    auto* hostHead = new QLabel(tr("host"), fields_);
    auto* fileHead = new QLabel(tr("file"), fields_);
    for (QLabel* head : {hostHead, fileHead}) {
        head->setStyleSheet(QStringLiteral("color: #6b7483; font-size: 10px;"));
    }
    // These keys are the names Field takes and Show uses. Show indexes the map directly, so a key
    // missing here would insert a Row of null labels and then dereference it.
    int row = 0;
    rows_["staff"] = AddRow(grid, row++, tr("Staff"), false);
    rows_["measure"] = AddRow(grid, row++, tr("Measure"), false);
    rows_["beat"] = AddRow(grid, row++, tr("Beat"), false);
    rows_["layer"] = AddRow(grid, row++, tr("Layer"), false);
    rows_["pitch"] = AddRow(grid, row++, tr("Pitch"), false);
    rows_["duration"] = AddRow(grid, row++, tr("Duration"), false);
    // The two heads take a grid row of their own, below the rows with a single value and above
    // those with a host and a file value.
    grid->addWidget(hostHead, row, 1);
    grid->addWidget(fileHead, row, 2);
    ++row;
    rows_["velocity"] = AddRow(grid, row++, tr("Velocity"), true);
    rows_["start"] = AddRow(grid, row++, tr("Start"), true);
    rows_["end"] = AddRow(grid, row++, tr("End"), true);
    grid->setColumnStretch(2, 1);
    // Begins in the empty state, with the hint shown and the rows hidden.
    Show(nullptr, nullptr, std::nullopt);
}

// With one column the value label spans grid columns 1 and 2, and file stays null; Field tests for
// that before it adds the second half.
NoteInspector::Row NoteInspector::AddRow(QGridLayout* grid, int row, const QString& name, bool twoColumns) {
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

QString NoteInspector::Field(const QString& name) const {
    const auto found = rows_.find(name);
    // isVisibleTo(this) asks whether fields_ would show if the inspector did, so this also works
    // while the inspector itself is not on screen. Hidden labels keep the last note's text, which
    // must not be returned as current.
    if (found == rows_.end() || !fields_->isVisibleTo(this)) {
        return QString();
    }
    QString text = found->second.host->text();
    if (found->second.file != nullptr) {
        text += QStringLiteral(" | ") + found->second.file->text();
    }
    return text;
}

void NoteInspector::Show(const tvxhost::Document* document, const ScoreModel* model,
                         std::optional<NoteRef> ref) {
    const bool valid = document != nullptr && model != nullptr && ref && ref->lane >= 0 &&
                       ref->lane < int(model->Lanes().size()) &&
                       ref->note < model->Lanes()[size_t(ref->lane)].notes.size();
    fields_->setVisible(valid);
    empty_->setVisible(!valid);
    if (!valid) {
        title_->setText(tr("Note"));
        return;
    }
    const Lane& lane = model->Lanes()[size_t(ref->lane)];
    const LaneNote& note = lane.notes[ref->note];
    const tvxhost::NoteRow& row = model->Rows()[note.row];
    const Ghost* ghost = model->GhostOf(ref->lane, ref->note);
    const tvxhost::TimeSignature time = model->Time(row.measure);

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
        row.record ? tr("%1 \u2192 key %2%3")
                         .arg(Signed(row.velocity))
                         .arg(note.velocity)
                         .arg(ghost != nullptr ? was(ghost->rawVelocity, row.velocity) : QString())
                   : tr("no record (key %1)").arg(note.velocity));
    rows_["start"].host->setText(
        row.record ? Signed(row.start) + (ghost != nullptr ? was(ghost->start, row.start) : QString())
                   : none);
    rows_["end"].host->setText(
        row.record ? Signed(row.end) + (ghost != nullptr ? was(ghost->end, row.end) : QString()) : none);
    const tvxhost::FileUnits& units = model->FileUnits();
    if (units.HoldsNote(row.entry, row.noteId)) {
        const tvxhost::FileValues file = units.Spell(row.entry, row.noteId, row.velocity, row.start, row.end);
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
}

} // namespace workbench
