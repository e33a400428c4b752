/*
 * Mixes performance data from one staff into the other staves of the selected region. Execute
 * walks measures and staves, gathers the notes of each cell and hands pairs at the same place to
 * HandleEntries, which applies the full matching rule, reads the source values into member arrays
 * and pairs the notes. ModifyPerformanceData then computes the new values and _WriteRecord stores
 * them. The boolean results travel back up the same way and decide whether a cell is saved and
 * what Execute answers.
 */
#include "qxmirrex/fcmirrexblockhandler.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/data/fcperformancemod.h"
#include "tolvexframework/music/fcmusicregion.h"
#include "tolvexframework/music/fcnote.h"
#include "tolvexframework/music/fcnoteentry.h"
#include "tolvexframework/music/fcnoteentrycell.h"

#include <algorithm>
#include <cstdint>
#include <vector>

FCMirrexBlockHandler::FCMirrexBlockHandler() = default;

namespace {
// What the first tests of the matching rule look at: a pair can match only where both agree.
struct Place {
    int32_t pos;
    bool grace;
    bool operator==(const Place&) const = default;
};

Place PlaceOf(const FCNoteEntry* entry) {
    return Place{entry->GetMeasurePos(), entry->GetGraceNote()};
}
} // namespace

bool FCMirrexBlockHandler::Execute() {
    FCMusicRegion region;
    region.SetCurrentSelection();
    bool result = false;
    // Plain pointers obtained from the cells and not deleted here. The vectors are declared
    // outside the loops to reuse their memory, and are cleared for each cell so that no pointer
    // from an earlier cell is used.
    std::vector<FCNoteEntry*> sources, targets;
    std::vector<Place> sourcePlaces, targetPlaces;
    for (int measure = region.GetStartMeasure(); measure <= region.GetEndMeasure(); ++measure) {
        FCNoteEntryCell sourceCell(measure, _sourceStaff);
        sourceCell.Load();
        sources.clear();
        sourcePlaces.clear();
        for (int s = 0; s < sourceCell.GetCount(); ++s) {
            FCNoteEntry* source = sourceCell.GetItemAt(s);
            // Source entries need no test against the region: they pair only with a target at the
            // same position, and targets are tested.
            if (source != nullptr && source->IsNote()) {
                sources.push_back(source);
                sourcePlaces.push_back(PlaceOf(source));
            }
        }
        for (int slot = region.GetStartSlot(); slot <= region.GetEndSlot(); ++slot) {
            const int16_t staff =
                FX_SlotToInst(static_cast<int16_t>(slot), region.GetStartInstrumentList(), FX_VERSION_12);
            // The source staff may lie inside the region; it is skipped so that it is not mixed
            // into itself.
            if (staff == _sourceStaff) {
                continue;
            }
            FCNoteEntryCell targetCell(measure, staff);
            targetCell.Load();
            // Which targets take part does not depend on the source: decided once per cell.
            targets.clear();
            targetPlaces.clear();
            for (int t = 0; t < targetCell.GetCount(); ++t) {
                FCNoteEntry* target = targetCell.GetItemAt(t);
                if (target != nullptr && target->IsNote() && region.IsEntryPosWithin(target)) {
                    targets.push_back(target);
                    targetPlaces.push_back(PlaceOf(target));
                }
            }
            // Every pair in cell order; a pair whose grace flags or positions differ fails the
            // matching rule before it touches anything, so only the others are handed to it.
            bool cellChanged = false;
            for (size_t s = 0; s < sources.size(); ++s) {
                for (size_t t = 0; t < targets.size(); ++t) {
                    // Every matching pair is handled, also after the cell has changed, so one
                    // target entry can be moved by several source entries in turn.
                    if (sourcePlaces[s] == targetPlaces[t] && HandleEntries(sources[s], targets[t])) {
                        cellChanged = true;
                    }
                }
            }
            if (cellChanged) {
                targetCell.Save();
                result = true;
            }
        }
    }
    return result;
}

