/*
 * Runs a handler between opening and closing a host edit and turns its answer into commit or
 * cancel. _inEdit marks that a handler is running and _editOpen that the host has an edit to
 * close; they differ after AddSession closes one edit and fails to open the next.
 */
#include "tolvexframework/music/fcundoblock.h"

#include "kit/fxfunctions.h"
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/tolvexframeworkversion.h"

#include <cstdint>

namespace {

bool IsHighSurrogate(uint16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsUTF8Continuation(uint16_t unit) {
    return (unit & 0xC0) == 0x80;
}

/// How many units of the name go to the host: at most the limit, never ending inside a character
/// (a UTF-16 surrogate pair in Unicode mode, a UTF-8 sequence in 8-bit mode).
int UndoNameLength(const uint16_t* units, int length, bool unicode) {
    if (length <= FCUndoBlock::kMaxUndoNameLength) {
        return length;
    }
    int cut = FCUndoBlock::kMaxUndoNameLength;
    if (unicode) {
        // A high surrogate at units[62] has its second half at units[63], so the cut moves from 63
        // to 62.
        if (IsHighSurrogate(units[cut - 1])) {
            --cut;
        }
    } else {
        // units[63] is the first unit left out; a continuation byte there means the cut splits a
        // character. For a three-byte character at 62 to 64 the cut steps back to 62.
        while (cut > 0 && IsUTF8Continuation(units[cut])) {
            --cut;
        }
    }
    return cut;
}

} // namespace

bool FCUndoBlock::_StartEdit(FCString* undoName) {
    const uint16_t* units = undoName->_GetUnicodeBuffer();
    const int length = units ? int(undoName->GetLength()) : 0;
    const bool unicode = RunningTolvexVersion >= FX_VERSION_11;
    const int count = units ? UndoNameLength(units, length, unicode) : 0;
    if (unicode) {
        uint16_t name[kMaxUndoNameLength + 1];
        for (int i = 0; i < count; ++i) {
            name[i] = units[i];
        }
        name[count] = 0;
        return FX_StartTolvexEdit_UTF16(name, FX_VERSION_12) != 0;
    }
    char name[kMaxUndoNameLength + 1];
    for (int i = 0; i < count; ++i) {
        name[i] = char(units[i] & 0xFF);
    }
    name[count] = 0;
    return FX_StartTolvexEdit(name, FX_VERSION_12) != 0;
}

bool FCUndoBlock::Execute(__FCUndoBlockHandler* handler, FCString* undoName) {
    if (!handler || !undoName || _inEdit) {
        return false;
    }
    handler->_SetUndoBlock(this);
    bool result = false;
    // Without an open edit the handler's changes could be neither undone nor discarded.
    _editOpen = _StartEdit(undoName);
    if (_editOpen) {
        _inEdit = true;
        result = handler->Execute();
        _inEdit = false;
        // Closes whichever edit is open now: after AddSession the handler's answer decides only
        // over the last one.
        _CloseEdit(result);
    }
    handler->_SetUndoBlock(nullptr);
    return result;
}

void FCUndoBlock::_CloseEdit(bool keep) {
    if (!_editOpen) {
        return;
    }
    if (keep) {
        FX_EndTolvexEdit(FX_VERSION_12);
    } else {
        FX_CancelTolvexEdit(FX_VERSION_12);
    }
    _editOpen = false;
}

bool FCUndoBlock::AddSession(FCString* undoName, bool keep) {
    if (!undoName || !_inEdit) {
        return false;
    }
    // The old edit closes first, and its outcome stands even when the new one cannot be opened.
    _CloseEdit(keep);
    _editOpen = _StartEdit(undoName);
    return _editOpen;
}
