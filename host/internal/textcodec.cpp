#include "host/internal/textcodec.h"

#include "util/utf.h"

#include <cstring>

namespace tvxhost {

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    tvxutil::Utf8ToUtf16(text, tvxutil::BadInput::Replace, &out);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    tvxutil::Utf16ToUtf8(text, tvxutil::BadInput::Replace, &out);
    return out;
}

std::string StoredUtf16ToUtf8(const void* data, size_t size) {
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    units.resize(std::u16string_view(units.c_str()).size()); // up to the zero unit
    return Utf16ToUtf8(units);
}

} // namespace tvxhost
