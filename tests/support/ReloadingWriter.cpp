#include "ReloadingWriter.h"

#include "platform/Database.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

ReloadingWriter::ReloadingWriter(const QString& databasePath, int rows)
    : m_helper(QStringLiteral("ReloadingWriter.DISABLED_Run"), databasePath,
               {{QStringLiteral("RELOAD_DB"), databasePath}, {QStringLiteral("RELOAD_ROWS"), QString::number(rows)}},
               QStringLiteral("RELOAD_STOP"), "RELOADING", QStringLiteral("RELOADS"))
{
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
