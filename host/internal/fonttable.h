// The host's font table: font numbers and names. Preset fonts, by number: 0 "Times New Roman",
// 1 "Arial", 2 "Helvetica", 3 "Courier New", 4 "Georgia", 5 "Verdana", 6 "Palatino",
// 7 "Garamond", 8 "Baskerville", 9 "Optima", 10 "Futura", 11 "Gill Sans", 12 "Tolvex Music"
// (the host's music font). Names asked for that are not in the table get the next number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvxhost {

class FontTable {
public:
    FontTable();
    void Reset();
    std::optional<std::string> NameOf(int16_t number) const;
    /// The number of a name (exact, case-sensitive), added when new; -1 for an empty name or a
    /// full table.
    int16_t NumberOf(const std::string& name);
    size_t Size() const { return names_.size(); }

private:
    std::vector<std::string> names_;
};

} // namespace tvxhost
