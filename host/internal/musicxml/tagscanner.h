// The byte-level reading of a score's file as it was read, in its own encoding (UTF-8 or UTF-16 of
// either order): the attribute spans of a <note> start tag, which the writer splices, and the line
// of a byte offset, which errors name. The parser reads the file's UTF-8 form; these read the
// file's own bytes, so that offsets and lines are the file's.
#pragma once

#include "host/internal/musicxml/notesource.h"
#include "host/internal/musicxml/textencoding.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhost::musicxml {

inline bool IsXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

/// The text without the XML white space around it.
inline std::string_view Trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsXmlSpace(s[b]))
        ++b;
    while (e > b && IsXmlSpace(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

/// A file's bytes as the tag scanner reads them: the character of the unit at a byte offset, one
/// that is not ASCII read as 0x80 (which no part of a tag's syntax is), a unit at a time.
class FileText {
public:
    FileText(std::string_view bytes, TextEncoding encoding)
        : bytes_(bytes),
          unit_(encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 1),
          low_(encoding == TextEncoding::Utf16BE ? 1 : 0) {}
    size_t Size() const { return bytes_.size() - bytes_.size() % unit_; }
    size_t Unit() const { return unit_; }
    char At(size_t i) const {
        if (unit_ == 1)
            return bytes_[i];
        const auto low = static_cast<unsigned char>(bytes_[i + low_]);
        return bytes_[i + 1 - low_] == 0 && low < 0x80 ? char(low) : char(0x80);
    }
    /// Whether the `size` bytes at a and at b are the same.
    bool Same(size_t a, size_t b, size_t size) const {
        return std::memcmp(&bytes_[a], &bytes_[b], size) == 0;
    }
    /// The ASCII text of [begin, end) (a unit that is not ASCII as '?').
    std::string Ascii(size_t begin, size_t end) const;

private:
    std::string_view bytes_;
    size_t unit_;
    size_t low_;
};

/// Reads the start tag whose '<' stands at byte `lt`: for each attribute, in order,
/// onAttribute(name, span) with the name's text ([begin, end) in bytes) and its span
/// (AttributeSpan: present, from the whitespace before the name to past the closing quote).
/// *insertAt: where a new attribute goes (after the last attribute, or the name). False when the
/// tag does not read as one; a name given twice is not XML (the parser keeps both, and a reader
/// could take either): false with *twice set to it.
/// Inline: it runs for every note of every score read, where a call costs.
template <typename OnAttribute>
inline bool ScanStartTag(const FileText& text, size_t lt, size_t* insertAt, OnAttribute onAttribute,
                         std::string* twice);

/// Whether the name [begin, end) of a tag in `text` is `word`.
inline bool NameAt(const FileText& text, size_t begin, size_t end, std::string_view word) {
    const size_t u = text.Unit();
    if (end - begin != word.size() * u)
        return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (text.At(begin + k * u) != word[k])
            return false;
    return true;
}

/// The attribute spans of the <note> start tag whose '<' stands at byte `lt`, into *ns (its
/// insertion point and its attack, release and dynamics, the first of each), by ScanStartTag.
inline bool ScanNoteTag(const FileText& text, size_t lt, NoteSource* ns, std::string* twice);

/// The line (from 1) of a byte offset into a file in that encoding; "\r\n", "\r" and "\n" each
/// end a line.
int LineOfOffset(std::string_view file, TextEncoding encoding, size_t offset);

// --- Inline definitions ---------------------------------------------------------------------

template <typename OnAttribute>
inline bool ScanStartTag(const FileText& text, size_t lt, size_t* insertAt, OnAttribute onAttribute,
                         std::string* twice) {
    const size_t u = text.Unit();
    const size_t n = text.Size();
    // The names so far, [begin, end) each: a tag has a handful.
    // (Left uninitialised: a note is scanned in the read of every score, and only the names
    // counted so far are ever read.)
    struct Name {
        size_t begin, end;
    };
    constexpr size_t kInline = 16;
    Name inlineNames[kInline];
    std::vector<Name> moreNames;
    size_t nameCount = 0;
    size_t i = lt + u;
    while (i < n && !IsXmlSpace(text.At(i)) && text.At(i) != '/' && text.At(i) != '>')
        i += u;
    *insertAt = i;
    for (;;) {
        size_t wsBegin = i;
        while (i < n && IsXmlSpace(text.At(i)))
            i += u;
        if (i >= n)
            return false;
        if (text.At(i) == '>' || text.At(i) == '/')
            return true;
        if (i == wsBegin)
            return false;
        const size_t nameBegin = i;
        while (i < n && !IsXmlSpace(text.At(i)) && text.At(i) != '=')
            i += u;
        const size_t nameEnd = i;
        while (i < n && IsXmlSpace(text.At(i)))
            i += u;
        if (i >= n || text.At(i) != '=')
            return false;
        i += u;
        while (i < n && IsXmlSpace(text.At(i)))
            i += u;
        if (i >= n || (text.At(i) != '"' && text.At(i) != '\''))
            return false;
        const char quote = text.At(i);
        i += u;
        const size_t valueBegin = i;
        while (i < n && text.At(i) != quote)
            i += u;
        if (i >= n)
            return false;
        const size_t close = i;
        i = close + u;
        *insertAt = i;
        for (size_t k = 0; k < nameCount; ++k) {
            const Name name = k < kInline ? inlineNames[k] : moreNames[k - kInline];
            if (name.end - name.begin == nameEnd - nameBegin &&
                text.Same(name.begin, nameBegin, nameEnd - nameBegin)) {
                *twice = text.Ascii(nameBegin, nameEnd);
                return false;
            }
        }
        if (nameCount < kInline)
            inlineNames[nameCount] = {nameBegin, nameEnd};
        else
            moreNames.push_back(Name{nameBegin, nameEnd});
        ++nameCount;
        onAttribute(nameBegin, nameEnd, AttributeSpan{true, wsBegin, valueBegin, close, close + u});
    }
}

inline bool ScanNoteTag(const FileText& text, size_t lt, NoteSource* ns, std::string* twice) {
    return ScanStartTag(
        text, lt, &ns->insertAt,
        [&](size_t nameBegin, size_t nameEnd, const AttributeSpan& span) {
            int which = NameAt(text, nameBegin, nameEnd, "attack")     ? kAttack
                        : NameAt(text, nameBegin, nameEnd, "release")  ? kRelease
                        : NameAt(text, nameBegin, nameEnd, "dynamics") ? kDynamics
                                                                       : -1;
            if (which >= 0 && !ns->attributes[which].present)
                ns->attributes[which] = span;
        },
        twice);
}

} // namespace tvxhost::musicxml
