// One open document of the stand-in host: records keyed by tag and record ID, frames of entries
// per staff, measure and layer, the score's staff order, parts, the selection and the undoable
// edits. Host programs and tests build and inspect documents through this class; plug-ins reach
// the same content through the FX_ functions.
//
// Ownership: the Host owns every Document; a reference stays valid until the document is closed
// or the host is reset. Pointers and spans into entries stay valid until that frame next changes.
// Writes made here while a plug-in's edit is open become part of that edit. Main thread only.
#pragma once

#include "host/notation.h"
#include "kit/fxrecords.h"
#include "kit/fxtypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tvxhost {

class DocumentState;

/// One note of an entry to add.
struct NewNote {
    int16_t noteID = 0; ///< 0: the host numbers the entry's notes 1, 2, ...
    int16_t harmLev = 0;
    int16_t harmAlt = 0;
};

/// One entry (note, chord or rest) to add to a frame.
struct NewEntry {
    int32_t pos = 0;         ///< measure position, 1024 per quarter
    int16_t duration = 1024; ///< notated
    int32_t actual = -1;     ///< actual duration; -1: same as duration (grace notes: 0)
    bool rest = false;       ///< a rest: no notes, no note flag
    bool grace = false;
    bool performance = false; ///< the performance-data flag from the start (SetPerformance sets it too)
    std::vector<NewNote> notes = {NewNote{}}; ///< 1..12 notes; more is refused
};

/// A note's recorded playback values (the 'edac' record without its note ID).
struct PerfValues {
    int16_t startTime = 0, endTime = 0, velocity = 0, fourth = 0;
    bool operator==(const PerfValues&) const = default;
};

/// A font choice: host font number, point size and effect bits.
struct FontChoice {
    int16_t font = 0;
    int16_t size = 24;
    uint16_t effects = 0;
    bool operator==(const FontChoice&) const = default;
};

class Document {
public:
    explicit Document(uint16_t id);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    uint16_t Id() const;

    // --- Staves, groups, texts ---------------------------------------------------------------
    /// Adds a staff record ('SOIS') with a text block ('SOTX') and raw text ('txbl') for a non-empty
    /// full name, appended to the score's staff order (system 0, 'SOIu'). Names may carry inline
    /// tags ("^fontTxt(Times New Roman,4096)^size(12)^nfx(0)Clarinet in B^flat()"). number 0 takes
    /// the next free staff number. Returns the staff number, 0 when that number is taken.
    int16_t AddStaff(const std::string& fullName = {}, bool autoNumbering = false, int16_t number = 0);
    /// Rewrites the score's staff order (system 0) to exactly these staves, in this order.
    void SetStaffOrder(const std::vector<int16_t>& staves);
    /// The score's staff order: the staff number of each slot, slot 1 first.
    std::vector<int16_t> StaffOrder() const;
    /// Adds a group ('SDNG', ID (0, group number, 0)): first and last staff, full name (empty: text
    /// ID 0), the 16-bit value at offset 32. Returns the group number.
    int16_t AddGroup(int16_t firstStaff, int16_t lastStaff, const std::string& fullName, int16_t value);
    /// Creates a raw text ('txbl') and a text block ('SOTX') naming it; returns the text block's
    /// number (0 for an empty text: no records made).
    int16_t AddTextBlock(const std::string& text);
    /// The raw text of a text block as UTF-8 (tags kept); nullopt when block or raw text is missing.
    std::optional<std::string> TextBlockText(int16_t textBlock) const;

    // --- Measures and entries ----------------------------------------------------------------
    void SetMeasureCount(int count);
    int MeasureCount() const;
    /// Appends an entry to the staff's frame of that measure and layer (0..3). The staff needs a
    /// staff record; a measure beyond the count raises the count. Returns the entry's number,
    /// unique in the document; 0 when refused, with the reason reported as a misuse.
    int32_t AddEntry(int16_t staff, int measure, int layer, const NewEntry& entry);
    /// As above; a refusal fills *error (when given) instead of reporting a misuse.
    int32_t AddEntry(int16_t staff, int measure, int layer, const NewEntry& entry, std::string* error);
    /// The stored entry record of an entry number, or null.
    const EXENTRY* FindEntry(int32_t entnum) const;
    /// The stored entries of one frame, in order (empty when there are none).
    std::span<const EXENTRY> FrameEntries(int16_t staff, int measure, int layer) const;
    /// Makes FX_LoadTGF hand out the frame of that staff, measure and layer with the no-save marker.
    void SetNoSaveFrame(int16_t staff, int measure, int layer, bool noSave = true);

