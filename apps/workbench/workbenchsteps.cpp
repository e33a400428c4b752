#include "apps/workbench/workbenchsteps.h"

#include "apps/workbench/documenttab.h"
#include "host/noterows.h"
#include "hostapp/dialogdriver.h"
#include "hostapp/measureplace.h"
#include "hostapp/regionrequest.h"
#include "hostapp/staffselection.h"
#include "hostdriver/alertrules.h"
#include "hostdriver/toolwindow.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace workbench {

namespace {

// A velocity of --draw-ramp: a whole number from 1.
std::optional<int> PositiveNumber(const std::string& text) {
    // Six digits at most keep atoi within range. "007" gives 7, while "0", "-2" and "1.5" give no
    // value.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) {
        return std::nullopt;
    }
    const int value = std::atoi(text.c_str());
    return value > 0 ? std::optional<int>(value) : std::nullopt;
}

// The selection as mirrex takes it (hostapp's grammar): staves by slot, range and lane name,
// measures by the file's numbers and @N, --from and --to at a beat. Staves apart fall into blocks:
// the first is selected, and --run runs the tool on each in turn.
bool SelectRegion(DocumentTab& tab, const WorkbenchOptions& options,
                  std::vector<tvxhostapp::SlotBlock>* blocks, std::string* error) {
    tvxhost::Document* document = tab.Document();
    tvxhostapp::RegionRequest request;
    request.measures = options.measures;
    request.from = options.from;
    request.to = options.to;
    std::optional<EREGION> region = request.Resolve(*document, error);
    if (!region) {
        return false;
    }
    const std::vector<std::string> lines = tvxhost::StaffListLines(*document);
    *blocks = {tvxhostapp::SlotBlock{1, int16_t(lines.size())}};
    if (!options.staves.empty()) {
        bool namesNoLine = false;
        std::optional<std::vector<tvxhostapp::SlotBlock>> chosen =
            tvxhostapp::ResolveStaves(options.staves, lines, error, &namesNoLine);
        if (!chosen) {
            if (namesNoLine) {
                *error = "--staves \"" + *error + "\" names no staff of the score; the staves are:\n" +
                         tvxhostapp::StaffListText(lines, document->StaffOrder());
                error->pop_back();
            }
            return false;
        }
        *blocks = std::move(*chosen);
    }
    region->startSlot = blocks->front().first;
    region->endSlot = blocks->front().last;
    document->SetSelection(*region);
    tab.Sync();
    return true;
}

/// The lane and tick of "STAFF:MEASURE[:BEAT]", read by hostapp's grammar (the slot or line text as
/// --source takes it, the place as --from takes it); false with *error naming the option.
bool PlaceOf(DocumentTab& tab, const std::string& place, const char* option, int* lane, int32_t* tick,
             std::string* error) {
    const std::optional<tvxhostapp::StaffPlace> at = tvxhostapp::ResolveStaffPlace(
        *tab.Document(), tvxhost::StaffListLines(*tab.Document()), place, option, error);
    if (!at || at->line >= int(tab.Model().Lanes().size())) {
        return false;
    }
    *lane = at->line;
    *tick = tab.Model().Timeline().MeasureStart(at->place.measure) + at->place.pos.value_or(0);
    return true;
}

/// The first note at a place or after it in its staff (grace notes aside).
std::optional<NoteRef> NoteAtPlace(DocumentTab& tab, const std::string& place, const char* option,
                                   std::string* error) {
    int lane = 0;
    int32_t tick = 0;
    if (!PlaceOf(tab, place, option, &lane, &tick, error)) {
        return std::nullopt;
    }
    const std::vector<LaneNote>& notes = tab.Model().Lanes()[size_t(lane)].notes;
    for (uint32_t i = 0; i < notes.size(); ++i) {
        if (notes[i].tick >= tick && (notes[i].flags & kNoteGrace) == 0) {
            return NoteRef{lane, i};
        }
    }
    *error = std::string(option) + " " + place + ": no note there or after it in that staff";
    return std::nullopt;
}

bool Inspect(WorkbenchWindow& window, DocumentTab& tab, const std::string& place, std::string* error) {
    const std::optional<NoteRef> note = NoteAtPlace(tab, place, "--inspect", error);
    if (note) {
        window.PinNote(note->lane, int(note->note));
    }
    return note.has_value();
}

