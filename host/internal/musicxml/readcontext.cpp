#include "host/internal/musicxml/readcontext.h"

#include <limits>
#include <optional>
#include <utility>

namespace tvxhost::musicxml {

std::optional<int64_t> NotatedUnits(std::string_view type) {
    static const std::pair<const char*, int64_t> kTypes[] = {
        {"1024th", 4},   {"512th", 8},    {"256th", 16},   {"128th", 32},     {"64th", 64},
        {"32nd", 128},   {"16th", 256},   {"eighth", 512}, {"quarter", 1024}, {"half", 2048},
        {"whole", 4096}, {"breve", 8192}, {"long", 16384}, {"maxima", 32768},
    };
    for (const auto& [name, units] : kTypes)
        if (type == name)
            return units;
    return std::nullopt;
}

std::string PartPlace::Label() const {
    std::string label = "part \"" + partId + "\"";
    if (measure > 0) {
        label += ", measure " + std::to_string(measure);
        if (!measureNumber.empty() && measureNumber != std::to_string(measure))
            label += " (number \"" + measureNumber + "\")";
    }
    return label;
}

std::string ReadContext::Where(const pugi::xml_node& node) const {
    const ptrdiff_t offset = node.offset_debug();
    if (offset < 0)
        return label + ": ";
    return label + ":" + std::to_string(LineOf(size_t(offset))) + ": ";
}

int ReadContext::LineOf(size_t parsedOffset) const {
    return LineOfOffset(file, encoding, Utf8OffsetMap(file, encoding).Map(parsedOffset));
}

bool ReadContext::ParseDecimalOf(const pugi::xml_node& node, const char* what, Rational* out) {
    std::optional<Rational> value = Rational::ParseDecimal(node.text().get());
    if (!value)
        return FailAt(node, std::string(what) + " is not a number: \"" +
                                std::string(Trimmed(node.text().get())) + "\"");
    *out = *value;
    return true;
}

bool ReadContext::ToHostUnits(const pugi::xml_node& at, const Rational& quarters, const char* what,
                              const PartPlace& place, int32_t* out) {
    std::optional<Rational> units = quarters.Times(Rational(1024));
    if (units) {
        int64_t rounded = units->RoundHalfAwayFromZero();
        if (rounded >= std::numeric_limits<int32_t>::min() &&
            rounded <= std::numeric_limits<int32_t>::max()) {
            *out = int32_t(rounded);
            return true;
        }
    }
    return FailAt(at, std::string("a ") + what + " the host cannot hold in " + place.Label());
}

} // namespace tvxhost::musicxml
