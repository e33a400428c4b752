/*
 * Overrides two steps of CLI11's help formatter to shorten the option column and drop the spare
 * blank line before groups.
 */
#include "apps/mirrex/helpformatter.h"

namespace mirrex {

HelpFormatter::HelpFormatter() {
    column_width(30);
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    std::string text;
    if (!option->get_option_text().empty()) {
        text += " " + option->get_option_text();
    }
    // Positionals carry no mark even when required.
    if (option->get_required() && !option->get_positional()) {
        text += " (required)";
    }
    return text;
}

std::string HelpFormatter::make_group(std::string group, bool isPositional,
                                      std::vector<const CLI::Option*> options) const {
    std::string text = CLI::Formatter::make_group(group, isPositional, std::move(options));
    // Erases one newline at most; the empty() test must precede front().
    if (!isPositional && group != "Options" && !text.empty() && text.front() == '\n') {
        text.erase(0, 1);
    }
    return text;
}

} // namespace mirrex
