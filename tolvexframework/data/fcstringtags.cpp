// The inline text tags of FCString: "^" command "(" arguments ")", with "^^" standing for a
// literal "^". These operations recognise, strip and parse the tags of host texts.
#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/data/fcfontinfo.h"

#include <memory>

namespace {
constexpr unsigned short kCaret = '^';
constexpr unsigned short kOpen = '(';
constexpr unsigned short kClose = ')';
constexpr unsigned short kComma = ',';

// Tags TrimVeltraFontTags removes, compared as the start of the tag ("^font" also covers every
// longer command name that begins with it).
constexpr const char* kFontTagStarts[] = {"^font",    "^Font", "^fontMus", "^fontTxt",
                                          "^fontNum", "^nfx",  "^size"};
constexpr const char* kFontCommands[] = {"font", "Font", "fontMus", "fontTxt", "fontNum"};
constexpr const char* kFileInfoInserts[] = {"title",    "subtitle",  "composer",    "arranger",
                                            "lyricist", "copyright", "description", "partname"};
constexpr const char* kFurtherInserts[] = {"date",   "fdate", "time", "filename", "page",    "totpages",
                                           "cprsym", "sharp", "flat", "natural",  "dbsharp", "dbflat"};

template <size_t N> bool EqualsOneOf(FCString* text, const char* const (&names)[N]) {
    for (const char* name : names) {
        if (text->IsEqualCString(name)) {
            return true;
        }
    }
    return false;
}

// The first component of a command text, owned by the returned list; null when the text is no
// command or has no components.
std::unique_ptr<FCStrings> CommandComponents(FCString* text) {
    if (!text->IsVeltraCommand()) {
        return nullptr;
    }
    std::unique_ptr<FCStrings> components(text->CreateVeltraComponents());
    // A text such as "^()" passes as a command but holds only separators, so its list is empty;
    // callers can rely on component 0 being there.
    if (!components || components->GetCount() < 1) {
        return nullptr;
    }
    return components;
}

FCString* FirstComponent(FCStrings* components) {
    return dynamic_cast<FCString*>(components->GetItemAt(0));
}
} // namespace

// Walks the text once, gathers each tag up to its ")" and then either drops it or copies it whole
// into the result: "^size(12)A^flat()" becomes "A^flat()". The return value speaks of removed font
// tags only; turning "^^" into "^" does not count.
bool FCString::TrimVeltraFontTags() {
    const unsigned short* units = _GetUnicodeBuffer();
    const int length = static_cast<int>(GetLength());
    // The new text is built apart from this string, whose units are still being read during the
    // loop.
    FCString result;
    FCString tag;
    bool inTag = false;
    bool removed = false;
    for (int i = 0; i < length; i++) {
        const unsigned short unit = units[i];
        if (!inTag) {
            if (unit != kCaret) {
                result.AppendCharacter(unit);
            } else if (i + 1 < length && units[i + 1] == kCaret) {
                result.AppendCharacter(kCaret);
                i++;
            } else {
                tag.SetCString("^", -1);
                inTag = true;
            }
            continue;
        }
        tag.AppendCharacter(unit);
        // Here the first ")" ends the tag, while CreateVeltraStrings() counts nested parentheses.
        if (unit != kClose) {
            continue;
        }
        bool fontTag = false;
        for (const char* start : kFontTagStarts) {
            fontTag = fontTag || tag.StartsWith(start);
        }
        if (fontTag) {
            removed = true;
        } else {
            result.AppendString(&tag);
        }
        inTag = false;
    }
    // A tag still open at the end is dropped without counting as a removal.
    SetString(&result);
    return removed;
}

// Drops each tag, whatever its command, from its "^" to the next ")" and turns "^^" into "^". An
// unclosed tag takes the rest of the text with it and still makes the result true, because began
// is set at the "^".
bool FCString::TrimVeltraTags() {
    const unsigned short* units = _GetUnicodeBuffer();
    const int length = static_cast<int>(GetLength());
    FCString result;
    bool began = false;
    for (int i = 0; i < length; i++) {
        const unsigned short unit = units[i];
        if (unit != kCaret) {
            result.AppendCharacter(unit);
            continue;
        }
        if (i + 1 < length && units[i + 1] == kCaret) {
            result.AppendCharacter(kCaret);
            i++;
            continue;
        }
        began = true;
        // Stops on the ")" itself, and the for loop then steps past it. In "A^flat()B" i moves
        // from 1 to 7, so the next unit read is the "B" at 8.
        while (i < length && units[i] != kClose) {
            i++;
        }
    }
    SetString(&result);
    return began;
}

bool FCString::IsVeltraCommand() {
    return GetItemAt(0) == kCaret && GetItemAt(1) != kCaret;
}

// Splits one tag at commas and parentheses, with the command name as the first piece:
// "^font(Abc,12)" gives "font", "Abc" and "12". Null is returned for fewer than two units, for a
// text that does not begin with "^" and for more than one "("; otherwise the caller owns the list.
FCStrings* FCString::CreateVeltraComponents() {
    const unsigned short* units = _GetUnicodeBuffer();
    const int length = static_cast<int>(GetLength());
    if (length < 2 || units[0] != kCaret) {
        return nullptr;
    }
    int opens = 0;
    for (int i = 1; i < length; i++) {
        opens += units[i] == kOpen ? 1 : 0;
    }
    // A second "(" means nested arguments or a further tag, which the flat split below could not
    // tell apart.
    if (opens > 1) {
        return nullptr;
    }
    auto* components = new FCStrings();
    int runStart = 1;
    for (int i = 1; i <= length; i++) {
        // The loop goes one step past the last unit so that the end of the text also closes a
        // piece. The length test must stay first, as it keeps units[length] from being read.
        const bool separator = i == length || units[i] == kComma || units[i] == kOpen || units[i] == kClose;
        if (!separator) {
            continue;
        }
        // Empty pieces are left out, so later ones move up: "^font(,12)" gives "font" and "12".
        if (i > runStart) {
            auto* run = new FCString();
            run->SetUnicodeString(units + runStart, i - runStart);
            components->Add(run);
        }
        runStart = i + 1;
    }
    return components;
}

