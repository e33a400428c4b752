/*
 * Starts the mirrex binary as a child process and hands back its status and both output streams,
 * and supplies the files such a run reads and leaves behind. A typical test builds XML with
 * ScoreText, stores it through Scratch::Write, passes the returned path to RunMirrex and looks at
 * the outcome with ReadFile. The binary and the data folders come from macros set at build time.
 * Runs within one test process share a configuration folder, while each Scratch owns a folder of
 * its own that goes away with it.
 */
#include "tests/apps/mirrexrun.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <fstream>
#include <sstream>

namespace mirrextest {

RunResult RunMirrex(const std::vector<std::string>& arguments, const std::string& folder,
                    const std::string& input) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    // Static, so the folder is made on the first call and later runs in this process see whatever
    // settings earlier ones left there.
    static QTemporaryDir config;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CONFIG_HOME", config.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!folder.empty()) {
        process.setWorkingDirectory(QString::fromStdString(folder));
    }
    process.start(QStringLiteral(MIRREX_PATH), list);
    if (process.waitForStarted()) {
        process.write(input.data(), qint64(input.size()));
        // Closing the channel gives the child an end of file, so a run that reads standard input
        // ends even when `input` is empty.
        process.closeWriteChannel();
    }
    RunResult result;
    // The limit is two minutes. A program that could not be started also lands here, and status
    // keeps its initial -1.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        result.err = "mirrex did not finish";
        return result;
    }
    // A crash has no meaningful exit code, so it is reported as -1.
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

std::string CorpusPath(const std::string& relative) {
    return std::string(MIRREX_TEST_DATA) + "/musicxml/" + relative;
}

std::string ExamplePath() {
    return std::string(MIRREX_EXAMPLES) + "/string-quartet.musicxml";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty string, not an error.
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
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
