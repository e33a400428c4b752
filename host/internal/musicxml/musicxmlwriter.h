// Writes a read score back with the performance attributes of changed notes rewritten and every
// other byte as it was read. A note's attribute is rewritten only when the value it stands for
// differs from the one read, so an unchanged value keeps its exact spelling ("88.9" stays "88.9"),
// and its absence stays an absence; a changed velocity is always written, 0 included.
#pragma once

#include "host/internal/musicxml/notesource.h"
#include "host/internal/musicxml/textencoding.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhost::musicxml {

/// One replacement of the bytes [begin, end) of the file as read by `text` (ASCII, written in the
/// file's encoding).
struct Splice {
    size_t begin = 0;
    size_t end = 0;
    std::string text;
};

/// A note whose attributes a save rewrites: the values the document holds, and the ones its new
/// attributes read back as by the import rules (other values when the file cannot spell them:
/// dynamics are never written below 0).
struct WrittenNote {
    const NoteSource* note = nullptr;
    NoteValues held;
    NoteValues readBack;
};

class MusicXmlWriter {
public:
    /// The current values of a note, as the document holds them now.
    using CurrentValues = std::function<NoteValues(const NoteSource&)>;

    /// The splices that bring the notes' attributes to their current values, in file order; the
    /// notes they rewrite go to *written (when given), in file order.
    static std::vector<Splice> PlanSplices(const std::vector<NoteSource>& notes, const CurrentValues& current,
                                           std::vector<WrittenNote>* written = nullptr);

    /// Receives the written text piece by piece; a piece is valid only during the call. false
    /// stops the writing.
    using Sink = std::function<bool(std::string_view piece)>;

    /// The original bytes (in `encoding`) with the splices applied, handed to `sink` in order.
    /// false when the sink stopped it.
    static bool WriteSpliced(std::string_view original, TextEncoding encoding,
                             const std::vector<Splice>& splices, const Sink& sink);
    /// The same as one string.
    static std::string ApplySplices(std::string_view original, TextEncoding encoding,
                                    const std::vector<Splice>& splices);

    /// The attribute texts a changed value is written as: attack and release in the note's
    /// divisions (nullopt: the attribute is removed, for a value of 0), dynamics relative to the
    /// base with at most two decimals and never below 0 (a velocity of 0 is the base itself).
    static std::optional<std::string> TimeAttribute(int16_t units, const Rational& divisions);
    static std::string DynamicsAttribute(int16_t velocity, const Rational& base);
    /// A number of hundredths as the file writes it: its decimals only as far as they go ("96.5",
    /// "120", "0.25").
    static std::string HundredthsText(int64_t hundredths);
};

} // namespace tvxhost::musicxml
