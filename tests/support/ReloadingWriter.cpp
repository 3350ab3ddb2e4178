#include "ReloadingWriter.h"

#include "platform/Database.h"
#include "support/HelperProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

ReloadingWriter::ReloadingWriter(const QString& databasePath, int rows)
    : m_stopFile(databasePath + QStringLiteral(".stop-writer"))
{
    QFile::remove(m_stopFile);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(m_process, QStringLiteral("ReloadingWriter.DISABLED_Run"),
                       {{QStringLiteral("RELOAD_DB"), databasePath},
                        {QStringLiteral("RELOAD_ROWS"), QString::number(rows)},
                        {QStringLiteral("RELOAD_STOP"), m_stopFile}});
    // Generous wait: a hang guard only, not a measure of speed.
    while (!running() && m_process.waitForReadyRead(60000))
        m_output += m_process.readAll();
}

ReloadingWriter::~ReloadingWriter()
{
    stop();
}

int ReloadingWriter::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_reloads;
    QFile(m_stopFile).open(QIODevice::WriteOnly);
    m_process.waitForFinished(60000);
    m_output += m_process.readAll();
    QFile::remove(m_stopFile);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("RELOADS (\\d+)")).match(QString::fromLatin1(m_output));
    if (m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 && m.hasMatch())
        m_reloads = m.captured(1).toInt();
    return m_reloads;
}

// Not a test of its own: the process that ReloadingWriter starts.
TEST(ReloadingWriter, DISABLED_Run)
{
    const QString path = qEnvironmentVariable("RELOAD_DB");
    const QString stopFile = qEnvironmentVariable("RELOAD_STOP");
    const int rows = qEnvironmentVariableIntValue("RELOAD_ROWS");
    ASSERT_FALSE(path.isEmpty());
    platform::Database db;
    db.open(path, platform::Database::Mode::Shared);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Ricarico (Numero INTEGER PRIMARY KEY, Testo TEXT)"));
    int reloads = 0;
    int failures = 0;
    while (!QFileInfo::exists(stopFile)) {
        try {
            platform::Database::Transaction t(db);
            db.exec(QStringLiteral("DELETE FROM Ricarico"));
            QSqlQuery insert(db.handle());
            insert.prepare(QStringLiteral("INSERT INTO Ricarico (Numero, Testo) VALUES (?, ?)"));
            for (int i = 0; i < rows; ++i) {
                insert.bindValue(0, i);
                insert.bindValue(1, QStringLiteral("riga %1 del ricarico %2 ").arg(i).arg(reloads).repeated(6));
                if (!insert.exec())
                    throw Errore(Errore::Fallimento, insert.lastError().text());
            }
            insert.finish();
            t.commit();
            if (++reloads == 1)
                std::cout << "RELOADING" << std::endl;
            // A workstation reloads, then works on: without a pause the reloads would follow one
            // another with the file locked nearly all the time (the reload outgrows the page
            // cache and writes into the file long before its commit), and a reader could wait
            // for its turn for as long as the test runs.
            QThread::msleep(50);
        } catch (const Errore& e) {
            // A copy that holds its read transaction longer than the busy timeout: counted, and
            // the reload goes on.
            ++failures;
            std::cout << "FAILED " << e.what() << std::endl;
        }
    }
    db.close();
    std::cout << "RELOADS " << reloads << " FAILURES " << failures << std::endl;
}
