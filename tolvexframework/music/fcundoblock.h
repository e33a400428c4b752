// One undoable host edit around a piece of work, and the base of that work.
#pragma once

#include "tolvexframework/core/fcbase.h"

class FCString;
class FCUndoBlock;

/// The work an FCUndoBlock runs inside one host edit. A plain object owned by the caller; the
/// block it runs in is reachable from Execute through GetUndoBlock, and is null at all other times.
class __FCUndoBlockHandler : public __FCBase {
public:
    const char* ClassName() override { return "__FCUndoBlockHandler"; }

    /// Makes the changes. True keeps them (the edit becomes one undo step); false discards them.
    virtual bool Execute() = 0;

    /// The block running this handler; null outside FCUndoBlock::Execute.
    FCUndoBlock* GetUndoBlock() const { return _runningBlock; }
    /// Set and cleared by FCUndoBlock::Execute only.
    void _SetUndoBlock(FCUndoBlock* block) { _runningBlock = block; }

private:
    FCUndoBlock* _runningBlock = nullptr;
};

/// Brackets a handler with one host edit: opens it, runs the handler, commits the edit when the
/// handler answers true and cancels it (the document is as before) when it answers false. A plain
/// object owned by the caller; it can run any number of handlers one after another and holds no
/// host state between them. Main thread only.
///
/// Undo names reach the host cut to their first 63 characters, as an 8-bit string when the host
/// version is below 0x11000000 and as UTF-16 from it on.
class FCUndoBlock : public __FCBase {
public:
    /// The longest undo name the host takes, in characters.
    static constexpr int kMaxUndoNameLength = 63;

    const char* ClassName() override { return "FCUndoBlock"; }

    /// Runs the handler inside a new edit named undoName. Returns the handler's result. False
    /// without calling anything when either argument is null or this block is already running a
    /// handler; false without running the handler when the host refuses to open the edit.
    bool Execute(__FCUndoBlockHandler* handler, FCString* undoName);

    /// Splits the running work into undo steps: closes the current edit, keeping its changes (keep
    /// true) or discarding them (false), and opens a new one named undoName. True when the host
    /// opened the new edit. False, calling nothing, with a null name or outside Execute.
    bool AddSession(FCString* undoName, bool keep);

    /// True only while a handler runs inside the block.
    bool IsInEdit() const { return _inEdit; }

private:
    /// Opens a host edit with the name, by host version. The host's answer.
    static bool _StartEdit(FCString* undoName);
    /// Ends the open host edit, keeping or discarding its changes; nothing when none is open.
    void _CloseEdit(bool keep);

    bool _inEdit = false;
    bool _editOpen = false; ///< a host edit is open: AddSession can fail to open the next one
};
