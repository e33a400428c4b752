// Conversions between UTF-8 and UTF-16, each with an explicit rule for ill-formed input. Every
// UTF conversion of the project goes through these; an 8-bit or escaped form built on top of them
// stays with its caller. Pure functions, safe on any thread.
//
// Ill-formed UTF-8 is a byte that starts no valid sequence: a stray continuation byte, a lead
// byte not followed by enough continuation bytes, an overlong form, an encoded surrogate or a value
// above U+10FFFF. Such a sequence counts as one bad byte at its lead; the bytes after it are looked
// at afresh. Ill-formed UTF-16 is a surrogate that is not half of a high-low pair.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tvxutil {

/// What a conversion does with ill-formed input.
enum class BadInput {
    Replace, ///< each bad byte or unpaired surrogate becomes U+FFFD and the conversion goes on
    Refuse,  ///< the conversion stops at the first one and answers false
};

/// The byte order of UTF-16 given as bytes.
enum class ByteOrder { LittleEndian, BigEndian };

/// Appends text's UTF-16 form to *out. true unless policy is Refuse and text is ill-formed: then
/// false, *out holds what came before the bad byte and *badOffset (when not null) is that
/// byte's offset in text.
bool Utf8ToUtf16(std::string_view text, BadInput policy, std::u16string* out, size_t* badOffset = nullptr);

/// Appends the UTF-8 form of the units to *out. true unless policy is Refuse and a surrogate is
/// unpaired: then false, *out holds what came before it and *badOffset (when not null) is its
/// offset in units.
bool Utf16ToUtf8(std::u16string_view units, BadInput policy, std::string* out, size_t* badOffset = nullptr);

/// As Utf16ToUtf8 for UTF-16 held as bytes in the given order; *badOffset counts bytes. A last odd
/// byte is ill-formed too.
bool Utf16BytesToUtf8(std::string_view bytes, ByteOrder order, BadInput policy, std::string* out,
                      size_t* badOffset = nullptr);

/// Appends the UTF-8 form of one Unicode scalar value (below U+110000, not a surrogate; anything
/// else is appended as U+FFFD).
void AppendUtf8(char32_t codePoint, std::string* out);

/// Bytes the UTF-8 form of a scalar value takes: 1 to 4 (3 for what AppendUtf8 replaces).
size_t Utf8Length(char32_t codePoint);

/// The text made fit for a report or message that must be UTF-8, without losing which bytes it
/// held: every bad byte becomes the four characters \xNN (two lower-case hex digits), everything
/// else is kept as it is (a backslash too). File names are bytes; this is how they are shown.
std::string EscapeBadUtf8(std::string_view text);

} // namespace tvxutil
