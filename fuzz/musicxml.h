// The MusicXML round trip the fuzz target checks, shared with the test that replays its corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

/// Loads data as a MusicXML file (plain or .mxl) into a fresh host. A refused file must leave no
/// document and give a message that names the file. A file that loads must write back unchanged
/// byte for byte, and with one note's performance values changed it must write as plain XML and
/// as an archive that both read back to the same document with the new values. true when all of
/// that holds; on false, *why (when not null) says what went wrong. Resets the host.
bool CheckMusicXmlRoundTrip(const uint8_t* data, size_t size, std::string* why);
