#include "host/musicxml/fileunits.h"

#include "host/internal/documentstate.h"
#include "host/internal/musicxml/musicxmlsource.h"
#include "host/internal/musicxml/musicxmlwriter.h"
#include "host/internal/musicxml/tagscanner.h"

#include <algorithm>

namespace tvxhost {

using musicxml::kAttack;
using musicxml::kDynamics;
using musicxml::kRelease;
using musicxml::MusicXmlWriter;
using musicxml::NoteSource;
using musicxml::TextEncoding;
using musicxml::Trimmed;
using tvxutil::Rational;

namespace {

// Fractions are compared by cross-multiplying, and 128 bits keep those products from overflowing
// where 64 might not.
__extension__ typedef __int128 Wide;

// 127 / 0.9 as a fraction: dynamics above it ask for more than MIDI velocity 127.
constexpr int64_t kMidiLimitNum = 1270;
constexpr int64_t kMidiLimitDen = 9;

// Multiplying both sides out avoids division and rounding: 141 gives 1269 against 1270 and is
// within the limit, 142 gives 1278 and is above it.
bool AboveMidi(const Rational& dynamics) {
    return Wide(dynamics.Num()) * kMidiLimitDen > Wide(kMidiLimitNum) * dynamics.Den();
}

// base + velocity / 0.9 = (9 * base.num + 10 * velocity * base.den) / (9 * base.den); only its
// sign and its place against 1270 / 9 are asked, so the numerator over 9 * base.den is enough.
Wide DynamicsNumerator(int16_t velocity, const Rational& base) {
    // Velocity 27 over base 90 gives 810 + 270 = 1080, which over 9 is 120 percent.
    return Wide(9) * base.Num() + Wide(10) * velocity * base.Den();
}

// Where base + velocity / 0.9 lies against 0 and 127 / 0.9.
FileUnits::Range RangeOver(int16_t velocity, const Rational& base) {
    const Wide numerator = DynamicsNumerator(velocity, base);
    // The sign alone decides, as the denominator is positive. Over base 100, velocity -90 gives
    // exactly 0 and still counts as playable; -91 gives -10 and does not.
    if (numerator < 0) {
        return FileUnits::Range::BelowZero;
    }
    const Wide denominator = Wide(9) * base.Den();
    // The limit itself is playable: over base 100, velocity 37 gives 1270 / 9, equal to it, and 38
    // gives 1280 / 9, above it.
    return numerator * kMidiLimitDen > Wide(kMidiLimitNum) * denominator ? FileUnits::Range::AboveMidi
                                                                         : FileUnits::Range::Playable;
}

int16_t ValueOf(const musicxml::NoteValues& values, int attribute) {
    return attribute == kAttack ? values.start : attribute == kRelease ? values.end : values.velocity;
}

} // namespace

FileUnits::FileUnits(const Document& document) : source_(document.State().musicXmlSource) {
    if (!source_) {
        return;
    }
    // The host numbers a read score's entries 1, 2, ... as it makes them, so a table by entry
    // number is as long as the notes; each entry's notes are found among at most twelve.
    const std::vector<NoteSource>& notes = source_->notes;
    // Stays 0 when no note has an entry number; the table then still has two elements, so back()
    // below is valid.
    int32_t last = 0;
    for (const NoteSource& note : notes) {
        last = std::max(last, note.entnum);
    }
    // Each entry's count goes one place past its own number, so that the running sum turns counts
    // into starts and the last entry has an end too. Notes of entries 1, 1, 3 count as 0 0 2 0 1
    // and sum to 0 0 2 2 3: entry 1 owns places 0 and 1, entry 2 none, entry 3 place 2.
    entryStart_.assign(size_t(last) + 2, 0);
    for (const NoteSource& note : notes) {
        if (note.entnum > 0) {
            ++entryStart_[size_t(note.entnum) + 1];
        }
    }
    for (size_t i = 1; i < entryStart_.size(); ++i) {
        entryStart_[i] += entryStart_[i - 1];
    }
    notesByEntry_.resize(entryStart_.back());
    // A copy of the starts serves as write positions, since entryStart_ must stay intact for Find.
    // Notes of one entry keep their file order. The filter on entnum must match the counting pass,
    // or notes would land in another entry's places.
    std::vector<uint32_t> fill(entryStart_.begin(), entryStart_.end() - 1);
    for (size_t i = 0; i < notes.size(); ++i) {
        if (notes[i].entnum > 0) {
            notesByEntry_[fill[size_t(notes[i].entnum)]++] = uint32_t(i);
        }
    }
}

FileUnits::~FileUnits() = default;

const NoteSource* FileUnits::Find(int32_t entnum, int16_t noteId) const {
    // The sum is taken in size_t, so the largest int32_t cannot overflow. The last entry passes,
    // because the table has one more element to end it.
    if (!source_ || entnum <= 0 || size_t(entnum) + 1 >= entryStart_.size()) {
        return nullptr;
    }
    for (uint32_t i = entryStart_[size_t(entnum)]; i < entryStart_[size_t(entnum) + 1]; ++i) {
        const NoteSource& note = source_->notes[notesByEntry_[i]];
        if (note.noteID == noteId) {
            return &note;
        }
    }
    return nullptr;
}

void FileUnits::Prefetch(int32_t entnum, int16_t noteId) const {
    // A changed note's file text lies a few kilobytes after the previous one's: a fresh cache
    // line, and often a fresh page, that the processor does not foresee.
    if (const NoteSource* note = Find(entnum, noteId)) {
        for (const musicxml::AttributeSpan& span : note->attributes) {
            if (span.present) {
                __builtin_prefetch(source_->scoreBytes.data() + span.valueBegin);
            }
        }
    }
}

std::string FileUnits::Original(const NoteSource& note, int attribute) const {
    const musicxml::AttributeSpan& span = note.attributes[attribute];
    const std::string_view value =
        std::string_view(source_->scoreBytes).substr(span.valueBegin, span.valueEnd - span.valueBegin);
    if (source_->encoding == TextEncoding::Utf8) {
        return std::string(Trimmed(value));
    }
    // A number is ASCII: its units are taken as they are; anything else is converted.
    const size_t width = source_->encoding == TextEncoding::Latin1 ? 1 : 2;
    const size_t low = source_->encoding == TextEncoding::Utf16BE ? 1 : 0;
    std::string text;
    bool ascii = value.size() % width == 0;
    for (size_t i = 0; ascii && i < value.size(); i += width) {
        const unsigned char unit = static_cast<unsigned char>(value[i + low]);
        ascii = unit < 0x80 && (width == 1 || value[i + 1 - low] == 0);
        text += char(unit);
    }
    std::string why;
    if (!ascii && (text.clear(), !musicxml::ToUtf8(value, source_->encoding, &text, &why))) {
        return std::string(); // the reader converted these bytes already; they cannot fail now
    }
    return std::string(Trimmed(text));
}

FileValues FileUnits::Spell(int32_t entnum, int16_t noteId, int16_t velocity, int16_t start,
                            int16_t end) const {
    const NoteSource* note = Find(entnum, noteId);
    const Rational divisions = note != nullptr ? note->divisions : Rational(1024);
    const Rational base = note != nullptr ? note->dynamicsBase : Rational(100);
    const musicxml::NoteValues values{start, end, velocity};

    FileValues spelled;
    // What the save leaves: an attribute whose value did not change as the file has it.
    const auto kept = [&](int attribute) {
        // Host values are compared, not text, so a spelling finer than the host's integers
        // survives while its value is unchanged. An attribute the file lacks is never kept, even
        // when the value equals the one read.
        return note != nullptr && note->attributes[attribute].present &&
               ValueOf(values, attribute) == ValueOf(note->read, attribute);
    };
    for (const int attribute : {kAttack, kRelease}) {
        std::string& text = attribute == kAttack ? spelled.attack : spelled.release;
        text = kept(attribute)
                   ? Original(*note, attribute)
                   : MusicXmlWriter::TimeAttribute(ValueOf(values, attribute), divisions).value_or("0");
    }
    if (kept(kDynamics)) {
        spelled.dynamics = Original(*note, kDynamics);
        // The flag is judged from the file's own number, as the integer velocity is coarser: 141.2
        // is above the limit, while velocity 37 over base 100 lies exactly on it. Text that does
        // not parse leaves the flag false.
        const std::optional<Rational> read = Rational::ParseDecimal(spelled.dynamics);
        spelled.aboveMidi = read && AboveMidi(*read);
    } else {
        spelled.dynamics = MusicXmlWriter::DynamicsAttribute(velocity, base);
        // The range comes from the exact sum, not from the spelled text, which can no longer show
        // a value below zero.
        const Range range = RangeOver(velocity, base);
        spelled.belowZero = range == Range::BelowZero;
        spelled.aboveMidi = range == Range::AboveMidi;
    }
    return spelled;
}

FileUnits::Range FileUnits::DynamicsRange(int32_t entnum, int16_t noteId, int16_t velocity) const {
    const NoteSource* note = Find(entnum, noteId);
    return RangeOver(velocity, note != nullptr ? note->dynamicsBase : Rational(100));
}

std::string FileUnits::Divisions(int32_t entnum, int16_t noteId) const {
    const NoteSource* note = Find(entnum, noteId);
    return (note != nullptr ? note->divisions : Rational(1024)).ToDecimalString(6);
}

std::string FileUnits::DynamicsBase(int32_t entnum, int16_t noteId) const {
    const NoteSource* note = Find(entnum, noteId);
    return (note != nullptr ? note->dynamicsBase : Rational(100)).ToDecimalString(6);
}

} // namespace tvxhost
