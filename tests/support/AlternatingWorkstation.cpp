#include "support/AlternatingWorkstation.h"

#include "platform/Database.h"
#include "platform/Errore.h"
#include "support/HelperProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Between two statements in the environment: a character that no statement of a test holds.
const QChar kSeparator(0x1f);

} // namespace

AlternatingWorkstation::AlternatingWorkstation(const QString& databasePath, const QStringList& first,
                                               const QStringList& second)
    : m_stopFile(databasePath + QStringLiteral(".stop-alternating"))
{
    QFile::remove(m_stopFile);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    startHelperProcess(m_process, QStringLiteral("AlternatingWorkstation.DISABLED_Run"),
                       {{QStringLiteral("ALTERNATE_DB"), databasePath},
                        {QStringLiteral("ALTERNATE_FIRST"), first.join(kSeparator)},
                        {QStringLiteral("ALTERNATE_SECOND"), second.join(kSeparator)},
                        {QStringLiteral("ALTERNATE_STOP"), m_stopFile}});
    // Generous wait: a hang guard only, not a measure of speed.
    while (!running() && m_process.waitForReadyRead(60000))
        m_output += m_process.readAll();
}

AlternatingWorkstation::~AlternatingWorkstation()
{
    stop();
}

int AlternatingWorkstation::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return m_commits;
    QFile(m_stopFile).open(QIODevice::WriteOnly);
    m_process.waitForFinished(60000);
    m_output += m_process.readAll();
    QFile::remove(m_stopFile);
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("COMMITS (\\d+)")).match(QString::fromLatin1(m_output));
    if (m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0 && m.hasMatch())
        m_commits = m.captured(1).toInt();
    return m_commits;
}

// Not a test of its own: the process that AlternatingWorkstation starts.
TEST(AlternatingWorkstation, DISABLED_Run)
{
    const QString stopFile = qEnvironmentVariable("ALTERNATE_STOP");
    const QStringList turns[] = {qEnvironmentVariable("ALTERNATE_FIRST").split(kSeparator, Qt::SkipEmptyParts),
                                 qEnvironmentVariable("ALTERNATE_SECOND").split(kSeparator, Qt::SkipEmptyParts)};
    platform::Database db;
    db.open(qEnvironmentVariable("ALTERNATE_DB"), platform::Database::Mode::Shared);
    int commits = 0;
    int failures = 0;
    while (!QFileInfo::exists(stopFile)) {
        try {
            platform::Database::Transaction t(db);
            for (const QString& sql : turns[commits % 2])
                db.exec(sql);
            t.commit();
            if (++commits == 1)
                std::cout << "ALTERNATING" << std::endl;
            // A workstation stores, then works on: a short pause leaves the reader its turns.
            QThread::msleep(20);
        } catch (const Errore& e) {
            // A reader that holds its read longer than the busy timeout: counted, and the turns
            // go on.
            ++failures;
            std::cout << "FAILED " << e.what() << std::endl;
        }
    }
    db.close();
    std::cout << "COMMITS " << commits << " FAILURES " << failures << std::endl;
}
