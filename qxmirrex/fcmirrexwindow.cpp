#include "qxmirrex/fcmirrexwindow.h"

#include "kit/fxfunctions.h"
#include "qxmirrex/fcmirrexblockhandler.h"
#include "qxmirrex/globalusersettings.h"
#include "qxmirrex/qxmirrexoptions.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"
#include "tolvexframework/data/fcgroup.h"
#include "tolvexframework/data/fchumanplaybackprefs.h"
#include "tolvexframework/data/fcscorestafforder.h"
#include "tolvexframework/data/fcstaff.h"
#include "tolvexframework/data/fcsystemstaff.h"
#include "tolvexframework/music/fcmusicregion.h"
#include "tolvexframework/music/fcundoblock.h"
#include "tolvexframework/ui/fcctrlbutton.h"
#include "tolvexframework/ui/fcctrlcheckbox.h"
#include "tolvexframework/ui/fcctrledit.h"
#include "tolvexframework/ui/fcctrllistbox.h"
#include "tolvexframework/ui/fcctrlstatic.h"
#include "tolvexframework/ui/fcui.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Below this framework version a staff without a name of its own is listed by number, and groups
// are not consulted.
constexpr uint32_t kGroupNamesFromVersion = 0x10000000;

/// The group whose name a staff without a name of its own takes in the list, for every place of
/// the score's staff order: of the groups that stand for one instrument (value 1), have a full
/// name and contain the staff, the one with the fewest staves, the earlier of two equal ones. The
/// groups are loaded when first asked for. Each place is settled once, the groups taken smallest
/// first, so the whole costs time linear in the staves and groups (and a sort of the groups): the
/// list of a part with thousands of staves is built as fast as its lines are added.
class NamingGroups {
public:
    explicit NamingGroups(const __FCScoreStaffOrder& order) : _order(order) {}

    /// The naming group of the staff at that place; null when none.
    FCGroup* At(int place) {
        if (!_settled) {
            Settle();
        }
        return place >= 0 && place < _order.GetCount() ? _byPlace[static_cast<size_t>(place)] : nullptr;
    }

private:
    struct Candidate {
        int span;
        int index; ///< in the host's order of groups
        FCGroup* group;
    };

    void Settle() {
        _settled = true;
        const int count = _order.GetCount();
        _byPlace.assign(static_cast<size_t>(count), nullptr);
        _groups.LoadAll();
        std::vector<Candidate> candidates;
        for (int i = 0; i < _groups.GetCount(); ++i) {
            FCGroup* group = _groups.GetItemAt(i);
            if (group != nullptr && group->GetInstrumentGroup() == 1 && group->GetFullNameID() != 0) {
                candidates.push_back({group->CalcStaffSpan(_order), i, group});
            }
        }
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.span != b.span ? a.span < b.span : a.index < b.index;
        });
        // next[p]: the first place from p on that no group has taken yet (count when none).
        std::vector<int> next(static_cast<size_t>(count) + 1);
        std::iota(next.begin(), next.end(), 0);
        const auto firstFree = [&next](int place) {
            int free = place;
            while (next[static_cast<size_t>(free)] != free) {
                free = next[static_cast<size_t>(free)];
            }
            while (next[static_cast<size_t>(place)] != free) { // shorten the road for the next search
                place = std::exchange(next[static_cast<size_t>(place)], free);
            }
            return free;
        };
        const auto take = [&](int place, FCGroup* group) {
            if (place >= 0 && _byPlace[static_cast<size_t>(place)] == nullptr) {
                _byPlace[static_cast<size_t>(place)] = group;
                next[static_cast<size_t>(place)] = place + 1;
            }
        };
        for (const Candidate& candidate : candidates) {
            // The staves FCGroup::ContainsStaff holds: its first and last staff, and those between
            // in score order (to the order's end when the last is not in it).
            const int first = _order.FindPlace(candidate.group->GetStartStaff());
            const int last = _order.FindPlace(candidate.group->GetEndStaff());
            take(first, candidate.group);
            take(last, candidate.group);
            if (first < 0 || (last >= 0 && last < first)) {
                continue;
            }
            const int end = last >= 0 ? last : count - 1;
            for (int place = firstFree(first); place <= end; place = firstFree(place)) {
                take(place, candidate.group);
            }
        }
    }

    const __FCScoreStaffOrder& _order;
    FCGroups _groups;
    std::vector<FCGroup*> _byPlace;
    bool _settled = false;
};

