// The change panel: what the current score's last run, shaping or undo did, or why a press of
// the tool's action button wrote nothing (EditReport), over the table of the notes changed,
// before and after, as `mirrex sync` and `mirrex shape` print it: hostapp's ChangeTable, whose
// cells the table shows, in the file's units or the host's as the panel's choice says, each value
// that changed marked. The lines mirrex prints under its table (the summary per staff of a run,
// the values held) stand below it.
//
// Ownership: the panel holds the score's model (its rows and file units) while it shows a report
// of it; the window shows another report, or none, before the score's tab goes. Main thread only.
#pragma once

#include "apps/workbench/editreport.h"
#include "apps/workbench/scoremodel.h"
#include "host/document.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QTableView;

namespace workbench {

class ChangeTableModel;

class ChangePanel : public QWidget {
    Q_OBJECT
public:
    explicit ChangePanel(QWidget* parent = nullptr);
    ~ChangePanel() override;

    /// Shows a report of the document the model was built from.
    void Show(const EditReport& report, std::shared_ptr<const ScoreModel> model,
              const tvxhost::Document* document);
    /// Shows nothing (no score is open).
    void Clear();

    QString Headline() const;
    /// The lines under the table, one per line.
    QString Lines() const;
    /// The table's legend and rows as the command line prints them, for the report's units.
    QString TableText() const;
    QTableView* Table() const { return table_; }
    /// The units' choice: 0 the file's, 1 the host's.
    QComboBox* UnitsChoice() const { return units_; }

private:
    void ShowTable();

    QLabel* headline_;
    QComboBox* units_;
    QLabel* legend_;
    QTableView* table_;
    QLabel* lines_;
    ChangeTableModel* model_;
    EditReport report_;
    std::shared_ptr<const ScoreModel> score_;
    const tvxhost::Document* document_ = nullptr;
};

} // namespace workbench
