#include "hostapp/lastrun.h"

#include "host/editchanges.h"
#include "hostapp/dialogdriver.h"
#include "hostapp/syncsummary.h"
#include "hostdriver/toolwindow.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <string_view>

namespace tvxhostapp {

namespace {

// The tool names each of its edits so ("Mirrex to 3 staves"); other edits (the workbench's own
// shaping, another plug-in's) are not its runs, whatever its open dialog shows.
constexpr std::string_view kToolEditPrefix = "Mirrex to ";

} // namespace

std::vector<std::string> FlattenedByLastRun(const tvxhost::Document& document,
                                            const std::vector<tvxhost::NoteRow>& rows) {
    std::vector<std::string> lines;
    if (document.UndoName().rfind(kToolEditPrefix, 0) != 0) {
        return lines;
    }
    // The window as it is: events are not let run, since the caller is answering one.
    QWidget* window = tvxdriver::ToolWindow::FindOpen({mirrexcontrols::kStaffList, mirrexcontrols::kAction});
    const DialogDriver dialog(window);
    const EREGION region = document.Selection();
    if (window == nullptr || dialog.SelectedLine() < 0 || region.startMeas == 0) {
        return lines;
    }
    const BlockFacts facts =
        SummarizeBlock(rows, tvxhost::EditChanges(document, 1), int16_t(dialog.SelectedLine() + 1), region,
                       dialog.StaffLines(), document.StaffOrder());
    for (const StaffSummary& staff : facts.staves) {
        if (staff.flattened > 0) {
            lines.push_back(FlattenedLine(staff));
        }
    }
    return lines;
}

} // namespace tvxhostapp
