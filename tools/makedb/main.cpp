// Builds the empty database file from the SQL files of a folder, applied in name order.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

#include "platform/SqlScript.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedb <database file> <schema folder>\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QString tmp = target + QStringLiteral(".tmp");
    QFile::remove(tmp);
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("makedb"));
        db.setDatabaseName(tmp);
        if (!db.open()) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(tmp));
            return 1;
        }
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db.transaction();
        QDir dir(QString::fromLocal8Bit(argv[2]));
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
            if (rc)
                break;
        }
        if (rc == 0)
            db.commit();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("makedb"));
    if (rc == 0) {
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
