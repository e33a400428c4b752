/*
 * Ties the note-ID detail base to performance records: it tells whether a raw block belongs to a
 * note, and reads or sets the flag on that note's entry.
 */
#include "tolvexframework/data/fcperformancemod.h"

#include "tolvexframework/music/fcnoteentry.h"

#include <cstring>

bool FCPerformanceMod::_IsNoteIDMatch(const void* block, int16_t noteID) {
    if (!block) {
        return false;
    }
    // The block comes untyped, so its bytes are copied into a local record and no alignment is
    // assumed.
    FXPerformanceRecord record;
    std::memcpy(&record, block, sizeof record);
    return record.noteID == noteID;
}

void FCPerformanceMod::_SetEntryFlagN(FCNote* note, bool state) {
    if (note && note->GetEntry()) {
        note->GetEntry()->SetPerformanceDataFlag(state);
    }
}

bool FCPerformanceMod::_GetEntryFlagN(FCNote* note) {
    return note && note->GetEntry() && note->GetEntry()->GetPerformanceDataFlag();
}
