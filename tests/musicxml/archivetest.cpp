// Compressed scores (.mxl): read through the container, written back with every other member as
// it was, and refused with the reason when the archive does not lead to a score.

#include "tests/musicxml/scoretext.h"
#include "tests/support/fixtures.h"
#include "tests/support/rows.h"
#include "tests/support/testfolder.h"

#include "host/tolvexhost.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tvxtest::Note;
using tvxtest::OnePartScore;

using Members = std::vector<std::pair<std::string, std::string>>;

// The first note carries dynamics and so loads with a performance record, while the second has no
// playback attributes. ChangedScoreReplacesOnlyItsMember edits the second and looks for its attack
// in the saved text, so keep that note bare. One division per quarter keeps the arithmetic there
// simple.
const std::string kScore = OnePartScore(
    "<measure number=\"1\"><attributes><divisions>1</divisions></attributes>" +
    Note("<pitch><step>C</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>",
         "dynamics=\"110\"") +
    Note("<pitch><step>D</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>") +
    "</measure>\n");

std::string Container(const std::string& rootfiles) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container><rootfiles>" + rootfiles +
           "</rootfiles></container>\n";
}

std::string Rootfile(const std::string& path,
                     const std::string& type = "application/vnd.recordare.musicxml+xml") {
    // Path and type go into the attributes unescaped, so pass text without quotes, ampersands or
    // angle brackets. The default type marks a score; rows that need some other kind of root file
    // give their own.
    return "<rootfile full-path=\"" + path + "\" media-type=\"" + type + "\"/>";
}

// An archive of the members in that order; "mimetype" and the names in `stored` are stored, the
// rest deflated.
std::string MakeArchive(const std::string& path, const Members& members,
                        const std::vector<std::string>& stored = {}) {
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    EXPECT_NE(zip, nullptr);
    for (const auto& [name, bytes] : members) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        zip_int64_t index = zip_file_add(zip, name.c_str(), source, 0);
        EXPECT_GE(index, 0) << name;
        const bool store =
            name == "mimetype" || std::find(stored.begin(), stored.end(), name) != stored.end();
        zip_set_file_compression(zip, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    EXPECT_EQ(zip_close(zip), 0);
    return tvxtest::ReadFile(path);
}

// Every member's name, compression and bytes, in archive order.
struct Member {
    std::string name;
    bool stored;
    std::string bytes;
    // Comparing vectors of Member also compares their order, so a member that moved within the
    // archive fails a test just as changed bytes do.
    bool operator==(const Member&) const = default;
};

// Prints the size in place of the bytes, since a member may be binary or a whole score.
std::ostream& operator<<(std::ostream& os, const Member& m) {
    return os << m.name << (m.stored ? " (stored, " : " (deflated, ") << m.bytes.size() << " bytes)";
}

std::vector<Member> MembersOf(const std::string& path) {
    std::vector<Member> out;
    int code = 0;
    // ZIP_CHECKCONS makes libzip test the archive's structure more strictly and refuse to open an
    // inconsistent one, so a badly written file fails here and not in a later comparison.
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    EXPECT_NE(zip, nullptr) << path << " is not an archive";
    // The expectation above does not end the function, so the null handle has to be caught before
    // the loop uses it. The caller then gets an empty list, which fails its own comparison.
    if (zip == nullptr)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(zip, zip_uint64_t(i), 0, &st);
        // The size in the stat is the uncompressed one, and zip_fread delivers inflated data, so
        // the buffer fits the member's content however it was packed.
        std::string bytes(size_t(st.size), '\0');
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(file, bytes.data(), st.size), zip_int64_t(st.size));
        zip_fclose(file);
        out.push_back(Member{st.name, st.comp_method == ZIP_CM_STORE, bytes});
    }
    // Closes the handle without writing, as nothing was changed.
    zip_discard(zip);
    return out;
}

