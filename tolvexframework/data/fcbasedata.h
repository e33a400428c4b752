// __FCBaseData: the base of every framework class that wraps one host data record. It holds the
// record ID and the record's data block and carries out loading, saving, creating, deleting and
// stepping through records of one tag through the host's FX_ record functions.
//
// Ownership: a fixed-size class keeps its block as a member area (Allocate() returns it); a
// dynamic-size class keeps it on the heap and frees it in Deallocate() and its own destructor.
// This destructor releases nothing. Record objects are plain values owned by the code that makes
// them; CreateObject() and CreateClone() hand new heap objects to the caller.
// Failures are false results; nothing throws. Main thread only, like every host call.
#pragma once

#include "kit/fxrecords.h"
#include "tolvexframework/core/fcbase.h"

#include <cstdint>
#include <cstring>

class __FCBaseData : public __FCBase {
public:
    __FCBaseData() = default;
    const char* ClassName() override { return "__FCBaseData"; }
    /// Releases nothing: a dynamic-size class frees its heap block in its own destructor.
    ~__FCBaseData() override = default;
    // A copy would keep pointing at the source's member block; records are copied with CloneFrom.
    __FCBaseData(const __FCBaseData&) = delete;
    __FCBaseData& operator=(const __FCBaseData&) = delete;

    /// The block to load into. Fixed-size classes return their member area.
    virtual void* Allocate() = 0;
    /// Nothing here; a dynamic-size class frees its heap block and sets block and loaded size to
    /// null and 0.
    virtual void Deallocate() {}
    /// True for classes whose records differ in size (the block lives on the heap).
    virtual bool IsDynamicSize() { return false; }
    /// A new default object of the same class, owned by the caller; null when the class is not
    /// made through the generic factory.
    virtual __FCBaseData* CreateObject() = 0;
    virtual fxtag Tag() = 0;
    /// The record-layout version passed with every host call for this record.
    virtual uint32_t VeltraVersion() { return FX_VERSION_12; }
    /// Bytes offered to the host when loading.
    virtual uint32_t DataSizeLoad() = 0;
    /// Bytes written when saving: the loaded size.
    virtual uint32_t DataSizeSave() { return _loadedsize; }
    /// Takes over a copy of the source's block. This heap form: a source with loaded size 0
    /// leaves this object unchanged; otherwise this object's heap block is replaced by a copy of
    /// the source's loaded bytes. Fixed-size classes override it to copy into their member area.
    virtual void CloneMemoryFrom(__FCBaseData* source);
    /// Overwrites the record at the stored ID. Refused without a host call when nothing is
    /// loaded. The loaded size does not change.
    virtual bool Save();
    /// Loads the block again with the same record ID; refused when nothing is loaded.
    virtual bool Reload();
    /// Removes the host's record; the object's block and loaded size stay as they were.
    virtual bool DeleteData();
    /// As DeleteData(); classes whose record points to dependent records delete those first.
    virtual bool DeepDeleteData();
    /// Loads the first record of the family's kind. Every family gives it.
    virtual bool LoadFirst() = 0;
    /// Moves the record ID to the next stored record of the tag and loads it.
    virtual bool LoadNext();

    /// Loads the block at the stored record ID. On failure the loaded size becomes 0 and the
    /// record ID stays as asked.
    bool LoadDataBlock();
    /// Deallocate(), then block null and loaded size 0.
    void ClearData();
    /// Copies the source's record ID and custom tag, then CloneMemoryFrom(source). A null source
    /// changes nothing.
    void CloneFrom(__FCBaseData* source);
    /// A new object (CreateObject()) with this object's record ID, custom tag and block; owned by
    /// the caller. Null when the class has no generic factory.
    __FCBaseData* CreateClone();

    /// The tag that overrides the class's own tag for classes that consult it (0: none).
    fxtag GetCustomTag() const { return _customtag; }
    void SetCustomTag(fxtag tag) { _customtag = tag; }
    /// Number of valid bytes in the block; 0 means nothing is loaded.
    uint32_t GetLoadedSize() const { return _loadedsize; }
    /// The data block, null until allocated.
    void* _GetDataBlock() { return _datablock; }
    const void* _GetDataBlock() const { return _datablock; }
    /// The 8-byte record ID as passed to the host.
    const FXRecordID& _GetRecordID() const { return _recordid; }
    void _SetRecordID(const FXRecordID& id) { _recordid = id; }

protected:
    /// The record ID read in one of the family shapes (FXOtherID, FXDetailID, FXEntryDetailID).
    template <class Shape> Shape _GetIDAs() const {
        static_assert(sizeof(Shape) == sizeof(FXRecordID));
        Shape shape;
        std::memcpy(&shape, &_recordid, sizeof shape);
        return shape;
    }
    /// Stores the record ID in one of the family shapes; bytes the shape leaves unused are zero.
    template <class Shape> void _SetIDAs(Shape shape) {
        static_assert(sizeof(Shape) == sizeof(FXRecordID));
        std::memcpy(&_recordid, &shape, sizeof shape);
    }
    /// Points the block at a member area and counts it as loaded (a fixed-size class whose new
    /// objects can be saved as new records without a load).
    void _SetMemberBlock(void* area, uint32_t size) {
        _datablock = area;
        _loadedsize = size;
    }
    /// The fixed-size form of CloneMemoryFrom: copies size bytes of the source's block into area
    /// and points this object's block at it. A null source, a source of another class or a source
    /// without a block leaves this object unchanged.
    void _CloneMemberBlock(__FCBaseData* source, void* area, uint32_t size);
    /// A new heap block for dynamic-size classes; freed with _FreeHeapBlock().
    static void* _AllocateHeapBlock(uint32_t size);
    /// Frees a heap block made by _AllocateHeapBlock; block null, loaded size 0.
    void _FreeHeapBlock();
    /// Creates a record at the stored ID with the block (parts 0xFFFF are filled by the host).
    bool _CreateAtStoredID();

    void* _datablock = nullptr;
    uint32_t _loadedsize = 0;
    FXRecordID _recordid{};
    fxtag _customtag = 0;
};
