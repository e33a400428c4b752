// The measures and notes of one part: each measure numbered and timed (its time signature, how far
// the cursor went, its repeat bar lines and endings), the time cursor moved by notes, <backup> and
// <forward> in the divisions in force, and each <note> read into the imported score's frames and
// the note table: its pitch, ties and instrument, its notated and actual durations, the staff and
// voice it stands in (voices taking layers per staff, after the fourth per measure), its
// performance attributes and whether it joins a chord.
#pragma once

#include "host/internal/musicxml/partlayout.h"
#include "host/internal/musicxml/readcontext.h"
#include "host/internal/musicxml/soundscan.h"

#include <optional>
#include <string>
#include <vector>

namespace tvxhost::musicxml {

class MeasureReader {
public:
    MeasureReader(ReadContext& context, SoundScan& sounds) : context_(context), sounds_(sounds) {}

    /// Reads every measure of the part. false with the context's error.
    bool ReadPart(const BodyPart& part);
    /// After ReadPart: whether any note was unpitched, and each staff's transpositions.
    bool SawUnpitched() const { return sawUnpitched_; }
    std::vector<std::vector<TranspositionChange>> TakeTranspositions() { return std::move(transpositions_); }

private:
    // What a <note> holds, found in one pass over its children.
    struct NoteChildren {
        bool chord = false, grace = false, rest = false;
        int dots = 0;
        bool tieGiven = false; // a <tie> (playback) counts before a <tied> (notation)
        bool tieStart = false, tieStop = false;
        pugi::xml_node type, staff, voice, pitch, duration, notations, instrument;
    };
    // A voice after the fourth of its staff, held while its measure is read: it takes its layer
    // there from what the other voices of the staff leave free (PlaceLateVoices).
    struct LateVoice {
        int staffOfPart = 1;
        size_t rank = 0; // among the staff's voices, in order of first appearance
        std::string voice;
        pugi::xml_node first; // its first note in the measure, where an error points
        std::vector<ImportedEntry> entries;
    };

    bool ReadMeasure(const pugi::xml_node& measure);
    /// An element of a measure that is neither a note nor a move of the cursor.
    bool ReadOther(const pugi::xml_node& element, const char* name);
    void ReadTime(const pugi::xml_node& attributes);
    bool ReadTranspositions(const pugi::xml_node& attributes);
    bool ReadDivisions(const pugi::xml_node& attributes);
    void ReadBarline(const pugi::xml_node& barline);
    void NoteMeasureEnd();

    // A <note>, section by section, in the order its faults are found. The sections are inlined
    // into ReadNote: a large score has a hundred thousand notes, where each call costs.
    bool ReadNote(const pugi::xml_node& note);
    [[gnu::always_inline]] static inline NoteChildren ChildrenOf(const pugi::xml_node& note);
    [[gnu::always_inline]] inline NoteFacts FactsOf(const NoteChildren& children);
    [[gnu::always_inline]] inline bool DurationsOf(const pugi::xml_node& note, const NoteChildren& children,
                                                   Rational* quarters, int32_t* actual, int64_t* notated);
    [[gnu::always_inline]] inline bool StaffAndVoiceOf(const NoteChildren& children, int* staffOfPart,
                                                       std::string* voice);
    [[gnu::always_inline]] inline bool SourceOf(const pugi::xml_node& note, NoteSource* source);
    bool PerformanceValue(const pugi::xml_node& note, const char* attr, const Rational& value, int16_t* out);
    /// The entries of the frame (or late voice) a new entry of that staff and voice goes in.
    [[gnu::always_inline]] inline std::vector<ImportedEntry>&
    EntriesFor(const pugi::xml_node& note, int staffOfPart, const std::string& voice);
    [[gnu::always_inline]] inline bool Advance(const pugi::xml_node& note, const NoteChildren& children,
                                               const Rational& quarters);
    /// Adds a note to the note table, with its facts and id.
    [[gnu::always_inline]] inline void AddNote(const NoteSource& source, const NoteFacts& facts,
                                               const pugi::xml_node& note);
    /// The entry the previous <note> made or joined; null at the start of a measure.
    ImportedEntry* PreviousEntry();
    bool PlaceLateVoices();

    /// The <duration> child of a note, backup or forward (found already, or not), in quarter notes.
    bool DurationOf(const pugi::xml_node& node, const pugi::xml_node& duration, Rational* quarters);
    /// The divisions in force; a part that names none counts 1 to the quarter note.
    Rational Divisions() const { return divisions_ ? *divisions_ : Rational(1); }

    ReadContext& context_;
    SoundScan& sounds_;

    // State of the part being read.
    const BodyPart* part_ = nullptr;
    PartPlace place_;
    std::optional<Rational> divisions_;
    bool sawUnpitched_ = false;
    std::vector<std::vector<TranspositionChange>> transpositions_; // per staff of the part
    TimeSignature time_;
    bool definesMeasure_ = false;                  // this part is the first with the current measure
    std::vector<std::vector<std::string>> voices_; // per staff of the part, in order of appearance
    Rational measureEnd_;                          // the furthest the cursor went in this measure
    Rational lastNoteStart_;
    std::vector<int> measureFrames_; // (staff of part, layer) -> frame index, -1 when none yet
    std::vector<LateVoice> late_;
    // The entry the previous <note> made or joined: in a frame, or else in a late voice.
    int lastFrame_ = -1;
    int lastLate_ = -1;
    int lastEntry_ = -1;
};

} // namespace tvxhost::musicxml
