/*
 * Finds bundle files, starts them and gathers their menu entries into one flat list that callers
 * address by index. LoadFolder hands each file to LoadBundle, which extends bundles_, realPaths_
 * and entries_ together; Available and Invoke get from an entry to its bundle by the index stored
 * in it. Bundles are therefore only appended, or all dropped at once by UnloadAll.
 */
#include "apps/workbench/pluginshelf.h"

#include <algorithm>
#include <filesystem>

namespace workbench {

namespace fs = std::filesystem;

PluginShelf::~PluginShelf() {
    UnloadAll();
}

int PluginShelf::LoadFolder(const std::string& folder) {
    std::error_code failure;
    std::vector<fs::path> files;
    // A folder that cannot be opened or read further ends the loop without throwing, and the files
    // found by then are still loaded.
    for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
        if (it->path().extension() == ".so" && it->is_regular_file(failure)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    int added = 0;
    for (const fs::path& file : files) {
        std::string error;
        const size_t before = bundles_.size();
        if (LoadBundle(file.string(), &error)) {
            // LoadBundle also returns true for a bundle that was loaded before, so the growth of
            // bundles_ is counted, not the successes.
            added += int(bundles_.size() - before);
        } else {
            refusals_.push_back(error);
        }
    }
    return added;
}

bool PluginShelf::LoadBundle(const std::string& path, std::string* error) {
    std::error_code failure;
    const std::string real = fs::weakly_canonical(path, failure).string();
    if (std::find(realPaths_.begin(), realPaths_.end(), real) != realPaths_.end()) {
        return true; // loaded already, from another folder or name
    }
    auto bundle = std::make_unique<tvxdriver::PluginBundle>();
    if (!bundle->Load(path, error) || !bundle->Start(error)) {
        return false;
    }
    // The place the bundle gets by the push_back below. Nothing is appended before Load and Start
    // have both succeeded, so a refused file leaves no entries behind.
    const size_t index = bundles_.size();
    const std::vector<tvxdriver::MenuEntry>& menu = bundle->MenuEntries();
    for (size_t i = 0; i < menu.size(); ++i) {
        entries_.push_back(PluginEntry{index, int(i), menu[i]});
    }
    bundles_.push_back(std::move(bundle));
    realPaths_.push_back(real);
    return true;
}

bool PluginShelf::Available(size_t entry) const {
    return entry < entries_.size() && bundles_[entries_[entry].bundle]->MenuAvailable();
}

bool PluginShelf::Invoke(size_t entry, std::string* error) {
    if (entry >= entries_.size()) {
        *error = "no such plug-in menu entry";
        return false;
    }
    const PluginEntry& picked = entries_[entry];
    return bundles_[picked.bundle]->Invoke(picked.entry, nullptr, error).has_value();
}

void PluginShelf::UnloadAll() {
    // Last loaded first, as a host takes its plug-ins down.
    while (!bundles_.empty()) {
        bundles_.back()->Unload();
        bundles_.pop_back();
    }
    // With the paths forgotten, the same files can be loaded again; refusals_ is kept.
    realPaths_.clear();
    entries_.clear();
}

} // namespace workbench
