// One synchronisation run over the host's selected region: every note entry of the source staff is
// paired with the entries of the other staves of the region that stand at the same place, and each
// paired target note's velocity, start time and end time move toward the source note's values by
// their own percentages. Run it through FCUndoBlock::Execute, which keeps the changes when Execute
// answers true and discards them when it answers false.
#pragma once

#include "kit/fxtypes.h"
#include "tolvexframework/music/fcundoblock.h"

class FCNote;
class FCNoteEntry;
class FCPerformanceMod;

class FCMirrexBlockHandler : public __FCUndoBlockHandler {
public:
    /// All three options off, all three percentages 100, source staff 0.
    FCMirrexBlockHandler();

    /// True when at least one target cell was changed and saved.
    bool Execute() override;

    /// The matching rule for one source entry and one target entry; true when at least one
    /// performance record of the target was written.
    bool HandleEntries(FCNoteEntry* source, FCNoteEntry* target);
    /// Element i of each array receives note i's values (zeros for a note without a record). The
    /// arrays need room for the entry's notes, at most FX_MAX_ENTRY_NOTES are read.
    void ReadPerformanceData(FCNoteEntry* entry, int* velocities, int* startTimes, int* endTimes);
    /// Moves the record's values toward the source's; true when the record is to be written.
    bool ModifyPerformanceData(FCPerformanceMod* record, int sourceVelocity, int sourceStart, int sourceEnd,
                               bool modifyEnd);
    /// Moves every note of the target toward the same values; true when a record was written.
    bool SaveFixedValueToTarget(FCNoteEntry* target, int velocity, int startTime, int endTime,
                                bool modifyEnd);
    /// The sum of the first count values divided by count, truncated toward zero; 0 for count < 1.
    int CalcAverage(int* values, int count);

    void SetSourceStaff(short staff) { _sourceStaff = staff; }
    short GetSourceStaff() const { return _sourceStaff; }
    void SetUseVelocity(bool state) { _useVelocity = state; }
    bool GetUseVelocity() const { return _useVelocity; }
    void SetVelocityPercent(short percent) { _velocityPercent = percent; }
    short GetVelocityPercent() const { return _velocityPercent; }
    void SetUseStartTime(bool state) { _useStartTime = state; }
    bool GetUseStartTime() const { return _useStartTime; }
    void SetStartTimePercent(short percent) { _startTimePercent = percent; }
    short GetStartTimePercent() const { return _startTimePercent; }
    void SetUseEndTime(bool state) { _useEndTime = state; }
    bool GetUseEndTime() const { return _useEndTime; }
    void SetEndTimePercent(short percent) { _endTimePercent = percent; }
    short GetEndTimePercent() const { return _endTimePercent; }

private:
    /// Writes the record of a target note: over its own record when it had one, else as a new one.
    static void _WriteRecord(FCPerformanceMod* record, bool loaded, FCNote* note);

    short _sourceStaff = 0;
    bool _useVelocity = false;
    short _velocityPercent = 100;
    bool _useStartTime = false;
    short _startTimePercent = 100;
    bool _useEndTime = false;
    short _endTimePercent = 100;
    int _sourceVelocities[FX_MAX_ENTRY_NOTES] = {};
    int _sourceStartTimes[FX_MAX_ENTRY_NOTES] = {};
    int _sourceEndTimes[FX_MAX_ENTRY_NOTES] = {};
};
