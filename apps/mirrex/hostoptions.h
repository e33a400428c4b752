// The host's options, which every command that runs the tool shares: the host's version, its
// folders and the bundle. They stand in a help group of their own (helpformatter.h), apart from
// the musician's options.
#pragma once

#include "hostapp/toolsession.h"

#include <CLI/CLI.hpp>

#include <string>

namespace mirrex {

struct HostOptions {
    std::string version; ///< --host-version as given; empty: the default
    tvxhostapp::HostSetup setup;

    /// Adds --host-version, --prefs-dir and --plugin to the command.
    void Add(CLI::App* command);
    /// Reads --host-version into the setup. False with *error naming the option when it is not
    /// a hexadecimal version.
    bool Finish(std::string* error);
};

} // namespace mirrex
