#include "apps/workbench/pluginshelf.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace workbench {

namespace fs = std::filesystem;

PluginShelf::~PluginShelf() {
    UnloadAll();
}

void PluginShelf::SetProbe(std::string program, int timeoutMs, PluginVerdicts* memory) {
    probe_ = std::move(program);
    probeTimeoutMs_ = timeoutMs;
    memory_ = memory;
    if (memory_ == nullptr) {
        return;
    }
    const std::string interrupted = memory_->TakeInterruptedLoad();
    if (!interrupted.empty()) {
        memory_->Remember(interrupted, ProbeResult::Verdict::Disabled,
                          "the workbench ended while loading it, the last time it ran");
    }
    disabled_ = memory_->Disabled();
}

int PluginShelf::LoadFolder(const std::string& folder) {
    std::error_code failure;
    std::vector<fs::path> files;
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
            added += int(bundles_.size() - before);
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
    const auto disabled = [&real](const PluginVerdict& verdict) { return verdict.path == real; };
    if (const auto found = std::find_if(disabled_.begin(), disabled_.end(), disabled);
        found != disabled_.end()) {
        *error = path + ": disabled: it " + found->detail;
        return false;
    }
    if (!Cleared(path, real, error)) {
        return false;
    }
    auto bundle = std::make_unique<tvxdriver::PluginBundle>();
    if (memory_ != nullptr) {
        memory_->BeginLoad(real);
    }
    const bool loaded = bundle->Load(path, error) && bundle->Start(error);
    if (memory_ != nullptr) {
        memory_->EndLoad();
    }
    if (!loaded) {
        Refuse(*error);
        return false;
    }
    const size_t index = bundles_.size();
    const std::vector<tvxdriver::MenuEntry>& menu = bundle->MenuEntries();
    for (size_t i = 0; i < menu.size(); ++i) {
        entries_.push_back(PluginEntry{index, int(i), menu[i]});
    }
    bundles_.push_back(std::move(bundle));
    realPaths_.push_back(real);
    return true;
}

bool PluginShelf::Cleared(const std::string& path, const std::string& real, std::string* error) {
    if (probe_.empty()) {
        return true;
    }
    std::optional<PluginVerdict> known = memory_ != nullptr ? memory_->Known(real) : std::nullopt;
    if (!known) {
        const ProbeResult result = ProbeBundle(probe_, path, probeTimeoutMs_);
        known = PluginVerdict{real, result.verdict, result.detail};
        if (memory_ != nullptr) {
            memory_->Remember(real, result.verdict, result.detail);
        }
    }
    switch (known->verdict) {
    case ProbeResult::Verdict::Works:
        return true;
    case ProbeResult::Verdict::Disabled:
        Disable(real, known->detail);
        *error = path + ": disabled: it " + known->detail;
        return false;
    case ProbeResult::Verdict::Refused:
        *error = known->detail;
        break;
    case ProbeResult::Verdict::Unchecked:
        *error = path + ": not loaded: " + known->detail;
        break;
    }
    Refuse(*error);
    return false;
}

void PluginShelf::Refuse(const std::string& reason) {
    if (std::find(refusals_.begin(), refusals_.end(), reason) == refusals_.end()) {
        refusals_.push_back(reason);
    }
}

void PluginShelf::Disable(const std::string& real, const std::string& detail) {
    const auto same = [&real](const PluginVerdict& verdict) { return verdict.path == real; };
    if (std::find_if(disabled_.begin(), disabled_.end(), same) == disabled_.end()) {
        disabled_.push_back(PluginVerdict{real, ProbeResult::Verdict::Disabled, detail});
    }
}

bool PluginShelf::Retry(const std::string& path, std::string* error) {
    std::error_code failure;
    const std::string real = fs::weakly_canonical(path, failure).string();
    std::erase_if(disabled_, [&real](const PluginVerdict& verdict) { return verdict.path == real; });
    if (memory_ != nullptr) {
        memory_->Forget(real);
    }
    return LoadBundle(real, error);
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
