// A plug-in bundle as a host program holds it: loaded with dlopen, reached only through the kit's
// seven Ext_* shims, started as the host starts a plug-in (version, initialisation, every menu
// entry, the menu status), invoked from its menu entries, terminated and unloaded when the host is
// done with it.
//
// The tool works on the host's current document and its selection: the host program makes the
// document current and sets its selection before it invokes an entry. The kit's invoke carries
// no entry number, so every entry of a bundle runs the one invoke; the host reference passed is
// the tool's to keep (it keeps the one of its first invoke).
//
// Ownership: a PluginBundle owns its dlopen handle. Unload, which the destructor runs, terminates
// the tool when it was started or invoked since the last terminate, lets the events and deletes
// still posted run while the tool's code is mapped, then closes the handle: the bundle's own file
// is unloaded. The libraries the load brought into the process (the Qt modules the bundle links
// that the host does not) stay loaded while the process lives, as the host's own do, so that a
// bundle can be loaded and unloaded any number of times. Whatever the tool made (its windows) is
// the tool's. Main thread only: the thread of the QApplication, where the host calls the entry
// functions one at a time.
#pragma once

#include "kit/tolvexextension.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tvxdriver {

/// The bundle's entry points, each found by its exported name.
struct BundleEntries {
    decltype(&Ext_getversion) getVersion = nullptr;
    decltype(&Ext_init) init = nullptr;
    decltype(&Ext_enumerate) enumerate = nullptr;
    decltype(&Ext_enumerate_UTF16) enumerateUtf16 = nullptr;
    decltype(&Ext_invoke) invoke = nullptr;
    decltype(&Ext_getmenustatus) menuStatus = nullptr;
    decltype(&Ext_terminate) terminate = nullptr;
};

/// One menu entry as the bundle enumerated it, its texts in UTF-8.
struct MenuEntry {
    std::string menuText;
    std::string description;
    std::string toolName;
};

class PluginBundle {
public:
    PluginBundle() = default;
    ~PluginBundle();
    PluginBundle(const PluginBundle&) = delete;
    PluginBundle& operator=(const PluginBundle&) = delete;

    /// The file of that name beside the running executable, where a host keeps its plug-ins; the
    /// name alone when the executable's folder cannot be found.
    static std::string BesideExecutable(const std::string& fileName);

    /// Loads the bundle at path (a relative path from the working folder, also without a slash)
    /// and finds every entry point; the libraries the load brought in are kept for the process.
    /// False with *error naming the file and what is wrong (no file there, not loadable, the first
    /// entry point it lacks); the bundle is then not held. Unloads a bundle held before.
    bool Load(const std::string& path, std::string* error);
    bool Loaded() const { return handle_ != nullptr; }
    /// The path as Load was given it; empty when nothing is loaded.
    const std::string& Path() const { return path_; }
    /// The entry points, for callers that check the bundle's answers themselves; all null when
    /// nothing is loaded.
    const BundleEntries& Entries() const { return entries_; }

    /// The start-up a host runs, at the stand-in host's version: the version call, the
    /// initialisation and the enumeration of every menu entry (the UTF-16 records from host
    /// version 0x11000000, the 8-bit ones below it). Running it again starts the tool anew, at the
    /// host's version then. False with *error when nothing is loaded or the initialisation answers
    /// false.
    bool Start(std::string* error);
    bool Started() const { return started_; }
    /// What the version call answered: the plug-in interface version.
    uint32_t InterfaceVersion() const { return interfaceVersion_; }
    /// The menu entries of the last start-up, in index order; empty before.
    const std::vector<MenuEntry>& MenuEntries() const { return menuEntries_; }
    /// The menu status, asked now as a host asks before it shows its menu: whether the entries
    /// can be picked. False when the tool is not started.
    bool MenuAvailable() const;

    /// The user picks menu entry `entry`: the invoke with the host reference. nullopt with *error
    /// when the tool is not started, has no such entry or its menu is unavailable; else what the
    /// invoke answered (a host reads nothing into it).
    std::optional<int32_t> Invoke(int entry, OpaqueWindowPtr* hostWindow, std::string* error);

    /// The host is done with the tool: the terminate, when the tool was started or invoked since
    /// the last one. Safe to call again; the entries stay, and a later invoke starts afresh.
    void Terminate();

    /// Terminate, then the posted events and deletes, then the handle closed. Nothing when
    /// nothing is loaded.
    void Unload();

private:
    void Forget();

    void* handle_ = nullptr;
    std::string path_;
    BundleEntries entries_;
    bool started_ = false;
    bool needsTerminate_ = false;
    uint32_t interfaceVersion_ = 0;
    std::vector<MenuEntry> menuEntries_;
};

} // namespace tvxdriver
