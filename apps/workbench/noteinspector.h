// The note inspector: what the pointer rests on, or the note last clicked: staff, measure (the
// file's number and the ordinal), beat, layer, pitch, durations, and velocity, start and end both
// in the host's units and in the file's (dynamics in percent, attack and release in the divisions
// in force), with the old values when the last run changed the note.
//
// Shows nothing until told; reads the document only while it is told about a note. Main thread
// only.
#pragma once

#include "apps/workbench/lanepainter.h"
#include "apps/workbench/scoremodel.h"
#include "host/document.h"

#include <QWidget>

#include <map>
#include <optional>

class QLabel;
class QGridLayout;

namespace workbench {

class NoteInspector : public QWidget {
    Q_OBJECT
public:
    explicit NoteInspector(QWidget* parent = nullptr);

    /// Shows a note of the model (read from the document it was built from); nullopt: nothing.
    void Show(const tvxhost::Document* document, const ScoreModel* model, std::optional<NoteRef> note);
    /// The shown value of a field ("staff", "measure", "beat", "layer", "pitch", "duration",
    /// "velocity", "start", "end"), host's and file's columns as "host | file"; "" when none.
    QString Field(const QString& name) const;

private:
    struct Row {
        QLabel* host = nullptr;
        QLabel* file = nullptr;
    };
    Row AddRow(QGridLayout* grid, int row, const QString& name, bool twoColumns);

    QLabel* title_;
    QLabel* empty_;
    QWidget* fields_;
    std::map<QString, Row> rows_;
};

} // namespace workbench