/// The display name of a staff; empty when it has none or does not load.
std::unique_ptr<FCString> CreateStaffName(short staff) {
    FCStaff record;
    // Callers use the result without a null test, so a failed load yields an empty string rather
    // than null.
    if (!record.Load(static_cast<unsigned short>(staff))) {
        return std::make_unique<FCString>();
    }
    return std::unique_ptr<FCString>(record.CreateDisplayFullNameString());
}

/// The number of slots the region covers, from its start slot to its end slot.
int SlotCount(const FCMusicRegion& region) {
    // The end slot is included: slots 3 to 5 count as 3.
    return region.GetEndSlot() + 1 - region.GetStartSlot();
}

/// The list text of the staff at that place of the order: its display name, else its naming group's
/// name with the staff's place in the group, else "Staff #" and the number.
void MakeStaffLineText(const __FCScoreStaffOrder& order, int place, NamingGroups* groups, FCString* text) {
    // Groups are loaded only for a staff without a name of its own.
    const short staff = order.GetStaffAt(place);
    std::unique_ptr<FCString> name = CreateStaffName(staff);
    if (!name->IsEmpty()) {
        text->SetString(name.get());
        return;
    }
    text->SetCString("Staff #");
    text->AppendInteger(staff);
    if (GetTolvexFrameworkVersion() < kGroupNamesFromVersion) {
        return;
    }
    FCGroup* group = groups->At(place);
    if (group == nullptr) {
        return;
    }
    std::unique_ptr<FCString> groupName(group->CreateTrimmedFullNameString());
    if (groupName->IsEmpty()) {
        return;
    }
    const int index = group->CalcStaffIndex(staff, order);
    const int span = group->CalcStaffSpan(order);
    text->SetString(groupName.get());
    if (span == 2) {
        text->AppendCString(index == 0 ? " (top staff)" : " (bottom staff)");
    } else {
        text->AppendCString(" (");
        text->AppendInteger(index + 1);
        text->AppendCString("/");
        text->AppendInteger(span);
        text->AppendCString(")");
    }
}

} // namespace

FCMirrexWindow::FCMirrexWindow(FCUI* ui) : FCResourceWindow(kResourceNumber), _partMarker(-1), _ui(ui) {
    LoadUserPrefs();
}

FCMirrexWindow::~FCMirrexWindow() {
    // While this object is whole, so that whatever the closing platform window still reports
    // reaches these handlers and not a half-destroyed window.
    DestroyWindow();
}

// Until this has run, the other methods take a null _staffList to mean that no control is linked,
// and leave the controls alone. That one test stands for all the pointers set here.
void FCMirrexWindow::LinkControls() {
    _actionButton = AddButton(ID_ACTION);
    _closeButton = AddButton(ID_CLOSE);
    _sourceLabel = AddStatic(ID_SOURCELABEL);
    _staffList = AddListBox(ID_STAFFLIST);
    _useVelocity = AddCheckbox(ID_USEVELOCITY);
    _velocity = AddEdit(ID_VELOCITY);
    _velocityText = AddStatic(ID_VELOCITYTEXT);
    _useStartTime = AddCheckbox(ID_USESTARTTIME);
    _startTime = AddEdit(ID_STARTTIME);
    _startTimeText = AddStatic(ID_STARTTIMETEXT);
    _useEndTime = AddCheckbox(ID_USEENDTIME);
    _endTime = AddEdit(ID_ENDTIME);
    _endTimeText = AddStatic(ID_ENDTIMETEXT);
    _actionButton->SetCommandKind(FCControl::COMMAND_OK);
    _closeButton->SetCommandKind(FCControl::COMMAND_CLOSE);
}

