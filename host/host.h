// The stand-in host: its open documents (one current), its version, the host folders, the font
// table and what plug-ins asked of the host window. One process-wide instance.
// Main thread only.
#pragma once

#include "host/document.h"
#include "kit/fxtypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tvxhost {

class DocumentState;
class FontTable;
class FrameLeases;

class Host {
public:
    static Host& Instance();

    /// Closes every document; default version, folders, fonts, window records and the redraw
    /// listener cleared. Frames a plug-in still holds stay its own and can still be freed.
    void Reset();

    uint32_t Version() const;
    void SetVersion(uint32_t version); ///< default 0x12000000

    /// Opens an empty document and makes it current.
    Document& NewDocument();
    /// False for an unknown ID. Closing the current document makes the last opened one current.
    bool CloseDocument(uint16_t id);
    /// Null when none is open. Every FX_ call asks for it: inline, a member of its own.
    Document* CurrentDocument() { return currentDocument_; }
    /// Host-internal: the current document's state, null when none is open (one load fewer on
    /// the FX_ calls' road than through the document).
    DocumentState* CurrentState() { return currentState_; }
    bool SetCurrentDocument(uint16_t id);
    Document* FindDocument(uint16_t id);
    std::vector<uint16_t> DocumentIds() const;

    /// Host folder of kind 8 or 16 (FX_GetTolvexPathMac). An empty path clears it.
    void SetFolder(int16_t kind, const std::string& posixPath);
    std::string Folder(int16_t kind) const;

    // What plug-ins asked of the host window, for tests:
    int RedrawCount() const;
    EREGION LastRedrawRegion() const;
    std::vector<uint32_t> MenuCommands() const;                      ///< codes passed to FX_ExecuteMenuItem
    std::vector<std::pair<int32_t, int16_t>> ScrollRequests() const; ///< (measure, staff) of FX_ScrollTo
    /// Hears of each redraw a plug-in asks for (FX_RedrawMusic), with its region, once it is
    /// recorded: a host program with a window repaints it there. An empty function hears none. It
    /// runs inside the plug-in's call, so it must not call into the plug-in.
    using RedrawListener = std::function<void(const EREGION& region)>;
    void SetRedrawListener(RedrawListener listener);
    /// The current-window record FX_GetCurrentWindowInfo answers (while a document is open).
    /// Default: scroll view, page 1, measure 1, zoom 100, window value null. FX_ScrollTo updates
    /// its measure.
    void SetWindowInfo(const TVXWINDOWINFO& info);
    TVXWINDOWINFO WindowInfo() const;

    /// Host-internal: the records kept for the window functions.
    void NoteRedraw(const EREGION& region);
    void NoteMenuCommand(uint32_t code);
    void NoteScroll(int32_t measure, int16_t staff);
    FontTable& Fonts();
    FrameLeases& Leases();

private:
    Host();
    struct State;
    std::unique_ptr<State> state_;
    void MakeCurrent(Document* document);

    Document* currentDocument_ = nullptr;
    DocumentState* currentState_ = nullptr;
};

} // namespace tvxhost
