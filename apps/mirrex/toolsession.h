// One sitting of the host program with the tool: the host set up (version, folders), a score
// loaded as the current document, the bundle loaded and started, and its dialog opened through
// the menu item and driven by a DialogDriver.
//
// Ownership: the session owns the bundle; the host owns the document. Closing the session presses
// the dialog's close button and terminates the tool; the destructor does so when Close was not
// called. Main thread only; needs a QApplication.
#pragma once

#include "apps/mirrex/dialogdriver.h"
#include "apps/mirrex/scorefiles.h"
#include "host/document.h"
#include "hostdriver/pluginbundle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace mirrex {

struct HostSetup {
    uint32_t hostVersion = 0x12000000;
    std::string prefsDir; ///< both host folders; empty: the host's folders in the user's configuration
    std::string plugin;   ///< the bundle; empty: beside the executable
};

/// Reads "0x12000000" or "12000000" (hexadecimal). nullopt for anything else.
std::optional<uint32_t> ParseHostVersion(const std::string& text);

class ToolSession {
public:
    ToolSession() = default;
    ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    /// Sets the host's version and folders and reads the score (a file, or standard input for
    /// "-") into the current document. Returns an exit status: 0, or kExitFile with *error naming
    /// the file or folder.
    int OpenScore(const HostSetup& setup, const std::string& score, std::string* error);
    tvxhost::Document& Document() { return *score_.document; }
    /// Whether the score came as a compressed .mxl.
    bool ScoreWasArchive() const { return score_.archive; }
    /// The score's file as it was read (not known for standard input).
    const tvxutil::FileStamp& ScoreStamp() const { return score_.stamp; }

    /// Loads and starts the bundle and picks its menu item; attaches the driver to the dialog.
    /// Returns an exit status: 0, or kExitFile when the bundle cannot be loaded or shows no dialog.
    int OpenDialog(std::string* error);
    DialogDriver& Dialog() { return dialog_; }

    /// Closes the dialog with its close button and terminates the tool.
    void Close();

private:
    HostSetup setup_;
    LoadedScore score_;
    tvxdriver::PluginBundle bundle_;
    DialogDriver dialog_;
    bool dialogOpen_ = false;
};

} // namespace mirrex
