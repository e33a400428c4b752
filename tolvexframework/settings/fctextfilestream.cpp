/*
 * Reads lines through the C handle and writes text through whichever handle or replacement
 * FCFileStream has open. ReadStrings calls the virtual ReadString, so the UTF-8 stream changes
 * only how one line is fetched and decoded.
 */
#include "tolvexframework/settings/fctextfilestream.h"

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
    // The first byte is read before a line is allocated: the end of the file gives null, while a
    // lone line feed gives an empty line.
    int c = fgetc(file);
    if (c == EOF) {
        return nullptr;
    }
    FCString* line = new FCString();
    while (c != EOF && c != '\n' && c != '\r') {
        line->AppendCharacter(static_cast<unsigned short>(static_cast<unsigned char>(c)));
        c = fgetc(file);
    }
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
