// Compressed MusicXML (.mxl): a zip archive whose META-INF/container.xml names the score file.
// Reading takes the score out of the archive bytes in memory; writing either replaces the score
// member of a copy of the original archive, keeping every other member's bytes, or makes a new
// archive around a score that was read as plain XML.
#pragma once

#include <string>
#include <string_view>

namespace tvxhost::musicxml {

class MusicXmlArchive {
public:
    /// The media type of a MusicXML score in an archive, and of the archive itself.
    static constexpr const char* kScoreMediaType = "application/vnd.recordare.musicxml+xml";
    static constexpr const char* kArchiveMediaType = "application/vnd.recordare.musicxml";
    /// The most a member may unpack to; a larger one is refused rather than read into memory.
    static constexpr size_t kMaxMemberSize = size_t(1) << 30;

    /// Whether the bytes start like a zip archive.
    static bool IsArchive(std::string_view bytes);

    /// The score the archive's container names (its first MusicXML root file): its member name
    /// and its bytes. False with the reason when the archive, its container or the score cannot
    /// be read.
    static bool ReadScore(std::string_view archive, std::string* member, std::string* score,
                          std::string* error);

    /// Replaces the named member of the archive file at `path` (a copy of the original archive)
    /// by `score`, with the member's compression method and time kept; the other members are
    /// copied as they are.
    static bool ReplaceMember(const std::string& path, const std::string& member, std::string_view score,
                              std::string* error);

    /// Makes a new archive at `path` (an existing file there is overwritten): the mimetype
    /// member, META-INF/container.xml naming `member`, and the score as `member`.
    static bool WriteNew(const std::string& path, const std::string& member, std::string_view score,
                         std::string* error);
};

} // namespace tvxhost::musicxml
