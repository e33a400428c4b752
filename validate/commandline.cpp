#include "validate/commandline.h"

#include "validate/subcommands.h"

#include "hostapp/optionvalues.h"
#include "util/utf.h"

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace tvxvalidate {

bool ParseCommandLine(CLI::App& app, int argc, char** argv, int* status) {
    const std::string name = app.get_name();
    const auto usage = [&name, status](const std::string& why) {
        std::cerr << name << ": " << tvxutil::EscapeBadUtf8(why) << "\nRun '" << name
                  << " --help' for its options.\n";
        *status = kUsage;
        return false;
    };
    const auto takesValue = [&app](const std::string& option) {
        const CLI::Option* found = static_cast<const CLI::App&>(app).get_option_no_throw(option);
        return found != nullptr && found->get_items_expected_min() > 0;
    };
    if (const std::optional<std::string> empty =
            tvxhostapp::EmptyOptionValue(std::vector<std::string>(argv + 1, argv + argc), takesValue)) {
        return usage(*empty);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        app.exit(e);
        *status = kPassed;
        return false;
    } catch (const CLI::ParseError& e) {
        return usage(e.what());
    }
    return true;
}

} // namespace tvxvalidate
