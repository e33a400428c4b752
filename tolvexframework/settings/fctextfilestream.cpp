#include "tolvexframework/settings/fctextfilestream.h"

#include <vector>

bool FCTextFileStream::OpenRead() {
    return OpenFile("r");
}

bool FCTextFileStream::OpenWrite() {
    return OpenFile("w+");
}

FCString* FCTextFileStream::ReadString() {
    FILE* file = _GetFile();
    if (file == nullptr) {
        return nullptr;
    }
    int c = getc(file);
    if (c == EOF) {
        return nullptr;
    }
    // The units are collected first and set once: appended one by one, the string would regrow
    // (by ten units) and copy itself every tenth byte, which is quadratic in the line's length.
    std::vector<unsigned short> units;
    while (c != EOF && c != '\n' && c != '\r') {
        units.push_back(static_cast<unsigned short>(static_cast<unsigned char>(c)));
        c = getc(file);
    }
    FCString* line = new FCString();
    line->_SetUnits(units.data(), units.size());
    return line;
}

FCStrings* FCTextFileStream::ReadStrings() {
    if (!IsOpen()) {
        return nullptr;
    }
    FCStrings* lines = new FCStrings();
    // While a replacement is open there is no C handle to read, so the list comes back empty
    // rather than null.
    while (FCString* line = ReadString()) {
        // Needed for the UTF-8 stream, whose ReadString keeps the line feed.
        line->TrimLinefeed();
        lines->Add(line);
    }
    return lines;
}

bool FCTextFileStream::WriteText(FCString* text) {
    if (text == nullptr || !IsOpen()) {
        return false;
    }
    // GetCString holds the low 8 bits of every unit, zero units included, for length bytes.
    return WriteBytes(text->GetCString(), text->GetLength());
}

FCString* FCTextFileUTF8Stream::ReadString() {
    FILE* file = _GetFile();
    if (file == nullptr) {
        return nullptr;
    }
    char buffer[8192];
    if (fgets(buffer, sizeof(buffer), file) == nullptr) {
        return nullptr;
    }
    FCString* line = new FCString();
    line->SetUTF8String(buffer);
    return line;
}
