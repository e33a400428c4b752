#include "util/rational.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace tvxutil {

namespace {

__extension__ typedef __int128 Wide;

Wide WideAbs(Wide v) {
    return v < 0 ? -v : v;
}

Wide WideGcd(Wide a, Wide b) {
    a = WideAbs(a);
    b = WideAbs(b);
    // Nearly every value of a score fits in 64 bits, where division is several times cheaper.
    if (a <= Wide(UINT64_MAX) && b <= Wide(UINT64_MAX)) {
        uint64_t x = uint64_t(a), y = uint64_t(b);
        while (y != 0) {
            const uint64_t t = x % y;
            x = y;
            y = t;
        }
        return Wide(x);
    }
    while (b != 0) {
        Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

bool FitsInt64(Wide v) {
    return v >= std::numeric_limits<int64_t>::min() && v <= std::numeric_limits<int64_t>::max();
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// Reduces num/den held in 128 bits; nullopt when the reduced value still does not fit.
static std::optional<Rational> MakeWide(Wide num, Wide den) {
    if (den == 0)
        return std::nullopt;
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Parts that fit already (nearly all of a score's) are reduced once, by Make.
    if (FitsInt64(num) && FitsInt64(den))
        return Rational::Make(static_cast<int64_t>(num), static_cast<int64_t>(den));
    if (den != 1) {
        Wide g = WideGcd(num, den);
        if (g > 1) {
            num /= g;
            den /= g;
        }
    }
    if (!FitsInt64(num) || !FitsInt64(den))
        return std::nullopt;
    return Rational::Make(static_cast<int64_t>(num), static_cast<int64_t>(den));
}

std::optional<Rational> Rational::Make(int64_t num, int64_t den) {
    if (den == 1)
        return Rational(num, 1, 0);
    if (den == 0)
        return std::nullopt;
    Wide n = num, d = den;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide g = WideGcd(n, d);
    if (g > 1) {
        n /= g;
        d /= g;
    }
    if (!FitsInt64(n) || !FitsInt64(d))
        return std::nullopt;
    return Rational(static_cast<int64_t>(n), static_cast<int64_t>(d), 0);
}

std::optional<Rational> Rational::ParseDecimal(std::string_view text) {
    size_t i = 0, end = text.size();
    while (i < end && IsSpace(text[i]))
        ++i;
    while (end > i && IsSpace(text[end - 1]))
        --end;
    if (i == end)
        return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') {
        negative = text[i] == '-';
        ++i;
    }
    Wide num = 0, den = 1;
    bool digits = false, point = false;
    const Wide limit = Wide(std::numeric_limits<int64_t>::max());
    for (; i < end; ++i) {
        char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return std::nullopt;
        digits = true;
        // Trailing zeros after the point add nothing; skip them so that "1.50000000000000000000"
        // still fits.
        if (point && c == '0') {
            size_t j = i;
            while (j < end && text[j] == '0')
                ++j;
            if (j == end)
                break;
        }
        num = num * 10 + (c - '0');
        if (point)
            den *= 10;
        if (num > limit || den > limit)
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    return MakeWide(negative ? -num : num, den);
}

std::optional<Rational> Rational::Plus(const Rational& o) const {
    return MakeWide(Wide(num_) * o.den_ + Wide(o.num_) * den_, Wide(den_) * o.den_);
}

std::optional<Rational> Rational::Minus(const Rational& o) const {
    return MakeWide(Wide(num_) * o.den_ - Wide(o.num_) * den_, Wide(den_) * o.den_);
}

std::optional<Rational> Rational::Times(const Rational& o) const {
    return MakeWide(Wide(num_) * o.num_, Wide(den_) * o.den_);
}

std::optional<Rational> Rational::DividedBy(const Rational& o) const {
    if (o.num_ == 0)
        return std::nullopt;
    return MakeWide(Wide(num_) * o.den_, Wide(den_) * o.num_);
}

bool Rational::operator<(const Rational& o) const {
    return Wide(num_) * o.den_ < Wide(o.num_) * den_;
}

int64_t Rational::RoundHalfAwayFromZero() const {
    int64_t q = num_ / den_;
    int64_t r = num_ % den_;
    // |r| * 2 >= den means at least a half away from q; den fits in 63 bits, so 2|r| fits in 128.
    if (WideAbs(Wide(r)) * 2 >= Wide(den_))
        q += num_ < 0 ? -1 : 1;
    return q;
}

std::string Rational::ToDecimalString(int decimals) const {
    Wide scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Round num/den * scale half away from zero, in 128 bits.
    Wide n = Wide(num_) * scale;
    Wide q = n / den_;
    Wide r = n % den_;
    if (WideAbs(r) * 2 >= Wide(den_))
        q += n < 0 ? -1 : 1;
    bool negative = q < 0;
    Wide a = WideAbs(q);
    Wide whole = a / scale;
    Wide frac = a % scale;
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(whole % 10)));
        whole /= 10;
    } while (whole != 0);
    std::string out = negative ? "-" + digits : digits;
    if (frac != 0) {
        std::string f(decimals, '0');
        for (int i = decimals - 1; i >= 0; --i) {
            f[i] = char('0' + int(frac % 10));
            frac /= 10;
        }
        while (!f.empty() && f.back() == '0')
            f.pop_back();
        out += "." + f;
    }
    return out;
}

} // namespace tvxutil
