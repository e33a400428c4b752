// The plug-ins a host program offers: every bundle (a .so file with the seven Ext_* entry points)
// in its plug-in folders, loaded and started as the host starts plug-ins, and each of their menu
// entries, invoked as the host invokes one on the current document and its selection. A file that
// does not load as a bundle is left out and its reason kept.
//
// With a probe set (SetProbe), a file the shelf has not seen work is tried in a child process
// first (apps/workbench/pluginprobe.h) and loaded here only when it worked there; one that crashed,
// aborted, hung or ended the child is disabled and left out, and the verdict is remembered in the
// settings (apps/workbench/pluginverdicts.h), so that each file is tried once as it is. A load in
// this process is written down while it runs: a file the last run did not live through loading is
// disabled at the next start.
//
// Ownership: the shelf owns its bundles; whatever their tools make (their windows) is theirs.
// Unloading (the destructor too) terminates every tool, which closes its windows, then unloads.
// Main thread only; needs a QApplication.
#pragma once

#include "apps/workbench/pluginverdicts.h"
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

    /// From now on, files not seen to work are tried first by running program (the workbench's
    /// own executable) as the probe's child, for at most timeoutMs; verdicts live in memory (not
    /// owned). A file the last run did not live through loading is disabled now.
    void SetProbe(std::string program, int timeoutMs, PluginVerdicts* memory);

    /// Loads and starts the bundles of a folder, in file-name order, that are not loaded yet (by
    /// their real path). Returns how many it added; a folder that cannot be read adds none.
    int LoadFolder(const std::string& folder);
    /// Loads one bundle file; false with *error naming it (it is then left out, and listed among
    /// the refusals or, when its check disabled it, among the disabled files).
    bool LoadBundle(const std::string& path, std::string* error);

    const std::vector<PluginEntry>& Entries() const { return entries_; }
    size_t BundleCount() const { return bundles_.size(); }
    const tvxdriver::PluginBundle& Bundle(size_t index) const { return *bundles_[index]; }
    /// The files that did not load, each with its reason.
    const std::vector<std::string>& Refusals() const { return refusals_; }
    /// The files left out because they crashed, aborted, hung or ended the process when tried,
    /// each with how and where (by their real paths).
    const std::vector<PluginVerdict>& Disabled() const { return disabled_; }
    /// Forgets the verdict on a disabled file (its real path) and tries and loads it again now.
    /// False with *error as LoadBundle.
    bool Retry(const std::string& path, std::string* error);

    /// Whether an entry can be picked now (its bundle's menu status).
    bool Available(size_t entry) const;
    /// Invokes an entry on the host's current document. False with *error when the bundle refuses.
    bool Invoke(size_t entry, std::string* error);

    /// Terminates every tool and unloads every bundle.
    void UnloadAll();

private:
    /// Whether the file may be loaded here: known to work, or tried now and working. False with
    /// *error when it is refused or disabled (and then listed as such).
    bool Cleared(const std::string& path, const std::string& real, std::string* error);
    void Disable(const std::string& real, const std::string& detail);
    /// Lists a refusal once, however often its folder is loaded.
    void Refuse(const std::string& reason);

    std::string probe_;
    int probeTimeoutMs_ = 0;
    PluginVerdicts* memory_ = nullptr;
    std::vector<PluginVerdict> disabled_;
    std::vector<std::unique_ptr<tvxdriver::PluginBundle>> bundles_;
    std::vector<std::string> realPaths_;
    std::vector<PluginEntry> entries_;
    std::vector<std::string> refusals_;
};

} // namespace workbench