    // --- Performance data and preferences ----------------------------------------------------
    /// Writes the note's performance record ('edac', entry-detail ID (entnum, increment)): the
    /// record holding that note ID, else a new one at the next increment. Sets the entry's
    /// performance-data flag. False for an unknown entry or note.
    bool SetPerformance(int32_t entnum, int16_t noteID, const PerfValues& values);
    /// The performance values of the first record of the entry holding that note ID.
    std::optional<PerfValues> Performance(int32_t entnum, int16_t noteID) const;
    /// Removes the note's performance record(s); the entry keeps its performance-data flag while
    /// another of its notes has a record, and loses it with the last. False for an unknown entry
    /// or note; true (changing nothing) for a note without a record.
    bool RemovePerformance(int32_t entnum, int16_t noteID);
    /// Replaces the directions programs added for playback (the player's tempo, the sustain
    /// pedal: host/notation.h), kept in score order (at one place in the order given), a tempo
    /// held to hundredths as the file writes it (values of other kinds to 0). Content:
    /// written in an open edit it is journaled, and undo, redo and cancel take it with the
    /// edit; the tempo marks in force (Notation::Tempi) follow. Saving writes them into the file
    /// as new elements (host/musicxml/musicxmlfile.h). False, changing nothing, for a direction
    /// outside the measures, at a negative position, a pedal of a staff the score has not, or a
    /// tempo that is not above 0 and finite.
    bool SetAddedDirections(std::vector<AddedDirection> directions);
    /// In score order; none unless a program added some.
    std::vector<AddedDirection> AddedDirections() const;
    void SetLayerShown(int layer, bool shown);
    bool LayerShown(int layer) const;
    /// The human-playback style (1 = off; a new document has 1).
    void SetHumanPlaybackStyle(int16_t style);
    int16_t HumanPlaybackStyle() const;
    /// The general preferences' measurement unit (a new document has 1).
    void SetMeasurementUnit(int16_t unit);
    int16_t MeasurementUnit() const;
    /// The default music font set by FX_SetDefaultMusicFont.
    FontChoice DefaultMusicFont() const;

    // --- Parts (part 0 is the score) ---------------------------------------------------------
    uint16_t AddPart();
    bool SetCurrentPart(uint16_t part);
    uint16_t CurrentPart() const;
    int PartCount() const; ///< parts besides the score

    // --- Selection ---------------------------------------------------------------------------
    /// The selection as the host program sets it (slots in instrument list 0).
    void SetSelection(const EREGION& region);
    /// No selection: every field 0, so start and end measure are 0.
    void ClearSelection();
    void SelectAll();
    EREGION Selection() const;
    /// Slot 1 to the last slot, measure 1 position 0 to the end of the last measure.
    EREGION WholeDocumentRegion() const;

    // --- Edits and undo ----------------------------------------------------------------------
    /// Opens a named edit, as FX_StartTolvexEdit does for a plug-in: every write to this document
    /// until EndEdit (through this class or the FX_ functions) is journaled and becomes one undo
    /// step under the name; CancelEdit rolls the document back exactly. The host holds one open
    /// edit at a time, in any document: false, reported as a misuse, when one is open already.
    bool StartEdit(const std::string& name);
    /// Closes this document's open edit as one undo step (the redo stack is cleared). False,
    /// reported as a misuse, when none is open here.
    bool EndEdit();
    /// Rolls back everything written since StartEdit and closes the edit, leaving no undo step.
    /// False, reported as a misuse, when none is open here.
    bool CancelEdit();
    bool EditOpen() const;
    std::string EditName() const; ///< the open edit's name; "" when none is open
    bool Undo();                  ///< false when the stack is empty or an edit is open
    bool Redo();
    std::string UndoName() const; ///< "" when the stack is empty
    std::string RedoName() const;
    size_t UndoDepth() const;
    size_t RedoDepth() const;

    // --- Notation (not content: no edit changes it) ---------------------------------------------
    /// Measure numbers and lengths, time signatures, tempo marks, how staves sound, pitches, ties
    /// and dynamics in force (host/notation.h).
    const Notation& GetNotation() const;
    Notation& GetNotation();

    // --- Inspection --------------------------------------------------------------------------
    /// SHA-256 (hex) of the whole content: records, frames, measure count. Selection, view and
    /// undo stacks are not content. Equal digests mean byte-for-byte equal content.
    std::string Digest() const;
    /// The stored bytes of a record in the newest layout (raw texts as UTF-16), or nullopt.
    std::optional<std::vector<uint8_t>> RecordBytes(uint32_t tag, const FXRecordID& id) const;
    /// Stores a record as given (newest layout), replacing any; for tests building odd documents.
    void PutRecord(uint32_t tag, const FXRecordID& id, const void* data, size_t size);
    bool RemoveRecord(uint32_t tag, const FXRecordID& id);
    /// Number of records stored under a tag.
    size_t RecordCount(uint32_t tag) const;

    /// The host's inner state; for the host library itself.
    DocumentState& State() { return *state_; }
    const DocumentState& State() const { return *state_; }

private:
    std::unique_ptr<DocumentState> state_;
};

} // namespace tvxhost
