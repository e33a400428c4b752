// Compressed MusicXML (.mxl): a zip archive whose META-INF/container.xml names the score file.
// Reading takes the score out of the archive bytes in memory, refusing a member past the limits of
// scorelimits.h before it is unpacked; writing, also in memory, either replaces the score member of
// the original archive, keeping every other member's bytes, or makes a new archive around a score
// that was read as plain XML. The caller writes the bytes out (through its atomic replacement), so
// no library writes a file of its own that an interrupted save would leave behind.
#pragma once

#include <string>
#include <string_view>

namespace tvxhost::musicxml {

class MusicXmlArchive {
public:
    /// The media type of a MusicXML score in an archive, and of the archive itself.
    static constexpr const char* kScoreMediaType = "application/vnd.recordare.musicxml+xml";
    static constexpr const char* kArchiveMediaType = "application/vnd.recordare.musicxml";
    /// Whether the bytes start like a zip archive.
    static bool IsArchive(std::string_view bytes);

    /// The score the archive's container names (its first MusicXML root file): its member name
    /// and its bytes. False with the reason when the archive, its container or the score cannot
    /// be read: a member that unpacks past ScoreLimits, one whose bytes do not match their CRC.
    static bool ReadScore(std::string_view archive, std::string* member, std::string* score,
                          std::string* error);

    /// The original archive with the named member replaced by `score` (its compression method
    /// and time kept; the other members copied as they are) into *out.
    static bool ReplaceMember(std::string_view archive, const std::string& member, std::string_view score,
                              std::string* out, std::string* error);

    /// A new archive into *out: the mimetype member, META-INF/container.xml naming `member`, and
    /// the score as `member`.
    static bool WriteNew(const std::string& member, std::string_view score, std::string* out,
                         std::string* error);
};

} // namespace tvxhost::musicxml
