#include "ReloadingWriter.h"

#include "platform/Database.h"
#include "platform/Errore.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

ReloadingWriter::ReloadingWriter(const QString& databasePath, int rows)
    : LoopingHelper(QStringLiteral("ReloadingWriter.DISABLED_Run"), databasePath,
                    {{QStringLiteral("RELOAD_ROWS"), QString::number(rows)}})
{
}

// Not a test of its own: the process that ReloadingWriter starts.
TEST(ReloadingWriter, DISABLED_Run)
{
    const QString path = LoopingHelper::databasePath();
    const int rows = qEnvironmentVariableIntValue("RELOAD_ROWS");
    ASSERT_FALSE(path.isEmpty());
    platform::Database db;
    db.open(path, platform::Database::Mode::Shared);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Ricarico (Numero INTEGER PRIMARY KEY, Testo TEXT)"));
    // A workstation reloads, then works on: without a pause the reloads would follow one another
    // with the file locked nearly all the time (the reload outgrows the page cache and writes into
    // the file long before its commit), and a reader could wait for its turn for as long as the
    // test runs.
    LoopingHelper::loop(db, 50, [&](int reloads) {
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
    });
}
