// Layouts of the host records the framework reads and writes. The host stores each record once in
// its newest layout and answers older layout versions in theirs (the staff record's three forms).
// Field names follow the meaning the framework gives them; fields the framework does not use are
// reserved and kept as stored.
#pragma once

#include "kit/fxtypes.h"

#include <cstdint>

/// Record tags.
constexpr fxtag FX_TAG_PERFORMANCE = MakeFxTag('e', 'd', 'a', 'c');     // 0x65646163
constexpr fxtag FX_TAG_HUMANPLAYBACK = 0x4F036870;                       // 'O', 0x03, 'h', 'p'
constexpr fxtag FX_TAG_STAFF = MakeFxTag('S', 'O', 'I', 'S');           // 0x534F4953
constexpr fxtag FX_TAG_SYSTEMSTAFF = MakeFxTag('S', 'O', 'I', 'u');     // 0x534F4975
constexpr fxtag FX_TAG_STAFFRESIZE = MakeFxTag('d', 't', 'L', 'P');     // 0x64744C50
constexpr fxtag FX_TAG_PART = MakeFxTag('o', 't', 'p', 'D');            // 0x6F747044
constexpr fxtag FX_TAG_GROUP = MakeFxTag('S', 'D', 'N', 'G');           // 0x53444E47
constexpr fxtag FX_TAG_TEXTBLOCK = MakeFxTag('S', 'O', 'T', 'X');       // 0x534F5458
constexpr fxtag FX_TAG_RAWTEXT_BL = MakeFxTag('t', 'x', 'b', 'l');      // 0x7478626C
constexpr fxtag FX_TAG_RAWTEXT_BASE = 0x74780000;                        // 'tx' + two kind characters
constexpr fxtag FX_TAG_GENERALPREFS = MakeFxTag('p', 'f', 'g', 'p');    // 0x70666770

/// Record IDs: 8 bytes, passed to the host by address. Unused bytes stay zero.
struct FXRecordID {
    uint8_t bytes[8];
};
static_assert(sizeof(FXRecordID) == 8);

#pragma pack(push, 2)
/// Item number and increment (the "other" and preferences families).
struct FXOtherID {
    uint16_t item;
    int16_t inci;
    uint16_t unused[2];
};
/// Two numbers and increment (the detail and cell-detail families).
struct FXDetailID {
    uint16_t first;
    uint16_t second;
    int16_t inci;
    uint16_t unused;
};
/// Entry number and increment (the entry-detail families).
struct FXEntryDetailID {
    int32_t entnum;
    int16_t inci;
    uint16_t unused;
};
#pragma pack(pop)
static_assert(sizeof(FXOtherID) == 8 && sizeof(FXDetailID) == 8 && sizeof(FXEntryDetailID) == 8);

#pragma pack(push, 2)
/// 'edac', layout 0x07000000: a note's recorded playback values.
struct FXPerformanceRecord {
    int16_t noteID;
    int16_t startTime;
    int16_t endTime;
    int16_t fourth;   ///< neither read nor changed by the tool
    int16_t velocity;
};
static_assert(sizeof(FXPerformanceRecord) == 10);

/// Human-playback preferences, item 1.
struct FXHumanPlaybackPrefsRecord {
    int16_t hpStyle;  ///< 1: human playback off
    int16_t reserved[17];
};
static_assert(sizeof(FXHumanPlaybackPrefsRecord) == 36);

/// General preferences 'pfgp', item 1, layout 0x0D000000.
struct FXGeneralPrefsRecord {
    int16_t reserved0[10];
    int16_t measurementUnit;  ///< offset 20: the document's measurement unit
    int16_t reserved1[22];
};
static_assert(sizeof(FXGeneralPrefsRecord) == 66);

/// Staff 'SOIS', newest layout (0x12000000, 136 bytes).
struct FXStaffRecord136 {
    int16_t fullNameID;       ///< text block of the full name, 0 for none
    int16_t abbrvNameID;      ///< text block of the abbreviated name
    uint32_t fullNamePosTag;  ///< tag of the full name's position record
    uint32_t abbrvNamePosTag; ///< tag of the abbreviated name's position record
    int16_t autoNumbering;    ///< nonzero: the display name carries the staff's number
    int16_t reserved[61];
};
static_assert(sizeof(FXStaffRecord136) == 136);

/// Staff, layout 0x11000000 (132 bytes): the newest layout without its last four bytes.
struct FXStaffRecord132 {
    int16_t fullNameID;
    int16_t abbrvNameID;
    uint32_t fullNamePosTag;
    uint32_t abbrvNamePosTag;
    int16_t autoNumbering;
    int16_t reserved[59];
};
static_assert(sizeof(FXStaffRecord132) == 132);

/// Staff, layout 0x0F000000 (114 bytes).
struct FXStaffRecord114 {
    int16_t fullNameID;
    int16_t abbrvNameID;
    uint32_t fullNamePosTag;
    uint32_t abbrvNamePosTag;
    int16_t autoNumbering;
    int16_t reserved[50];
};
static_assert(sizeof(FXStaffRecord114) == 114);

/// A staff's place in a system's staff order 'SOIu' (item = system, increment = position).
struct FXSystemStaffRecord {
    int16_t staff;
    int16_t reserved[11];
};
static_assert(sizeof(FXSystemStaffRecord) == 24);

/// Staff resize percentage 'dtLP' (system, staff, 0).
struct FXStaffResizeRecord {
    int16_t percent;
    int16_t reserved[4];
};
static_assert(sizeof(FXStaffResizeRecord) == 10);

/// Part 'otpD'.
struct FXPartRecord {
    int16_t nameID;  ///< text block of the part's name
    int16_t reserved[5];
};
static_assert(sizeof(FXPartRecord) == 12);

/// Staff group 'SDNG' (first = 0, second = group number, increment 0).
struct FXGroupRecord {
    int16_t startStaff;
    int16_t endStaff;
    int16_t fullNameID;   ///< text block of the full name, 0 for none
    int16_t abbrvNameID;
    int16_t reserved[12];
    int16_t instrumentGroup;  ///< offset 32: 1 marks a group that stands for one instrument
    int16_t reserved2;
};
static_assert(sizeof(FXGroupRecord) == 36);
static_assert(offsetof(FXGroupRecord, instrumentGroup) == 32);

/// Text block 'SOTX'.
struct FXTextBlockRecord {
    uint16_t rawTextNumber;  ///< item of the raw text
    uint16_t rawTextKind;    ///< two characters, 'bl' by default; raw text tag = 0x74780000 | kind
    int16_t lineSpacing;     ///< 100 in a new block
    int16_t flags;           ///< 6664 (0x1A08) in a new block
    int16_t reserved[9];
};
static_assert(sizeof(FXTextBlockRecord) == 26);
#pragma pack(pop)

/// Layout versions of the record classes.
constexpr uint32_t FX_VERSION_PERFORMANCE = 0x07000000;
constexpr uint32_t FX_VERSION_GROUP_OLD = 0x09000000;
constexpr uint32_t FX_VERSION_GENERALPREFS = 0x0D000000;