void MovePointer(QWidget* widget, const QPoint& at, Qt::MouseButtons buttons) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Presses in the velocity lane a little before the first place (clear of its stem), moves to a
// little after the second, and lets go unless the line is to stay drawn.
bool DrawRamp(DocumentTab& tab, const std::vector<std::string>& ends, bool hold, std::string* error) {
    QPoint points[2];
    int lanes[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const size_t at = ends[size_t(i)].rfind('@');
        const std::optional<int> velocity =
            at == std::string::npos ? std::nullopt : PositiveNumber(ends[size_t(i)].substr(at + 1));
        int32_t tick = 0;
        if (!velocity || *velocity > 127) {
            *error = "--draw-ramp " + ends[size_t(i)] +
                     ": expected STAFF:MEASURE[:BEAT]@VELOCITY, velocity 1 to 127";
            return false;
        }
        if (!PlaceOf(tab, ends[size_t(i)].substr(0, at), "--draw-ramp", &lanes[i], &tick, error)) {
            return false;
        }
        PerformanceView* view = tab.View();
        points[i] = QPoint(view->PointAt(lanes[i], tick).x() + (i == 0 ? -6 : 6),
                           view->StemTopAt(lanes[i], *velocity));
    }
    if (lanes[0] != lanes[1]) {
        *error = "--draw-ramp: a line is drawn over one staff's velocity lane";
        return false;
    }
    QWidget* lanesWidget = tab.View()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, points[0], lanesWidget->mapToGlobal(points[0]),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(lanesWidget, &press);
    MovePointer(lanesWidget, (points[0] + points[1]) / 2, Qt::LeftButton);
    MovePointer(lanesWidget, points[1], Qt::LeftButton);
    if (!hold) {
        QMouseEvent release(QEvent::MouseButtonRelease, points[1], lanesWidget->mapToGlobal(points[1]),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(lanesWidget, &release);
    }
    tvxdriver::SettleEvents();
    return true;
}

// Presses a lane header's button as its user would.
bool PressLaneButton(DocumentTab& tab, int slot, PlaybackController::LaneButton which, const char* option,
                     std::string* error) {
    // Slots count from 1 on the command line, lanes from 0 in the controller.
    QAbstractButton* pressed = PlaybackController::Button(&tab, slot - 1, which);
    if (pressed == nullptr) {
        *error = std::string(option) + " " + std::to_string(slot) + ": the score has no such slot";
        return false;
    }
    pressed->click();
    return true;
}

// Off the music: the lanes' top right, clear of the inspector.
void PlaceTool(WorkbenchWindow& window, QWidget* tool) {
    const QWidget* dock = window.findChild<QDockWidget*>(QStringLiteral("noteInspector"));
    const int right = window.mapToGlobal(QPoint(window.width(), 0)).x() -
                      (dock != nullptr && dock->isVisible() ? dock->width() : 0);
    tool->move(right - tool->frameGeometry().width() - 24, window.mapToGlobal(QPoint(0, 0)).y() + 130);
    tvxdriver::SettleEvents();
}

} // namespace

