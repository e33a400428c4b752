#include "apps/workbench/pluginprobe.h"

#include "host/host.h"
#include "hostdriver/hostfolders.h"
#include "hostdriver/pluginbundle.h"
#include "util/filehandle.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace workbench {

namespace {

constexpr char kLoading[] = "loading";
constexpr char kStarting[] = "starting";
constexpr char kTerminating[] = "terminating";
constexpr char kWorks[] = "works";
constexpr char kRefused[] = "refused";

// Unbuffered, so that the parent sees each step even when the bundle ends the child right after.
void Say(const std::string& line) {
    int errnum = 0;
    tvxutil::WriteAll(STDOUT_FILENO, line + "\n", &errnum); // a parent gone hears nothing
}

// Where the child got to, in the words of a verdict.
std::string Where(const std::string& stage) {
    if (stage == kLoading) {
        return "while loading (its constructors)";
    }
    if (stage == kStarting) {
        return "while starting (its initialisation and menu entries)";
    }
    if (stage == kTerminating) {
        return "while terminating and unloading";
    }
    if (stage == kWorks) {
        return "as the process ended, after it was unloaded";
    }
    return "before it was loaded";
}

std::string SignalName(int signal) {
    const char* name = sigabbrev_np(signal);
    const char* words = strsignal(signal);
    return std::string(name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal)) +
           (words != nullptr ? std::string(", ") + words : std::string());
}

} // namespace

ProbeResult ProbeBundle(const std::string& program, const std::string& path, int timeoutMs) {
    ProbeResult result;
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/mirrex-probe-XXXXXX"));
    if (!folder.isValid()) {
        result.detail = "no temporary folder for the check: " + folder.errorString().toStdString();
        return result;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.setStandardInputFile(QProcess::nullDevice());
    child.start(QString::fromStdString(program),
                {QString::fromLatin1(kProbePluginOption), QString::fromStdString(path),
                 QString::fromLatin1(kProbeFolderOption), folder.path()});
    if (!child.waitForStarted()) {
        result.detail = "the check could not run " + program + ": " + child.errorString().toStdString();
        return result;
    }
    const bool finished = child.waitForFinished(timeoutMs);
    if (!finished) {
        child.kill();
        child.waitForFinished();
    }
    std::string stage;
    std::string refusal;
    bool works = false;
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const std::string text = line.toStdString();
        if (text.rfind(std::string(kWorks) + "\t", 0) == 0) {
            works = true;
            stage = kWorks;
            result.menuEntries = std::atoi(text.c_str() + std::strlen(kWorks) + 1);
        } else if (text.rfind(std::string(kRefused) + "\t", 0) == 0) {
            refusal = text.substr(std::strlen(kRefused) + 1);
        } else if (text == kLoading || text == kStarting || text == kTerminating) {
            stage = text;
        }
    }
    if (!finished) {
        result.verdict = ProbeResult::Verdict::Disabled;
        result.detail = "did not finish within " + std::to_string((timeoutMs + 999) / 1000) + " s " +
                        Where(stage) + ": it was stopped";
    } else if (child.exitStatus() == QProcess::CrashExit) {
        result.verdict = ProbeResult::Verdict::Disabled;
        result.detail = "crashed (" + SignalName(child.exitCode()) + ") " + Where(stage);
    } else if (child.exitCode() != 0 || (!works && refusal.empty())) {
        result.verdict = ProbeResult::Verdict::Disabled;
        result.detail =
            "ended the process (exit status " + std::to_string(child.exitCode()) + ") " + Where(stage);
    } else if (!refusal.empty()) {
        result.verdict = ProbeResult::Verdict::Refused;
        result.detail = refusal;
    } else {
        result.verdict = ProbeResult::Verdict::Works;
    }
    return result;
}

int RunPluginProbe(int argc, char** argv) {
    if (argc != 5 || std::strcmp(argv[1], kProbePluginOption) != 0 ||
        std::strcmp(argv[3], kProbeFolderOption) != 0) {
        return 3;
    }
    const std::string path = argv[2];
    const std::string folder = argv[4];
    // The check shows nothing and tells nobody: no window, no platform notices.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    tvxdriver::QuietPlatformNotices();
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    tvxhost::Host::Instance().SetFolder(8, folder);
    tvxhost::Host::Instance().SetFolder(16, folder);
    tvxdriver::PluginBundle bundle;
    std::string error;
    Say(kLoading);
    if (!bundle.Load(path, &error)) {
        Say(std::string(kRefused) + "\t" + error);
        return 0;
    }
    Say(kStarting);
    if (!bundle.Start(&error)) {
        Say(kTerminating);
        bundle.Unload();
        Say(std::string(kRefused) + "\t" + error);
        return 0;
    }
    const size_t entries = bundle.MenuEntries().size();
    Say(kTerminating);
    bundle.Unload();
    Say(std::string(kWorks) + "\t" + std::to_string(entries));
    return 0;
}

} // namespace workbench
