// Text file streams: a file of lines, read a line at a time and written as bytes. A character of
// the text is one byte of the file, so every byte read is written back unchanged.
#pragma once

#include "tolvexframework/core/fcstring.h"
#include "tolvexframework/core/fcstrings.h"
#include "tolvexframework/settings/fcfilestream.h"

/// A text file whose bytes are characters: reading makes each byte one character of value 0 to 255,
/// writing writes the low 8 bits of each character.
class FCTextFileStream : public FCFileStream {
public:
    using FCFileStream::FCFileStream;
    ~FCTextFileStream() override = default;

    /// Opens the file with mode "r".
    bool OpenRead() override;
    /// Opens the file with mode "w+": created, or emptied when it exists.
    bool OpenWrite() override;

    /// The next line as a new string owned by the caller; null when no file is open or the file is
    /// at its end. A line ends at a line feed, a carriage return or the end of the file; the
    /// terminator is consumed and not stored, so CR LF yields the line and then an empty line.
    virtual FCString* ReadString();

    /// Every remaining line (ReadString until null), each with carriage returns and line feeds
    /// trimmed from both ends, empty lines included. A new list owned by the caller; null when no
    /// file is open.
    FCStrings* ReadStrings();

    /// Writes the text's characters (low 8 bits each), nothing added. false when no file is open,
    /// text is null or the file took fewer bytes than given.
    bool WriteText(FCString* text);
};

/// A text file read as UTF-8: each line (at most 8191 bytes with the C library's line reader,
/// its line feed kept) is decoded as UTF-8. Writing is that of FCTextFileStream.
class FCTextFileUTF8Stream : public FCTextFileStream {
public:
    using FCTextFileStream::FCTextFileStream;
    ~FCTextFileUTF8Stream() override = default;

    /// The next line decoded from UTF-8, owned by the caller; null when closed or at the end.
    FCString* ReadString() override;
};
