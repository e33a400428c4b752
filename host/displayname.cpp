#include "host/displayname.h"

namespace tvxhost {

namespace {
// substr shortens its count to what is there, so a text shorter than the prefix compares unequal.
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
        // Tested before the search for a tag; otherwise the second caret would be taken as part of
        // one. "A^^B" gives "A^B".
        if (i + 1 < raw.size() && raw[i + 1] == u'^') {
            out.push_back(u'^');
            i += 2;
            continue;
        }
        // A tag ends at the first ")" after its caret; nested parentheses are not counted. In
        // "B^flat() Clarinet" i is 1 and close is 7, so the tag is the 7 units "^flat()" and the
        // scan goes on at 8.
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
        // The whole tag must match, so "^flat(1)" is kept as written.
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

} // namespace tvxhost
