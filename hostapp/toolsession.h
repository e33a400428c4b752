// One sitting of a host program with the tool: the host set up (version, folders), the bundle
// loaded and started, and its dialog opened through the menu item on the current document and its
// selection, then driven by a DialogDriver; closed with its close button and the tool terminated
// when the user is done. A session may open and close the dialog many times on one loaded bundle.
//
// Ownership: the session owns the bundle; the host owns the documents. The destructor closes an
// open dialog and terminates the tool; the bundle is unloaded with the session. Main thread only;
// needs a QApplication.
#pragma once

#include "hostapp/dialogdriver.h"
#include "hostdriver/pluginbundle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tvxhostapp {

struct HostSetup {
    uint32_t hostVersion = 0x12000000;
    std::string prefsDir; ///< both host folders; empty: the host's folders in the user's configuration
    std::string plugin;   ///< the bundle; empty: qxmirrex.so beside the executable
};

/// Reads "0x12000000" or "12000000" (hexadecimal). nullopt for anything else.
std::optional<uint32_t> ParseHostVersion(const std::string& text);

/// Sets the host's version and both host folders. False with *error naming the folder.
bool SetUpHost(const HostSetup& setup, std::string* error);

class ToolSession {
public:
    /// plugin: the bundle's path; empty: qxmirrex.so beside the executable.
    explicit ToolSession(std::string plugin = {});
    ~ToolSession();
    ToolSession(const ToolSession&) = delete;
    ToolSession& operator=(const ToolSession&) = delete;

    /// Loads and starts the bundle when it is not loaded. False with *error naming the bundle.
    bool Load(std::string* error);
    /// Loads the bundle when it is not loaded (Load), picks its menu item (the user's pick on
    /// the current document and its selection) and attaches the driver to the dialog. False with
    /// *error naming the bundle when it cannot be loaded, offers no menu entry or shows no dialog.
    bool OpenDialog(std::string* error);
    DialogDriver& Dialog() { return dialog_; }

    /// Closes the dialog with its close button, when it is open, and terminates the tool; the
    /// bundle stays loaded for the next OpenDialog.
    void Close();

private:
    std::string plugin_;
    tvxdriver::PluginBundle bundle_;
    DialogDriver dialog_;
    bool dialogOpen_ = false;
};

} // namespace tvxhostapp
