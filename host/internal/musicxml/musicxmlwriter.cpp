#include "host/internal/musicxml/musicxmlwriter.h"

#include "host/internal/musicxml/performancevalue.h"

#include <algorithm>
#include <cstdint>

namespace tvxhost::musicxml {

namespace {

const char* const kAttributeNames[] = {"attack", "release", "dynamics"};

int16_t ValueOf(const NoteValues& v, int attribute) {
    return attribute == kAttack ? v.start : attribute == kRelease ? v.end : v.velocity;
}

int16_t& ValueOf(NoteValues& v, int attribute) {
    return attribute == kAttack ? v.start : attribute == kRelease ? v.end : v.velocity;
}

// What an attribute written as `text` (nullopt: removed) reads back as.
int16_t ReadBack(const NoteSource& note, int attribute, const std::optional<std::string>& text) {
    if (!text)
        return 0;
    const std::optional<Rational> value = Rational::ParseDecimal(*text);
    if (!value)
        return 0;
    const std::optional<int16_t> units =
        attribute == kDynamics ? VelocityUnits(*value, note.dynamicsBase) : TimeUnits(*value, note.divisions);
    return units.value_or(0);
}

} // namespace

// Written values are computed in 128 bits: a value read from the file always has a spelling, so
// writing it back never fails, whatever the divisions.
__extension__ typedef __int128 Wide;

namespace {

bool FitsInt64(Wide v) {
    return v >= Wide(INT64_MIN) && v <= Wide(INT64_MAX);
}

// num / den rounded half away from zero; den > 0. Nearly every value of a score fits in 64 bits,
// where division is several times cheaper than in 128.
Wide RoundedQuotient(Wide num, Wide den) {
    if (FitsInt64(num) && den <= Wide(INT64_MAX / 2) && num != Wide(INT64_MIN)) {
        const int64_t n = int64_t(num), d = int64_t(den);
        int64_t q = n / d, r = n % d;
        if ((r < 0 ? -r : r) * 2 >= d)
            q += n < 0 ? -1 : 1;
        return q;
    }
    Wide q = num / den, r = num % den;
    if ((r < 0 ? -r : r) * 2 >= den)
        q += num < 0 ? -1 : 1;
    return q;
}

std::string WideToString(Wide v) {
    if (FitsInt64(v))
        return std::to_string(int64_t(v));
    bool negative = v < 0;
    if (negative)
        v = -v;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(v % 10)));
        v /= 10;
    } while (v != 0);
    return negative ? "-" + digits : digits;
}

} // namespace

