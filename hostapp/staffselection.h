// The staves a run targets, as its user names them: slots ("2"), ranges of slots ("4-5") and exact
// texts of the staff list's lines ("Alto"), comma-separated ("2,4-5", "Alto,Bass"). The chosen
// slots fall into blocks of neighbouring slots, in score order; the tool runs once per block,
// since its region is one block of staves. A line text that two staves share names neither, and
// a list that names one staff twice is refused, as a measure number the score gives twice is.
// `mirrex render` chooses its staves by the same rules among the staff names. Pure functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvxhostapp {

struct SlotBlock {
    int16_t first = 0;
    int16_t last = 0;
    bool operator==(const SlotBlock&) const = default;
};

/// The blocks a --staves text chooses among `lines` (the texts the staves go by, slot 1 first).
/// An item is a slot or range first, else a line's exact text; a text that is one line's text
/// whole is that line, commas and all. nullopt with *error for a slot outside the score, a text
/// that two lines share, or a staff the list names twice; or, with *namesNoLine set, *error the
/// item that names no line (the caller says so and lists the lines).
std::optional<std::vector<SlotBlock>> ResolveStaves(const std::string& text,
                                                    const std::vector<std::string>& lines, std::string* error,
                                                    bool* namesNoLine);

/// ResolveStaves for a command of a score named `label` (as messages name it): nullopt with *error
/// the usage error to print, the item that names no line with the lines of the list (`staves`:
/// the staff of each slot, slot 1 first), or "label: " and what else is wrong.
std::optional<std::vector<SlotBlock>> ResolveStavesOf(const std::string& text,
                                                      const std::vector<std::string>& lines,
                                                      const std::vector<int16_t>& staves,
                                                      const std::string& label, std::string* error);

/// The line (0-based) a --source names: a slot number first, else the exact text of a line. -1
/// with *namesNoLine set when it names none (the caller says so and lists the lines), or with
/// *error (starting with the text) when two lines have that text.
int FindSourceLine(const std::string& source, const std::vector<std::string>& lines, std::string* error,
                   bool* namesNoLine);

/// FindSourceLine for a command of a score named `label`, as ResolveStavesOf: -1 with *error the
/// usage error to print.
int FindSourceLineOf(const std::string& source, const std::vector<std::string>& lines,
                     const std::vector<int16_t>& staves, const std::string& label, std::string* error);

/// "staff 2" or "staves 3-5".
std::string BlockText(const SlotBlock& block);

/// The staff list as `mirrex staves` prints it: slot, staff number and line text, tab-separated,
/// a line each.
std::string StaffListText(const std::vector<std::string>& lines, const std::vector<int16_t>& staves);

} // namespace tvxhostapp
