/*
 * Takes the host and the plug-in through one run, from the loaded score to the closed dialog.
 * OpenScore has to come before OpenDialog, because it stores the setup that holds the plug-in
 * path. A failed step returns its status at once and leaves the cleanup to Close.
 */
#include "apps/mirrex/toolsession.h"

#include "apps/mirrex/exitstatus.h"
#include "host/host.h"
#include "hostdriver/hostfolders.h"

#include <cerrno>
#include <cstdlib>

namespace mirrex {

std::optional<uint32_t> ParseHostVersion(const std::string& text) {
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
    }
    // Eight hexadecimal digits fill 32 bits, so longer text is refused. Signs and blanks, which
    // strtoul would accept, fail here too, as does a bare "0x".
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    return uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
}

ToolSession::~ToolSession() {
    Close();
}

int ToolSession::OpenScore(const HostSetup& setup, const std::string& score, std::string* error) {
    setup_ = setup;
    tvxhost::Host& host = tvxhost::Host::Instance();
    host.SetVersion(setup.hostVersion);
    if (!tvxdriver::SetHostFolders(setup.prefsDir, error)) {
        return kExitFile;
    }
    return LoadScoreFile(score, &score_, error);
}

int ToolSession::OpenDialog(std::string* error) {
    const std::string path =
        setup_.plugin.empty() ? tvxdriver::PluginBundle::BesideExecutable("qxmirrex.so") : setup_.plugin;
    if (!bundle_.Load(path, error) || !bundle_.Start(error)) {
        return kExitFile;
    }
    const std::vector<tvxdriver::MenuEntry>& entries = bundle_.MenuEntries();
    if (entries.empty() || entries.front().menuText.empty() || !bundle_.MenuAvailable()) {
        *error = path + ": the plug-in bundle offers no menu entry";
        return kExitFile;
    }
    // The score is the current document and the region its selection: the user picks the item.
    if (!bundle_.Invoke(0, nullptr, error)) {
        return kExitFile;
    }
    // Set before Attach, so that Close presses the close button even when attaching fails.
    dialogOpen_ = true;
    if (!dialog_.Attach(error)) {
        *error = path + ": " + *error;
        return kExitFile;
    }
    return kExitOk;
}

void ToolSession::Close() {
    if (dialogOpen_) {
        // Cleared first, so a second Close, such as the destructor's, does not press the button
        // again.
        dialogOpen_ = false;
        dialog_.PressClose();
    }
    bundle_.Terminate();
}

} // namespace mirrex
