#include "tests/apps/mirrexrun.h"

#include "tests/support/programrun.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mirrextest {

namespace {

// A program (mirrex unless named) and its arguments as execv takes them, each as its bytes.
class CommandLine {
public:
    explicit CommandLine(const std::vector<std::string>& arguments, const std::string& program = MIRREX_PATH)
        : words_{program} {
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        for (std::string& word : words_) {
            argv_.push_back(word.data());
        }
        argv_.push_back(nullptr);
    }
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;
    char** Argv() { return argv_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<char*> argv_;
};

} // namespace

RunResult RunMirrex(const std::vector<std::string>& arguments, const std::string& folder,
                    const std::string& input) {
    return RunProgram(MIRREX_PATH, arguments, folder, input);
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& folder, const std::string& input) {
    static QTemporaryDir config;
    tvxtest::ProgramSetup setup;
    setup.folder = folder;
    setup.input = input;
    setup.environment = {{"XDG_CONFIG_HOME", config.path().toStdString()}};
    const tvxtest::ProgramRun run = tvxtest::RunProgram(program, arguments, setup);
    RunResult result;
    result.status = run.status;
    result.out = run.out;
    result.err = run.err;
    return result;
}

RunResult RunMirrexAsIs(const std::vector<std::string>& arguments, const std::string& folder,
                        uint64_t dataLimit) {
    RunSetup setup;
    setup.folder = folder;
    setup.dataLimit = dataLimit;
    return RunMirrexWith(arguments, setup);
}

RunResult RunMirrexWith(const std::vector<std::string>& arguments, const RunSetup& setup) {
    static QTemporaryDir config;
    const std::string configPath = config.path().toStdString();
    CommandLine command(arguments, setup.program);
    int out[2], err[2];
    RunResult result;
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
        result.err = "cannot make pipes";
        return result;
    }
    if (setup.out == StandardOut::BrokenPipe) {
        ::close(out[0]); // the reader is gone before anything is written
        out[0] = -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        switch (setup.out) {
        case StandardOut::Captured:
        case StandardOut::BrokenPipe:
            ::dup2(out[1], STDOUT_FILENO);
            break;
        case StandardOut::FullDisk: {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, STDOUT_FILENO);
            break;
        }
        case StandardOut::Closed:
            ::close(STDOUT_FILENO);
            break;
        }
        ::dup2(err[1], STDERR_FILENO);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_CONFIG_HOME", configPath.c_str(), 1);
        for (const auto& [name, value] : setup.environment) {
            ::setenv(name.c_str(), value.c_str(), 1);
        }
        // The test runner may ignore SIGPIPE; mirrex is started as a shell starts it.
        ::signal(SIGPIPE, SIG_DFL);
        if (!setup.folder.empty() && ::chdir(setup.folder.c_str()) != 0) {
            ::_exit(126);
        }
        if (setup.dataLimit != 0) {
            const rlimit limit{rlim_t(setup.dataLimit), rlim_t(setup.dataLimit)};
            ::setrlimit(RLIMIT_DATA, &limit);
        }
        if (setup.openFileLimit != 0) {
            const rlimit limit{rlim_t(setup.openFileLimit), rlim_t(setup.openFileLimit)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        ::execv(command.Argv()[0], command.Argv());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&result.out, &result.err};
    for (int open = out[0] >= 0 ? 2 : 1; open > 0;) {
        if (::poll(fds, 2, 120000) <= 0) {
            ::kill(child, SIGKILL);
            result.err += "mirrex did not finish";
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            char buffer[1 << 16];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds) {
        if (fd.fd >= 0) {
            ::close(fd.fd);
        }
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

pid_t StartMirrexStoppingAtRename(const std::vector<std::string>& arguments, const std::string& stopSuffix,
                                  const std::string& errPath) {
    CommandLine command(arguments);
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    // The preloaded library comes before the sanitizer's runtime in the list of libraries.
    const std::string asan = std::string(sanitizer != nullptr ? sanitizer : "") + ":verify_asan_link_order=0";
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        if (!errPath.empty()) {
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(err, STDERR_FILENO);
        }
        ::setenv("LD_PRELOAD", STOP_AT_RENAME_PATH, 1);
        ::setenv("TVX_STOP_AT_RENAME", stopSuffix.c_str(), 1);
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execv(command.Argv()[0], command.Argv());
        ::_exit(127);
    }
    return child;
}

std::string CorpusPath(const std::string& relative) {
    return MIRREX_TEST_DATA "/musicxml/" + relative;
}

std::string ExamplePath() {
    return MIRREX_EXAMPLES "/string-quartet.musicxml";
}

std::string ScoreText(const std::vector<ScorePart>& parts) {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\">\n  <part-list>\n";
    for (size_t p = 0; p < parts.size(); ++p) {
        xml << "    <score-part id=\"P" << p + 1 << "\"><part-name>" << parts[p].name
            << "</part-name></score-part>\n";
    }
    xml << "  </part-list>\n";
    for (size_t p = 0; p < parts.size(); ++p) {
        xml << "  <part id=\"P" << p + 1 << "\">\n";
        for (size_t m = 0; m < parts[p].measures.size(); ++m) {
            xml << "    <measure number=\"" << m + 1 << "\">\n";
            if (m == 0) {
                xml << "      "
                       "<attributes><divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                       "</time></attributes>\n";
            }
            for (const ScoreNote& note : parts[p].measures[m]) {
                // Lengths count four divisions to the quarter: 16 is a whole, 8 a half, and any
                // other length is labelled a quarter.
                const char* type = note.duration == 16 ? "whole" : note.duration == 8 ? "half" : "quarter";
                xml << "      <note" << (note.performance.empty() ? "" : " ") << note.performance << ">"
                    << (note.chord ? "<chord/>" : "") << "<pitch><step>C</step><octave>5</octave></pitch>"
                    << "<duration>" << note.duration << "</duration><voice>1</voice><type>" << type
                    << "</type></note>\n";
            }
            xml << "    </measure>\n";
        }
        xml << "  </part>\n";
    }
    xml << "</score-partwise>\n";
    return xml.str();
}

Scratch::Scratch() = default;

std::string Scratch::Dir() const {
    return dir_.path().toStdString();
}

std::string Scratch::Path(const std::string& name) const {
    return dir_.filePath(QString::fromStdString(name)).toStdString();
}

std::string Scratch::Write(const std::string& name, const std::string& text) const {
    const std::string path = Path(name);
    WriteFile(path, text);
    return path;
}

} // namespace mirrextest
