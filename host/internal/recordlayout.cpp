#include "host/internal/recordlayout.h"

#include "host/internal/textcodec.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace tvxhost {

namespace {
using Kind = RecordLayout::Kind;
// Constant-initialized: looking a layout up costs no guard checks.
constexpr RecordLayout kHumanPlayback(Kind::Fixed, sizeof(FXHumanPlaybackPrefsRecord), false, 0);
constexpr RecordLayout kGeneralPrefs(Kind::Fixed, sizeof(FXGeneralPrefsRecord), false, 0);
constexpr RecordLayout kStaff(Kind::Staff, sizeof(FXStaffRecord136), false, 0);
constexpr RecordLayout kSystemStaff(Kind::Fixed, sizeof(FXSystemStaffRecord), false, 0);
constexpr RecordLayout kStaffResize(Kind::Fixed, sizeof(FXStaffResizeRecord), false, 0);
constexpr RecordLayout kPart(Kind::Fixed, sizeof(FXPartRecord), false, 0);
// Groups: (0, group number, 0); group numbers start at 1.
constexpr RecordLayout kGroup(Kind::Fixed, sizeof(FXGroupRecord), false, 1);
constexpr RecordLayout kTextBlock(Kind::Fixed, sizeof(FXTextBlockRecord), false, 0);
constexpr RecordLayout kRawText(Kind::RawText, 0, false, 0);
constexpr RecordLayout kFree(Kind::Free, 0, false, 0);
} // namespace

const RecordLayout& RecordLayout::ForOtherTag(fxtag tag) {
    switch (tag) {
    case FX_TAG_PERFORMANCE:
        return kPerformanceLayout;
    case FX_TAG_HUMANPLAYBACK:
        return kHumanPlayback;
    case FX_TAG_GENERALPREFS:
        return kGeneralPrefs;
    case FX_TAG_STAFF:
        return kStaff;
    case FX_TAG_SYSTEMSTAFF:
        return kSystemStaff;
    case FX_TAG_STAFFRESIZE:
        return kStaffResize;
    case FX_TAG_PART:
        return kPart;
    case FX_TAG_GROUP:
        return kGroup;
    case FX_TAG_TEXTBLOCK:
        return kTextBlock;
    default:
        break;
    }
    if ((tag & 0xFFFF0000u) == FX_TAG_RAWTEXT_BASE) {
        return kRawText;
    }
    return kFree;
}

RecordBlock RecordLayout::ToVersion(const RecordBlock& stored, uint32_t version) const {
    if (kind_ == Kind::Staff) {
        const uint32_t size = std::min(*SizeFor(version), stored.Size());
        return RecordBlock(stored.Data(), size);
    }
    if (kind_ == Kind::RawText && version < kUnicodeVersion) {
        const std::string text = StoredUtf16ToUtf8(stored.Data(), stored.Size());
        return RecordBlock(text.c_str(), text.size() + 1);
    }
    return stored;
}

RecordBlock RecordLayout::FromVersion(const void* data, uint32_t size, uint32_t version,
                                      const RecordBlock* existing) const {
    if (kind_ == Kind::Staff && size < sizeof(FXStaffRecord136)) {
        // An older form: the newest layout's tail is kept from the stored record, else zero.
        uint8_t full[sizeof(FXStaffRecord136)] = {};
        if (existing != nullptr) {
            std::memcpy(full, existing->Data(), std::min<size_t>(existing->Size(), sizeof full));
        }
        std::memcpy(full, data, size);
        return RecordBlock(full, sizeof full);
    }
    if (kind_ == Kind::RawText && version < kUnicodeVersion) {
        const auto* bytes = static_cast<const char*>(data);
        std::string_view text(bytes, size);
        text = text.substr(0, std::min(text.size(), text.find('\0')));
        std::u16string units = Utf8ToUtf16(text);
        units.push_back(u'\0');
        return RecordBlock(units.data(), units.size() * 2);
    }
    return RecordBlock(data, size);
}

} // namespace tvxhost
