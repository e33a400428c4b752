// What the parts of the MusicXML reader share while one score is read: the file (its bytes, their
// encoding and the scanner's view of them), the outputs being filled (the imported score and the
// note table), where in a part the reader stands, and how a fault or a warning is worded
// ("label:line: what"). One context per read; main thread only.
#pragma once

#include "host/internal/musicxml/importedscore.h"
#include "host/internal/musicxml/notesource.h"
#include "host/internal/musicxml/tagscanner.h"
#include "host/internal/musicxml/textencoding.h"
#include "util/rational.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvxhost::musicxml {

/// Whether an element's name is `wanted`, compared inline: the walk of a large score tests
/// hundreds of thousands of names, most of them short, where a library call costs more than the test.
inline bool NameIs(const char* name, const char* wanted) {
    for (; *name == *wanted; ++name, ++wanted)
        if (*name == '\0')
            return true;
    return false;
}

inline bool Is(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && NameIs(node.name(), name);
}

/// Divisions and <sound> dynamics keep numerator and denominator below 2^31, so that every
/// playback value written over them can be computed, and read back, exactly (in 128 bits).
inline bool FitsAsReference(const Rational& value) {
    constexpr int64_t kMaxReferencePart = int64_t(1) << 31;
    return value.Num() > -kMaxReferencePart && value.Num() < kMaxReferencePart &&
           value.Den() < kMaxReferencePart;
}

/// The notated duration of a <type> value in host units ("quarter": 1024); nullopt for a name
/// that is no type.
std::optional<int64_t> NotatedUnits(std::string_view type);

/// Where the reader stands in a part: for the positions of what it reads and the names in its
/// messages.
struct PartPlace {
    std::string partId;
    int measure = 0; ///< from 1; 0 before the first
    std::string measureNumber;
    Rational cursor; ///< the time cursor in quarter notes from the start of the measure
    /// "part "P1"", then ", measure 3" and its number where it is not the ordinal.
    std::string Label() const;
};

class ReadContext {
public:
    /// `file` is the file's bytes in `encoding`; the parser reads their UTF-8 form.
    ReadContext(const std::string& label, std::string_view file, TextEncoding encoding, ImportedScore* score,
                std::vector<NoteSource>* notes)
        : label(label), file(file), encoding(encoding), text(file, encoding), offsets(file, encoding),
          score(score), notes(notes) {}
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    const std::string& label;
    std::string_view file;
    TextEncoding encoding;
    FileText text;
    Utf8OffsetMap offsets; ///< maps the notes' tags, in file order
    ImportedScore* score;
    std::vector<NoteSource>* notes;
    /// The first fault, "label:line: what".
    std::string error;

    /// false, with the error set.
    bool Fail(const std::string& what) {
        error = label + ": " + what;
        return false;
    }
    bool FailAt(const pugi::xml_node& node, const std::string& what) {
        error = Where(node) + what;
        return false;
    }
    void WarnAt(const pugi::xml_node& node, const std::string& what) {
        score->warnings.push_back(Where(node) + what);
    }
    /// "label:line: " of a node, "label: " where its line cannot be known.
    std::string Where(const pugi::xml_node& node) const;
    /// The line of an offset into the parsed (UTF-8) text, counted in the file's bytes.
    int LineOf(size_t parsedOffset) const;

    /// The node's text as a decimal; a fault naming `what` when it is none.
    bool ParseDecimalOf(const pugi::xml_node& node, const char* what, Rational* out);
    /// Quarter notes in host units (round half away from zero of × 1024); a fault naming `what`
    /// and the place when they do not fit.
    bool ToHostUnits(const pugi::xml_node& at, const Rational& quarters, const char* what,
                     const PartPlace& place, int32_t* out);
};

} // namespace tvxhost::musicxml
