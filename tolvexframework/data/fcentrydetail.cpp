/*
 * Loads, steps through and creates records attached to an entry, addressed by entry number and
 * increment. The base class counts increments up from 0, while the note-based class finds its
 * increment by scanning stored records for a note ID. SaveNew and SaveAt set the entry's detail
 * flag on success, and LoadAt consults that flag before it scans. LoadFirst and SaveNew need a
 * connected entry first, whereas LoadAt and SaveAt take the entry from the note.
 */
#include "tolvexframework/data/fcentrydetail.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/music/fcnoteentry.h"

#include <cstring>
#include <memory>

namespace {
// As a signed 16-bit value this is -1, outside the range 0 to 0x7FFF that the walks use.
constexpr int16_t kHostChoosesInci = int16_t(0xFFFF);
constexpr int kLastInci = 0x7FFF;
} // namespace

bool __FCEntryDetail::Load(int32_t entryNumber, int16_t inci) {
    _SetEntryID(entryNumber, inci);
    return LoadDataBlock();
}

bool __FCEntryDetail::Reload() {
    if (GetLoadedSize() == 0) {
        return false;
    }
    return Load(GetEntryNumber(), GetItemInci());
}

bool __FCEntryDetail::LoadFirst() {
    if (!_connectedEntry) {
        return false;
    }
    return Load(_connectedEntry->GetEntryNumber(), 0);
}

bool __FCEntryDetail::LoadNext() {
    const int16_t inci = GetItemInci();
    // Adding 1 to 0x7FFF would not fit the 16-bit increment, so the walk ends here.
    if (inci >= kLastInci) {
        return false;
    }
    _SetEntryID(GetEntryNumber(), int16_t(inci + 1));
    if (LoadDataBlock()) {
        return true;
    }
    // Puts the ID back on the last increment that was tried before this one, which _FindLastInci
    // reads after its loop. The loaded size is not restored: the failed load has set it to 0.
    _SetEntryID(GetEntryNumber(), inci);
    return false;
}

void __FCEntryDetail::SetNoteEntry(FCNoteEntry* entry) {
    _connectedEntry = entry;
    // The increment is kept and only the entry number changes; a null entry gives number 0.
    _SetEntryID(entry ? entry->GetEntryNumber() : 0, GetItemInci());
}

void __FCEntryDetail::_SetEntryFlag(FCNoteEntry* entry, bool state) {
    if (entry) {
        entry->SetNoteDetailFlag(state);
    }
}

// Walks with a clone, so this object's ID and block stay untouched. With records at 0, 1 and 2,
// LoadNext succeeds twice, fails at 3 and restores 2, which is the result. -1 means no clone could
// be made or increment 0 is missing.
int __FCEntryDetail::_FindLastInci() {
    std::unique_ptr<__FCBaseData> object(CreateObject());
    if (!object) {
        return -1;
    }
    // CreateObject answers an object of this very class.
    auto* clone = static_cast<__FCEntryDetail*>(object.get());
    clone->_SetRecordID(_GetRecordID());
    clone->SetCustomTag(GetCustomTag());
    clone->CloneMemoryFrom(this);
    clone->SetNoteEntry(_connectedEntry);
    if (!clone->Load(GetEntryNumber(), 0)) {
        return -1;
    }
    while (clone->LoadNext()) {
    }
    return clone->GetItemInci();
}

bool __FCEntryDetail::SaveNew() {
    if (!_connectedEntry || !_GetDataBlock()) {
        return false;
    }
    // A local ID is used so that a refused creation leaves the object's own ID as it was.
    FXEntryDetailID id{GetEntryNumber(), kHostChoosesInci, 0};
    if (FX_CreateEData(Tag(), &id, _GetDataBlock(), DataSizeSave(), VeltraVersion()) == 0) {
        return false;
    }
    // If the host left the placeholder in the ID, the new record is taken to be the last one of
    // the run from 0.
    if (id.inci == kHostChoosesInci) {
        const int last = _FindLastInci();
        if (last < 0) {
            return false;
        }
        id.inci = int16_t(last);
    }
    _SetEntryID(id.entnum, id.inci);
    _loadedsize = DataSizeSave();
    _SetEntryFlag(_connectedEntry, true);
    return true;
}

void __FCEntryDetailNoteID::_SetEntryFlagN(FCNote* note, bool state) {
    if (note && note->GetEntry()) {
        note->GetEntry()->SetNoteDetailFlag(state);
    }
}