bool FCString::IsVeltraFont() {
    // The list owns the command text, so it has to live until the comparison is done.
    std::unique_ptr<FCStrings> components = CommandComponents(this);
    FCString* command = components ? FirstComponent(components.get()) : nullptr;
    return command != nullptr && EqualsOneOf(command, kFontCommands);
}

// Goes by the command name and ignores the arguments. "^title()" passes either way, "^page(0)"
// only when fileInfoOnly is false.
bool FCString::IsVeltraTextInsert(bool fileInfoOnly) {
    std::unique_ptr<FCStrings> components = CommandComponents(this);
    FCString* command = components ? FirstComponent(components.get()) : nullptr;
    if (command == nullptr) {
        return false;
    }
    if (EqualsOneOf(command, kFileInfoInserts)) {
        return true;
    }
    return !fileInfoOnly && EqualsOneOf(command, kFurtherInserts);
}

bool FCString::ContainsVeltraTextInsert(bool fileInfoOnly) {
    // Without plain text the list holds tags alone, so a word like "title" outside a tag cannot
    // match.
    std::unique_ptr<FCStrings> tags(CreateVeltraStrings(false));
    for (int i = 0; i < tags->GetCount(); i++) {
        auto* tag = dynamic_cast<FCString*>(tags->GetItemAt(i));
        if (tag != nullptr && tag->IsVeltraTextInsert(fileInfoOnly)) {
            return true;
        }
    }
    return false;
}

// This test and the five after it look at the start of the text only and want empty parentheses:
// more text may follow the tag, but "^title(1)" does not match.
bool FCString::IsVeltraFileInfoTitle() {
    return StartsWith("^title()");
}
bool FCString::IsVeltraFileInfoSubtitle() {
    return StartsWith("^subtitle()");
}
bool FCString::IsVeltraFileInfoComposer() {
    return StartsWith("^composer()");
}
bool FCString::IsVeltraFileInfoArranger() {
    return StartsWith("^arranger()");
}
bool FCString::IsVeltraFileInfoLyricist() {
    return StartsWith("^lyricist()");
}
bool FCString::IsVeltraFileInfoCopyright() {
    return StartsWith("^copyright()");
}

// Cuts the text into pieces in their order; the caller owns the list. With withText, "A^^B^flat()"
// gives "A", "^^", "B" and "^flat()"; without it, just "^flat()". The "^^" stays doubled here, so
// the pieces made with withText join up to the original text.
FCStrings* FCString::CreateVeltraStrings(bool withText) {
    const unsigned short* units = _GetUnicodeBuffer();
    const int length = static_cast<int>(GetLength());
    auto* strings = new FCStrings();
    // Empty ranges add nothing, so two tags in a row have no empty string between them.
    auto addRun = [&](int start, int end) {
        if (end > start) {
            auto* run = new FCString();
            run->SetUnicodeString(units + start, end - start);
            strings->Add(run);
        }
    };
    int plainStart = 0;
    int i = 0;
    while (i < length) {
        if (units[i] != kCaret) {
            i++;
            continue;
        }
        if (withText) {
            addRun(plainStart, i);
        }
        if (i + 1 < length && units[i + 1] == kCaret) {
            if (withText) {
                addRun(i, i + 2);
            }
            i += 2;
            plainStart = i;
            continue;
        }
        // A tag runs to the ")" that closes its outermost "(" (or a ")" before any "("), else to
        // the end of the text.
        int end = i + 1;
        // For "^a(b(c))" the depth goes 1, 2, 1, 0 and the tag ends at the last ")". A ")" before
        // any "(" takes it to -1, which ends the tag as well.
        int depth = 0;
        while (end < length) {
            const unsigned short unit = units[end++];
            if (unit == kOpen) {
                depth++;
            } else if (unit == kClose && --depth <= 0) {
                break;
            }
        }
        addRun(i, end);
        i = end;
        plainStart = i;
    }
    if (withText) {
        addRun(plainStart, length);
    }
    return strings;
}

// Passes the tags in text order to one new FCFontInfo, which the caller owns. For a text without
// tags it stays as constructed, because ParseVeltraFontInfo() returns at once when the count is
// below 1.
FCFontInfo* FCString::CreateLastFontInfo() {
    auto* fontInfo = new FCFontInfo();
    std::unique_ptr<FCStrings> tags(CreateVeltraStrings(false));
    tags->ParseVeltraFontInfo(tags->GetCount(), fontInfo);
    return fontInfo;
}

// Reads at most count elements from the front; a count beyond the list's end is cut off by
// GetCount(). Plain text and "^^" are no commands and are skipped, so a list that includes them
// can be passed too.
void FCStrings::ParseVeltraFontInfo(int count, FCFontInfo* fontInfo) {
    if (fontInfo == nullptr || count < 1) {
        return;
    }
    for (int i = 0; i < count && i < GetCount(); i++) {
        auto* element = dynamic_cast<FCString*>(GetItemAt(i));
        if (element != nullptr && element->IsVeltraCommand()) {
            fontInfo->ParseVeltraCommand(element);
        }
    }
}
