#include "hostapp/staffselection.h"

#include <algorithm>
#include <cstdlib>

namespace tvxhostapp {

namespace {

std::optional<int> SlotNumber(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::atoi(text.c_str());
}

std::string OutsideTheScore(const std::string& item, size_t slots) {
    return "--staves " + item + " lies outside the score, which has " + std::to_string(slots) +
           (slots == 1 ? " staff" : " staves");
}

// The slots (from 1) whose line is the text.
std::vector<size_t> SlotsWithLine(const std::string& text, const std::vector<std::string>& lines) {
    std::vector<size_t> slots;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == text) {
            slots.push_back(i + 1);
        }
    }
    return slots;
}

// "\"Dup\" is the line of 2 staves (slots 2 and 3): name one by its slot"
std::string SharedLine(const std::string& text, const std::vector<size_t>& slots) {
    std::string places;
    for (size_t i = 0; i < slots.size(); ++i) {
        places += (i == 0 ? "" : i + 1 == slots.size() ? " and " : ", ") + std::to_string(slots[i]);
    }
    return "\"" + text + "\" is the line of " + std::to_string(slots.size()) + " staves (slots " + places +
           "): name one by its slot";
}

} // namespace

std::optional<std::vector<SlotBlock>> ResolveStaves(const std::string& text,
                                                    const std::vector<std::string>& lines, std::string* error,
                                                    bool* namesNoLine) {
    *namesNoLine = false;
    std::vector<bool> chosen(lines.size() + 1, false);
    const std::vector<size_t> wholeLine = SlotsWithLine(text, lines);
    if (wholeLine.size() > 1) {
        *error = "--staves " + text + ": " + SharedLine(text, wholeLine);
        return std::nullopt;
    }
    if (wholeLine.size() == 1) {
        chosen[wholeLine.front()] = true;
    } else {
        size_t at = 0;
        while (at <= text.size()) {
            size_t comma = text.find(',', at);
            if (comma == std::string::npos) {
                comma = text.size();
            }
            const std::string item = text.substr(at, comma - at);
            at = comma + 1;
            const size_t dash = item.find('-');
            const std::optional<int> single = SlotNumber(item);
            const std::optional<int> first =
                dash == std::string::npos ? single : SlotNumber(item.substr(0, dash));
            const std::optional<int> last =
                dash == std::string::npos ? single : SlotNumber(item.substr(dash + 1));
            // Slots first, as for --source; then the exact text of a line.
            size_t from = 0, to = 0;
            if (first && last) {
                if (*first < 1 || *first > *last) {
                    *error = "--staves " + item + ": expected a slot from 1, or A-B with A <= B";
                    return std::nullopt;
                }
                if (size_t(*last) > lines.size()) {
                    *error = OutsideTheScore(item, lines.size());
                    return std::nullopt;
                }
                from = size_t(*first);
                to = size_t(*last);
            } else if (const std::vector<size_t> slots = SlotsWithLine(item, lines); slots.size() == 1) {
                from = to = slots.front();
            } else if (slots.size() > 1) {
                *error = "--staves " + text + ": " + SharedLine(item, slots);
                return std::nullopt;
            } else {
                *error = item;
                *namesNoLine = true;
                return std::nullopt;
            }
            for (size_t slot = from; slot <= to; ++slot) {
                if (chosen[slot]) {
                    *error = "--staves " + text + " names slot " + std::to_string(slot) + " twice";
                    return std::nullopt;
                }
                chosen[slot] = true;
            }
        }
    }
    std::vector<SlotBlock> blocks;
    for (size_t slot = 1; slot < chosen.size(); ++slot) {
        if (!chosen[slot]) {
            continue;
        }
        if (!blocks.empty() && size_t(blocks.back().last) + 1 == slot) {
            blocks.back().last = int16_t(slot);
        } else {
            blocks.push_back(SlotBlock{int16_t(slot), int16_t(slot)});
        }
    }
    return blocks;
}

int FindSourceLine(const std::string& source, const std::vector<std::string>& lines, std::string* error,
                   bool* namesNoLine) {
    *namesNoLine = false;
    if (const std::optional<int> slot = SlotNumber(source);
        slot && *slot >= 1 && *slot <= int(lines.size())) {
        return *slot - 1;
    }
    const std::vector<size_t> slots = SlotsWithLine(source, lines);
    if (slots.size() == 1) {
        return int(slots.front()) - 1;
    }
    if (slots.empty()) {
        *namesNoLine = true;
    } else {
        *error = SharedLine(source, slots);
    }
    return -1;
}

std::string BlockText(const SlotBlock& block) {
    return block.first == block.last
               ? "staff " + std::to_string(block.first)
               : "staves " + std::to_string(block.first) + "-" + std::to_string(block.last);
}

std::string StaffListText(const std::vector<std::string>& lines, const std::vector<int16_t>& staves) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        text += std::to_string(i + 1) + '\t' + std::to_string(i < staves.size() ? staves[i] : 0) + '\t' +
                lines[i] + '\n';
    }
    return text;
}

namespace {

// The usage error of an option's item that names no line, the lines listed for the user to pick.
std::string NamesNoLine(const std::string& option, const std::string& item,
                        const std::vector<std::string>& lines, const std::vector<int16_t>& staves,
                        const std::string& label) {
    std::string list = StaffListText(lines, staves);
    if (!list.empty()) {
        list.pop_back();
    }
    return option + " \"" + item + "\" names no line of the staff list of " + label + "; the lines are:\n" +
           list;
}

} // namespace

std::optional<std::vector<SlotBlock>> ResolveStavesOf(const std::string& text,
                                                      const std::vector<std::string>& lines,
                                                      const std::vector<int16_t>& staves,
                                                      const std::string& label, std::string* error) {
    bool namesNoLine = false;
    std::optional<std::vector<SlotBlock>> blocks = ResolveStaves(text, lines, error, &namesNoLine);
    if (!blocks) {
        *error = namesNoLine ? NamesNoLine("--staves", *error, lines, staves, label) : label + ": " + *error;
    }
    return blocks;
}

int FindSourceLineOf(const std::string& source, const std::vector<std::string>& lines,
                     const std::vector<int16_t>& staves, const std::string& label, std::string* error) {
    bool namesNoLine = false;
    const int line = FindSourceLine(source, lines, error, &namesNoLine);
    if (line < 0) {
        *error = namesNoLine ? NamesNoLine("--source", source, lines, staves, label)
                             : label + ": --source " + *error;
    }
    return line;
}

} // namespace tvxhostapp
