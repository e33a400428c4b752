#include "host/internal/musicxml/performancevalue.h"

#include <limits>

namespace tvxhost::musicxml {

namespace {

__extension__ typedef __int128 Wide;

// num / den rounded half away from zero; den > 0. nullopt when it does not fit in 16 bits.
std::optional<int16_t> RoundedToInt16(Wide num, Wide den) {
    Wide q = num / den, r = num % den;
    if ((r < 0 ? -r : r) * 2 >= den)
        q += num < 0 ? -1 : 1;
    if (q < std::numeric_limits<int16_t>::min() || q > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return int16_t(q);
}

} // namespace

// The value's parts fit in 64 bits, the divisions' and the base's in 32 (the reader refuses
// others), so the products below fit in 128.
std::optional<int16_t> TimeUnits(const Rational& value, const Rational& divisions) {
    if (!divisions.IsPositive())
        return std::nullopt;
    return RoundedToInt16(Wide(value.Num()) * 1024 * divisions.Den(), Wide(value.Den()) * divisions.Num());
}

std::optional<int16_t> VelocityUnits(const Rational& value, const Rational& base) {
    const Wide num = (Wide(value.Num()) * base.Den() - Wide(base.Num()) * value.Den()) * 9;
    return RoundedToInt16(num, Wide(value.Den()) * base.Den() * 10);
}

} // namespace tvxhost::musicxml
