// The entry-detail record families: records that belong to a note entry, addressed by the entry's
// number and an increment. The entry record carries a flag saying whether such records exist, so
// nobody asks the host for every entry.
//
// __FCEntryDetail: records of an entry. __FCEntryDetailNoteID: records that belong to one note of
// the entry; each stores its note's ID and a note's record is found by scanning the entry's records
// from increment 0 upward until the ID matches or a load fails (a gap ends the scan).
//
// The entry flags these records set are changed in the entry record inside the cell's frame; they
// reach the document only when the cell is saved (FCNoteEntryCell::Save). A record object may be
// connected to an entry only while that entry's cell stays loaded; it does not own the entry.
#pragma once

#include "tolvexframework/data/fcbasedata.h"

#include <cstdint>

class FCNote;
class FCNoteEntry;

class __FCEntryDetail : public __FCBaseData {
public:
    const char* ClassName() override { return "__FCEntryDetail"; }

    /// Refused when nothing is loaded; else Load with the stored entry number and increment.
    bool Reload() override;
    /// False without a connected entry; else Load(entry number, 0).
    bool LoadFirst() override;
    /// Loads the next increment; on failure the increment stays as it was. The load's result.
    bool LoadNext() override;

    /// ID = (entry number, increment), then LoadDataBlock().
    virtual bool Load(int32_t entryNumber, int16_t inci);
    /// Connects the record to the entry (not owned) and takes its entry number (0 for null).
    virtual void SetNoteEntry(FCNoteEntry* entry);
    /// Creates a new record for the connected entry with the host choosing the increment, then
    /// addresses this object to it and sets the entry's detail flag. False without a connected
    /// entry or a block, or when the host refuses.
    virtual bool SaveNew();
    /// Sets (true) or clears (false) the entry's note-detail flag (0x00400000).
    virtual void _SetEntryFlag(FCNoteEntry* entry, bool state);

    FCNoteEntry* GetNoteEntry() const { return _connectedEntry; }
    int32_t GetEntryNumber() const { return _GetIDAs<FXEntryDetailID>().entnum; }
    int16_t GetItemInci() const { return _GetIDAs<FXEntryDetailID>().inci; }

protected:
    void _SetEntryID(int32_t entryNumber, int16_t inci) { _SetIDAs(FXEntryDetailID{entryNumber, inci, 0}); }

private:
    /// The last increment stored for the entry, by stepping a clone from increment 0; -1 for none.
    int _FindLastInci();

    FCNoteEntry* _connectedEntry = nullptr;
};

class __FCEntryDetailNoteID : public __FCEntryDetail {
public:
    const char* ClassName() override { return "__FCEntryDetailNoteID"; }

    /// Writes the note ID into the block.
    virtual void SetNoteID(int16_t noteID) = 0;
    /// Whether a block of this class (DataSizeLoad() bytes) holds the note ID.
    virtual bool _IsNoteIDMatch(const void* block, int16_t noteID) = 0;
    /// Sets or clears the flag that says the note's entry has records of this kind; here the
    /// note-detail flag (0x00400000).
    virtual void _SetEntryFlagN(FCNote* note, bool state);
    /// Whether that flag is set on the note's entry.
    virtual bool _GetEntryFlagN(FCNote* note);
    /// __FCEntryDetail::SaveNew, then the flag for each note of a note or chord entry.
    bool SaveNew() override;

    /// Loads the note's record. False for null, without asking the host when the entry's flag is
    /// clear (even if a record exists), and when the scan does not find the note's ID.
    bool LoadAt(FCNote* note);
    /// Stores the block as the note's record: overwrites the record the scan finds, or creates one.
    /// Then addresses this object to it and sets the entry's flag. On failure the note ID is already
    /// in the block, but the record ID and loaded size are unchanged and no flag is set.
    bool SaveAt(FCNote* note);
    /// The increment of the entry's record for the note ID; -1 when a load fails first. Reads into
    /// a scratch buffer; this object's block is untouched. Records larger than kMaxScanSize bytes
    /// cannot be scanned (-1).
    int _ScanForNoteID(FCNoteEntry* entry, int16_t noteID);

    static constexpr uint32_t kMaxScanSize = 200;
};
