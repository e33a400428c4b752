// The plug-ins a host program offers: every bundle (a .so file with the seven Ext_* entry points)
// in its plug-in folders, loaded and started as the host starts plug-ins, and each of their menu
// entries, invoked as the host invokes one on the current document and its selection. A file that
// does not load as a bundle is left out and its reason kept.
//
// Ownership: the shelf owns its bundles; whatever their tools make (their windows) is theirs.
// Unloading (the destructor too) terminates every tool, which closes its windows, then unloads.
// Main thread only; needs a QApplication.
#pragma once

#include "hostdriver/pluginbundle.h"

#include <memory>
#include <string>
#include <vector>

namespace workbench {

/// A menu entry of a loaded bundle.
struct PluginEntry {
    size_t bundle = 0; ///< index into Bundles()
    int entry = 0;     ///< the bundle's menu entry index
    tvxdriver::MenuEntry texts;
};

class PluginShelf {
public:
    PluginShelf() = default;
    ~PluginShelf();
    PluginShelf(const PluginShelf&) = delete;
    PluginShelf& operator=(const PluginShelf&) = delete;

    /// Loads and starts the bundles of a folder, in file-name order, that are not loaded yet (by
    /// their real path). Returns how many it added; a folder that cannot be read adds none.
    int LoadFolder(const std::string& folder);
    /// Loads one bundle file; false with *error naming it (it is then left out).
    bool LoadBundle(const std::string& path, std::string* error);

    const std::vector<PluginEntry>& Entries() const { return entries_; }
    size_t BundleCount() const { return bundles_.size(); }
    const tvxdriver::PluginBundle& Bundle(size_t index) const { return *bundles_[index]; }
    /// The files that did not load, each with its reason.
    const std::vector<std::string>& Refusals() const { return refusals_; }

    /// Whether an entry can be picked now (its bundle's menu status).
    bool Available(size_t entry) const;
    /// Invokes an entry on the host's current document. False with *error when the bundle refuses.
    bool Invoke(size_t entry, std::string* error);

    /// Terminates every tool and unloads every bundle.
    void UnloadAll();

private:
    std::vector<std::unique_ptr<tvxdriver::PluginBundle>> bundles_;
    std::vector<std::string> realPaths_;
    std::vector<PluginEntry> entries_;
    std::vector<std::string> refusals_;
};

} // namespace workbench
