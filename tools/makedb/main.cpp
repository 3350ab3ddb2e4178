// Builds the empty database file from the SQL files of a folder, applied in name order, and the list
// of the tables they make (one name a line, in the order made), which the program carries to know
// its tables without reading its schema at every start.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

#include "platform/SqlScript.h"

// main builds under a ".tmp" name and renames at the end, so a script that fails leaves the
// previous target as it was. It returns 0 when all is done, 1 on a failure and 2 for wrong
// arguments.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: makedb <database file> <schema folder> <table list file>\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString tmp = target + QStringLiteral(".tmp");
    // With a leftover of an interrupted run, the scripts would run on top of its tables.
    QFile::remove(tmp);
    int rc = 0;
    {
        // db and q belong to this block, so both are gone when removeDatabase runs; Qt wants no
        // user of a connection left by then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("makedb"));
        db.setDatabaseName(tmp);
        if (!db.open()) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(tmp));
            return 1;
        }
        QSqlQuery q(db);
        // Set before the transaction, because SQLite cannot change the journal mode inside one.
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.transaction();
        QDir dir(QString::fromLocal8Bit(argv[2]));
        // The order is by text: "10.sql" comes before "9.sql", so numbered scripts need leading
        // zeros.
        const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
                rc = 1;
                break;
            }
            for (const QString& stmt : platform::sqlStatements(QString::fromUtf8(f.readAll()))) {
                if (!q.exec(stmt)) {
                    std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(name),
                                 qPrintable(q.lastError().text()), qPrintable(stmt));
                    rc = 1;
                    break;
                }
            }
            // The break above leaves only the loop over statements; this one stops the remaining
            // files.
            if (rc)
                break;
        }
        QByteArray tabelle;
        if (rc == 0)
            rc = db.commit() ? 0 : 1;
        // The escaped underscore is literal, so "sqlite_sequence" is left out while a table named
        // "sqlitedata" would be listed.
        if (rc == 0 && q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                             "AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY rowid"))) {
            while (q.next())
                tabelle += q.value(0).toString().toUtf8() + '\n';
        } else if (rc == 0) {
            std::fprintf(stderr, "cannot list the tables: %s\n", qPrintable(q.lastError().text()));
            rc = 1;
        }
        QFile lista(QString::fromLocal8Bit(argv[3]));
        if (rc == 0 && (!lista.open(QIODevice::WriteOnly | QIODevice::Truncate) || lista.write(tabelle) != tabelle.size())) {
            std::fprintf(stderr, "cannot write %s\n", argv[3]);
            rc = 1;
        }
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("makedb"));
    if (rc == 0) {
        // QFile::rename does not overwrite, so the old database has to go first.
        QFile::remove(target);
        if (!QFile::rename(tmp, target)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            rc = 1;
        }
    } else {
        QFile::remove(tmp);
    }
    return rc;
}