std::optional<std::string> MusicXmlWriter::TimeAttribute(int16_t units, const Rational& divisions) {
    if (units == 0 || !divisions.IsPositive())
        return std::nullopt;
    // The whole number of divisions nearest to the value, unless reading that back gives another
    // value: coarse divisions (1 to the quarter) would then drop the change, so the value is
    // written with the fewest decimals that read back exactly.
    const Wide num = Wide(units) * divisions.Num();
    const Wide den = Wide(divisions.Den()) * 1024;
    Wide scale = 1, scaled = 0;
    int decimals = 0;
    for (; decimals <= 14; ++decimals, scale *= 10) {
        scaled = RoundedQuotient(num * scale, den);
        if (RoundedQuotient(scaled * 1024 * divisions.Den(), scale * divisions.Num()) == units)
            break;
    }
    if (decimals > 14)
        decimals = 14;
    std::string text = WideToString(scaled < 0 ? -scaled : scaled);
    if (decimals > 0) {
        if (text.size() <= size_t(decimals))
            text.insert(0, size_t(decimals) + 1 - text.size(), '0');
        text.insert(text.size() - size_t(decimals), 1, '.');
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return scaled < 0 ? "-" + text : text;
}

std::string MusicXmlWriter::DynamicsAttribute(int16_t velocity, const Rational& base) {
    // A velocity of 0 is written too, as the base: without the attribute another program would
    // play the note at its own dynamic marking rather than at the value asked for.
    // base + velocity / 0.9 = (9 * base.num + 10 * velocity * base.den) / (9 * base.den), in
    // hundredths rounded half away from zero.
    Wide num = Wide(9) * base.Num() + Wide(10) * velocity * base.Den();
    Wide hundredths = RoundedQuotient(num * 100, Wide(9) * base.Den());
    if (hundredths <= 0)
        return std::string("0");
    // The base and a velocity keep the dynamics far below 2^63 hundredths (FitsAsReference).
    return HundredthsText(int64_t(hundredths));
}

std::string MusicXmlWriter::HundredthsText(int64_t hundredths) {
    const bool negative = hundredths < 0;
    const Wide whole = negative ? -Wide(hundredths) : Wide(hundredths);
    std::string out = WideToString(whole / 100);
    int frac = int(whole % 100);
    if (frac != 0) {
        out += '.';
        out += char('0' + frac / 10);
        if (frac % 10 != 0)
            out += char('0' + frac % 10);
    }
    return negative ? "-" + out : out;
}

std::vector<Splice> MusicXmlWriter::PlanSplices(const std::vector<NoteSource>& notes,
                                                const CurrentValues& current,
                                                std::vector<WrittenNote>* written) {
    std::vector<Splice> splices;
    for (const NoteSource& note : notes) {
        if (note.entnum == 0)
            continue;
        NoteValues now = current(note);
        if (now == note.read)
            continue;
        std::vector<Splice> inserts;
        WrittenNote rewritten{&note, now, note.read};
        for (int a = 0; a < 3; ++a) {
            int16_t value = ValueOf(now, a);
            if (value == ValueOf(note.read, a))
                continue;
            std::optional<std::string> text =
                a == kDynamics ? std::optional<std::string>(DynamicsAttribute(value, note.dynamicsBase))
                               : TimeAttribute(value, note.divisions);
            ValueOf(rewritten.readBack, a) = ReadBack(note, a, text);
            const AttributeSpan& span = note.attributes[a];
            if (span.present) {
                if (text)
                    splices.push_back(Splice{span.valueBegin, span.valueEnd, *text});
                else
                    splices.push_back(Splice{span.begin, span.end, std::string()});
            } else if (text) {
                inserts.push_back(Splice{note.insertAt, note.insertAt,
                                         std::string(" ") + kAttributeNames[a] + "=\"" + *text + "\""});
            }
        }
        splices.insert(splices.end(), inserts.begin(), inserts.end());
        if (written != nullptr)
            written->push_back(rewritten);
    }
    // Notes are in file order already; within a note, replacements and removals stand before the
    // insertion point. A stable sort keeps the insertion order of attack, release, dynamics; the
    // splices of a file whose notes write their attributes in that order need none.
    const auto before = [](const Splice& a, const Splice& b) { return a.begin < b.begin; };
    if (!std::is_sorted(splices.begin(), splices.end(), before))
        std::stable_sort(splices.begin(), splices.end(), before);
    return splices;
}

bool MusicXmlWriter::WriteSpliced(std::string_view original, TextEncoding encoding,
                                  const std::vector<Splice>& splices, const Sink& sink) {
    if (splices.empty())
        return sink(original);
    size_t at = 0;
    std::string text; // each splice's text in the file's encoding, in one buffer
    for (size_t i = 0; i < splices.size(); ++i) {
        size_t begin = std::max(splices[i].begin, at);
        AsciiIn(splices[i].text, encoding, &text);
        if (!sink(original.substr(at, begin - at)) || !sink(text))
            return false;
        at = std::max(splices[i].end, begin);
    }
    return sink(original.substr(std::min(at, original.size())));
}

std::string MusicXmlWriter::ApplySplices(std::string_view original, TextEncoding encoding,
                                         const std::vector<Splice>& splices) {
    std::string out;
    out.reserve(original.size() + splices.size() * 32);
    WriteSpliced(original, encoding, splices, [&out](std::string_view piece) {
        out += piece;
        return true;
    });
    return out;
}

} // namespace tvxhost::musicxml
