#include "core/SchemaBaseDati.h"

#include "platform/SqlScript.h"

#include <QDir>
#include <QFile>

QStringList IstruzioniSchema()
{
    QStringList out;
    const QDir cartella(QStringLiteral(":/schema"));
    for (const QString& nome : cartella.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(cartella.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            out << platform::sqlStatements(QString::fromUtf8(f.readAll()));
    }
    return out;
}

platform::DatabaseFile::Verdict VerificaBaseDati(const QString& file)
{
    const QStringList schema = IstruzioniSchema();
    // Without its schema the program could tell no database from another: it proves nothing then.
    if (schema.isEmpty())
        return {platform::DatabaseFile::Verdict::Fault::Unreadable, QStringLiteral("lo schema del database del programma non è disponibile")};
    return platform::DatabaseFile::check(file, schema);
}
