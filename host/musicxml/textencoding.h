// The byte encodings a MusicXML file may arrive in, and the conversions between UTF-16 with a
// byte-order mark and the UTF-8 the parser reads. A file is always written back in the encoding
// it was read in; the conversions are exact for well-formed input and refuse anything else
// (an unpaired surrogate, an odd byte count) rather than replace it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhost::musicxml {

enum class TextEncoding { Utf8, Utf16LE, Utf16BE };

/// The encoding its byte-order mark names; UTF-8 when the bytes start with no UTF-16 mark.
TextEncoding DetectTextEncoding(std::string_view bytes);

/// The UTF-16 bytes (mark included) as UTF-8, the mark written as U+FEFF's three bytes so that
/// offsets into the result count every character of the input. False (with a message naming the
/// byte offset) for an odd length or an unpaired surrogate.
bool Utf16ToUtf8(std::string_view bytes, TextEncoding encoding, std::string* out, std::string* error);

/// ASCII text (the attribute values the writer produces) as UTF-16 bytes in that byte order.
std::string AsciiToUtf16(std::string_view ascii, TextEncoding encoding);

/// Maps ascending offsets into the UTF-8 form that Utf16ToUtf8 made to offsets into the UTF-16
/// bytes it came from, in one pass. `utf8Offsets` must be sorted; offsets inside a character
/// map to that character's start.
std::vector<size_t> MapUtf8OffsetsToUtf16(std::string_view utf16, TextEncoding encoding,
                                          const std::vector<size_t>& utf8Offsets);

} // namespace tvxhost::musicxml
