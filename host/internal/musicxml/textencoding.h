// The byte encodings a MusicXML file may arrive in (UTF-8, UTF-16 with a byte-order mark, and
// ISO-8859-1 when the XML declaration names it), and the conversions to the UTF-8 the parser
// reads. A file is always written back in the encoding it was read in; the conversions are exact
// and refuse what they cannot convert exactly (an unpaired surrogate, an odd byte count) rather
// than replace it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhost::musicxml {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Latin1 };

/// The encoding of a score file: the one its UTF-16 byte-order mark names, else the one its XML
/// declaration names. False (with the reason) for a declared encoding that cannot be read.
bool DetectTextEncoding(std::string_view bytes, TextEncoding* encoding, std::string* error);

/// The bytes as UTF-8 (a UTF-16 mark becomes U+FEFF's three bytes, so that offsets into the
/// result count every character of the input). False (with a message naming the byte offset)
/// for UTF-16 of an odd length or with an unpaired surrogate. Not for UTF-8 itself.
bool ToUtf8(std::string_view bytes, TextEncoding encoding, std::string* out, std::string* error);

/// ASCII text (the attribute values the writer produces) in that encoding, into *out (replacing
/// what it held; its room is reused, so that a writer of many short texts needs no new buffers).
void AsciiIn(std::string_view ascii, TextEncoding encoding, std::string* out);

/// Where offsets into the UTF-8 form that ToUtf8 made of a file's bytes lie in those bytes, found
/// by walking both forward together: offsets asked for in ascending order cost one pass over the
/// bytes in all (an earlier one starts the walk again). An offset inside a character maps to that
/// character's start, one at or past the end to the end. Views the bytes; one walk per object.
class Utf8OffsetMap {
public:
    Utf8OffsetMap(std::string_view original, TextEncoding encoding);
    size_t Map(size_t utf8Offset);

private:
    std::string_view original_;
    TextEncoding encoding_;
    size_t unit_;
    uint64_t asciiMask_ = 0, wideMask_ = 0;
    size_t utf8_ = 0; ///< where the character at at_ starts in the UTF-8 form
    size_t at_ = 0;
};

/// The offsets, ascending, mapped by one Utf8OffsetMap.
std::vector<size_t> MapUtf8Offsets(std::string_view original, TextEncoding encoding,
                                   const std::vector<size_t>& utf8Offsets);

} // namespace tvxhost::musicxml
