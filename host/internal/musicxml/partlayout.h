// The parts, staves and sounds of a score: each <part> found with its staff count, the part list
// laid out as staves in score order (one per <staves> of a part, numbered from 1) with their names,
// the groups of multi-staff parts and named part groups, and how each part's staves sound (its
// <score-instrument>s and <midi-instrument>s, and once its notes are read, percussion and its
// transpositions).
#pragma once

#include "host/internal/musicxml/readcontext.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tvxhost::musicxml {

/// A <part> of the score body.
struct BodyPart {
    pugi::xml_node node;
    std::string id;
    int staves = 1;
    int16_t firstStaff = 0;
    bool listed = false;
    /// The part's instruments from its <score-part>, in the file's order, and their ids.
    std::vector<MidiInstrument> instruments = {MidiInstrument{}};
    std::vector<std::string> instrumentIds;
};

class PartLayout {
public:
    explicit PartLayout(ReadContext& context) : context_(context) {}

    /// Finds the parts under the root and lays out their staves, names and groups from its part
    /// list into the score. false with the context's error.
    bool Read(const pugi::xml_node& root);
    const std::vector<BodyPart>& Parts() const { return parts_; }
    /// The <note> elements of all parts, rests and unread ones included.
    size_t NoteElements() const { return noteElements_; }

    /// How the part's staves sound, once its notes are read: its instruments, percussion (without
    /// a channel from the file: when its notes are unpitched or its instruments name percussion
    /// keys), and each staff's transpositions.
    void SetSounds(const BodyPart& part, bool sawUnpitched,
                   std::vector<std::vector<TranspositionChange>> transpositions);

private:
    struct GroupDraft;
    bool CollectBodyParts(const pugi::xml_node& root);
    bool LayOutStaves(const pugi::xml_node& partList);
    int16_t AllocateStaves(int count, const std::string& name, std::vector<GroupDraft>* groups, bool* ok);
    bool ReadInstruments(const pugi::xml_node& scorePart, BodyPart* part);
    bool ReadMidiValue(const pugi::xml_node& parent, const char* name, int64_t low, int64_t high, int* out);

    ReadContext& context_;
    std::vector<BodyPart> parts_;
    std::unordered_map<std::string, size_t> partById_;
    int16_t partCount_ = 0;
    size_t noteElements_ = 0;
};

/// A name as the host stores it: the font-tag prefix, then the name with "^" written "^^", the
/// flat and sharp signs as the ^flat() and ^sharp() tags and line breaks as carriage returns. An
/// empty name stays empty (no text).
std::string RawTextName(std::string_view name);

} // namespace tvxhost::musicxml
