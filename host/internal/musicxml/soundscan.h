// The <sound> elements of a part as its measures are read: the dynamics in force (which note
// velocities are relative to), the tempo marks (a <sound tempo>, else a direction's metronome
// mark), the rehearsal marks of directions, and the jumps of a measure's form (da capo, dal segno,
// segno, coda, to coda, fine, forward repeat). The tempo and rehearsal marks of all parts are
// collected; the first part to mark a place wins.
#pragma once

#include "host/internal/musicxml/readcontext.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvxhost::musicxml {

class SoundScan {
public:
    explicit SoundScan(ReadContext& context) : context_(context) {}

    /// A part's reading starts: dynamics 100 until a <sound> says otherwise.
    void StartPart();
    /// The sounds in an element of a measure that is not a note (a direction, attributes, a bar
    /// line), wherever they stand in it; `direction`: the element is a <direction>, whose
    /// metronome mark stands in for a tempo and whose rehearsal is marked. false with the
    /// context's error.
    bool ReadElement(const pugi::xml_node& element, bool direction, const PartPlace& place);
    /// The <sound> dynamics in force, 100 when none was given in the part.
    const Rational& DynamicsBase() const { return base_; }
    /// Puts the tempo and rehearsal marks, in score order, into the score.
    void Finish();

private:
    bool Scan(const pugi::xml_node& subtree, const PartPlace& place);
    /// The metronome mark of a <direction> in quarter notes a minute; nullopt when it has none that
    /// gives a rate.
    std::optional<double> MetronomeTempo(const pugi::xml_node& direction) const;
    bool MarkTempo(const pugi::xml_node& at, double quartersPerMinute, const PartPlace& place);
    /// Where the mark of the element scanned stands in the file (tempoSpans_, else the direction's
    /// <sound> or the end of the direction).
    bool NoteTempoSource(const pugi::xml_node& element, int32_t pos, const PartPlace& place);
    /// The byte offset in the file of a node's '<'.
    size_t FileOffsetOf(const pugi::xml_node& node);
    bool MarkRehearsal(const pugi::xml_node& direction, const PartPlace& place);
    bool NoteJump(const pugi::xml_node& sound, Jump::Kind kind, const char* value, const PartPlace& place);

    ReadContext& context_;
    Rational base_ = Rational(100);
    std::optional<double> soundTempo_;                // a <sound tempo> in the element being scanned
    std::vector<AttributeSpan> tempoSpans_;           // the tempo attributes of its sounds
    pugi::xml_node firstSound_;                       // its first <sound>
    std::map<std::pair<int, int32_t>, double> tempi_; // by (measure, pos); the first part's wins
    std::map<std::pair<int, int32_t>, std::string> rehearsals_; // as tempi_
};

} // namespace tvxhost::musicxml
