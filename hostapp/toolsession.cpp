#include "hostapp/toolsession.h"

#include "host/host.h"
#include "hostdriver/hostfolders.h"

#include <cstdlib>

namespace tvxhostapp {

std::optional<uint32_t> ParseHostVersion(const std::string& text) {
    std::string digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits = digits.substr(2);
    }
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    return uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
}

bool SetUpHost(const HostSetup& setup, std::string* error) {
    tvxhost::Host::Instance().SetVersion(setup.hostVersion);
    return tvxdriver::SetHostFolders(setup.prefsDir, error);
}

ToolSession::ToolSession(std::string plugin) : plugin_(std::move(plugin)) {}

ToolSession::~ToolSession() {
    Close();
}

bool ToolSession::Load(std::string* error) {
    const std::string path =
        plugin_.empty() ? tvxdriver::PluginBundle::BesideExecutable("qxmirrex.so") : plugin_;
    return bundle_.Loaded() || (bundle_.Load(path, error) && bundle_.Start(error));
}

bool ToolSession::OpenDialog(std::string* error) {
    if (!Load(error)) {
        return false;
    }
    const std::string& path = bundle_.Path();
    const std::vector<tvxdriver::MenuEntry>& entries = bundle_.MenuEntries();
    if (entries.empty() || entries.front().menuText.empty() || !bundle_.MenuAvailable()) {
        *error = path + ": the plug-in bundle offers no menu entry";
        return false;
    }
    // The document is the current one and the region its selection: the user picks the item.
    if (!bundle_.Invoke(0, nullptr, error)) {
        return false;
    }
    dialogOpen_ = true;
    if (!dialog_.Attach(error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

void ToolSession::Close() {
    if (dialogOpen_) {
        dialogOpen_ = false;
        dialog_.PressClose();
    }
    bundle_.Terminate();
}

} // namespace tvxhostapp