// The picture is the first root file in the container, so a reader that took the first entry
// without looking at its media type would open the wrong member. Its bytes end in two NULs, hence
// the explicit length of 10; without it the string would stop at 8.
const Members kMembers = {
    {"mimetype", "application/vnd.recordare.musicxml"},
    {"META-INF/container.xml",
     Container(Rootfile("cover.png", "image/png") + Rootfile("score/song.musicxml"))},
    {"cover.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
    {"score/song.musicxml", kScore},
};

using MusicXmlArchiveFile = tvxtest::HostTest;

TEST_F(MusicXmlArchiveFile, ReadsTheScoreTheContainerNames) {
    tvxtest::TestFolder folder;
    const std::string bytes = MakeArchive(folder.File("in.mxl"), kMembers);
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(folder.File("in.mxl"));
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxhost::LoadResult plain = tvxhost::LoadMusicXmlBytes(kScore, "plain.musicxml");
    ASSERT_NE(plain.document, nullptr) << plain.error;
    EXPECT_TRUE(tvxtest::SameRows(*plain.document, *loaded.document));

    // Unchanged: the archive byte for byte, or the score alone as plain XML.
    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("same.mxl"), &error)) << error;
    // Stricter than comparing MembersOf, which would miss differences in timestamps or in the
    // compressed data. EXPECT_TRUE also keeps a failure from printing two binary files.
    EXPECT_TRUE(tvxtest::ReadFile(folder.File("same.mxl")) == bytes);
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("same.musicxml"), &error)) << error;
    EXPECT_EQ(tvxtest::ReadFile(folder.File("same.musicxml")), kScore);
}

TEST_F(MusicXmlArchiveFile, ChangedScoreReplacesOnlyItsMember) {
    tvxtest::TestFolder folder;
    MakeArchive(folder.File("in.mxl"), kMembers);
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(folder.File("in.mxl"));
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    // Entry index 1 of staff 1, measure 1, layer 0 is the D, the note without a record.
    const int32_t second = loaded.document->FrameEntries(1, 1, 0)[1].entnum;
    // A quarter is 1024 units and one division here, so a start of 512 must be written as attack
    // 512 / 1024 = 0.5, the text looked for below.
    ASSERT_TRUE(loaded.document->SetPerformance(second, 1, tvxhost::PerfValues{512, 0, 0, 0}));

    std::string error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("out.mxl"), &error)) << error;
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("out.musicxml"), &error)) << error;
    // The plain save of the same document supplies the expected text for the archive's score
    // member, so the two output forms are held to the same bytes.
    const std::string changedScore = tvxtest::ReadFile(folder.File("out.musicxml"));
    EXPECT_NE(changedScore.find("<note attack=\"0.5\">"), std::string::npos) << changedScore;

    std::vector<Member> expected;
    for (const auto& [name, bytes] : kMembers)
        expected.push_back(
            Member{name, name == "mimetype", name == "score/song.musicxml" ? changedScore : bytes});
    EXPECT_EQ(MembersOf(folder.File("out.mxl")), expected);

    tvxhost::LoadResult reread = tvxhost::LoadMusicXml(folder.File("out.mxl"));
    ASSERT_NE(reread.document, nullptr) << reread.error;
    EXPECT_TRUE(tvxtest::SameRows(*loaded.document, *reread.document));
}

// A plain score saved under an archive's name is packed: mimetype first and stored, a container
// naming the score, the score named after the file.
TEST_F(MusicXmlArchiveFile, PlainScorePackedWhenTheNameAsksForIt) {
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(kScore, "plain.musicxml");
    ASSERT_NE(loaded.document, nullptr) << loaded.error;
    tvxtest::TestFolder folder;
    std::string error;
    // The upper-case extension must be recognised as an archive name too, and the base name is
    // carried over into the score member.
    ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, folder.File("Song.MXL"), &error)) << error;
    const std::vector<Member> members = MembersOf(folder.File("Song.MXL"));
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0], (Member{"mimetype", true, "application/vnd.recordare.musicxml"}));
    EXPECT_EQ(members[1].name, "META-INF/container.xml");
    EXPECT_NE(members[1].bytes.find("full-path=\"Song.musicxml\""), std::string::npos) << members[1].bytes;
    EXPECT_EQ(members[2], (Member{"Song.musicxml", false, kScore}));
    tvxhost::LoadResult reread = tvxhost::LoadMusicXml(folder.File("Song.MXL"));
    ASSERT_NE(reread.document, nullptr) << reread.error;
    EXPECT_TRUE(tvxtest::SameRows(*loaded.document, *reread.document));
}

