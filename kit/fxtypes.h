// Host record and frame structs as plug-ins see them. Shared by the kit (plug-in side) and the
// stand-in host, so both agree byte for byte; every size is fixed by a static_assert.
#pragma once

#include <cstddef>
#include <cstdint>

/// A four-character code: the characters spelled from the most significant byte down.
using fxtag = uint32_t;
/// Host call results: nonzero is success.
using fxbool = int16_t;

constexpr fxtag MakeFxTag(char a, char b, char c, char d) {
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}

/// Record-layout versions named by the framework.
constexpr uint32_t FX_VERSION_0F = 0x0F000000;
constexpr uint32_t FX_VERSION_10 = 0x10000000;
constexpr uint32_t FX_VERSION_11 = 0x11000000;
constexpr uint32_t FX_VERSION_12 = 0x12000000;

/// The maximum number of notes one entry record has room for.
constexpr int FX_MAX_ENTRY_NOTES = 12;

/// The host's region record: a run of slots by a run of music.
struct EREGION {
    int16_t startInstList;
    int16_t startSlot;
    int16_t startMeas;
    int32_t startPos;
    int16_t endInstList;
    int16_t endSlot;
    int16_t endMeas;
    int32_t endPos; ///< inclusive; 0x7FFFFFFF = through the end of the measure
};
static_assert(sizeof(EREGION) == 24, "EREGION layout");

/// End position meaning "through the end of the measure".
constexpr int32_t FX_MEASURE_END = 0x7FFFFFFF;

#pragma pack(push, 2)
/// One note record inside an entry record (10 bytes).
struct EXNOTE {
    int16_t noteID;   ///< unique within the entry
    int16_t harmLev;  ///< pitch step; the tool does not read it
    int16_t harmAlt;  ///< alteration; the tool does not read it
    uint16_t flags;   ///< note flags; the tool does not read them
    int16_t reserved; ///< kept as the host wrote it
};
static_assert(sizeof(EXNOTE) == 10, "note record is 10 bytes");

/// One entry record (note, chord or rest) of a frame (146 bytes).
struct EXENTRY {
    int32_t entnum;                    ///< the host's number for the entry, unique in a document
    int16_t duration;                  ///< notated duration, in duration units
    uint32_t ef;                       ///< entry flags (FX_EF_*)
    int16_t numNotes;                  ///< notes in use of notes[]
    EXNOTE notes[FX_MAX_ENTRY_NOTES];  ///< room for 12 note records
    int32_t measPos;                   ///< position from the start of the measure, in duration units
    int32_t actualDur;                 ///< the time the entry occupies in the measure
    int16_t reserved[3];               ///< kept as the host wrote them
};
#pragma pack(pop)
static_assert(sizeof(EXENTRY) == 146, "entry record is 146 bytes");
static_assert(offsetof(EXENTRY, notes) == 12, "note records follow the entry header");

/// Entry flags.
constexpr uint32_t FX_EF_NOTE = 0x40000000;        ///< note or chord; clear for a rest
constexpr uint32_t FX_EF_GRACE = 0x00800000;       ///< grace note
constexpr uint32_t FX_EF_NOTEDETAIL = 0x00400000;  ///< has note-detail records
constexpr uint32_t FX_EF_ARTICDETAIL = 0x00200000; ///< has articulation records
constexpr uint32_t FX_EF_PERFDATA = 0x00020000;    ///< has performance data
constexpr uint32_t FX_EF_SPECIALALTS = 0x00001000; ///< has special alterations
constexpr uint32_t FX_EF_CROSSSTAFF = 0x00000040;  ///< has cross-staff notes

/// The host's frame: the entries of one layer of one measure on one staff.
/// Frames returned by FX_LoadTGF belong to the caller until FX_FreeTGF.
struct EXTGF2005a {
    int16_t instList;  ///< instrument list of the slot
    int16_t slot;      ///< 1-based slot
    int16_t measure;   ///< 1-based measure
    int16_t layer;     ///< layer index from 0
    int16_t noSave;    ///< nonzero: the frame is never written back
    EXENTRY* entries;  ///< the first of entryCount records, one after another
    int16_t entryCount;
};

/// The host's current-window information (FX_GetCurrentWindowInfo).
struct TVXWINDOWINFO {
    int16_t pageView;      ///< nonzero in page view
    int16_t currentPage;   ///< page shown in page view
    int32_t currentMeas;   ///< first measure shown in scroll view
    int32_t zoomPercent;   ///< zoom level in percent
    void* documentWindow;  ///< the host's document-window value
};

/// Opaque host window reference handed to the plug-in's invoke.
struct OpaqueWindowPtr;