bool __FCEntryDetailNoteID::_GetEntryFlagN(FCNote* note) {
    return note && note->GetEntry() && note->GetEntry()->GetNoteDetailFlag();
}

bool __FCEntryDetailNoteID::SaveNew() {
    if (!__FCEntryDetail::SaveNew()) {
        return false;
    }
    // The base SaveNew fails without a connected entry, which is why the pointer is used here
    // without a test.
    FCNoteEntry* entry = GetNoteEntry();
    if (entry->IsNote()) {
        for (int i = 0; i < entry->GetNoteCount(); ++i) {
            _SetEntryFlagN(entry->GetItemAt(i), true);
        }
    }
    return true;
}

int __FCEntryDetailNoteID::_ScanForNoteID(FCNoteEntry* entry, int16_t noteID) {
    const uint32_t offered = DataSizeLoad();
    // The scratch array has a fixed size. A class offering more bytes than it holds gets the "not
    // found" result instead of a load past its end.
    if (offered > kMaxScanSize) {
        return -1;
    }
    const fxtag tag = Tag();
    const uint32_t version = VeltraVersion();
    const int32_t entryNumber = entry ? entry->GetEntryNumber() : 0;
    // The match reads the offered bytes only: each load fills what it reports and the rest of the
    // offered bytes is cleared, so nothing of an earlier record or of the stack is read.
    unsigned char scratch[kMaxScanSize];
    for (int inci = 0; inci <= kLastInci; ++inci) {
        FXEntryDetailID id{entryNumber, int16_t(inci), 0};
        uint32_t size = offered;
        if (FX_LoadEData(tag, &id, scratch, &size, version) == 0) {
            return -1;
        }
        // With 16 bytes offered and 12 reported, bytes 12 to 15 are cleared.
        if (size < offered) {
            std::memset(scratch + size, 0, offered - size);
        }
        if (_IsNoteIDMatch(scratch, noteID)) {
            return inci;
        }
    }
    return -1;
}

bool __FCEntryDetailNoteID::LoadAt(FCNote* note) {
    if (!note || !note->GetEntry()) {
        return false;
    }
    // A clear flag ends the call without any scan of the host's records.
    if (!_GetEntryFlagN(note)) {
        return false;
    }
    // The scan loads into its own scratch bytes, so a miss leaves this object's block and ID
    // alone; a hit is loaded a second time, into the object.
    const int inci = _ScanForNoteID(note->GetEntry(), note->GetNoteID());
    if (inci < 0) {
        return false;
    }
    return Load(note->GetEntry()->GetEntryNumber(), int16_t(inci));
}

bool __FCEntryDetailNoteID::SaveAt(FCNote* note) {
    if (!note || !note->GetEntry()) {
        return false;
    }
    FCNoteEntry* entry = note->GetEntry();
    const int32_t entryNumber = entry->GetEntryNumber();
    int inci = _ScanForNoteID(entry, note->GetNoteID());
    // The note's ID must be in the block before it is written, because later scans match on the
    // stored bytes.
    SetNoteID(note->GetNoteID());
    const uint32_t size = DataSizeSave();
    void* block = _GetDataBlock();
    if (!block) {
        return false;
    }
    if (inci < 0) {
        FXEntryDetailID id{entryNumber, kHostChoosesInci, 0};
        if (FX_CreateEData(Tag(), &id, block, size, VeltraVersion()) == 0) {
            return false;
        }
        // The scan for the note ID decides the increment first; the ID filled in by the host is
        // only the fallback.
        inci = _ScanForNoteID(entry, note->GetNoteID());
        // A record created beyond a gap in the increments is not found by the scan; the increment
        // the host assigned still addresses it.
        if (inci < 0) {
            if (id.inci == kHostChoosesInci) {
                return false;
            }
            inci = id.inci;
        }
    } else {
        FXEntryDetailID id{entryNumber, int16_t(inci), 0};
        if (FX_SaveEData(Tag(), &id, block, size, VeltraVersion()) == 0) {
            return false;
        }
    }
    // Loaded size, ID and flag change only once the host has accepted the record. After a failure
    // they are as before, though SetNoteID has already run.
    _loadedsize = size;
    _SetEntryID(entryNumber, int16_t(inci));
    _SetEntryFlagN(note, true);
    return true;
}
