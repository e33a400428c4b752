#include "tests/validate/validatorrun.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace tvxvalidatetest {

ValidatorRun RunValidator(const std::vector<std::string>& arguments, bool fullDisk) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess process;
    process.setProcessEnvironment(environment);
    if (fullDisk) {
        process.setStandardOutputFile("/dev/full");
    }
    process.start(TVX_VALIDATE_PROGRAM, list);
    ValidatorRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        run.err = "tolvex-validate did not finish";
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace tvxvalidatetest
