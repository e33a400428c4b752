// An exact fraction of two 64-bit integers, for MusicXML's decimal durations, divisions and
// playback attributes and for the beats programs take from their users: time cursors and
// conversions to host units are computed exactly, so that "round half away from zero" rounds a
// true half and never a binary approximation of one.
//
// Every operation that could overflow reports it (false or nullopt) instead of wrapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvxutil {

class Rational {
public:
    constexpr Rational() = default;
    constexpr Rational(int64_t whole) : num_(whole) {}

    /// num / den reduced; nullopt when den is 0 or the reduced value does not fit.
    static std::optional<Rational> Make(int64_t num, int64_t den);
    /// Parses an xs:decimal ("-12.5", "+3", ".25", with surrounding whitespace); nullopt for
    /// anything else, for exponents, and for values whose digits do not fit in 64 bits.
    static std::optional<Rational> ParseDecimal(std::string_view text);

    int64_t Num() const { return num_; }
    int64_t Den() const { return den_; }
    bool IsZero() const { return num_ == 0; }
    bool IsNegative() const { return num_ < 0; }
    bool IsPositive() const { return num_ > 0; }

    std::optional<Rational> Plus(const Rational& other) const;
    std::optional<Rational> Minus(const Rational& other) const;
    std::optional<Rational> Times(const Rational& other) const;
    /// nullopt when other is zero.
    std::optional<Rational> DividedBy(const Rational& other) const;

    /// The nearest integer, a half rounded away from zero (2.5 -> 3, -2.5 -> -3).
    int64_t RoundHalfAwayFromZero() const;
    /// The value rounded half away from zero to at most `decimals` places, written without an
    /// exponent and without trailing zeros ("105.56", "110", "-0.5").
    std::string ToDecimalString(int decimals) const;

    bool operator==(const Rational&) const = default;
    bool operator<(const Rational& other) const;

private:
    constexpr Rational(int64_t num, int64_t den, int) : num_(num), den_(den) {}
    int64_t num_ = 0;
    int64_t den_ = 1;
};

} // namespace tvxutil
