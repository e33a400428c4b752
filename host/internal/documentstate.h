// The inner state of one document and the primitives every change goes through: records, frames,
// the entry index, the staff-order cache and the edit journal. While an edit is open, the first
// write of each record or frame keeps what it overwrote (a mark on the stored item says it is
// journaled already), so cancelling restores it exactly and a finished edit becomes one undo step
// holding only what it changed. Undo and redo swap the stored states with the step's, so the same
// step serves both directions.
#pragma once

#include "host/document.h"
#include "host/internal/recordstore.h"
#include "host/notation.h"
#include "kit/fxtypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tvxhost {

namespace musicxml {
class MusicXmlSource;
}

class DocumentState {
public:
    using Frame = std::vector<EXENTRY>;
    static constexpr int kLayers = 4;

    explicit DocumentState(uint16_t id);

    uint16_t Id() const { return id_; }

    // --- Records -----------------------------------------------------------------------------
    const RecordStore& Records() const { return records_; }
    const RecordBlock* FindRecord(fxtag tag, uint64_t key) const { return records_.Find(tag, key); }
    const RecordBlock* FindRecord(fxtag tag, const FXRecordID& id) const;
    /// Stores (or with nullopt removes) a record; journaled while an edit is open.
    void WriteRecord(fxtag tag, uint64_t key, std::optional<RecordBlock> block);
    void WriteRecord(fxtag tag, const FXRecordID& id, std::optional<RecordBlock> block);
    /// WriteRecord for a record that FindRecord has just found: overwrites it with size bytes.
    void OverwriteRecord(fxtag tag, uint64_t key, const RecordBlock& stored, const void* data, uint32_t size);
    /// WriteRecord for a key that FindRecord has just found empty.
    void CreateRecord(fxtag tag, uint64_t key, RecordBlock block);

    // --- Frames and entries ------------------------------------------------------------------
    static uint64_t FrameKey(int16_t staff, int measure, int layer) {
        return (uint64_t(uint16_t(staff)) << 40) | (uint64_t(uint32_t(measure)) << 8) |
               uint64_t(uint8_t(layer));
    }
    /// Null when the layer holds no entries.
    const Frame* FindFrame(int16_t staff, int measure, int layer) const {
        if (staff < 1 || measure < 1 || layer < 0 || layer >= kLayers || size_t(staff) >= cells_.size()) {
            return nullptr;
        }
        const std::vector<Cell>& measures = cells_[size_t(staff)];
        if (size_t(measure) > measures.size()) {
            return nullptr;
        }
        const Frame& frame = measures[size_t(measure) - 1].layers[layer].entries;
        return frame.empty() ? nullptr : &frame;
    }
    /// Replaces a frame's entries (an empty frame is no frame); journaled; keeps the entry index.
    /// entries must not point into the stored frame.
    void WriteFrame(int16_t staff, int measure, int layer, const EXENTRY* entries, size_t count);
    /// WriteFrame of the stored entries with `entry` after them; outside an edit in place (a read
    /// adds a score's entries one at a time).
    void AppendEntry(int16_t staff, int measure, int layer, const EXENTRY& entry);
    const EXENTRY* FindEntry(int32_t entnum) const;
    struct EntryPlace {
        int16_t staff = 0; ///< 0: no such entry
        int16_t layer = 0;
        int32_t measure = 0;
        uint32_t index = 0;
    };
    EntryPlace PlaceOf(int32_t entnum) const;
    int32_t TakeEntryNumber() { return nextEntnum_++; }
    void SetNoSave(int16_t staff, int measure, int layer, bool noSave);
    bool IsNoSave(int16_t staff, int measure, int layer) const {
        return !noSave_.empty() && noSave_.count(FrameKey(staff, measure, layer)) != 0;
    }

    int MeasureCount() const { return measureCount_; }
    void SetMeasureCount(int count);

    // --- Staff order (system 0, from the 'SOIu' records) --------------------------------------
    const std::vector<int16_t>& StaffOrder() const {
        if (orderDirty_) {
            RebuildOrder();
        }
        return order_;
    }
    /// The 1-based slot of a staff in the score's order, 0 when it has none.
    int16_t SlotOfStaff(int16_t staff) const {
        StaffOrder();
        if (staff <= 0 || size_t(staff) >= slotOf_.size()) {
            return 0;
        }
        return slotOf_[size_t(staff)];
    }
    bool StaffExists(int16_t staff) const;

    // --- View and selection (not content) ----------------------------------------------------
    bool layerShown[kLayers] = {true, true, true, true};
    EREGION selection{};
    uint16_t currentPart = 0;
    FontChoice defaultMusicFont{};
    TVXWINDOWINFO window{0, 1, 1, 100, nullptr};

    // --- Origin (not content) ----------------------------------------------------------------
    /// The MusicXML file the document was read from, kept so that saving can write it back;
    /// null for a document that was not read from one.
    std::shared_ptr<const musicxml::MusicXmlSource> musicXmlSource;
    /// Measures, tempo, staff sounds, pitches and ties: kept for programs, never edited
    /// (host/notation.h).
    Notation notation;

