// Conversions between the host's two text forms: UTF-16 units (the stored form of raw texts and
// the Unicode host calls) and 8-bit UTF-8 (the host's 8-bit encoding). Ill-formed input becomes
// U+FFFD; nothing is dropped silently.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tvxhost {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

} // namespace tvxhost
