/*
 * Puts one operator, its component row and a row for each requested application into a database
 * through a single exclusive connection. The three tables must already exist, since nothing here
 * creates them.
 */
#include "SampleRegistry.h"

#include "platform/Database.h"

void writeSampleRegistry(const QString& databaseFile, const QList<qint32>& applications)
{
    platform::Database db;
    db.open(databaseFile, platform::Database::Mode::Exclusive);
    db.exec(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione) VALUES ('A', 12, 'Ente Alfa')"));
    db.exec(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo) VALUES ('A', 12, 1, 'SL')"));
    for (qint32 n : applications)
        db.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, DenominazioneOp) VALUES (?, 'A', 12, ?)"),
                {n, QStringLiteral("Ente Alfa %1").arg(n)});
    db.close();
}
