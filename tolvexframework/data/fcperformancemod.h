// FCPerformanceMod: a note's recorded playback values ('edac', layout 0x07000000, 10 bytes): start
// time, end time and velocity, plus a fourth value that is kept as loaded. One record per note of
// an entry, found by the note's ID; the entry's performance-data flag (0x00020000) says whether
// the entry has any.
#pragma once

#include "tolvexframework/data/fcentrydetail.h"

class FCPerformanceMod : public __FCEntryDetailNoteID {
public:
    /// All values 0 and the block counted as loaded, so a new record can be saved without a load.
    FCPerformanceMod() { _SetMemberBlock(&_block, sizeof _block); }

    const char* ClassName() override { return "FCPerformanceMod"; }
    void* Allocate() override { return &_block; }
    __FCBaseData* CreateObject() override { return new FCPerformanceMod(); }
    fxtag Tag() override { return FX_TAG_PERFORMANCE; }
    uint32_t VeltraVersion() override { return FX_VERSION_PERFORMANCE; }
    uint32_t DataSizeLoad() override { return sizeof _block; }
    uint32_t DataSizeSave() override { return sizeof _block; }
    /// Copies another FCPerformanceMod's 10 bytes; anything else leaves this object unchanged.
    void CloneMemoryFrom(__FCBaseData* source) override { _CloneMemberBlock(source, &_block, sizeof _block); }

    void SetNoteID(int16_t noteID) override { _block.noteID = noteID; }
    bool _IsNoteIDMatch(const void* block, int16_t noteID) override;
    /// The performance-data flag (0x00020000) of the note's entry.
    void _SetEntryFlagN(FCNote* note, bool state) override;
    bool _GetEntryFlagN(FCNote* note) override;

    int16_t GetNoteID() const { return _block.noteID; }
    int16_t GetStartTime() const { return _block.startTime; }
    void SetStartTime(int16_t value) { _block.startTime = value; }
    int16_t GetEndTime() const { return _block.endTime; }
    void SetEndTime(int16_t value) { _block.endTime = value; }
    int16_t GetVelocity() const { return _block.velocity; }
    void SetVelocity(int16_t value) { _block.velocity = value; }
    /// The fourth value: neither read nor changed by the tool, written back as loaded.
    int16_t GetFourthValue() const { return _block.fourth; }

private:
    FXPerformanceRecord _block{};
};
