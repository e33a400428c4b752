#include "apps/mirrex/hostoptions.h"

#include "apps/mirrex/helpformatter.h"

namespace mirrex {

// CLI11 keeps references to version and setup, so this object must stay alive and in place until
// the command line is parsed.
void HostOptions::Add(CLI::App* command) {
    command->add_option("--host-version", version, "Run the host at this version (default 0x12000000)")
        ->option_text("HEX")
        ->group(kHostOptionsGroup);
    command
        ->add_option("--prefs-dir", setup.prefsDir,
                     "Folder for both host folders (default: under the user's configuration folder)")
        ->option_text("DIR")
        ->group(kHostOptionsGroup);
    command->add_option("--plugin", setup.plugin, "The plug-in bundle (default: qxmirrex.so beside mirrex)")
        ->option_text("PATH")
        ->group(kHostOptionsGroup);
}

bool HostOptions::Finish(std::string* error) {
    if (version.empty()) {
        return true;
    }
    const std::optional<uint32_t> parsed = tvxhostapp::ParseHostVersion(version);
    if (!parsed) {
        *error = "--host-version " + version + ": not a hexadecimal version such as 0x12000000";
        return false;
    }
    setup.hostVersion = *parsed;
    return true;
}

} // namespace mirrex