void FCMirrexWindow::InitSettings() {
    if (_staffList == nullptr) {
        return;
    }
    _useVelocity->SetCheck(GlobalUserSettings.useVelocity ? 1 : 0);
    _velocity->SetInteger(GlobalUserSettings.velocityPercent);
    _useStartTime->SetCheck(GlobalUserSettings.useStartTime ? 1 : 0);
    _startTime->SetInteger(GlobalUserSettings.startTimePercent);
    _useEndTime->SetCheck(GlobalUserSettings.useEndTime ? 1 : 0);
    _endTime->SetInteger(GlobalUserSettings.endTimePercent);
}

void FCMirrexWindow::EnableControls() {
    if (_staffList == nullptr) {
        return;
    }
    // A negative line means nothing is selected, and without a source staff there is nothing to
    // start.
    _actionButton->SetEnable(_staffList->GetSelectedLine() >= 0);
    const bool velocity = _useVelocity->GetCheck() != 0;
    _velocity->SetEnable(velocity);
    _velocityText->SetEnable(velocity);
    const bool startTime = _useStartTime->GetCheck() != 0;
    _startTime->SetEnable(startTime);
    _startTimeText->SetEnable(startTime);
    const bool endTime = _useEndTime->GetCheck() != 0;
    _endTime->SetEnable(endTime);
    _endTimeText->SetEnable(endTime);
}

void FCMirrexWindow::UpdateStaffList() {
    if (_staffList == nullptr) {
        return;
    }
    _staffListMap.ClearAll();
    _staffList->DeleteAll();

    // The order and the groups are read once for the whole list.
    const __FCScoreStaffOrder order;
    NamingGroups groups(order);
    for (int place = 0; place < order.GetCount(); ++place) {
        FCString text;
        MakeStaffLineText(order, place, &groups, &text);
        _staffListMap.AddNode(_staffList->GetCount(), order.GetStaffAt(place));
        _staffList->AddString(&text);
    }

    if (_partMarker.IsCurrent()) {
        const int line = _staffListMap.FindIndex(_sourceStaff);
        if (line >= 0) {
            _staffList->SelectLine(line, true);
        } else {
            _sourceStaff = 0;
        }
    } else {
        _sourceStaff = 0;
    }
    _partMarker.SetCurrent();
}

void FCMirrexWindow::UpdateStaffListIfNeeded() {
    if (_partMarker.IsCurrent()) {
        return;
    }
    UpdateStaffList();
    // Rebuilding may drop the selection, on which the action button depends.
    EnableControls();
}

void FCMirrexWindow::InitWindow() {
    FCResourceWindow::InitWindow();
    InitSettings();
    EnableControls();
    UpdateStaffList();

    // Eight tenths of the screen height, multiplied first to keep precision: 1080 gives 864.
    // Without a _ui the result is 0 and the existing limit stands, since the limit is only ever
    // raised here.
    const int maxHeight = (_ui != nullptr ? _ui->GetScreenHeight() : 0) * 8 / 10;
    if (maxHeight > GetMaximumResizeHeight()) {
        SetMaximumResizeHeight(maxHeight);
    }
    // The width at opening becomes the maximum, so the window cannot be made wider.
    SetMaximumResizeWidth(GetWidth());

    RestorePosition();
    // The timer lets the staff list follow a change of part even while the window is not activated
    // again.
    SetTimer(kStaffListTimer, kStaffListTimerPeriod);
}

void FCMirrexWindow::OkButtonPressed() {
    Process();
}

