// Conversions between the host's two text forms: UTF-16 units (the stored form of raw texts and
// the Unicode host calls) and 8-bit UTF-8 (the host's 8-bit encoding), with the host's rule for
// ill-formed input: it becomes U+FFFD (tvxutil::BadInput::Replace); nothing is dropped silently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvxhost {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
/// A stored raw text (UTF-16 units in size bytes, ending at the first zero unit, if any) as UTF-8.
std::string StoredUtf16ToUtf8(const void* data, size_t size);

} // namespace tvxhost
