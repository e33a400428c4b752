#include "tests/support/programrun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tvxtest {

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const ProgramSetup& setup) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    for (const auto& [name, value] : setup.environment) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    for (const std::string& name : setup.unset) {
        environment.remove(QString::fromStdString(name));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!setup.folder.empty()) {
        process.setWorkingDirectory(QString::fromStdString(setup.folder));
    }
    if (setup.fullDisk) {
        process.setStandardOutputFile("/dev/full");
    }
    process.start(QString::fromStdString(program), list);
    if (process.waitForStarted()) {
        process.write(setup.input.data(), qint64(setup.input.size()));
        process.closeWriteChannel();
    }
    ProgramRun run;
    if (!process.waitForFinished(setup.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.err = program + " did not finish";
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace tvxtest
