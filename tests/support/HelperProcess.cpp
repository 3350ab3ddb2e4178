#include "support/HelperProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcessEnvironment>

void startHelperProcess(QProcess& process, const QString& test, const QList<std::pair<QString, QString>>& variables)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    process.setProcessEnvironment(env);
    // A test before this one may have left the process in a folder it has since removed (the
    // start-up moves into the program folder); a child started there cannot read its own folder.
    process.setWorkingDirectory(QDir::tempPath());
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
}
