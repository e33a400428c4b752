#include "host/internal/displayname.h"

#include "host/internal/documentstate.h"
#include "host/internal/textcodec.h"
#include "host/recordid.h"

#include <algorithm>
#include <cstring>

namespace tvxhost {

namespace {
bool StartsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
} // namespace

std::u16string RenderDisplayName(std::u16string_view raw) {
    std::u16string out;
    size_t i = 0;
    while (i < raw.size()) {
        if (raw[i] != u'^') {
            out.push_back(raw[i++]);
            continue;
        }
        if (i + 1 < raw.size() && raw[i + 1] == u'^') {
            out.push_back(u'^');
            i += 2;
            continue;
        }
        const size_t close = raw.find(u')', i);
        if (close == std::u16string_view::npos) {
            break; // an unfinished tag shows nothing
        }
        const std::u16string_view tag = raw.substr(i, close + 1 - i);
        i = close + 1;
        if (StartsWith(tag, u"^font") || StartsWith(tag, u"^Font") || StartsWith(tag, u"^size") ||
            StartsWith(tag, u"^nfx")) {
            continue;
        }
        if (tag == u"^flat()") {
            out.push_back(u'\u266D');
        } else if (tag == u"^sharp()") {
            out.push_back(u'\u266F');
        } else {
            out.append(tag);
        }
    }
    return out;
}

namespace {

const RecordBlock* StaffRecord(const Document& document, int16_t staff, FXStaffRecord136* record) {
    const RecordBlock* block =
        staff > 0 ? document.State().FindRecord(FX_TAG_STAFF, OtherID(uint16_t(staff), 0)) : nullptr;
    if (block != nullptr) {
        std::memcpy(record, block->Data(), std::min<size_t>(block->Size(), sizeof *record));
    }
    return block;
}

} // namespace

std::u16string StaffDisplayName(const Document& document, int16_t textBlock, int16_t staff) {
    FXStaffRecord136 record{};
    if (textBlock <= 0 || StaffRecord(document, staff, &record) == nullptr) {
        return std::u16string();
    }
    const std::optional<std::string> raw = document.TextBlockText(textBlock);
    if (!raw) {
        return std::u16string();
    }
    std::u16string name = RenderDisplayName(Utf8ToUtf16(*raw));
    if (!name.empty() && record.autoNumbering != 0) {
        name.push_back(u' ');
        for (char c : std::to_string(staff)) {
            name.push_back(char16_t(c));
        }
    }
    return name;
}

std::string StaffFullName(const Document& document, int16_t staff) {
    FXStaffRecord136 record{};
    if (StaffRecord(document, staff, &record) == nullptr) {
        return std::string();
    }
    return Utf16ToUtf8(StaffDisplayName(document, record.fullNameID, staff));
}

} // namespace tvxhost
