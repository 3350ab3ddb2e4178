/*
 * Reads the schema that the build embeds as resources and measures database files against it. The
 * statements go whole to platform::DatabaseFile::check, and MotivoBaseDatiNonValida turns the
 * verdict into the sentence the user reads. The table list serves the quicker comparison with a
 * connection that is already open. Nothing is cached: each call reads the resources again.
 */
#include "core/SchemaBaseDati.h"

#include "platform/SqlScript.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>

QStringList IstruzioniSchema()
{
    QStringList out;
    const QDir cartella(QStringLiteral(":/schema"));
    // Sorting by name fixes the order of the statements across files, so a file that needs
    // another's tables must sort after it; names compare as text, so "10.sql" comes before
    // "2.sql".
    for (const QString& nome : cartella.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        QFile f(cartella.filePath(nome));
        if (f.open(QIODevice::ReadOnly))
            out << platform::sqlStatements(QString::fromUtf8(f.readAll()));
    }
    return out;
}

QStringList TabelleSchema()
{
    // The build lists them as it makes the empty database from the same statements.
    QFile f(QStringLiteral(":/schema/tabelle.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TabelleMancanti(platform::Database& db)
{
    QStringList presenti;
    QSqlQuery q = db.execForward(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    while (q.next())
        presenti << q.value(0).toString();
    QStringList mancanti;
    for (const QString& tabella : TabelleSchema()) {
        // SQLite matches table names without regard to case, so a table created as "CORSI"
        // satisfies "Corsi".
        if (!presenti.contains(tabella, Qt::CaseInsensitive))
            mancanti << tabella;
    }
    return mancanti;
}

platform::DatabaseFile::Verdict VerificaBaseDati(const QString& file, platform::WaitWatch* attesa)
{
    const QStringList schema = IstruzioniSchema();
    // Without its schema the program could tell no database from another: it proves nothing then.
    if (schema.isEmpty())
        return {platform::DatabaseFile::Verdict::Fault::Unreadable, QStringLiteral("lo schema del database del programma non è disponibile")};
    return platform::DatabaseFile::check(file, schema, attesa);
}

QString MotivoBaseDatiNonValida(const QString& file, const QString& nominato)
{
    // No watch is passed here; a caller that must follow or give up the wait calls
    // VerificaBaseDati itself and hands its verdict to the other overload.
    return MotivoBaseDatiNonValida(VerificaBaseDati(file), nominato);
}

QString MotivoBaseDatiNonValida(const platform::DatabaseFile::Verdict& v, const QString& nominato)
{
    using Fault = platform::DatabaseFile::Verdict::Fault;
    switch (v.fault) {
    case Fault::None:
        return {};
    case Fault::Unreadable:
        // The database reads: another user's file beside it stands in the way, which the detail names.
        if (v.besideIt)
            return QStringLiteral("Il file %1 non si può usare da questa postazione: %2.").arg(nominato, v.detail);
        // One arg call fills both places in a single pass, so a "%2" inside the file's name stays
        // as it is; chained calls would put the detail there.
        return QStringLiteral("Impossibile leggere il file %1 (%2).").arg(nominato, v.detail);
    case Fault::InUse:
        return QStringLiteral("Il file %1 è in uso da un'altra postazione, che lo tiene bloccato: riprovare più tardi.")
            .arg(nominato);
    case Fault::NotADatabase:
        return QStringLiteral("Il file %1 non è una base dati.").arg(nominato);
    case Fault::Damaged:
        return QStringLiteral("Il file %1 è una base dati danneggiata o incompleta.").arg(nominato);
    case Fault::NotRolledBack:
        return QStringLiteral("Il file %1 è rimasto a metà di un aggiornamento interrotto: deve essere aperto prima da una "
                              "postazione che può scriverlo.")
            .arg(nominato);
    case Fault::NotWritable:
        return QStringLiteral("Il file %1 non si può usare come base dati del programma: %2. Il programma deve poter "
                              "scrivere il file della base dati e la sua cartella.")
            .arg(nominato, v.detail);
    case Fault::MissingTables: {
        // A database of another program misses every table: the first few names tell enough.
        constexpr qsizetype Lunghezza = 120;
        QString mancano = v.detail;
        if (mancano.size() > Lunghezza) {
            // Cuts at the last separator starting at or before position 120, so that no name is
            // split: with separators at 98, 113 and 127 the first 113 characters stay. A single
            // name longer than that has no separator and is cut at 120.
            const qsizetype taglio = mancano.lastIndexOf(QStringLiteral(", "), Lunghezza);
            mancano = mancano.left(taglio > 0 ? taglio : Lunghezza) + QStringLiteral(", ...");
        }
        return QStringLiteral("Il file %1 non è una base dati del programma (mancano: %2).").arg(nominato, mancano);
    }
    }
    // Reached only by a fault without a case above. The switch has no default, which lets the
    // compiler warn of one.
    return v.detail;
}
