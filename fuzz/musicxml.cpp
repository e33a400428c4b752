// libFuzzer target: any bytes given to the MusicXML reader are refused cleanly or read into a
// document that writes back as it was read, and writes one changed note so that it reads back.
// Files go through the real load and save in a private temporary folder.
#include "fuzz/musicxml.h"

#include "fuzz/fuzzsupport.h"

#include "host/host.h"
#include "host/internal/documentstate.h"
#include "host/internal/musicxml/musicxmlsource.h"
#include "host/tolvexhost.h"

#include <fstream>
#include <iterator>

namespace {

using tvxfuzz::Fail;

tvxfuzz::ScratchFolder& Scratch() {
    static tvxfuzz::ScratchFolder folder("tvxfuzzmusicxml");
    return folder;
}

std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every misuse the host reports while the check runs; reading a file must cause none.
class MisuseLog {
public:
    MisuseLog() : previous_(tvxhost::GetMisuseHandler()) {
        tvxhost::SetMisuseHandler([this](const std::string& function, const std::string& rule) {
            text += function + ": " + rule + "; ";
        });
    }
    ~MisuseLog() { tvxhost::SetMisuseHandler(previous_); }
    std::string text;

private:
    tvxhost::MisuseHandler previous_;
};

bool Check(const std::string& bytes, std::string* why) {
    tvxhost::Host& host = tvxhost::Host::Instance();
    const std::string label = "fuzz.musicxml";
    tvxhost::LoadResult loaded = tvxhost::LoadMusicXmlBytes(bytes, label);
    if (loaded.document == nullptr) {
        if (!host.DocumentIds().empty())
            return Fail(why, "a refused file left a document behind");
        if (loaded.error.compare(0, label.size(), label) != 0)
            return Fail(why, "the refusal does not name the file: " + loaded.error);
        return true;
    }
    tvxhost::Document& doc = *loaded.document;
    const auto source = doc.State().musicXmlSource;
    if (source == nullptr)
        return Fail(why, "a loaded document without its file");

    // Nothing changed: the same bytes, in the form the file came in.
    const std::string same = Scratch().path + (source->IsArchive() ? "/same.mxl" : "/same.musicxml");
    std::string error;
    if (!tvxhost::SaveMusicXml(doc, same, &error))
        return Fail(why, "an unchanged save failed: " + error);
    if (ReadBack(same) != bytes)
        return Fail(why, "an unchanged save changed the bytes");

    // One note changed: its new values, and nothing else, read back from either form.
    const tvxhost::musicxml::NoteSource* note = nullptr;
    for (const auto& candidate : source->notes)
        if (candidate.entnum != 0) {
            note = &candidate;
            break;
        }
    if (note == nullptr)
        return true;
    tvxhost::PerfValues values{int16_t(note->read.start == 11 ? 12 : 11),
                               int16_t(note->read.end == -7 ? -8 : -7), note->read.velocity, 0};
    // The written dynamics are never below 0, so a velocity is only sure to read back over a
    // base that is not negative.
    if (!note->dynamicsBase.IsNegative())
        values.velocity = int16_t(note->read.velocity == 9 ? 10 : 9);
    if (!doc.SetPerformance(note->entnum, note->noteID, values))
        return Fail(why, "the host refused the changed values");
    const std::vector<tvxhost::StaffRow> expectedStaves = tvxhost::StaffRows(doc);
    const std::vector<tvxhost::NoteRow> expectedNotes = tvxhost::NoteRows(doc);
    for (const char* name : {"/changed.musicxml", "/changed.mxl"}) {
        const std::string path = Scratch().path + name;
        if (!tvxhost::SaveMusicXml(doc, path, &error))
            return Fail(why, std::string("saving ") + (name + 1) + " failed: " + error);
        tvxhost::LoadResult reread = tvxhost::LoadMusicXml(path);
        if (reread.document == nullptr)
            return Fail(why, std::string(name + 1) + " did not read back: " + reread.error);
        if (reread.document->Performance(note->entnum, note->noteID) != values)
            return Fail(why, std::string(name + 1) + ": the changed note read back other values");
        if (tvxhost::StaffRows(*reread.document) != expectedStaves ||
            tvxhost::NoteRows(*reread.document) != expectedNotes)
            return Fail(why, std::string(name + 1) + " read back as another document");
        host.CloseDocument(reread.document->Id());
    }
    return true;
}

} // namespace

bool CheckMusicXmlRoundTrip(const uint8_t* data, size_t size, std::string* why) {
    if (Scratch().path.empty())
        return Fail(why, "no scratch folder");
    tvxhost::Host::Instance().Reset();
    bool ok;
    std::string misuse;
    {
        MisuseLog log;
        ok = Check(std::string(reinterpret_cast<const char*>(data), size), why);
        misuse = log.text;
    }
    tvxhost::Host::Instance().Reset();
    if (ok && !misuse.empty())
        return Fail(why, "host misuse: " + misuse);
    return ok;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return tvxfuzz::RunCheck(CheckMusicXmlRoundTrip, "musicxml", data, size);
}