// Slots 2 to 4 give "Mirrex to 3 staves"; a single slot gives the staff's name or, lacking one,
// its number. The slot is turned into a staff through the region's instrument list.
void FCMirrexWindow::_MakeUndoName(int startSlot, int endSlot, short instList, FCString* name) {
    name->SetCString("Mirrex to ");
    const int slots = endSlot + 1 - startSlot;
    if (slots != 1) {
        name->AppendInteger(slots);
        name->AppendCString(" staves");
        return;
    }
    const short staff = FX_SlotToInst(static_cast<int16_t>(startSlot), instList, FX_VERSION_12);
    std::unique_ptr<FCString> staffName = CreateStaffName(staff);
    if (staffName->IsEmpty()) {
        name->AppendCString("staff #");
        name->AppendInteger(staff);
    } else {
        name->AppendString(staffName.get());
    }
}

// Every check returns before the undo block starts, so a refused or cancelled run leaves the
// document as it was. The region read here serves the checks and the undo name; the handler reads
// the current selection again for itself.
void FCMirrexWindow::Process() {
    if (_staffList == nullptr || _ui == nullptr) {
        return;
    }
    FCMusicRegion region;
    region.SetCurrentSelection();
    if (region.GetStartMeasure() == 0 && region.GetEndMeasure() == 0) {
        _ui->AlertErrorCString(
            "Please select a target region where the performance data from the source staff "
            "should be mixed in.",
            "No Target Region");
        return;
    }
    const int line = _staffList->GetSelectedLine();
    if (line < 0) {
        _ui->AlertErrorCString("Please select a source staff.", "Source Staff Missing");
        return;
    }
    const int sourceStaff = _staffListMap.FindStaff(line);
    if (sourceStaff < 0) {
        return;
    }
    // Remembered so that UpdateStaffList can select the same staff again after a rebuild.
    _sourceStaff = sourceStaff;

    // The handler skips the source staff, so a region of that staff alone would leave it nothing
    // to do. With more staves the user is only asked, since the others can still be changed.
    if (SlotCount(region) == 1 &&
        FX_SlotToInst(region.GetStartSlot(), region.GetStartInstrumentList(), FX_VERSION_12) == sourceStaff) {
        _ui->AlertErrorCString(
            "Destination staff is identical to source staff. Please change source staff or "
            "destination region.",
            "Source Identical to Destination");
        return;
    }
    if (region.IsStaffIncluded(static_cast<int16_t>(sourceStaff)) &&
        _ui->AlertYesNoCString("Source staff is part of the selected block of destination staves. Continue?",
                               "Source Staff in Selection") != FCUI::ALERTRESULT_YES) {
        return;
    }
    FCHumanPlaybackPrefs playback;
    playback.Load(1);
    if (playback.GetHumanPlaybackStyle() != FCHumanPlaybackPrefs::kStyleOff &&
        _ui->AlertYesNoCString(
            "Human Playback is ON for this document. The live data will not play back, unless "
            "you set the HP Preferences to use or incorporate existing MIDI data for "
            "start/end/velocity.\n\nDo you want to continue?",
            "Human Playback is ON") != FCUI::ALERTRESULT_YES) {
        return;
    }
    const bool useVelocity = _useVelocity->GetCheck() != 0;
    const bool useStartTime = _useStartTime->GetCheck() != 0;
    const bool useEndTime = _useEndTime->GetCheck() != 0;
    // With no option on, no value could move, so the run ends without a message or an undo step.
    if (!useVelocity && !useStartTime && !useEndTime) {
        return;
    }

    FCMirrexBlockHandler handler;
    handler.SetSourceStaff(static_cast<short>(sourceStaff));
    handler.SetUseVelocity(useVelocity);
    // The handler does not check the percentages it is given, so the bounds 0 and 100 are passed
    // here. A percentage is read even when its option is off; the handler then ignores it.
    handler.SetVelocityPercent(static_cast<short>(_velocity->GetInteger(0, 100)));
    handler.SetUseStartTime(useStartTime);
    handler.SetStartTimePercent(static_cast<short>(_startTime->GetInteger(0, 100)));
    handler.SetUseEndTime(useEndTime);
    handler.SetEndTimePercent(static_cast<short>(_endTime->GetInteger(0, 100)));

    FCString undoName;
    _MakeUndoName(region.GetStartSlot(), region.GetEndSlot(), region.GetStartInstrumentList(), &undoName);
    FCUndoBlock block;
    // False means that no target cell was changed, for instance because no entries matched; the
    // beep tells the user so.
    if (block.Execute(&handler, &undoName)) {
        _ui->RedrawDocument();
    } else {
        _ui->Beep();
    }
}

