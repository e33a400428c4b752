// The tool's bundle as a host holds it: loaded with dlopen, reached only through its Ext_* shims.
//
// Ownership: a PluginBundle owns its dlopen handle. Terminate() runs the tool's unload and is
// also run by the destructor when the tool was started and not yet terminated; the handle is
// closed by the destructor. Main thread only.
#pragma once

#include "kit/tolvexextension.h"

#include <cstdint>
#include <string>

namespace mirrex {

class PluginBundle {
public:
    PluginBundle() = default;
    ~PluginBundle();
    PluginBundle(const PluginBundle&) = delete;
    PluginBundle& operator=(const PluginBundle&) = delete;

    /// The bundle beside the running executable ("qxmirrex.so").
    static std::string DefaultPath();

    /// Loads the bundle and finds every shim. False with *error naming the file when it cannot be
    /// loaded or lacks a shim.
    bool Load(const std::string& path, std::string* error);

    /// The start-up a host runs: version, initialisation, menu enumeration (UTF-16 from host
    /// version 0x11000000) and menu status. False with *error when the bundle offers no menu entry.
    bool Start(uint32_t hostVersion, std::string* error);

    /// The tool's menu text as enumerated by Start.
    const std::string& MenuText() const { return menuText_; }

    /// The user picks the menu item.
    void Invoke();
    /// The host unloads the tool. Does nothing when the tool was not started or already terminated.
    void Terminate();

private:
    void* handle_ = nullptr;
    bool started_ = false;
    std::string menuText_;
    decltype(&Ext_getversion) getVersion_ = nullptr;
    decltype(&Ext_init) init_ = nullptr;
    decltype(&Ext_enumerate) enumerate_ = nullptr;
    decltype(&Ext_enumerate_UTF16) enumerateUtf16_ = nullptr;
    decltype(&Ext_invoke) invoke_ = nullptr;
    decltype(&Ext_getmenustatus) menuStatus_ = nullptr;
    decltype(&Ext_terminate) terminate_ = nullptr;
};

} // namespace mirrex