    // --- Edits -------------------------------------------------------------------------------
    bool EditOpen() const { return open_.has_value(); }
    std::string OpenEditName() const { return open_ ? open_->step.name : std::string(); }
    void StartEdit(std::string name);
    void EndEdit();
    void CancelEdit();
    bool Undo();
    bool Redo();
    std::string UndoName() const { return undo_.empty() ? std::string() : undo_.back().name; }
    std::string RedoName() const { return redo_.empty() ? std::string() : redo_.back().name; }
    size_t UndoDepth() const { return undo_.size(); }
    size_t RedoDepth() const { return redo_.size(); }
    /// Each record under the tag that the newest `steps` undo steps wrote, once, in key order, with
    /// what it held before the oldest of them (null: it did not exist then). What is read is the
    /// journal, so the cost follows the steps' size, not the document's.
    void
    ForEachJournaledRecord(fxtag tag, size_t steps,
                           const std::function<void(uint64_t key, const RecordBlock* before)>& visit) const;

    std::string Digest() const;

private:
    // A record's state before the edit: the index of its bytes in the step's blocks, or kAbsent
    // when it did not exist (most changes create records, so these cost no block at all).
    static constexpr uint32_t kAbsent = UINT32_MAX;
    struct RecordChange {
        uint64_t key;
        fxtag tag;
        uint32_t block;
    };
    // A frame's state before the edit. A frame written back with the same entries (the usual
    // save) keeps only the entries that differ, with their indexes, in the step's saved-entry
    // store; any other change keeps the whole frame.
    struct SavedEntry {
        uint16_t index;
        EXENTRY entry;
    };
    struct FrameChange {
        uint64_t key;
        SavedEntry* saved = nullptr; ///< with !whole: the saved entries, in the step's store
        uint32_t count = 0;          ///< how many
        bool whole = false;
        Frame entries; ///< with whole: the whole frame
    };
    // Room for saved entries, in blocks that never move (a step's changes point into them) and
    // grow with the edit: a small edit takes a small block, an edit of a whole score a few large
    // ones.
    class SavedEntries {
    public:
        // Members set here rather than by default initializers, which clang cannot use for
        // DocumentState's own optional edit before DocumentState is complete.
        SavedEntries() : used_(0), capacity_(0) {}
        /// Room for at least count entries after the last one taken; valid until the next Room.
        SavedEntry* Room(size_t count);
        /// Takes count entries of the room, which the caller has filled.
        void Take(size_t count) { used_ += count; }

    private:
        std::vector<std::unique_ptr<SavedEntry[]>> blocks_;
        size_t used_;     // in the last block
        size_t capacity_; // of the last block
    };
    // The states an edit overwrote. Undo and cancel swap them back newest first, redo oldest first,
    // so a key journaled twice (deleted and created again) comes back right either way. Deques:
    // an edit of a million records grows them without copying or doubling them.
    struct Step {
        // Moved, never copied: the undo and redo stacks move steps when they grow (the deques'
        // moves can only fail for want of memory).
        Step() = default;
        Step(Step&&) noexcept = default;
        Step& operator=(Step&&) noexcept = default;
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

        std::string name;
        std::deque<RecordChange> records;
        std::deque<RecordBlock> blocks;
        std::deque<FrameChange> frames;
        SavedEntries savedEntries;
        std::optional<int> measureCount;
    };
    struct OpenEdit {
        Step step;
        uint32_t stamp; ///< marks the records and frames journaled in this edit
    };
    struct StoredFrame {
        Frame entries;
        uint32_t mark = 0;   ///< the edit that journaled the frame
        uint32_t change = 0; ///< its FrameChange in that edit's step
    };

    struct Cell {
        StoredFrame layers[kLayers];
    };
    /// The frame slot of a staff, measure and layer; null outside the stored range unless create.
    StoredFrame* Slot(int16_t staff, int measure, int layer, bool create);
    /// Replaces the frame's entries; sameShape: they carry the stored frame's entry numbers in
    /// order, so the entry index stays as it is.
    void StoreFrame(StoredFrame& slot, int16_t staff, int measure, int layer, const EXENTRY* entries,
                    size_t count, bool sameShape);
    /// Overwrites the entries that differ, of a frame written back with the stored frame's entry
    /// numbers in order; journaled while an edit is open.
    void RewriteFrame(StoredFrame& slot, uint64_t key, const EXENTRY* entries);
    /// The frame's change in the open edit, made on its first write there.
    FrameChange& ChangeOf(StoredFrame& slot, uint64_t key);
    void Swap(Step& step, bool newestFirst);
    /// Reads the staff order and the slot of each staff from the 'SOIu' records.
    void RebuildOrder() const;
    /// Before a 'SOIu' record is written (block null: removed): a place appended at the end of
    /// system 0's order, as each staff a score adds is, extends the order kept; any other change
    /// has the order read again when next asked for. Reading a score of N staves so costs N, not N².
    void NoteOrderWrite(uint64_t key, const RecordBlock* block);
    /// Records the staff's slot (1-based) unless it has an earlier one.
    void AddSlot(int16_t staff, size_t slot) const;

    uint16_t id_;
    RecordStore records_;
    std::vector<std::vector<Cell>> cells_; // [staff][measure - 1]
    std::vector<EntryPlace> places_;       // by entry number
    int32_t nextEntnum_ = 1;
    std::set<uint64_t> noSave_;
    int measureCount_ = 0;

    mutable std::vector<int16_t> order_;
    mutable std::vector<int16_t> slotOf_; // by staff number
    mutable bool orderDirty_ = true;

    std::optional<OpenEdit> open_;
    uint32_t lastStamp_ = 0;
    std::vector<Step> undo_, redo_;
};

} // namespace tvxhost