// Position and control values are read before the base class closes the window. They go only into
// members and GlobalUserSettings; writing the file is left to StoreUserPrefs.
void FCMirrexWindow::CloseWindow() {
    StorePosition(true);
    if (_staffList != nullptr) {
        GlobalUserSettings.useVelocity = _useVelocity->GetCheck() != 0;
        GlobalUserSettings.velocityPercent = _velocity->GetInteger(0, 100);
        GlobalUserSettings.useStartTime = _useStartTime->GetCheck() != 0;
        GlobalUserSettings.startTimePercent = _startTime->GetInteger(0, 100);
        GlobalUserSettings.useEndTime = _useEndTime->GetCheck() != 0;
        GlobalUserSettings.endTimePercent = _endTime->GetInteger(0, 100);
        const int line = _staffList->GetSelectedLine();
        // With no line selected, -1 is kept as the source staff, unlike the 0 that UpdateStaffList
        // sets when it forgets a choice.
        _sourceStaff = line >= 0 ? _staffListMap.FindStaff(line) : -1;
    }
    FCResourceWindow::CloseWindow();
}

bool FCMirrexWindow::HandleCommand(FCControl* control) {
    // The null test matters: before LinkControls the members may be null too, and a null control
    // would then match them. The answer is false in every case, even after the controls were
    // updated.
    if (control != nullptr && (control == _staffList || control == _useVelocity || control == _useStartTime ||
                               control == _useEndTime)) {
        EnableControls();
    }
    return false;
}

void FCMirrexWindow::HandleTimer(short timer) {
    if (timer == kStaffListTimer) {
        UpdateStaffListIfNeeded();
    }
}

void FCMirrexWindow::HandleActivate(bool activated) {
    if (activated) {
        UpdateStaffListIfNeeded();
    }
}

void FCMirrexWindow::HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight) {
    if (_staffList == nullptr) {
        return;
    }
    // Only the differences are applied: the buttons move with the lower right corner and the list
    // takes up the added or lost space.
    const int dx = newWidth - oldWidth;
    const int dy = newHeight - oldHeight;
    StartBufferControlMovement();
    _actionButton->MoveRelative(dx, dy);
    _closeButton->MoveRelative(dx, dy);
    _staffList->ResizeRelative(dx, dy);
    EndBufferControlMovement();
}

void FCMirrexWindow::LoadUserPrefs() {
    QXMirrexWindowPosition position;
    bool positionFound = false;
    // A file without a stored position still supplies the settings; only the position is then left
    // unset.
    if (LoadQXMirrexPrefsFile(&GlobalUserSettings, &position, &positionFound) && positionFound) {
        SetRestorePositionData(position.x, position.y, position.width, position.height);
    }
}

// Takes the position from the stored values, which CloseWindow refreshes through StorePosition,
// and not from the live window.
void FCMirrexWindow::StoreUserPrefs() {
    QXMirrexWindowPosition position;
    position.x = GetStoredX();
    position.y = GetStoredY();
    position.width = GetStoredWidth();
    position.height = GetStoredHeight();
    SaveQXMirrexPrefsFile(position, GlobalUserSettings);
}
