#include "apps/workbench/workbenchsteps.h"

#include "apps/workbench/documenttab.h"
#include "host/notation.h"
#include "hostdriver/alertanswerer.h"
#include "hostdriver/toolwindow.h"
#include "qxmirrex/mirrexcontrolids.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMouseEvent>

#include <cstdlib>
#include <optional>

namespace workbench {

namespace {

struct Run {
    std::string first, last;
};

Run SplitRun(const std::string& text) {
    const size_t dash = text.find('-', 1);
    if (dash == std::string::npos) {
        return Run{text, text};
    }
    return Run{text.substr(0, dash), text.substr(dash + 1)};
}

std::optional<int> PositiveNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 6) {
        return std::nullopt;
    }
    const int value = std::atoi(text.c_str());
    return value > 0 ? std::optional<int>(value) : std::nullopt;
}

bool SelectRegion(DocumentTab& tab, const WorkbenchOptions& options, std::string* error) {
    tvxhost::Document* document = tab.Document();
    EREGION region = document->WholeDocumentRegion();
    if (region.startMeas == 0) {
        *error = "--staves/--measures: the score has no staves or measures";
        return false;
    }
    if (!options.staves.empty()) {
        const Run run = SplitRun(options.staves);
        const std::optional<int> first = PositiveNumber(run.first), last = PositiveNumber(run.last);
        if (!first || !last || *first > *last || *last > region.endSlot) {
            *error = "--staves " + options.staves + ": expected slots A or A-B within 1-" +
                     std::to_string(region.endSlot);
            return false;
        }
        region.startSlot = int16_t(*first);
        region.endSlot = int16_t(*last);
    }
    if (!options.measures.empty()) {
        const Run run = SplitRun(options.measures);
        const tvxhost::Notation& notation = document->GetNotation();
        const int first = notation.FindMeasure(run.first), last = notation.FindMeasure(run.last);
        if (first == 0 || last == 0 || first > last) {
            *error = "--measures " + options.measures + ": the score numbers no such measures";
            return false;
        }
        region.startMeas = int16_t(first);
        region.endMeas = int16_t(last);
    }
    document->SetSelection(region);
    tab.Sync();
    return true;
}

/// The lane and tick of "SLOT:MEASURE[:BEAT]"; false with *error naming the option.
bool PlaceOf(DocumentTab& tab, const std::string& place, const char* option, int* lane, int32_t* tick,
             std::string* error) {
    const size_t colon = place.find(':');
    const size_t second = colon == std::string::npos ? std::string::npos : place.find(':', colon + 1);
    const std::optional<int> slot = PositiveNumber(place.substr(0, colon));
    const std::string number =
        colon == std::string::npos ? std::string() : place.substr(colon + 1, second - colon - 1);
    const std::string beatText = second == std::string::npos ? "1" : place.substr(second + 1);
    const ScoreModel& model = tab.Model();
    const int measure = tab.Document()->GetNotation().FindMeasure(number);
    char* end = nullptr;
    const double beat = std::strtod(beatText.c_str(), &end);
    if (!slot || *slot > int(model.Lanes().size()) || measure == 0 || end == beatText.c_str() || *end != 0 ||
        beat < 1) {
        *error = std::string(option) + " " + place + ": expected SLOT:MEASURE[:BEAT] of the score";
        return false;
    }
    *lane = *slot - 1;
    *tick =
        model.Timeline().MeasureStart(measure) + int32_t((beat - 1) * model.Time(measure).BeatUnits() + 0.5);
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
                     ": expected SLOT:MEASURE[:BEAT]@VELOCITY, velocity 1 to 127";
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
    const QWidget* dock = window.findChild<QDockWidget*>();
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
    if ((!options.staves.empty() || !options.measures.empty()) && !SelectRegion(*tab, options, error)) {
        return kExitStepFailed;
    }
    if (options.fit) {
        tab->View()->FitAll();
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
        tvxdriver::ToolWindow dialog;
        if (!dialog.Attach({mirrexcontrols::kStaffList, mirrexcontrols::kAction})) {
            *error = "--tool " + std::to_string(options.tool) + ": no dialog with a staff list came up";
            return kExitStepFailed;
        }
        PlaceTool(window, dialog.Window());

        if (!options.source.empty()) {
            const std::vector<std::string> lines = dialog.ListLines(mirrexcontrols::kStaffList);
            int line = -1;
            if (const std::optional<int> slot = PositiveNumber(options.source);
                slot && *slot <= int(lines.size())) {
                line = *slot - 1;
            }
            for (size_t i = 0; line < 0 && i < lines.size(); ++i) {
                line = lines[i] == options.source ? int(i) : -1;
            }
            if (line < 0 || !dialog.ClickListLine(mirrexcontrols::kStaffList, line, error)) {
                *error = "--source " + options.source + ": " +
                         (line < 0 ? "no such line in the staff list" : *error);
                return kExitStepFailed;
            }
        }
        if (options.run) {
            tvxdriver::AlertAnswerer nobody([](const tvxdriver::SeenAlert&) { return std::nullopt; });
            if (!dialog.PressButton(mirrexcontrols::kAction, error)) {
                *error = "--run: " + *error;
                return kExitStepFailed;
            }
            tvxdriver::SettleEvents();
            window.SyncWithHost();
            if (!nobody.Seen().empty()) {
                *error = "--run: the tool asked what only its user can answer:";
                for (const tvxdriver::SeenAlert& alert : nobody.Seen()) {
                    *error += "\nalert: " + alert.title + ": " + alert.text;
                }
                return kExitStepFailed;
            }
        }
        if (options.closeTool && !dialog.PressButton(mirrexcontrols::kClose, error)) {
            *error = "--close-tool: " + *error;
            return kExitStepFailed;
        }
        tvxdriver::SettleEvents();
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
