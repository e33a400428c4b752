/*
 * Reads the score out of a compressed MusicXML archive in memory, and writes a score into an
 * archive by path, both through libzip. Reading goes from the container document to the member it
 * names; the caller gets that name back and can pass it to ReplaceMember later. Changes are only
 * queued on the open archive until CloseZip writes them, so an earlier return discards them.
 * Failures return false with the reason in *error.
 */
#include "host/musicxml/musicxmlarchive.h"

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>
#include <memory>

namespace tvxhost::musicxml {

namespace {

constexpr const char* kContainerPath = "META-INF/container.xml";

// Discards instead of closing, because zip_close would write out whatever changes were queued
// before an early return.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// For a failed zip_open, which leaves no archive to ask for its error. The text belongs to err, so
// it is copied before err is released.
std::string ZipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

bool ReadMember(zip_t* zip, const char* name, std::string* out, std::string* error) {
    zip_int64_t index = zip_name_locate(zip, name, 0);
    if (index < 0) {
        *error = std::string("the archive has no member ") + name;
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // libzip marks in st.valid which fields it filled in; without that bit the size must not be
    // used.
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        *error = std::string("cannot read the archive member ") + name + ": " + zip_strerror(zip);
        return false;
    }
    // Checked before the buffer is allocated, so an oversized entry costs no memory.
    if (st.size > MusicXmlArchive::kMaxMemberSize) {
        *error = std::string("the archive member ") + name + " unpacks to " + std::to_string(st.size) +
                 " bytes, more than a score may have";
        return false;
    }
    zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file) {
        *error = std::string("cannot open the archive member ") + name + ": " + zip_strerror(zip);
        return false;
    }
    out->assign(size_t(st.size), '\0');
    zip_int64_t got = zip_fread(file, out->data(), st.size);
    // One byte more than the directory promises shows a member that lies about its size.
    char extra;
    // At the true end this reads 0. A further byte gives 1 and a read error -1, and either one
    // refuses the member below. After a short or failed first read it is not tried.
    zip_int64_t more = got == zip_int64_t(st.size) ? zip_fread(file, &extra, 1) : 0;
    // Taken before zip_fclose, which frees the file and its message. A short read without an error
    // leaves this empty and is reported as a size mismatch.
    std::string fileError = got < 0 ? zip_file_strerror(file) : "";
    zip_fclose(file);
    if (got != zip_int64_t(st.size) || more != 0) {
        *error = std::string("cannot read the archive member ") + name +
                 (fileError.empty() ? std::string(": its size does not match the archive's directory")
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
    // pugixml escapes the name when saving, so a member called "a&b.xml" is written as
    // "a&amp;b.xml" and reads back unchanged.
    rootfile.append_attribute("full-path") = member.c_str();
    rootfile.append_attribute("media-type") = MusicXmlArchive::kScoreMediaType;
    // pugixml may deliver the document in several pieces, so each call appends.
    struct Sink : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } sink;
    doc.save(sink, "  ");
    return sink.text;
}

// The bytes are not copied: libzip reads them when the archive is closed, so the caller must keep
// them alive until CloseZip returns.
bool AddBuffer(zip_t* zip, const char* name, std::string_view bytes, bool store, std::string* error) {
    zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
    zip_int64_t index = source ? zip_file_add(zip, name, source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        // The archive takes over the source only when the call succeeds; after a failure it must
        // be freed here.
        if (source)
            zip_source_free(source);
        *error = std::string("cannot add ") + name + " to the archive: " + zip_strerror(zip);
        return false;
    }
    if (store)
        zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0);
    return true;
}

bool CloseZip(ZipHandle& zip, const std::string& path, std::string* error) {
    if (zip_close(zip.get()) != 0) {
        *error = "cannot write the archive " + path + ": " + zip_strerror(zip.get());
        return false; // the handle is still open; the deleter discards it
    }
    // A successful zip_close has freed the archive already, so the handle must let go of it or the
    // deleter would free it again.
    zip.release();
    return true;
}

} // namespace

// Looks only at the signature of a first member's header; whether the rest is readable shows in
// ReadScore. Fewer than four bytes are no archive.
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
        // A failed open leaves the source with the caller; after a successful one it belongs to
        // the archive and goes with it.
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
        // A root file without a media type is taken as a score. One with another type, such as a
        // PDF rendering listed first, is passed over.
        if (type && std::strcmp(type.value(), kScoreMediaType) != 0)
            continue;
        path = rootfile.attribute("full-path").value();
        // An entry with an empty path does not end the search; a later one may still name the
        // score.
        if (!path.empty())
            break;
    }
    if (path.empty()) {
        *error = std::string(kContainerPath) + " names no MusicXML root file";
        return false;
    }
    // The member's name is handed out only after the score was read, so a failure leaves *member
    // as it was.
    if (!ReadMember(zip.get(), path.c_str(), score, error))
        return false;
    *member = path;
    return true;
}

bool MusicXmlArchive::ReplaceMember(const std::string& path, const std::string& member,
                                    std::string_view score, std::string* error) {
    int code = 0;
    // No flags: the archive must exist already, and a missing one is an error instead of being
    // created.
    ZipHandle zip(zip_open(path.c_str(), 0, &code));
    if (!zip) {
        *error = "cannot open the archive " + path + ": " + ZipErrorText(code);
        return false;
    }
    zip_int64_t index = zip_name_locate(zip.get(), member.c_str(), 0);
    zip_stat_t st;
    zip_stat_init(&st);
    // The old member's method and time are taken before the replacement, since afterwards they
    // would describe the new data.
    if (index < 0 || zip_stat_index(zip.get(), zip_uint64_t(index), 0, &st) != 0) {
        *error = "the archive " + path + " has no member " + member;
        return false;
    }
    zip_source_t* source = zip_source_buffer(zip.get(), score.data(), score.size(), 0);
    if (!source || zip_file_replace(zip.get(), zip_uint64_t(index), source, 0) != 0) {
        if (source)
            zip_source_free(source);
        *error = "cannot replace " + member + " in the archive: " + zip_strerror(zip.get());
        return false;
    }
    // A stored member stays stored; any other method becomes deflate, so the rewrite does not
    // depend on an unusual method being available for packing.
    if (st.valid & ZIP_STAT_COMP_METHOD)
        zip_set_file_compression(zip.get(), zip_uint64_t(index),
                                 st.comp_method == ZIP_CM_STORE ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    // Without this the member would carry the time of the save.
    if (st.valid & ZIP_STAT_MTIME)
        zip_file_set_mtime(zip.get(), zip_uint64_t(index), st.mtime, 0);
    return CloseZip(zip, path, error);
}

bool MusicXmlArchive::WriteNew(const std::string& path, const std::string& member, std::string_view score,
                               std::string* error) {
    int code = 0;
    // Truncating makes an existing file count as empty, so none of its old members survive into
    // the new archive.
    ZipHandle zip(zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!zip) {
        *error = "cannot create the archive " + path + ": " + ZipErrorText(code);
        return false;
    }
    // Kept in a named variable because the archive refers to its bytes until CloseZip; a temporary
    // would be gone by then.
    const std::string container = ContainerXml(member);
    // The mimetype member comes first and unpacked, so that the archive's type shows at its start.
    if (!AddBuffer(zip.get(), "mimetype", kArchiveMediaType, true, error) ||
        !AddBuffer(zip.get(), kContainerPath, container, false, error) ||
        !AddBuffer(zip.get(), member.c_str(), score, false, error))
        return false;
    return CloseZip(zip, path, error);
}

} // namespace tvxhost::musicxml
