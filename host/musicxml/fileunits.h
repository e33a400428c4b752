// A note's performance values in the units its MusicXML file writes them, for programs that show
// them to musicians: dynamics in percent (the note's own `dynamics`, where the host keeps a
// velocity relative to the <sound> dynamics in force), attack and release in the divisions of a
// quarter note in force at the note. Each value is spelled as a save
// would leave it in the file: a value equal to the one read keeps the file's own spelling, any
// other is spelled by the writer's rules (host/internal/musicxml/musicxmlwriter.h), so what a program shows
// is what the file holds or will hold.
//
// A FileUnits views its document's MusicXML source and lives no longer than the document. A
// document not read from MusicXML has no file: its values are then spelled over dynamics 100 and
// 1024 divisions to the quarter, the host's own unit. Main thread only, like the document; the
// object caches what it has looked up and is not shared between threads.
#pragma once

#include "host/document.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvxhost {

namespace musicxml {
class MusicXmlSource;
struct NoteSource;
} // namespace musicxml

/// Performance values as the file spells them.
struct FileValues {
    std::string dynamics; ///< percent ("112", "112.22"); the dynamics in force for a velocity of 0
    std::string attack;   ///< divisions ("-1", "0.5"); "0" when the note starts on time
    std::string release;  ///< divisions, as attack
    /// The dynamics lie above 127 / 0.9 = 141.11 percent, louder than a MIDI velocity can play.
    bool aboveMidi = false;
    /// The dynamics asked for lie below 0 percent, which the file cannot hold: `dynamics` is "0".
    bool belowZero = false;
    bool operator==(const FileValues&) const = default;
};

class FileUnits {
public:
    /// Indexes the document's notes once (in one pass over them).
    explicit FileUnits(const Document& document);
    ~FileUnits();
    FileUnits(const FileUnits&) = delete;
    FileUnits& operator=(const FileUnits&) = delete;

    /// The values a note of the document would have in its file with these host values (velocity
    /// relative to the dynamics in force, start and end in 1024ths of a quarter). A note the file
    /// does not hold is spelled over dynamics 100 and 1024 divisions.
    FileValues Spell(int32_t entnum, int16_t noteId, int16_t velocity, int16_t start, int16_t end) const;
    /// Where a velocity written for the note puts its dynamics, as Spell's flags say it, without
    /// spelling anything: for checking many notes cheaply.
    enum class Range { Playable, AboveMidi, BelowZero };
    Range DynamicsRange(int32_t entnum, int16_t noteId, int16_t velocity) const;
    /// The divisions of a quarter in force at the note ("4", "2.5"); "1024" for a note the file
    /// does not hold.
    std::string Divisions(int32_t entnum, int16_t noteId) const;
    /// The <sound> dynamics in force at the note, in percent ("80", "106.67"): what its velocity
    /// is relative to; "100" for a note the file does not hold.
    std::string DynamicsBase(int32_t entnum, int16_t noteId) const;
    /// Whether the file holds the note (a document read from MusicXML, a note read from it).
    bool HoldsNote(int32_t entnum, int16_t noteId) const { return Find(entnum, noteId) != nullptr; }
    /// Starts bringing in from memory what Spell reads of a note's file text, so that a loop that
    /// spells many notes can ask for a later note first and find it there. Changes nothing.
    void Prefetch(int32_t entnum, int16_t noteId) const;

private:
    const musicxml::NoteSource* Find(int32_t entnum, int16_t noteId) const;
    /// The attribute's value as the file writes it, without surrounding whitespace.
    std::string Original(const musicxml::NoteSource& note, int attribute) const;

    std::shared_ptr<const musicxml::MusicXmlSource> source_;
    std::vector<uint32_t> entryStart_; // [entnum]: where the entry's notes begin in notesByEntry_
    std::vector<uint32_t> notesByEntry_;
};

} // namespace tvxhost