int RunWorkbenchSteps(WorkbenchWindow& window, const WorkbenchOptions& options, std::string* error) {
    DocumentTab* tab = window.CurrentTab();
    if (tab == nullptr) {
        *error = "no score is open";
        return kExitStepFailed;
    }
    std::vector<tvxhostapp::SlotBlock> blocks;
    const bool selects =
        !options.staves.empty() || !options.measures.empty() || !options.from.empty() || !options.to.empty();
    if (selects && !SelectRegion(*tab, options, &blocks, error)) {
        return kExitStepFailed;
    }
    if (options.fit) {
        tab->View()->FitAll();
    }
    if (!options.zoom.empty()) {
        tab->View()->SetZoom(options.zoom[0],
                             options.zoom.size() > 1 ? options.zoom[1] : tab->View()->KeyPixels());
    }
    tvxdriver::SettleEvents();
    if (options.tool > 0) {
        QAction* action = window.PluginAction(size_t(options.tool - 1));
        if (action == nullptr || !window.Plugins().Available(size_t(options.tool - 1))) {
            *error =
                "--tool " + std::to_string(options.tool) + ": the Plug-ins menu has no such entry to pick";
            return kExitStepFailed;
        }
        action->trigger();
        tvxhostapp::DialogDriver dialog;
        if (!dialog.Attach(error)) {
            *error = "--tool " + std::to_string(options.tool) + ": no dialog with a staff list came up";
            return kExitStepFailed;
        }
        PlaceTool(window, dialog.Window());

        if (!options.source.empty()) {
            bool namesNoLine = false;
            const int line =
                tvxhostapp::FindSourceLine(options.source, dialog.StaffLines(), error, &namesNoLine);
            if (line < 0 || !dialog.SelectLine(line)) {
                *error = "--source " + options.source + ": " +
                         (line >= 0     ? std::string("the line did not become selected")
                          : namesNoLine ? std::string("no such line in the staff list")
                                        : *error);
                return kExitStepFailed;
            }
        }
        if (options.run) {
            tvxhost::Document& document = *tab->Document();
            // Each block of staves is a selection of its own and a press of the action button, as
            // mirrex runs it; without a selection step, one press on the selection as it is. No
            // user is there to answer a box.
            for (size_t i = 0; i < std::max<size_t>(blocks.size(), 1); ++i) {
                if (i < blocks.size()) {
                    EREGION selection = document.Selection();
                    selection.startSlot = blocks[i].first;
                    selection.endSlot = blocks[i].last;
                    document.SetSelection(selection);
                }
                tvxhostapp::ToolPress press;
                if (!dialog.PressAction(document, tvxdriver::NoAnswer(), {}, &press, error)) {
                    *error = "--run: " + *error;
                    return kExitStepFailed;
                }
                tvxdriver::SettleEvents();
                window.SyncWithHost();
                if (!press.alerts.empty()) {
                    *error = "--run: the tool asked what only its user can answer:";
                    for (const tvxdriver::SeenAlert& alert : press.alerts) {
                        *error += "\nalert: " + alert.title + ": " + alert.text;
                    }
                    return kExitStepFailed;
                }
            }
        }
        if (options.closeTool && !dialog.PressClose(error)) {
            *error = "--close-tool: " + *error;
            return kExitStepFailed;
        }
        tvxdriver::SettleEvents();
    }
    if (!options.importTake.empty()) {
        ImportSetup setup;
        setup.take = options.importTake;
        setup.options.tempo = options.importTempo;
        for (const tvxhostapp::SlotBlock& block :
             options.staves.empty() ? std::vector<tvxhostapp::SlotBlock>{} : blocks) {
            for (int16_t slot = block.first; slot <= block.last; ++slot) {
                setup.options.choice.staffSlots.push_back(slot);
            }
        }
        if (!window.Importer().Start(setup, error)) {
            *error = "--import: " + *error;
            return kExitStepFailed;
        }
        tvxdriver::SettleEvents();
        if (options.applyImport) {
            window.Importer().Session()->ApplyButton()->click();
            tvxdriver::SettleEvents();
        }
    }
    if (!options.inspect.empty() && !Inspect(window, *tab, options.inspect, error)) {
        return kExitStepFailed;
    }
    for (const int slot : options.mute) {
        if (!PressLaneButton(*tab, slot, PlaybackController::LaneButton::Mute, "--mute", error)) {
            return kExitStepFailed;
        }
    }
    for (const int slot : options.solo) {
        if (!PressLaneButton(*tab, slot, PlaybackController::LaneButton::Solo, "--solo", error)) {
            return kExitStepFailed;
        }
    }
    if (options.play) {
        // Without an audio device the status bar says so, as it would tell its user: the picture
        // shows it.
        window.PlayAction()->trigger();
    }
    tab->View()->SetSharedPitchScale(options.sharedPitchScale || tab->View()->SharedPitchScale());
    tab->View()->SetColourByVelocity(options.colourByVelocity || tab->View()->ColourByVelocity());
    tvxdriver::SettleEvents();
    if (!options.hover.empty()) {
        const std::optional<NoteRef> note = NoteAtPlace(*tab, options.hover, "--hover", error);
        if (!note) {
            return kExitStepFailed;
        }
        MovePointer(tab->View()->viewport(), tab->View()->NoteRect(*note).center(), Qt::NoButton);
    }
    if (!options.drawRamp.empty() && !DrawRamp(*tab, options.drawRamp, options.hold, error)) {
        return kExitStepFailed;
    }
    tvxdriver::SettleEvents();
    if (QWidget* tool =
            tvxdriver::ToolWindow::FindOpen({mirrexcontrols::kStaffList, mirrexcontrols::kAction})) {
        PlaceTool(window, tool); // the inspector may have grown meanwhile
    }
    return kExitOk;
}

} // namespace workbench
