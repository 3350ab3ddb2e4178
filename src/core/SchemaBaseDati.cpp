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

QString MotivoBaseDatiNonValida(const QString& file, const QString& nominato)
{
    const platform::DatabaseFile::Verdict v = VerificaBaseDati(file);
    using Fault = platform::DatabaseFile::Verdict::Fault;
    switch (v.fault) {
    case Fault::None:
        return {};
    case Fault::Unreadable:
        return QStringLiteral("Impossibile leggere il file %1 (%2).").arg(nominato, v.detail);
    case Fault::NotADatabase:
        return QStringLiteral("Il file %1 non è una base dati.").arg(nominato);
    case Fault::Damaged:
        return QStringLiteral("Il file %1 è una base dati danneggiata o incompleta.").arg(nominato);
    case Fault::MissingTables: {
        // A database of another program misses every table: the first few names tell enough.
        constexpr qsizetype Lunghezza = 120;
        QString mancano = v.detail;
        if (mancano.size() > Lunghezza) {
            const qsizetype taglio = mancano.lastIndexOf(QStringLiteral(", "), Lunghezza);
            mancano = mancano.left(taglio > 0 ? taglio : Lunghezza) + QStringLiteral(", ...");
        }
        return QStringLiteral("Il file %1 non è una base dati del programma (mancano: %2).").arg(nominato, mancano);
    }
    }
    return v.detail;
}
