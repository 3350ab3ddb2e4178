#pragma once

// A program folder with its database open through the data environment, for the loaders' tests.

#include "main/Avvio.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/clsFileINI.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"

#include "support/ProgramWithDatabase.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

class AmbienteCaricamento : public ProgramWithDatabase {
public:
    explicit AmbienteCaricamento(std::optional<QString> ini = std::nullopt) : ProgramWithDatabase(std::move(ini)) {}
    ~AmbienteCaricamento() override { Avvio::rilascia(); }

    // Writes a file of the program folder: the lines joined by CR LF (and one at the end), Windows-1252.
    QString scrivi(const QString& nome, const QStringList& righe) const
    {
        QString testo;
        for (const QString& r : righe)
            testo += r + QStringLiteral("\r\n");
        return folder.writeFile(nome, platform::Cp1252::encode(testo));
    }

    void esegui(const QString& sql, const QVariantList& valori = {}) const { DE().CorsiDB.exec(sql, valori); }

    // Every row of a table or query, in the order asked: values joined by "|", Null as "<null>".
    static QStringList righe(const QString& select)
    {
        QStringList out;
        QSqlQuery q = DE().CorsiDB.exec(select);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    static qint64 conta(const QString& tabella)
    {
        return DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabella).toLongLong();
    }
};

// A '#'-record line from its values.
inline QString riga(const QStringList& valori)
{
    return QLatin1Char('#') + valori.join(QStringLiteral("#,#")) + QLatin1Char('#');
}
