// Empty option values on a host program's command line, refused before its parser reads them: a
// parser reads "--measures=" as the option without its value and takes the next word for it
// ("--measures= -o out.musicxml" would read out.musicxml as a score), and "--staves ''" would
// stand for no choice at all. Either is a usage error naming the option. Pure functions.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvxhostapp {

/// The message for the first empty option value among the words of a command line (the program's
/// name not among them): "--measures=" or an empty word where an option that takes a value
/// (takesValue("--staves"), takesValue("-o")) expects it. Words after "--" are not options.
/// nullopt when there is none.
std::optional<std::string> EmptyOptionValue(const std::vector<std::string>& words,
                                            const std::function<bool(const std::string&)>& takesValue);

} // namespace tvxhostapp
