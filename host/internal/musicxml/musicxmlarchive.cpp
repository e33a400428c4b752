#include "host/internal/musicxml/musicxmlarchive.h"

#include "host/internal/musicxml/scorelimits.h"
#include "util/regularfile.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>
#include <memory>

namespace tvxhost::musicxml {

namespace {

constexpr const char* kContainerPath = "META-INF/container.xml";

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

struct SourceFreer {
    void operator()(zip_source_t* s) const { zip_source_free(s); }
};
using SourceHandle = std::unique_ptr<zip_source_t, SourceFreer>;

bool ReadMember(zip_t* zip, const char* name, std::string* out, std::string* error) {
    zip_int64_t index = zip_name_locate(zip, name, 0);
    if (index < 0) {
        *error = std::string("the archive has no member ") + name;
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        *error = std::string("cannot read the archive member ") + name + ": " + zip_strerror(zip);
        return false;
    }
    // Refused by what the directory says, before anything is unpacked; the read below stops
    // at that size, so a member that lies about it is found out without more memory.
    const std::string limit = tvxutil::SizeText(ScoreLimits::kMaxBytes);
    if (st.size > ScoreLimits::kMaxBytes) {
        *error = std::string("member ") + name + " unpacks to " + std::to_string(st.size) +
                 " bytes, more than the limit of " + limit;
        return false;
    }
    const uint64_t packed = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : st.size;
    if (st.size > ScoreLimits::kRatioFloor && (packed == 0 || st.size / packed > ScoreLimits::kMaxRatio)) {
        *error = std::string("member ") + name + " unpacks to " + std::to_string(st.size) + " bytes from " +
                 std::to_string(packed) +
                 (packed == 0 ? std::string()
                              : ", " + std::to_string(st.size / packed) + " times its packed size") +
                 ", more than the limit of " + std::to_string(ScoreLimits::kMaxRatio) + " times";
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file) {
        *error = std::string("cannot open the archive member ") + name + ": " + zip_strerror(zip);
        return false;
    }
    out->assign(size_t(st.size), '\0');
    zip_int64_t got = zip_fread(file, out->data(), st.size);
    // One byte more than the directory promises shows a member that lies about its size; the
    // end of the member is also where its CRC is checked.
    char extra;
    zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(file, &extra, 1) : 0;
    const bool crc = zip_error_code_zip(zip_file_get_error(file)) == ZIP_ER_CRC;
    std::string fileError = got < 0 || more < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (crc) {
        *error = std::string("cannot read the archive member ") + name +
                 ": CRC mismatch: its bytes do not match the checksum in the archive's directory";
        return false;
    }
    if (got != zip_int64_t(st.size) || more != 0) {
        *error =
            std::string("cannot read the archive member ") + name +
            (fileError.empty() || more > 0 ? std::string(": its size does not match the archive's directory")
                                           : ": " + fileError);
        return false;
    }
    return true;
}

std::string ContainerXml(const std::string& member) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node rootfile =
        doc.append_child("container").append_child("rootfiles").append_child("rootfile");
    rootfile.append_attribute("full-path") = member.c_str();
    rootfile.append_attribute("media-type") = MusicXmlArchive::kScoreMediaType;
    struct Sink : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } sink;
    doc.save(sink, "  ");
    return sink.text;
}

bool AddBuffer(zip_t* zip, const char* name, std::string_view bytes, bool store, std::string* error) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    zip_int64_t index = source ? zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        *error = std::string("cannot add ") + name + " to the archive: " + zip_strerror(zip);
        return false;
    }
    if (store)
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    return true;
}

// An archive in memory: opened from `bytes` (empty for a new one) and, once closed, read back
// out of the buffer libzip wrote it into.
class MemoryArchive {
public:
    bool Open(std::string_view bytes, int flags, std::string* error) {
        zip_error_t zerr;
        zip_error_init(&zerr);
        source_.reset(
            zip_source_buffer_create(bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0, &zerr));
        if (source_) {
            // Kept past zip_close, which would otherwise free it with the archive.
            zip_source_keep(source_.get());
            zip_.reset(zip_open_from_source(source_.get(), flags, &zerr));
        }
        if (!zip_) {
            *error = std::string("cannot open the archive: ") + zip_error_strerror(&zerr);
            zip_error_fini(&zerr);
            return false;
        }
        zip_error_fini(&zerr);
        return true;
    }
    zip_t* Zip() const { return zip_.get(); }

