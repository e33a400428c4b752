#include "host/internal/musicxml/musicxmlreader.h"

#include "host/internal/musicxml/measurereader.h"
#include "host/internal/musicxml/partlayout.h"
#include "host/internal/musicxml/readcontext.h"
#include "host/internal/musicxml/soundscan.h"

#include <pugixml.hpp>

#include <algorithm>
#include <tuple>
#include <utility>

namespace tvxhost::musicxml {

namespace {

// Parses the UTF-8 form in place and reads the score: its parts and staves, then each part's
// measures and notes.
bool ReadScore(ReadContext& context, char* scratch, size_t size) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(scratch, size, pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        const size_t offset = parsed.offset < 0 ? 0 : std::min(size_t(parsed.offset), size);
        context.error = context.label + ":" + std::to_string(context.LineOf(offset)) +
                        ": malformed XML: " + parsed.description();
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (Is(root, "score-timewise"))
        return context.FailAt(root, "a timewise score (<score-timewise>); only partwise scores can be read");
    if (!Is(root, "score-partwise"))
        return root ? context.FailAt(root, std::string("not a MusicXML score: the root element is <") +
                                               root.name() + ">")
                    : context.Fail("not a MusicXML score: no root element");
    PartLayout layout(context);
    if (!layout.Read(root))
        return false;
    // Room for every note at once: grown by doubling, the tables of a large score would be copied
    // a dozen times over memory new to the process.
    ImportedScore& score = *context.score;
    context.notes->reserve(layout.NoteElements());
    score.facts.reserve(layout.NoteElements());
    score.idEnds.reserve(layout.NoteElements());
    SoundScan sounds(context);
    MeasureReader measures(context, sounds);
    for (const BodyPart& part : layout.Parts()) {
        if (!measures.ReadPart(part))
            return false;
        layout.SetSounds(part, measures.SawUnpitched(), measures.TakeTranspositions());
    }
    sounds.Finish();
    // Most frames and entries come in order already; a sort (and its scratch buffer) only for
    // those that do not.
    const auto earlier = [](const ImportedEntry& a, const ImportedEntry& b) { return a.pos < b.pos; };
    for (ImportedFrame& frame : score.frames)
        if (!std::is_sorted(frame.entries.begin(), frame.entries.end(), earlier))
            std::stable_sort(frame.entries.begin(), frame.entries.end(), earlier);
    const auto before = [](const ImportedFrame& a, const ImportedFrame& b) {
        return std::tie(a.staff, a.measure, a.layer) < std::tie(b.staff, b.measure, b.layer);
    };
    if (!std::is_sorted(score.frames.begin(), score.frames.end(), before))
        std::sort(score.frames.begin(), score.frames.end(), before);
    return true;
}

} // namespace

MusicXmlReader::MusicXmlReader(std::string label) : label_(std::move(label)) {}

bool MusicXmlReader::Read(std::string_view file, TextEncoding encoding, ImportedScore* score,
                          std::vector<NoteSource>* notes) {
    *score = ImportedScore();
    notes->clear();
    error_.clear();
    // The parser works in place on the UTF-8 form (a copy of a UTF-8 file), so that the file's
    // bytes stay as read for the offsets and lines.
    std::string parsed;
    if (encoding == TextEncoding::Utf8) {
        parsed.assign(file);
    } else if (std::string why; !ToUtf8(file, encoding, &parsed, &why)) {
        error_ = label_ + ": " + why;
        return false;
    }
    ReadContext context(label_, file, encoding, score, notes);
    if (!ReadScore(context, parsed.data(), parsed.size())) {
        error_ = context.error;
        *score = ImportedScore();
        notes->clear();
        return false;
    }
    return true;
}

} // namespace tvxhost::musicxml
