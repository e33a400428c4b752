#include "hostapp/lastrun.h"

#include "hostapp/dialogdriver.h"
#include "hostdriver/toolwindow.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <string_view>

namespace tvxhostapp {

namespace {

// The tool names each of its edits so ("Mirrex to 3 staves"); other edits (the workbench's own
// shaping, another plug-in's) are not its runs, whatever its open dialog shows.
constexpr std::string_view kToolEditPrefix = "Mirrex to ";

} // namespace

std::optional<BlockFacts> LastRunFacts(const tvxhost::Document& document,
                                       const std::vector<tvxhost::NoteRow>& rows,
                                       const std::vector<tvxhost::NoteChange>& changes) {
    if (document.UndoName().rfind(kToolEditPrefix, 0) != 0) {
        return std::nullopt;
    }
    // The window as it is: events are not let run, since the caller is answering one.
    QWidget* window = tvxdriver::ToolWindow::FindOpen({mirrexcontrols::kStaffList, mirrexcontrols::kAction});
    const DialogDriver dialog(window);
    const EREGION region = document.Selection();
    if (window == nullptr || dialog.SelectedLine() < 0 || region.startMeas == 0) {
        return std::nullopt;
    }
    return SummarizeBlock(rows, changes, int16_t(dialog.SelectedLine() + 1), region, dialog.StaffLines(),
                          document.StaffOrder());
}

} // namespace tvxhostapp