    /// Writes the archive into its buffer and copies the buffer into *out.
    bool Close(std::string* out, std::string* error) {
        if (zip_close(zip_.get()) != 0) {
            *error = std::string("cannot write the archive: ") + zip_strerror(zip_.get());
            return false; // still open; the handle discards it
        }
        zip_.release();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_source_stat(source_.get(), &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            zip_source_open(source_.get()) != 0) {
            *error = std::string("cannot write the archive: ") +
                     zip_error_strerror(zip_source_error(source_.get()));
            return false;
        }
        out->assign(size_t(st.size), '\0');
        const zip_int64_t got = zip_source_read(source_.get(), out->data(), st.size);
        zip_source_close(source_.get());
        if (got != zip_int64_t(st.size)) {
            *error = "cannot write the archive: it could not be read out of memory";
            return false;
        }
        return true;
    }

private:
    SourceHandle source_;
    ZipHandle zip_; // destroyed first: an archive left open is discarded before its source goes
};

} // namespace

bool MusicXmlArchive::IsArchive(std::string_view bytes) {
    return bytes.size() >= 4 && bytes.compare(0, 4, std::string_view("PK\x03\x04", 4)) == 0;
}

bool MusicXmlArchive::ReadScore(std::string_view archive, std::string* member, std::string* score,
                                std::string* error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &zerr);
    // The stricter checks compare every member's local header with the directory: a member that
    // reads but could not be copied into a rewritten archive refuses the file now, not its save.
    zip_t* raw = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zerr) : nullptr;
    if (!raw) {
        *error = std::string("not a readable archive: ") + zip_error_strerror(&zerr);
        if (source)
            zip_source_free(source);
        zip_error_fini(&zerr);
        return false;
    }
    zip_error_fini(&zerr);
    ZipHandle zip(raw);

    std::string container;
    if (!ReadMember(zip.get(), kContainerPath, &container, error))
        return false;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(container.data(), container.size());
    if (!parsed) {
        *error = std::string("malformed ") + kContainerPath + ": " + parsed.description();
        return false;
    }
    std::string path;
    for (pugi::xml_node rootfile : doc.child("container").child("rootfiles").children("rootfile")) {
        pugi::xml_attribute type = rootfile.attribute("media-type");
        if (type && std::strcmp(type.value(), kScoreMediaType) != 0)
            continue;
        path = rootfile.attribute("full-path").value();
        if (!path.empty())
            break;
    }
    if (path.empty()) {
        *error = std::string(kContainerPath) + " names no MusicXML root file";
        return false;
    }
    if (!ReadMember(zip.get(), path.c_str(), score, error))
        return false;
    *member = path;
    return true;
}

bool MusicXmlArchive::ReplaceMember(std::string_view archive, const std::string& member,
                                    std::string_view score, std::string* out, std::string* error) {
    MemoryArchive zip;
    if (!zip.Open(archive, 0, error))
        return false;
    zip_int64_t index = zip_name_locate(zip.Zip(), member.c_str(), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(zip.Zip(), zip_uint64_t(index), 0, &st) != 0) {
        *error = "the archive has no member " + member;
        return false;
    }
    zip_source_t* source = zip_source_buffer(zip.Zip(), score.data(), score.size(), 0);
    if (!source || zip_file_replace(zip.Zip(), zip_uint64_t(index), source, 0) != 0) {
        if (source)
            zip_source_free(source);
        *error = "cannot replace " + member + " in the archive: " + zip_strerror(zip.Zip());
        return false;
    }
    if (st.valid & ZIP_STAT_COMP_METHOD)
        zip_set_file_compression(zip.Zip(), zip_uint64_t(index),
                                 st.comp_method == ZIP_CM_STORE ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    if (st.valid & ZIP_STAT_MTIME)
        zip_file_set_mtime(zip.Zip(), zip_uint64_t(index), st.mtime, 0);
    return zip.Close(out, error);
}

bool MusicXmlArchive::WriteNew(const std::string& member, std::string_view score, std::string* out,
                               std::string* error) {
    MemoryArchive zip;
    if (!zip.Open({}, ZIP_CREATE | ZIP_TRUNCATE, error))
        return false;
    const std::string container = ContainerXml(member);
    // The mimetype member comes first and unpacked, so that the archive's type shows at its start.
    if (!AddBuffer(zip.Zip(), "mimetype", kArchiveMediaType, true, error) ||
        !AddBuffer(zip.Zip(), kContainerPath, container, false, error) ||
        !AddBuffer(zip.Zip(), member.c_str(), score, false, error))
        return false;
    return zip.Close(out, error);
}

} // namespace tvxhost::musicxml