// Standard output gets the bytes a file of the same form gets, from either kind of source, changed
// or not (a new archive's score is named score.musicxml, as a file's is after the file).
TEST_F(MusicXmlArchiveFile, AStreamGetsWhatAFileOfItsFormGets) {
    struct Row {
        const char* name;
        bool archiveSource, change, archiveOutput;
    } rows[] = {
        {"ArchiveAsRead", true, false, true},
        {"ArchiveReplaced", true, true, true},
        {"PlainPacked", false, true, true},
        {"PlainAsRead", false, false, false},
        {"ArchiveUnpackedChanged", true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tvxtest::TestFolder folder;
        if (row.archiveSource)
            MakeArchive(folder.File("in.mxl"), kMembers);
        tvxhost::LoadResult loaded = row.archiveSource ? tvxhost::LoadMusicXml(folder.File("in.mxl"))
                                                       : tvxhost::LoadMusicXmlBytes(kScore, "in.musicxml");
        ASSERT_NE(loaded.document, nullptr) << loaded.error;
        if (row.change) {
            const int32_t second = loaded.document->FrameEntries(1, 1, 0)[1].entnum;
            ASSERT_TRUE(loaded.document->SetPerformance(second, 1, tvxhost::PerfValues{512, 0, 0, 0}));
        }
        const std::string file = folder.File(row.archiveOutput ? "score.mxl" : "score.musicxml");
        std::string error;
        tvxhost::SaveReceipt toFile, toStream;
        ASSERT_TRUE(tvxhost::SaveMusicXml(*loaded.document, file, &error, &toFile)) << error;
        const int fd = ::open(folder.File("stream").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        EXPECT_TRUE(tvxhost::SaveMusicXmlToStream(*loaded.document, fd, row.archiveOutput, "standard output",
                                                  &error, &toStream))
            << error;
        ::close(fd);
        EXPECT_TRUE(tvxtest::ReadFile(folder.File("stream")) == tvxtest::ReadFile(file));
        EXPECT_EQ(toStream.scoreSize, toFile.scoreSize);
        EXPECT_EQ(toStream.scoreDigest, toFile.scoreDigest);
        EXPECT_EQ(toStream.notes.size(), row.change ? 1u : 0u);
        EXPECT_EQ(toStream.file, nullptr);
    }
}

struct BadArchiveRow {
    const char* name;
    Members members;
    std::string error; ///< after the file name
};

void PrintTo(const BadArchiveRow& row, std::ostream* os) {
    *os << row.name;
}

class BadArchive : public tvxtest::HostTest, public ::testing::WithParamInterface<BadArchiveRow> {};

TEST_P(BadArchive, IsRefusedWithTheReason) {
    const BadArchiveRow& row = GetParam();
    tvxtest::TestFolder folder;
    MakeArchive(folder.File("bad.mxl"), row.members);
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(folder.File("bad.mxl"));
    EXPECT_EQ(loaded.document, nullptr);
    // The whole message is compared, so each row's text must start right after the file name,
    // including its colon or the member name in brackets.
    EXPECT_EQ(loaded.error, folder.File("bad.mxl") + row.error);
    // A refused load must leave no document behind in the host.
    EXPECT_TRUE(host().DocumentIds().empty());
}

// None of these archives has a mimetype member, yet the expected errors concern the container or
// the score, so a missing mimetype is no ground for refusal. The rows follow the order of the
// reader's steps: find the container, parse it, pick a score from it, find that member, parse the
// score.
const BadArchiveRow kBadArchives[] = {
    {"NoContainer", {{"score.musicxml", kScore}}, ": the archive has no member META-INF/container.xml"},
    {"MalformedContainer",
     {{"META-INF/container.xml", "<container><rootfiles>"}, {"score.musicxml", kScore}},
     ": malformed META-INF/container.xml: Start-end tags mismatch"},
    {"ContainerWithoutAScore",
     {{"META-INF/container.xml", Container(Rootfile("a.pdf", "application/pdf"))}, {"a.pdf", "%PDF"}},
     ": META-INF/container.xml names no MusicXML root file"},
    {"ScoreMemberMissing",
     {{"META-INF/container.xml", Container(Rootfile("gone.musicxml"))}},
     ": the archive has no member gone.musicxml"},
    // The score's own faults name the member and its line.
    {"ScoreMalformed",
     {{"META-INF/container.xml", Container(Rootfile("s.xml"))}, {"s.xml", "<score-partwise>\n<part>"}},
     " (s.xml):2: malformed XML: Start-end tags mismatch"},
};

// The row names become test names, so they must be unique and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Archive, BadArchive, ::testing::ValuesIn(kBadArchives),
                         [](const auto& info) { return std::string(info.param.name); });

// Archives that would cost more memory than any real score: refused by what their directory
// says, before the member is unpacked, with the limit named; and a member whose bytes do not match
// their checksum, named as such.
struct LimitRow {
    const char* name;
    std::string score;                       ///< the member score.xml
    bool stored;                             ///< kept unpacked, so that its bytes can be altered in place
    std::function<void(std::string&)> alter; ///< applied to the archive's bytes
    std::vector<std::string> error;          ///< parts the message holds, in order, after the file name
};

void PrintTo(const LimitRow& row, std::ostream* os) {
    *os << row.name;
}

// Sets the unpacked size a member's local header and directory entry give (the two must agree).
void ClaimSize(std::string& archive, const std::string& member, uint32_t size) {
    for (const auto& [signature, field, nameAt] : {std::tuple{std::string("PK\x03\x04", 4), 22, 30},
                                                   std::tuple{std::string("PK\x01\x02", 4), 24, 46}}) {
        for (size_t at = archive.find(signature); at != std::string::npos;
             at = archive.find(signature, at + 1)) {
            if (archive.compare(size_t(at + nameAt), member.size(), member) == 0) {
                std::memcpy(&archive[at + field], &size, 4); // little-endian, as the format is
            }
        }
    }
}

class ArchiveLimits : public tvxtest::HostTest, public ::testing::WithParamInterface<LimitRow> {};

TEST_P(ArchiveLimits, AreRefusedBeforeUnpacking) {
    const LimitRow& row = GetParam();
    tvxtest::TestFolder folder;
    std::string bytes =
        MakeArchive(folder.File("made.mxl"),
                    {{"META-INF/container.xml", Container(Rootfile("score.xml"))}, {"score.xml", row.score}},
                    row.stored ? std::vector<std::string>{"score.xml"} : std::vector<std::string>{});
    row.alter(bytes);
    tvxtest::WriteFile(folder.File("score.mxl"), bytes);
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXml(folder.File("score.mxl"));
    EXPECT_EQ(loaded.document, nullptr);
    size_t at = 0;
    for (const std::string& part : row.error) {
        at = loaded.error.find(part, at);
        ASSERT_NE(at, std::string::npos) << "\"" << part << "\" in " << loaded.error;
    }
    EXPECT_EQ(loaded.error.rfind(folder.File("score.mxl") + ": ", 0), 0u) << loaded.error;
    EXPECT_TRUE(host().DocumentIds().empty());
}

const LimitRow kLimitRows[] = {
    // A megabyte that says it unpacks to a gibibyte.
    {"MemberPastTheSizeLimit",
     kScore,
     false,
     [](std::string& archive) { ClaimSize(archive, "score.xml", uint32_t(1) << 30); },
     {": member score.xml unpacks to 1073741824 bytes, more than the limit of 256 MiB"}},
    // Four mebibytes of spaces pack a thousand times smaller: no score does that.
    {"MemberPastTheRatioLimit",
     kScore + std::string(size_t(4) << 20, ' '),
     false,
     [](std::string&) {},
     {": member score.xml unpacks to " + std::to_string(kScore.size() + (size_t(4) << 20)) + " bytes from ",
      " times its packed size, more than the limit of 500 times"}},
    {"CrcMismatch",
     kScore,
     true,
     [](std::string& archive) { archive[archive.rfind("<part-list>") + 1] = 'P'; },
     {": cannot read the archive member score.xml: CRC mismatch: its bytes do not match the checksum in "
      "the archive's directory"}},
};

INSTANTIATE_TEST_SUITE_P(Archive, ArchiveLimits, ::testing::ValuesIn(kLimitRows),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
