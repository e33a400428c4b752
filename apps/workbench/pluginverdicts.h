// What the workbench remembers of the plug-in files it tried (apps/workbench/pluginprobe.h), in its
// settings, so that a file is tried in a child process only until it has been seen to work: its
// verdict (works, refused, disabled) and why, for the file as it was then. A file that has changed
// since (another size, time or file in its place) is unknown again and is tried anew.
//
// Also the file being loaded into the workbench itself right now, written down (and synced) before
// the load and struck out after it: found at the next start, it names the file the workbench did
// not live through, which is then disabled.
//
// Keys "pluginChecks" (an array of path, identity, verdict, detail) and "pluginLoading". Main
// thread only; the settings are not owned.
#pragma once

#include "apps/workbench/pluginprobe.h"

#include <QSettings>

#include <optional>
#include <string>
#include <vector>

namespace workbench {

struct PluginVerdict {
    std::string path; ///< the file's real path
    ProbeResult::Verdict verdict = ProbeResult::Verdict::Unchecked;
    std::string detail;
};

class PluginVerdicts {
public:
    explicit PluginVerdicts(QSettings* settings) : settings_(settings) {}

    /// The verdict on the file at its real path, when the file is as it was when judged.
    std::optional<PluginVerdict> Known(const std::string& path) const;
    /// Remembers a verdict on the file as it is now (an Unchecked one is not remembered).
    void Remember(const std::string& path, ProbeResult::Verdict verdict, const std::string& detail);
    /// Forgets what is known of the file: it is tried again when next loaded.
    void Forget(const std::string& path);
    /// Every file disabled and still as it was then, in the order they were judged.
    std::vector<PluginVerdict> Disabled() const;

    /// Before the file is loaded into this process; synced to disk at once.
    void BeginLoad(const std::string& path);
    /// After it loaded (or refused) and started.
    void EndLoad();
    /// The file a load of which the last run did not live through, or empty; forgets it.
    std::string TakeInterruptedLoad();

private:
    /// A verdict and the identity of the file it was given on.
    struct Stored {
        PluginVerdict verdict;
        std::string identity;
    };
    std::vector<Stored> ReadAll() const;
    void WriteAll(const std::vector<Stored>& stored);
    /// Takes the file's entry out of stored; whether it had one.
    static bool Erase(std::vector<Stored>* stored, const std::string& path);

    QSettings* settings_;
};

} // namespace workbench
