#include "host/internal/musicxml/tagscanner.h"

#include <algorithm>

namespace tvxhost::musicxml {

std::string FileText::Ascii(size_t begin, size_t end) const {
    std::string out;
    for (size_t i = begin; i < end; i += unit_)
        out += At(i) == char(0x80) ? '?' : At(i);
    return out;
}

int LineOfOffset(std::string_view file, TextEncoding encoding, size_t offset) {
    const FileText text(file, encoding);
    const size_t u = text.Unit();
    offset = std::min(offset, text.Size());
    int line = 1;
    for (size_t i = 0; i < offset; i += u) {
        const char c = text.At(i);
        if (c == '\n') {
            ++line;
        } else if (c == '\r') {
            ++line;
            if (i + u < offset && text.At(i + u) == '\n')
                i += u;
        }
    }
    return line;
}

} // namespace tvxhost::musicxml
