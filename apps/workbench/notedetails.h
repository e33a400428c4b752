// The note details panel: what the pointer rests on, or the note last clicked: staff, measure (the
// file's number and the ordinal), beat, layer, pitch, durations, and velocity, start and end both
// in the host's units and in the file's (dynamics in percent, attack and release in the divisions
// in force), with the old values when the last run changed the note. Below them the three values
// stand in fields to edit, each in the file's units (dynamics in percent, attack and release in
// divisions) and in MIDI velocity or milliseconds at the tempo in force: a value typed and
// confirmed (Return, or leaving the field) is asked for with EditRequested.
//
// Shows nothing until told; reads the document only while it is told about a note. Main thread
// only.
#pragma once

#include "align/shapeop.h"
#include "apps/workbench/lanepainter.h"
#include "apps/workbench/scoremodel.h"
#include "host/document.h"

#include <QWidget>

#include <map>
#include <optional>

class QLabel;
class QLineEdit;
class QGridLayout;

namespace workbench {

class NoteDetails : public QWidget {
    Q_OBJECT
public:
    explicit NoteDetails(QWidget* parent = nullptr);

    /// Shows a note of the model (read from the document it was built from); nullopt: nothing.
    void Show(const tvxhost::Document* document, const ScoreModel* model, std::optional<NoteRef> note);
    /// What an import's take played of the shown note ("played 12.345 to 12.900 s, E4, velocity
    /// 72"), under its values; "" shows nothing.
    void ShowPerformed(const QString& text);
    QString Performed() const;
    /// The shown value of a field ("staff", "measure", "beat", "layer", "pitch", "duration",
    /// "velocity", "start", "end"), host's and file's columns as "host | file"; "" when none.
    QString Field(const QString& name) const;
    /// The field that edits a value: "dynamics", "midi", "attack", "startMs", "release", "endMs";
    /// null for another name.
    QLineEdit* Editor(const QString& name) const;

signals:
    /// The user typed a value for the shown note (a row of the model shown).
    void EditRequested(uint32_t row, tvxalign::ShapeField field, tvxalign::ShapeUnit unit, double value);

private:
    struct Row {
        QLabel* host = nullptr;
        QLabel* file = nullptr;
    };
    Row AddRow(QGridLayout* grid, int row, const QString& name, bool twoColumns);
    struct ValueEdit {
        QLineEdit* edit = nullptr;
        tvxalign::ShapeField field = tvxalign::ShapeField::Velocity;
        tvxalign::ShapeUnit unit = tvxalign::ShapeUnit::File;
    };
    /// Adds a field and its unit at (row, column) and (row, column + 1); name is its accessible name.
    QLineEdit* AddEditor(QGridLayout* grid, int row, int column, const QString& key, const QString& name,
                         const QString& unitText, tvxalign::ShapeField field, tvxalign::ShapeUnit unit);
    void Confirm(const ValueEdit& editor);

    QLabel* title_;
    QLabel* empty_;
    QWidget* fields_;
    std::map<QString, Row> rows_;
    QWidget* editors_;
    QLabel* performed_;
    std::map<QString, ValueEdit> edits_;
    std::optional<uint32_t> shownRow_;
};

} // namespace workbench
