#include "support/KilledWalWriter.h"

#include "support/HelperProcess.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

namespace {

// The rows the writer commits in its own transactions after the checkpoint, each one in frames of
// the -wal.
constexpr int RowsInLog = 200;
constexpr int RowsInFile = 50;

} // namespace

int leaveInWriteAheadLog(const QString& path)
{
    QProcess writer;
    writer.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(writer, QStringLiteral("KilledWalWriter.DISABLED_Write"), {{QStringLiteral("WAL_WRITER_PATH"), path}});
    QByteArray output;
    // Generous wait: a hang guard only, not a measure of speed.
    while (!output.contains("WAL-WRITTEN") && !output.contains("WAL-NOT-WRITTEN")) {
        if (!writer.waitForReadyRead(60000))
            break;
        output += writer.readAll();
    }
    writer.kill();
    writer.waitForFinished(60000);
    output += writer.readAll();
    const QRegularExpressionMatch written = QRegularExpression(QStringLiteral("WAL-WRITTEN (\\d+)")).match(QString::fromUtf8(output));
    if (!written.hasMatch()) {
        ADD_FAILURE() << "the writer did not write its log: " << output.constData();
        return -1;
    }
    if (writer.exitStatus() != QProcess::CrashExit) {
        ADD_FAILURE() << "the writer was not killed: " << output.constData();
        return -1;
    }
    return written.captured(1).toInt();
}

// Not a test of its own: the process that leaveInWriteAheadLog starts and kills. A plain connection
// in write-ahead mode, as another program's would be, that never checkpoints after the first rows.
TEST(KilledWalWriter, DISABLED_Write)
{
    const QString path = qEnvironmentVariable("WAL_WRITER_PATH");
    ASSERT_FALSE(path.isEmpty());
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("walwriter"));
    db.setDatabaseName(path);
    const auto fail = [](const QSqlError& error) {
        std::cout << "WAL-NOT-WRITTEN " << error.text().toStdString() << std::endl;
        FAIL() << error.text().toStdString();
    };
    if (!db.open())
        return fail(db.lastError());
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) || !q.next() || q.value(0).toString() != QLatin1String("wal"))
        return fail(q.lastError());
    bool written = q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"))
        && q.exec(QStringLiteral("CREATE TABLE Clienti (Codice INTEGER, Nome TEXT)"));
    int rows = 0;
    for (; written && rows < RowsInFile; ++rows)
        written = q.exec(QStringLiteral("INSERT INTO Clienti VALUES (%1, 'Cliente %1')").arg(rows));
    written = written && q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    for (; written && rows < RowsInFile + RowsInLog; ++rows)
        written = q.exec(QStringLiteral("INSERT INTO Clienti VALUES (%1, '%2')").arg(rows).arg(QString(300, QLatin1Char('x'))));
    if (!written)
        return fail(q.lastError());
    std::cout << "WAL-WRITTEN " << rows << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
}
