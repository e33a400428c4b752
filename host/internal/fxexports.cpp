// The host interface: every FX_ function of kit/fxfunctionlist.h, defined with C linkage from the
// list itself, so a signature cannot drift from the kit's. Each one works on the current document
// (frames on the document they came from) and reports misuse through the misuse channel.
#include "host/host.h"
#include "host/internal/displayname.h"
#include "host/internal/documentstate.h"
#include "host/internal/fonttable.h"
#include "host/internal/frameleases.h"
#include "host/internal/textcodec.h"
#include "host/misuse.h"
#include "host/recordid.h"
#include "kit/fsref.h"
#include "kit/fxfunctionlist.h"
#include "kit/fxrecords.h"
#include "kit/fxtypes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace tvxhost::fx {

namespace {

// The host, found once when the library loads: every FX_ call starts from it.
Host& gHost = Host::Instance();

DocumentState* Current() {
    return gHost.CurrentState();
}

// The document whose edit is open; the host allows one open edit at a time.
DocumentState* EditingDocument() {
    for (uint16_t id : gHost.DocumentIds()) {
        DocumentState& state = gHost.FindDocument(id)->State();
        if (state.EditOpen()) {
            return &state;
        }
    }
    return nullptr;
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

std::string TagName(fxtag tag) {
    std::string name = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((tag >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) {
            return Hex(tag);
        }
        name.push_back(c);
    }
    return name + "'";
}

std::string WrongSize(fxtag tag, uint32_t version, uint32_t size, uint32_t needed) {
    return "record block of " + std::to_string(size) + " bytes where layout " + Hex(version) + " of " +
           TagName(tag) + " needs " + std::to_string(needed);
}

FXRecordID ReadId(const void* id) {
    FXRecordID copy{};
    std::memcpy(copy.bytes, id, sizeof copy.bytes);
    return copy;
}

// The 44 menu command codes the host knows.
bool IsKnownMenuCommand(uint32_t code) {
    static const char* const kCodes[] = {
        "MSpN", "MSpB", "MSpT", "MUAn", "MUup", "MUdn", "MELk", "MEUl", "MUTi", "MURs", "MUSl",
        "UpGr", "MUUp", "MUDo", "MUSt", "MECl", "EnDS", "EnFS", "EnFF", "EnST", "MRbm", "VwSc",
        "VwPg", "VwSq", "DOes", "StS0", "StS1", "StS2", "StS3", "StS4", "StS5", "StS6", "StS7",
        "StS8", "MERt", "MMCr", "MMBr", "TOSe", "TOSt", "TOMs", "TOKy", "TOTi", "TOCl", "TORp"};
    return std::any_of(std::begin(kCodes), std::end(kCodes),
                       [code](const char* c) { return MakeFxTag(c[0], c[1], c[2], c[3]) == code; });
}

// Copies a record's bytes into the caller's buffer; most records are a few bytes.
inline void CopyOut(void* buffer, const uint8_t* data, uint32_t size) {
    auto* out = static_cast<uint8_t*>(buffer);
    if (size >= 8 && size <= 16) {
        // Two eight-byte moves that overlap in the middle.
        uint64_t head, tail;
        std::memcpy(&head, data, 8);
        std::memcpy(&tail, data + size - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + size - 8, &tail, 8);
        return;
    }
    std::memcpy(out, data, size);
}

// Copies a loaded record out: its size only for a null buffer.
[[gnu::noinline]] fxbool Answer(fxtag tag, const RecordBlock& answer, void* buffer, uint32_t* size) {
    if (buffer == nullptr) {
        *size = answer.Size();
        return 1;
    }
    if (*size < answer.Size()) {
        ReportMisuse("FX_LoadEData", "buffer of " + std::to_string(*size) + " bytes for a record of " +
                                         std::to_string(answer.Size()) + " bytes of " + TagName(tag));
        return 0;
    }
    std::memcpy(buffer, answer.Data(), answer.Size());
    *size = answer.Size();
    return 1;
}

fxbool StartEdit(const char* function, std::string name) {
    DocumentState* document = Current();
    if (document == nullptr) {
        return 0;
    }
    if (DocumentState* open = EditingDocument()) {
        ReportMisuse(function, "an edit is open already (\"" + open->OpenEditName() + "\")");
        return 0;
    }
    document->StartEdit(std::move(name));
    return 1;
}

// The refusals of a load, kept out of the way of the loads that succeed.
[[gnu::cold, gnu::noinline]] fxbool RefuseLoad(const std::string& rule) {
    ReportMisuse("FX_LoadEData", rule);
    return 0;
}

// Any load: the tag's layout, the caller's buffer, older layouts.
[[gnu::noinline]] fxbool LoadRecord(fxtag tag, void* id, void* buffer, uint32_t* size, uint32_t version) {
    if (id == nullptr || size == nullptr) {
        return RefuseLoad("null record ID or size");
    }
    const RecordLayout& layout = RecordLayout::ForTag(tag);
    const std::optional<uint32_t> needed = layout.SizeFor(version);
    if (buffer != nullptr && needed && *size < *needed) {
        return RefuseLoad(WrongSize(tag, version, *size, *needed));
    }
    DocumentState* document = Current();
    if (document == nullptr) {
        return 0;
    }
    const RecordBlock* stored = document->FindRecord(tag, layout.KeyOf(ReadId(id)));
    if (stored == nullptr) {
        return 0;
    }
    // Most loads see the stored block as it is; only older forms are converted.
    if (!layout.SameInVersion(version)) {
        return Answer(tag, layout.ToVersion(*stored, version), buffer, size);
    }
    return Answer(tag, *stored, buffer, size);
}

} // namespace

fxbool FX_LoadEData(fxtag tag, void* id, void* buffer, uint32_t* size, uint32_t version) {
    // Nearly every load is a performance record of the current document into a buffer of its size:
    // found and copied without a call. Everything else, and every refusal, takes the general road.
    constexpr uint32_t kPerformanceSize = sizeof(FXPerformanceRecord);
    if (tag == FX_TAG_PERFORMANCE && id != nullptr && buffer != nullptr && size != nullptr &&
        *size >= kPerformanceSize) {
        if (DocumentState* document = gHost.CurrentState()) {
            const RecordBlock* stored = nullptr;
            if (document->Records().FindInEntryTable(tag, kPerformanceLayout.KeyOf(ReadId(id)), &stored)) {
                if (stored == nullptr) {
                    return 0;
                }
                if (stored->Size() == kPerformanceSize) {
                    CopyOut(buffer, stored->Data(), kPerformanceSize);
                    *size = kPerformanceSize;
                    return 1;
                }
            }
        }
    }
    return LoadRecord(tag, id, buffer, size, version);
}

fxbool FX_SaveEData(fxtag tag, const void* id, const void* buffer, uint32_t size, uint32_t version) {
    if (id == nullptr || (buffer == nullptr && size > 0)) {
        ReportMisuse("FX_SaveEData", "null record ID or buffer");
        return 0;
    }
    const RecordLayout& layout = RecordLayout::ForTag(tag);
    if (const auto needed = layout.SizeFor(version); needed && size != *needed) {
        ReportMisuse("FX_SaveEData", WrongSize(tag, version, size, *needed));
        return 0;
    }
    DocumentState* document = Current();
    if (document == nullptr) {
        return 0;
    }
    const uint64_t key = layout.KeyOf(ReadId(id));
    const RecordBlock* stored = document->FindRecord(tag, key);
    if (stored == nullptr) {
        return 0;
    }
    if (layout.SameInVersion(version) && layout.SizeFor(version)) {
        // The caller's bytes are the stored layout: they go in as they are.
        document->OverwriteRecord(tag, key, *stored, buffer, size);
        return 1;
    }
    document->WriteRecord(tag, key, layout.FromVersion(buffer, size, version, stored));
    return 1;
}

fxbool FX_CreateEData(fxtag tag, void* id, const void* buffer, uint32_t size, uint32_t version) {
    if (id == nullptr || (buffer == nullptr && size > 0)) {
        ReportMisuse("FX_CreateEData", "null record ID or buffer");
        return 0;
    }
    const RecordLayout& layout = RecordLayout::ForTag(tag);
    if (const auto needed = layout.SizeFor(version); needed && size != *needed) {
        ReportMisuse("FX_CreateEData", WrongSize(tag, version, size, *needed));
        return 0;
    }
    DocumentState* document = Current();
    if (document == nullptr) {
        return 0;
    }
    const std::optional<uint64_t> key = document->Records().AssignNumbers(tag, layout.KeyOf(ReadId(id)));
    if (!key || document->FindRecord(tag, *key) != nullptr) {
        return 0;
    }
    document->CreateRecord(tag, *key, layout.FromVersion(buffer, size, version, nullptr));
    const FXRecordID assigned = layout.IdOf(*key);
    std::memcpy(id, assigned.bytes, sizeof assigned.bytes);
    return 1;
}

fxbool FX_DeleteEData(fxtag tag, const void* id, uint32_t) {
    if (id == nullptr) {
        ReportMisuse("FX_DeleteEData", "null record ID");
        return 0;
    }
    DocumentState* document = Current();
    if (document == nullptr) {
        return 0;
    }
    const uint64_t key = RecordLayout::ForTag(tag).KeyOf(ReadId(id));
    if (document->FindRecord(tag, key) == nullptr) {
        return 0;
    }
    document->WriteRecord(tag, key, std::nullopt);
    return 1;
}

fxbool FX_NextEData(fxtag tag, void* id, void* buffer, uint32_t size, uint32_t) {
    if (id == nullptr) {
        ReportMisuse("FX_NextEData", "null record ID");
        return 0;
    }
    if (buffer != nullptr || size != 0) {
        ReportMisuse("FX_NextEData", "buffer must be null and size 0");
        return 0;
    }
    DocumentState* document = Current();
    if (document == nullptr) {
        return 0;
    }
    const RecordLayout& layout = RecordLayout::ForTag(tag);
    const std::optional<uint64_t> next = document->Records().Next(tag, layout.KeyOf(ReadId(id)));
    if (!next) {
        return 0;
    }
    const FXRecordID found = layout.IdOf(*next);
    std::memcpy(id, found.bytes, sizeof found.bytes);
    return 1;
}

EXTGF2005a* FX_LoadTGF(int16_t instList, int16_t slot, int16_t measure, int16_t layer, int16_t, uint32_t) {
    DocumentState* document = Current();
    if (document == nullptr || instList < 0) {
        return nullptr;
    }
    const std::vector<int16_t>& order = document->StaffOrder();
    if (slot < 1 || size_t(slot) > order.size() || measure < 1 || measure > document->MeasureCount() ||
        layer < 0 || layer >= DocumentState::kLayers) {
        return nullptr;
    }
    const int16_t staff = order[size_t(slot) - 1];
    const DocumentState::Frame* stored = document->FindFrame(staff, measure, layer);
    const auto count = int16_t(stored != nullptr ? stored->size() : 0);
    const FrameLeases::Lease lease{document->Id(), staff, measure, layer, count};
    return gHost.Leases().Issue(lease, instList, slot, document->IsNoSave(staff, measure, layer),
                                stored != nullptr ? stored->data() : nullptr);
}

fxbool FX_SaveTGF(EXTGF2005a* frame, uint32_t) {
    if (frame == nullptr) {
        ReportMisuse("FX_SaveTGF", "null frame");
        return 0;
    }
    FrameLeases& leases = gHost.Leases();
    const FrameLeases::Lease* lease = leases.Find(frame);
    if (lease == nullptr) {
        ReportMisuse("FX_SaveTGF", leases.WasFreed(frame) ? "frame saved after it was freed"
                                                          : "frame not handed out by FX_LoadTGF");
        return 0;
    }
    if (frame->noSave != 0) {
        ReportMisuse("FX_SaveTGF", "frame has the no-save marker");
        return 0;
    }
    // Frames are saved to the current document, nearly always.
    Document* owner = gHost.CurrentDocument();
    if (owner == nullptr || owner->State().Id() != lease->document) {
        owner = gHost.FindDocument(lease->document);
    }
    if (owner == nullptr) {
        ReportMisuse("FX_SaveTGF", "frame of a closed document");
        return 0;
    }
    DocumentState& document = owner->State();
    const DocumentState::Frame* stored = document.FindFrame(lease->staff, lease->measure, lease->layer);
    const size_t storedCount = stored != nullptr ? stored->size() : 0;
    if (frame->entryCount < 0 || size_t(frame->entryCount) != storedCount ||
        (storedCount > 0 && frame->entries == nullptr)) {
        ReportMisuse("FX_SaveTGF", "frame of " + std::to_string(frame->entryCount) +
                                       " entries where the stored frame has " + std::to_string(storedCount));
        return 0;
    }
    for (size_t i = 0; i < storedCount; ++i) {
        const EXENTRY& given = frame->entries[i];
        const EXENTRY& kept = (*stored)[i];
        if (given.entnum != kept.entnum || given.numNotes != kept.numNotes) {
            ReportMisuse("FX_SaveTGF",
                         "entry " + std::to_string(i) + " of the frame (number " +
                             std::to_string(given.entnum) + ", " + std::to_string(given.numNotes) +
                             " notes) is not the stored entry (number " + std::to_string(kept.entnum) + ", " +
                             std::to_string(kept.numNotes) + " notes)");
            return 0;
        }
    }
    if (storedCount > 0) { // an empty layer written back empty changes nothing
        document.WriteFrame(lease->staff, lease->measure, lease->layer, frame->entries, storedCount);
    }
    return 1;
}

fxbool FX_FreeTGF(EXTGF2005a* frame, uint32_t) {
    if (frame == nullptr) {
        ReportMisuse("FX_FreeTGF", "null frame");
        return 0;
    }
    FrameLeases& leases = gHost.Leases();
    if (!leases.Release(frame)) {
        ReportMisuse("FX_FreeTGF",
                     leases.WasFreed(frame) ? "frame freed twice" : "frame not handed out by FX_LoadTGF");
        return 0;
    }
    return 1;
}

int16_t FX_GetMaxLayers(uint32_t) {
    return DocumentState::kLayers;
}

fxbool FX_GetShowLayer(int16_t layer, uint32_t) {
    DocumentState* document = Current();
    if (document == nullptr || layer < 0 || layer >= DocumentState::kLayers) {
        return 0;
    }
    return document->layerShown[layer] ? 1 : 0;
}

int16_t FX_SlotToInst(int16_t slot, int16_t instList, uint32_t) {
    DocumentState* document = Current();
    if (document == nullptr || instList < 0) {
        return 0;
    }
    // The parts' instrument lists mirror the score's (list 0).
    const std::vector<int16_t>& order = document->StaffOrder();
    if (slot < 1 || size_t(slot) > order.size()) {
        return 0;
    }
    return order[size_t(slot) - 1];
}

int16_t FX_InstToSlot(int16_t staff, int16_t instList, uint32_t) {
    DocumentState* document = Current();
    if (document == nullptr || instList < 0) {
        return 0;
    }
    return document->SlotOfStaff(staff);
}

fxbool FX_GetCurERegions(uint32_t* scratch, EREGION* selection, EREGION* whole, uint32_t) {
    Document* document = gHost.CurrentDocument();
    if (scratch != nullptr) {
        *scratch = 0;
    }
    if (selection != nullptr) {
        *selection = document != nullptr ? document->Selection() : EREGION{};
    }
    if (whole != nullptr) {
        *whole = document != nullptr ? document->WholeDocumentRegion() : EREGION{};
    }
    return document != nullptr ? 1 : 0;
}

fxbool FX_RedrawMusic(const EREGION* region, uint32_t) {
    if (Current() == nullptr) {
        return 0;
    }
    gHost.NoteRedraw(region != nullptr ? *region : EREGION{});
    return 1;
}

uint16_t FX_GetCurrentVeltraDocument(uint32_t) {
    DocumentState* document = Current();
    return document != nullptr ? document->Id() : 0;
}

uint16_t FX_GetCurrentPartID(uint32_t) {
    DocumentState* document = Current();
    return document != nullptr ? document->currentPart : 0;
}

fxbool FX_StartTolvexEdit(const char* undoName, uint32_t) {
    if (undoName == nullptr) {
        ReportMisuse("FX_StartTolvexEdit", "null undo name");
        return 0;
    }
    return StartEdit("FX_StartTolvexEdit", undoName);
}

fxbool FX_StartTolvexEdit_UTF16(const uint16_t* undoName, uint32_t) {
    if (undoName == nullptr) {
        ReportMisuse("FX_StartTolvexEdit_UTF16", "null undo name");
        return 0;
    }
    std::u16string units;
    for (const uint16_t* unit = undoName; *unit != 0; ++unit) {
        units.push_back(char16_t(*unit));
    }
    return StartEdit("FX_StartTolvexEdit_UTF16", Utf16ToUtf8(units));
}

fxbool FX_EndTolvexEdit(uint32_t) {
    DocumentState* document = EditingDocument();
    if (document == nullptr) {
        ReportMisuse("FX_EndTolvexEdit", "no edit is open");
        return 0;
    }
    document->EndEdit();
    return 1;
}

fxbool FX_CancelTolvexEdit(uint32_t) {
    DocumentState* document = EditingDocument();
    if (document == nullptr) {
        ReportMisuse("FX_CancelTolvexEdit", "no edit is open");
        return 0;
    }
    document->CancelEdit();
    return 1;
}

fxbool FX_AutoNumberedName_UTF16(int16_t textID, int16_t staff, uint16_t* buffer, int32_t capacity, int32_t,
                                 uint32_t) {
    if (buffer == nullptr || capacity < 1) {
        ReportMisuse("FX_AutoNumberedName_UTF16", "no buffer (capacity " + std::to_string(capacity) + ")");
        return 0;
    }
    Document* document = gHost.CurrentDocument();
    if (document == nullptr || textID <= 0) {
        return 0;
    }
    const std::u16string name = StaffDisplayName(*document, textID, staff);
    if (name.empty()) {
        return 0;
    }
    const size_t length = std::min(name.size(), size_t(capacity) - 1);
    std::memcpy(buffer, name.data(), length * 2);
    buffer[length] = 0;
    return 1;
}

fxbool FX_GetTolvexPathMac(int16_t folderKind, TvxPathSpec2012* pathRecord, uint32_t) {
    if (pathRecord == nullptr) {
        ReportMisuse("FX_GetTolvexPathMac", "null path record");
        return 0;
    }
    if (folderKind != 8 && folderKind != 16) {
        return 0;
    }
    const std::string folder = gHost.Folder(folderKind);
    const size_t slash = folder.rfind('/');
    if (folder.empty() || slash == std::string::npos) {
        return 0;
    }
    const std::string parent = slash == 0 ? std::string("/") : folder.substr(0, slash);
    const std::u16string name = Utf8ToUtf16(folder.substr(slash + 1));
    if (parent.size() >= sizeof pathRecord->parentRef.path || name.size() > std::size(pathRecord->name)) {
        return 0;
    }
    std::memset(pathRecord, 0, sizeof *pathRecord);
    std::memcpy(pathRecord->parentRef.path, parent.c_str(), parent.size() + 1);
    pathRecord->nameLength = uint16_t(name.size());
    std::memcpy(pathRecord->name, name.data(), name.size() * 2);
    return 1;
}

fxbool FX_FontNumToName(int16_t fontNum, char* buffer, int32_t capacity, uint32_t) {
    if (buffer == nullptr || capacity < 1) {
        ReportMisuse("FX_FontNumToName", "no buffer (capacity " + std::to_string(capacity) + ")");
        return 0;
    }
    const std::optional<std::string> name = gHost.Fonts().NameOf(fontNum);
    if (!name || name->size() + 1 > size_t(capacity)) {
        return 0;
    }
    std::memcpy(buffer, name->c_str(), name->size() + 1);
    return 1;
}

int16_t FX_FontNameToNum(const char* name, uint32_t) {
    if (name == nullptr) {
        return -1;
    }
    return gHost.Fonts().NumberOf(name);
}

fxbool FX_SetDefaultMusicFont(int16_t fontNum, int16_t size, uint16_t effects, uint32_t) {
    DocumentState* document = Current();
    if (document == nullptr || !gHost.Fonts().NameOf(fontNum)) {
        return 0;
    }
    document->defaultMusicFont = FontChoice{fontNum, size, effects};
    return 1;
}

int32_t FX_GetTextEncoding(uint32_t) {
    return 0;
}

fxbool FX_GetCurrentWindowInfo(TVXWINDOWINFO* info, uint32_t) {
    if (info == nullptr) {
        ReportMisuse("FX_GetCurrentWindowInfo", "null window information");
        return 0;
    }
    DocumentState* document = Current();
    if (document == nullptr) {
        return 0;
    }
    *info = document->window;
    return 1;
}

fxbool FX_ExecuteMenuItem(uint32_t commandCode, uint32_t) {
    gHost.NoteMenuCommand(commandCode);
    return IsKnownMenuCommand(commandCode) ? 1 : 0;
}

fxbool FX_ScrollTo(int32_t measure, int16_t staff, uint32_t) {
    gHost.NoteScroll(measure, staff);
    DocumentState* document = Current();
    if (document == nullptr || measure < 1 || measure > document->MeasureCount() ||
        !document->StaffExists(staff)) {
        return 0;
    }
    document->window.currentMeas = measure;
    return 1;
}

uint16_t FX_SelectionDialog(OpaqueWindowPtr*, int16_t, uint16_t, int16_t* documentChanged, uint32_t) {
    // The stand-in host's user cancels every dialog.
    if (documentChanged != nullptr) {
        *documentChanged = 0;
    }
    return 0;
}

int32_t FX_SymbolDialog_UTF32(const char*, int16_t, uint16_t, int32_t, uint32_t) {
    return 0;
}

} // namespace tvxhost::fx

#define TVX_FX_EXPORT(ret, name, params, args)                                                               \
    extern "C" __attribute__((visibility("default"))) ret name params {                                      \
        return tvxhost::fx::name args;                                                                       \
    }
TVX_FX_FUNCTIONS(TVX_FX_EXPORT)
#undef TVX_FX_EXPORT
