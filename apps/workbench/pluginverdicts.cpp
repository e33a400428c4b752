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

std::vector<PluginVerdict> PluginVerdicts::ReadAll(std::vector<std::string>* identities) const {
    std::vector<PluginVerdict> verdicts;
    const int count = settings_->beginReadArray(QLatin1String(kChecks));
    for (int i = 0; i < count; ++i) {
        settings_->setArrayIndex(i);
        PluginVerdict verdict;
        verdict.path = settings_->value(QStringLiteral("path")).toString().toStdString();
        verdict.verdict = VerdictOf(settings_->value(QStringLiteral("verdict")).toString());
        verdict.detail = settings_->value(QStringLiteral("detail")).toString().toStdString();
        identities->push_back(settings_->value(QStringLiteral("identity")).toString().toStdString());
        verdicts.push_back(std::move(verdict));
    }
    settings_->endArray();
    return verdicts;
}

void PluginVerdicts::WriteAll(const std::vector<PluginVerdict>& verdicts,
                              const std::vector<std::string>& identities) {
    settings_->remove(QLatin1String(kChecks));
    settings_->beginWriteArray(QLatin1String(kChecks), int(verdicts.size()));
    for (size_t i = 0; i < verdicts.size(); ++i) {
        settings_->setArrayIndex(int(i));
        settings_->setValue(QStringLiteral("path"), QString::fromStdString(verdicts[i].path));
        settings_->setValue(QStringLiteral("identity"), QString::fromStdString(identities[i]));
        settings_->setValue(QStringLiteral("verdict"), VerdictName(verdicts[i].verdict));
        settings_->setValue(QStringLiteral("detail"), QString::fromStdString(verdicts[i].detail));
    }
    settings_->endArray();
    settings_->sync();
}

std::optional<PluginVerdict> PluginVerdicts::Known(const std::string& path) const {
    std::vector<std::string> identities;
    const std::vector<PluginVerdict> verdicts = ReadAll(&identities);
    const std::string identity = IdentityOf(path);
    for (size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i].path == path && !identity.empty() && identities[i] == identity &&
            verdicts[i].verdict != ProbeResult::Verdict::Unchecked) {
            return verdicts[i];
        }
    }
    return std::nullopt;
}

void PluginVerdicts::Remember(const std::string& path, ProbeResult::Verdict verdict,
                              const std::string& detail) {
    if (verdict == ProbeResult::Verdict::Unchecked) {
        return;
    }
    std::vector<std::string> identities;
    std::vector<PluginVerdict> verdicts = ReadAll(&identities);
    for (size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i].path == path) {
            verdicts.erase(verdicts.begin() + long(i));
            identities.erase(identities.begin() + long(i));
            break;
        }
    }
    verdicts.push_back(PluginVerdict{path, verdict, detail});
    identities.push_back(IdentityOf(path));
    WriteAll(verdicts, identities);
}

void PluginVerdicts::Forget(const std::string& path) {
    std::vector<std::string> identities;
    std::vector<PluginVerdict> verdicts = ReadAll(&identities);
    for (size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i].path == path) {
            verdicts.erase(verdicts.begin() + long(i));
            identities.erase(identities.begin() + long(i));
            WriteAll(verdicts, identities);
            return;
        }
    }
}

std::vector<PluginVerdict> PluginVerdicts::Disabled() const {
    std::vector<std::string> identities;
    std::vector<PluginVerdict> verdicts = ReadAll(&identities);
    std::vector<PluginVerdict> disabled;
    for (size_t i = 0; i < verdicts.size(); ++i) {
        if (verdicts[i].verdict == ProbeResult::Verdict::Disabled &&
            identities[i] == IdentityOf(verdicts[i].path)) {
            disabled.push_back(std::move(verdicts[i]));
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