// Each test returns before anything is written. Execute has already compared grace flag and
// position, but the method checks them again so that it holds for any pair it is given.
bool FCMirrexBlockHandler::HandleEntries(FCNoteEntry* source, FCNoteEntry* target) {
    if (source == nullptr || target == nullptr) {
        return false;
    }
    const bool grace = source->GetGraceNote();
    if (grace != target->GetGraceNote()) {
        return false;
    }
    // Several grace notes can stand at one position, so their index tells them apart.
    if (grace && source->CalcGraceNoteIndex() != target->CalcGraceNoteIndex()) {
        return false;
    }
    if (source->GetMeasurePos() != target->GetMeasurePos()) {
        return false;
    }
    // Data on either side is enough. A source without records reads as zeros, which pull the
    // target's values toward 0.
    if (!source->GetPerformanceDataFlag() && !target->GetPerformanceDataFlag()) {
        return false;
    }
    const int sourceCount = source->GetNoteCount();
    const int targetCount = target->GetNoteCount();
    // Both sides need a note to pair, and the source's values must fit the per-note arrays; an
    // entry beyond what a host entry holds is left alone rather than matched on part of its notes.
    if (sourceCount < 1 || targetCount < 1 || sourceCount > FX_MAX_ENTRY_NOTES) {
        return false;
    }
    // End times are mixed only between entries of equal duration, whatever the option says.
    const bool modifyEnd = source->GetActualDuration() == target->GetActualDuration() && _useEndTime;
    ReadPerformanceData(source, _sourceVelocities, _sourceStartTimes, _sourceEndTimes);

    // A chord against a single note: the note moves toward the chord's averages, such as 23 for
    // velocities 10, 20 and 40.
    if (sourceCount >= 2 && targetCount == 1) {
        return SaveFixedValueToTarget(target, CalcAverage(_sourceVelocities, sourceCount),
                                      CalcAverage(_sourceStartTimes, sourceCount),
                                      CalcAverage(_sourceEndTimes, sourceCount), modifyEnd);
    }

    // Notes pair by index, and the shorter side repeats its last note. With 1 source and 3 target
    // notes, all three follow source note 0. With 3 and 2, the last target note is handled twice,
    // first for source note 1, then for source note 2.
    const int count = std::max(sourceCount, targetCount);
    bool written = false;
    for (int i = 0; i < count; ++i) {
        const int sourceIndex = i < sourceCount ? i : sourceCount - 1;
        const int targetIndex = i < targetCount ? i : targetCount - 1;
        FCNote* note = target->GetItemAt(targetIndex);
        FCPerformanceMod record;
        const bool loaded = record.LoadAt(note);
        if (ModifyPerformanceData(&record, _sourceVelocities[sourceIndex], _sourceStartTimes[sourceIndex],
                                  _sourceEndTimes[sourceIndex], modifyEnd)) {
            _WriteRecord(&record, loaded, note);
            written = true;
        }
    }
    return written;
}

void FCMirrexBlockHandler::ReadPerformanceData(FCNoteEntry* entry, int* velocities, int* startTimes,
                                               int* endTimes) {
    if (entry == nullptr) {
        return;
    }
    const int count = std::min(entry->GetNoteCount(), FX_MAX_ENTRY_NOTES);
    for (int i = 0; i < count; ++i) {
        FCPerformanceMod record;
        if (record.LoadAt(entry->GetItemAt(i))) {
            velocities[i] = record.GetVelocity();
            startTimes[i] = record.GetStartTime();
            endTimes[i] = record.GetEndTime();
        } else {
            // Zeros are written explicitly because the arrays are members and still hold the
            // values of the entry read before.
            velocities[i] = 0;
            startTimes[i] = 0;
            endTimes[i] = 0;
        }
    }
}

// Each value moves by percent * (source - value) / 100: from 40 toward 100 at 50 percent it
// becomes 40 + 3000 / 100 = 70. The division truncates toward zero, so 10 toward 11 at 50 percent
// stays 10. True means a value was set, not that it differs from before.
bool FCMirrexBlockHandler::ModifyPerformanceData(FCPerformanceMod* record, int sourceVelocity,
                                                 int sourceStart, int sourceEnd, bool modifyEnd) {
    if (record == nullptr) {
        return false;
    }
    const int32_t velocity = record->GetVelocity();
    const int32_t start = record->GetStartTime();
    const int32_t end = record->GetEndTime();
    bool changed = false;
    // Start time and velocity share one test: when both already equal the source's, neither moves.
    if ((_useStartTime || _useVelocity) && !(start == sourceStart && velocity == sourceVelocity)) {
        const int32_t newVelocity = velocity + (_velocityPercent * (sourceVelocity - velocity)) / 100;
        if (_useStartTime) {
            record->SetStartTime(
                static_cast<int16_t>(start + (_startTimePercent * (sourceStart - start)) / 100));
            changed = true;
        }
        if (_useVelocity) {
            record->SetVelocity(static_cast<int16_t>(newVelocity));
            changed = true;
        }
    }
    if (modifyEnd && end != sourceEnd) {
        record->SetEndTime(static_cast<int16_t>(end + (_endTimePercent * (sourceEnd - end)) / 100));
        changed = true;
    }
    return changed;
}

bool FCMirrexBlockHandler::SaveFixedValueToTarget(FCNoteEntry* target, int velocity, int startTime,
                                                  int endTime, bool modifyEnd) {
    if (target == nullptr) {
        return false;
    }
    bool written = false;
    for (int i = 0; i < target->GetNoteCount(); ++i) {
        FCNote* note = target->GetItemAt(i);
        FCPerformanceMod record;
        const bool loaded = record.LoadAt(note);
        if (ModifyPerformanceData(&record, velocity, startTime, endTime, modifyEnd)) {
            _WriteRecord(&record, loaded, note);
            written = true;
        }
    }
    return written;
}

int FCMirrexBlockHandler::CalcAverage(int* values, int count) {
    if (values == nullptr || count < 1) {
        return 0;
    }
    // Summed in 64 bits so that large values cannot overflow before the division.
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
    }
    return static_cast<int>(sum / count);
}

// The caller passes on what LoadAt answered: only a record that was loaded can be saved over
// itself, a fresh one has to be attached to its note.
void FCMirrexBlockHandler::_WriteRecord(FCPerformanceMod* record, bool loaded, FCNote* note) {
    if (loaded) {
        record->Save();
    } else {
        record->SaveAt(note);
    }
}
