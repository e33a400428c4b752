// The host interface as one list: every FX_ function with its result and arguments. The kit
// declares and forwards them (fxfunctions.h); the stand-in host defines them with C linkage under
// exactly these names and signatures. Every call ends with the record-layout version the caller
// expects; results are 16-bit, nonzero meaning success, unless stated otherwise.
//
// Ownership: buffers and records passed by pointer stay the caller's; the host copies from and
// into them during the call and keeps no pointer. The one exception is the frame returned by
// FX_LoadTGF, which the caller owns until it hands it back with FX_FreeTGF.
// Threads: the host calls plug-ins, and plug-ins call the host, on the host's main thread only.
#pragma once

#include "kit/fsref.h"
#include "kit/fxtypes.h"

// X(result, name, (parameters), (arguments))
#define TVX_FX_FUNCTIONS(X)                                                                                   \
    /* Loads record (tag, id) into buffer. size: in, the buffer's capacity; out, the bytes stored.        */ \
    /* A null buffer asks for the stored size only. 0 when the record does not exist or the buffer is   */ \
    /* smaller than the record's layout; the buffer is then untouched.                                  */ \
    X(fxbool, FX_LoadEData, (fxtag tag, void* id, void* buffer, uint32_t* size, uint32_t version),             \
      (tag, id, buffer, size, version))                                                                       \
    /* Overwrites the existing record (tag, id) with size bytes. 0 when it does not exist.              */ \
    X(fxbool, FX_SaveEData, (fxtag tag, const void* id, const void* buffer, uint32_t size, uint32_t version),  \
      (tag, id, buffer, size, version))                                                                       \
    /* Adds a record. Each 16-bit ID part given as 0xFFFF is replaced by the number the host assigns.   */ \
    X(fxbool, FX_CreateEData, (fxtag tag, void* id, const void* buffer, uint32_t size, uint32_t version),      \
      (tag, id, buffer, size, version))                                                                       \
    /* Removes the record (tag, id). 0 when it does not exist.                                          */ \
    X(fxbool, FX_DeleteEData, (fxtag tag, const void* id, uint32_t version), (tag, id, version))               \
    /* Moves id to the next stored record of tag in the host's order (IDs compared part by part).       */ \
    /* buffer must be null and size 0. 0 when there is none; id is then unchanged.                      */ \
    X(fxbool, FX_NextEData, (fxtag tag, void* id, void* buffer, uint32_t size, uint32_t version),              \
      (tag, id, buffer, size, version))                                                                       \
    /* The frame of one layer of one measure on the staff at slot. Owned by the caller until FX_FreeTGF. */ \
    /* Null when the slot or measure does not exist. An empty layer yields a frame with no entries.     */ \
    X(EXTGF2005a*, FX_LoadTGF,                                                                                \
      (int16_t instList, int16_t slot, int16_t measure, int16_t layer, int16_t loadOption, uint32_t version),  \
      (instList, slot, measure, layer, loadOption, version))                                                  \
    /* Writes the frame's entries back (entry numbers and note counts as loaded). 0 for a no-save frame. */ \
    X(fxbool, FX_SaveTGF, (EXTGF2005a * frame, uint32_t version), (frame, version))                           \
    /* Releases a frame from FX_LoadTGF. Freeing a frame twice is a misuse the host reports.            */ \
    X(fxbool, FX_FreeTGF, (EXTGF2005a * frame, uint32_t version), (frame, version))                           \
    /* Number of layers. */                                                                                   \
    X(int16_t, FX_GetMaxLayers, (uint32_t version), (version))                                                \
    /* Nonzero when the layer (index from 0) is shown. */                                                     \
    X(fxbool, FX_GetShowLayer, (int16_t layer, uint32_t version), (layer, version))                           \
    /* The staff number at a 1-based slot of the instrument list; below 1 when there is none. */              \
    X(int16_t, FX_SlotToInst, (int16_t slot, int16_t instList, uint32_t version), (slot, instList, version))  \
    /* The 1-based slot of a staff in the instrument list; below 1 when there is none. */                     \
    X(int16_t, FX_InstToSlot, (int16_t staff, int16_t instList, uint32_t version), (staff, instList, version)) \
    /* The selection and the whole-document region of the current document. scratch may be null.       */ \
    /* With no selection the selection region is all zero. 0 when no document is open.                 */ \
    X(fxbool, FX_GetCurERegions, (uint32_t * scratch, EREGION * selection, EREGION * whole, uint32_t version), \
      (scratch, selection, whole, version))                                                                   \
    /* Redraws the region of the current document. */                                                         \
    X(fxbool, FX_RedrawMusic, (const EREGION* region, uint32_t version), (region, version))                   \
    /* ID of the current document, 0 when none. */                                                            \
    X(uint16_t, FX_GetCurrentVeltraDocument, (uint32_t version), (version))                                   \
    /* ID of the current part of the current document (0 is the score). */                                    \
    X(uint16_t, FX_GetCurrentPartID, (uint32_t version), (version))                                           \
    /* Opens one undoable edit named by a NUL-terminated 8-bit (UTF-8) name. 0 when one is open already. */   \
    X(fxbool, FX_StartTolvexEdit, (const char* undoName, uint32_t version), (undoName, version))              \
    /* As FX_StartTolvexEdit with a NUL-terminated UTF-16 name. */                                            \
    X(fxbool, FX_StartTolvexEdit_UTF16, (const uint16_t* undoName, uint32_t version), (undoName, version))    \
    /* Closes the open edit as one undo step. Ending an edit that is not open is a misuse. */                 \
    X(fxbool, FX_EndTolvexEdit, (uint32_t version), (version))                                                \
    /* Discards every change of the open edit. Cancelling an edit that is not open is a misuse. */            \
    X(fxbool, FX_CancelTolvexEdit, (uint32_t version), (version))                                             \
    /* Writes the staff's display name (text block textID, host numbering applied) into buffer,         */ \
    /* NUL-terminated, at most capacity units with the terminator. 0 for a staff without a name.        */ \
    X(fxbool, FX_AutoNumberedName_UTF16,                                                                      \
      (int16_t textID, int16_t staff, uint16_t* buffer, int32_t capacity, int32_t reserved, uint32_t version), \
      (textID, staff, buffer, capacity, reserved, version))                                                   \
    /* Fills path with the host folder of the kind (8 or 16). 0 for an unknown kind; path untouched.    */ \
    X(fxbool, FX_GetTolvexPathMac, (int16_t folderKind, TvxPathSpec2012 * path, uint32_t version),            \
      (folderKind, path, version))                                                                            \
    /* The name of host font num into buffer (capacity bytes, NUL-terminated, UTF-8). 0 when unknown. */      \
    X(fxbool, FX_FontNumToName, (int16_t fontNum, char* buffer, int32_t capacity, uint32_t version),          \
      (fontNum, buffer, capacity, version))                                                                   \
    /* The host's number for a font name; the name is added to the font table when new. */                    \
    X(int16_t, FX_FontNameToNum, (const char* name, uint32_t version), (name, version))                       \
    /* Makes the font the document's default music font. */                                                   \
    X(fxbool, FX_SetDefaultMusicFont, (int16_t fontNum, int16_t size, uint16_t effects, uint32_t version),    \
      (fontNum, size, effects, version))                                                                      \
    /* The host's 8-bit text encoding (0 = UTF-8 on this host). */                                            \
    X(int32_t, FX_GetTextEncoding, (uint32_t version), (version))                                             \
    /* Fills info for the current document window. 0 when no window is open. */                               \
    X(fxbool, FX_GetCurrentWindowInfo, (TVXWINDOWINFO * info, uint32_t version), (info, version))             \
    /* Runs a host menu command by its code. 0 for an unknown code. */                                        \
    X(fxbool, FX_ExecuteMenuItem, (uint32_t commandCode, uint32_t version), (commandCode, version))          \
    /* Scrolls the current document's view to the measure on the staff. */                                    \
    X(fxbool, FX_ScrollTo, (int32_t measure, int16_t staff, uint32_t version), (measure, staff, version))     \
    /* Opens a selection dialog of kind (1 articulations, 3 shapes, 4 text expressions) preset to item. */    \
    /* Returns the chosen item, 0 when cancelled; *documentChanged is set nonzero when the dialog       */ \
    /* changed the document.                                                                            */ \
    X(uint16_t, FX_SelectionDialog,                                                                           \
      (OpaqueWindowPtr * window, int16_t kind, uint16_t item, int16_t* documentChanged, uint32_t version),     \
      (window, kind, item, documentChanged, version))                                                         \
    /* Opens the symbol dialog for a font preset to a character; the chosen character, 0 if cancelled. */     \
    X(int32_t, FX_SymbolDialog_UTF32,                                                                         \
      (const char* fontName, int16_t size, uint16_t effects, int32_t character, uint32_t version),             \
      (fontName, size, effects, character, version))
