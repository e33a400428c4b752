#include "apps/workbench/pluginverdicts.h"

#include <sys/stat.h>

namespace workbench {

namespace {

constexpr char kChecks[] = "pluginChecks";
constexpr char kLoading[] = "pluginLoading";

// The file as it is: another size, modification time or file in its place makes another identity.
// Empty when the file cannot be looked at.
std::string IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return {};
    }
    return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
           std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

QString VerdictName(ProbeResult::Verdict verdict) {
    switch (verdict) {
    case ProbeResult::Verdict::Works:
        return QStringLiteral("works");
    case ProbeResult::Verdict::Refused:
        return QStringLiteral("refused");
    case ProbeResult::Verdict::Disabled:
        return QStringLiteral("disabled");
    case ProbeResult::Verdict::Unchecked:
        break;
    }
    return QStringLiteral("unchecked");
}

ProbeResult::Verdict VerdictOf(const QString& name) {
    if (name == QLatin1String("works")) {
        return ProbeResult::Verdict::Works;
    }
    if (name == QLatin1String("refused")) {
        return ProbeResult::Verdict::Refused;
    }
    if (name == QLatin1String("disabled")) {
        return ProbeResult::Verdict::Disabled;
    }
    return ProbeResult::Verdict::Unchecked;
}

} // namespace

std::vector<PluginVerdicts::Stored> PluginVerdicts::ReadAll() const {
    std::vector<Stored> stored;
    const int count = settings_->beginReadArray(QLatin1String(kChecks));
    for (int i = 0; i < count; ++i) {
        settings_->setArrayIndex(i);
        Stored entry;
        entry.verdict.path = settings_->value(QStringLiteral("path")).toString().toStdString();
        entry.verdict.verdict = VerdictOf(settings_->value(QStringLiteral("verdict")).toString());
        entry.verdict.detail = settings_->value(QStringLiteral("detail")).toString().toStdString();
        entry.identity = settings_->value(QStringLiteral("identity")).toString().toStdString();
        stored.push_back(std::move(entry));
    }
    settings_->endArray();
    return stored;
}

void PluginVerdicts::WriteAll(const std::vector<Stored>& stored) {
    settings_->remove(QLatin1String(kChecks));
    settings_->beginWriteArray(QLatin1String(kChecks), int(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i) {
        settings_->setArrayIndex(int(i));
        settings_->setValue(QStringLiteral("path"), QString::fromStdString(stored[i].verdict.path));
        settings_->setValue(QStringLiteral("identity"), QString::fromStdString(stored[i].identity));
        settings_->setValue(QStringLiteral("verdict"), VerdictName(stored[i].verdict.verdict));
        settings_->setValue(QStringLiteral("detail"), QString::fromStdString(stored[i].verdict.detail));
    }
    settings_->endArray();
    settings_->sync();
}

bool PluginVerdicts::Erase(std::vector<Stored>* stored, const std::string& path) {
    return std::erase_if(*stored, [&path](const Stored& entry) { return entry.verdict.path == path; }) > 0;
}

std::optional<PluginVerdict> PluginVerdicts::Known(const std::string& path) const {
    const std::string identity = IdentityOf(path);
    for (const Stored& entry : ReadAll()) {
        if (entry.verdict.path == path && !identity.empty() && entry.identity == identity &&
            entry.verdict.verdict != ProbeResult::Verdict::Unchecked) {
            return entry.verdict;
        }
    }
    return std::nullopt;
}

void PluginVerdicts::Remember(const std::string& path, ProbeResult::Verdict verdict,
                              const std::string& detail) {
    if (verdict == ProbeResult::Verdict::Unchecked) {
        return;
    }
    std::vector<Stored> stored = ReadAll();
    Erase(&stored, path);
    stored.push_back(Stored{PluginVerdict{path, verdict, detail}, IdentityOf(path)});
    WriteAll(stored);
}

void PluginVerdicts::Forget(const std::string& path) {
    std::vector<Stored> stored = ReadAll();
    if (Erase(&stored, path)) {
        WriteAll(stored);
    }
}

std::vector<PluginVerdict> PluginVerdicts::Disabled() const {
    std::vector<PluginVerdict> disabled;
    for (Stored& entry : ReadAll()) {
        if (entry.verdict.verdict == ProbeResult::Verdict::Disabled &&
            entry.identity == IdentityOf(entry.verdict.path)) {
            disabled.push_back(std::move(entry.verdict));
        }
    }
    return disabled;
}

void PluginVerdicts::BeginLoad(const std::string& path) {
    settings_->setValue(QLatin1String(kLoading), QString::fromStdString(path));
    settings_->sync();
}

void PluginVerdicts::EndLoad() {
    settings_->remove(QLatin1String(kLoading));
    settings_->sync();
}

std::string PluginVerdicts::TakeInterruptedLoad() {
    const std::string path = settings_->value(QLatin1String(kLoading)).toString().toStdString();
    if (!path.empty()) {
        EndLoad();
    }
    return path;
}

} // namespace workbench
