#include "host/host.h"

#include "host/internal/documentstate.h"
#include "host/internal/fonttable.h"
#include "host/internal/frameleases.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace tvxhost {

struct Host::State {
    uint32_t version = FX_VERSION_12;
    // Held by pointer so that a document keeps its address while the vector grows; the current
    // pointers and the references NewDocument returned depend on that.
    std::vector<std::unique_ptr<Document>> documents; // in opening order
    uint16_t nextId = 1;
    std::map<int16_t, std::string> folders;
    FontTable fonts;
    FrameLeases leases; // outlives Reset: the frames belong to the plug-in
    int redrawCount = 0;
    EREGION lastRedraw{};
    Host::RedrawListener redrawListener;
    std::vector<uint32_t> menuCommands;
    std::vector<std::pair<int32_t, int16_t>> scrolls;
};

Host::Host() : state_(std::make_unique<State>()) {}

// Built on the first call, so it is ready even for static objects of other source files that ask
// for it while the library loads.
Host& Host::Instance() {
    static Host host;
    return host;
}

void Host::Reset() {
    State& s = *state_;
    s.version = FX_VERSION_12;
    s.documents.clear();
    // Must go with the restart of nextId: without it a frame still held from the old document 1
    // could be saved into the new document 1.
    s.leases.Orphan(0);
    MakeCurrent(nullptr);
    s.nextId = 1;
    s.folders.clear();
    s.fonts.Reset();
    s.redrawCount = 0;
    s.lastRedraw = EREGION{};
    s.redrawListener = nullptr;
    s.menuCommands.clear();
    s.scrolls.clear();
}

uint32_t Host::Version() const {
    return state_->version;
}
void Host::SetVersion(uint32_t version) {
    state_->version = version;
}

Document& Host::NewDocument() {
    State& s = *state_;
    const uint16_t id = s.nextId++;
    s.documents.push_back(std::make_unique<Document>(id));
    MakeCurrent(s.documents.back().get());
    return *s.documents.back();
}

bool Host::CloseDocument(uint16_t id) {
    State& s = *state_;
    auto it =
        std::find_if(s.documents.begin(), s.documents.end(), [id](const auto& d) { return d->Id() == id; });
    if (it == s.documents.end()) {
        return false;
    }
    // Found out before the erase, which destroys the document. The order of opening decides the
    // successor: with 1, 2 and 3 open, closing a current 2 makes 3 current.
    const bool wasCurrent = it->get() == currentDocument_;
    s.documents.erase(it);
    s.leases.Orphan(id);
    if (wasCurrent) {
        MakeCurrent(s.documents.empty() ? nullptr : s.documents.back().get());
    }
    return true;
}

Document* Host::FindDocument(uint16_t id) {
    for (auto& document : state_->documents) {
        if (document->Id() == id) {
            return document.get();
        }
    }
    return nullptr;
}

// The two pointers must change together, as some FX_ functions read one and some the other. Set
// them only through here.
void Host::MakeCurrent(Document* document) {
    currentDocument_ = document;
    currentState_ = document != nullptr ? &document->State() : nullptr;
}

bool Host::SetCurrentDocument(uint16_t id) {
    Document* document = FindDocument(id);
    if (document == nullptr) {
        return false;
    }
    MakeCurrent(document);
    return true;
}

std::vector<uint16_t> Host::DocumentIds() const {
    std::vector<uint16_t> ids;
    for (const auto& document : state_->documents) {
        ids.push_back(document->Id());
    }
    return ids;
}

void Host::SetFolder(int16_t kind, const std::string& posixPath) {
    if (posixPath.empty()) {
        state_->folders.erase(kind);
        return;
    }
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(posixPath, error);
    // If no absolute path can be formed, the path is kept as given rather than lost.
    if (error) {
        path = posixPath;
    }
    std::string text = path.lexically_normal().string();
    // FX_GetTolvexPathMac takes what follows the last slash as the folder's name, so a slash at
    // the end would leave it empty. /a/b/../c/ is stored as /a/c; a lone / stays.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    state_->folders[kind] = text;
}

std::string Host::Folder(int16_t kind) const {
    auto it = state_->folders.find(kind);
    return it == state_->folders.end() ? std::string() : it->second;
}

int Host::RedrawCount() const {
    return state_->redrawCount;
}
EREGION Host::LastRedrawRegion() const {
    return state_->lastRedraw;
}
std::vector<uint32_t> Host::MenuCommands() const {
    return state_->menuCommands;
}
std::vector<std::pair<int32_t, int16_t>> Host::ScrollRequests() const {
    return state_->scrolls;
}

void Host::SetWindowInfo(const TVXWINDOWINFO& info) {
    // The record lives in the document, so without an open one the information is dropped.
    if (Document* document = CurrentDocument()) {
        document->State().window = info;
    }
}

TVXWINDOWINFO Host::WindowInfo() const {
    // The cast is needed because CurrentDocument is not const; the document is only read here.
    if (Document* document = const_cast<Host*>(this)->CurrentDocument()) {
        return document->State().window;
    }
    return TVXWINDOWINFO{0, 0, 0, 0, nullptr};
}

void Host::SetRedrawListener(RedrawListener listener) {
    state_->redrawListener = std::move(listener);
}

void Host::NoteRedraw(const EREGION& region) {
    // Count and region are updated before the listener runs, so it already sees this redraw in
    // RedrawCount and LastRedrawRegion.
    ++state_->redrawCount;
    state_->lastRedraw = region;
    if (state_->redrawListener) {
        state_->redrawListener(region);
    }
}

void Host::NoteMenuCommand(uint32_t code) {
    state_->menuCommands.push_back(code);
}
void Host::NoteScroll(int32_t measure, int16_t staff) {
    state_->scrolls.emplace_back(measure, staff);
}

FontTable& Host::Fonts() {
    return state_->fonts;
}
FrameLeases& Host::Leases() {
    return state_->leases;
}

} // namespace tvxhost
