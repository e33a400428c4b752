// The help text of mirrex: each option with its value's name, "(required)" where it must be
// given, and nothing else in the option's column (no lists of excluded options, which the
// descriptions say in words). The host's options stand in a group of their own.
//
// Set on the program's command line before the commands are added; they inherit it.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace mirrex {

/// The group the host's options stand in, after the user's.
inline constexpr char kHostOptionsGroup[] = "Host options (how the stand-in host runs the tool)";

class HelpFormatter : public CLI::Formatter {
public:
    HelpFormatter();
    std::string make_option_opts(const CLI::Option* option) const override;
    /// A group of options. The formatter already puts a blank line between two groups, so only the
    /// first ("Options") opens with one of its own.
    std::string make_group(std::string group, bool isPositional,
                           std::vector<const CLI::Option*> options) const override;
};

} // namespace mirrex
