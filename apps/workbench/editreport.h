// What the change panel tells of a score's last edit, or of a press that wrote nothing: a headline
// (what was done, or why nothing was written, as the status bar says it), the lines mirrex would
// print under its table (the summary of a run, the values held), and the notes changed, before
// and after.
//
// The changes' rows view the document's measure numbers: a report lives no longer than its tab.
#pragma once

#include "host/noterows.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace workbench {

/// The changes of one edit, shared by the tab, its reports and the panel (an edit of a large
/// score changes thousands of notes).
using SharedChanges = std::shared_ptr<const std::vector<tvxhost::NoteChange>>;

struct EditReport {
    QString headline;
    QStringList lines;
    SharedChanges changes; ///< null: none
    size_t ChangeCount() const { return changes != nullptr ? changes->size() : 0; }
};

} // namespace workbench
