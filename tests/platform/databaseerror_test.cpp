#include "platform/DatabaseError.h"

#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/OutsideText.h"
#include "platform/Recordset.h"
#include "platform/Statement.h"
#include "support/ItalianText.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <unistd.h>

using platform::Database;
using platform::engineErrorText;

namespace {

// Catches an engine failure told in the engine's English, a code told as another's meaning (a
// busy database as a damaged one, a duplicate key as any refused row) or a code without a text:
// every code the engine can end a statement with has an Italian sentence that says what happened.
TEST(DatabaseErrorText, EveryResultCodeHasItsItalianMeaning)
{
    const struct {
        int code;
        const char* says;
    } table[] = {
        {0, "senza indicarne la causa"},
        {SQLITE_ERROR, "ha rifiutato il comando"},
        {SQLITE_INTERNAL, "Errore interno"},
        {SQLITE_PERM, "Accesso al database negato"},
        {SQLITE_AUTH, "Accesso al database negato"},
        {SQLITE_ABORT, "interrotta"},
        {SQLITE_BUSY, "in uso da un'altra postazione"},
        {SQLITE_BUSY_SNAPSHOT, "in uso da un'altra postazione"},
        {SQLITE_LOCKED, "in uso da un'altra postazione"},
        {SQLITE_NOMEM, "Memoria insufficiente"},
        {SQLITE_READONLY, "sola lettura"},
        {SQLITE_READONLY_DBMOVED, "spostato o eliminato"},
        {SQLITE_INTERRUPT, "interrotta"},
        {SQLITE_IOERR, "lettura o scrittura"},
        {SQLITE_IOERR_WRITE, "lettura o scrittura"},
        {SQLITE_IOERR_FSYNC, "lettura o scrittura"},
        {SQLITE_CORRUPT, "danneggiato"},
        {SQLITE_NOTADB, "non è un database"},
        {SQLITE_FULL, "Spazio esaurito sul disco"},
        {SQLITE_CANTOPEN, "Impossibile aprire il file del database"},
        {SQLITE_CANTOPEN_ISDIR, "è una cartella"},
        {SQLITE_SCHEMA, "struttura del database è cambiata"},
        {SQLITE_TOOBIG, "troppo grande"},
        {SQLITE_CONSTRAINT, "non rispettano le regole"},
        {SQLITE_CONSTRAINT_PRIMARYKEY, "Esiste già un dato con lo stesso codice"},
        {SQLITE_CONSTRAINT_UNIQUE, "Esiste già un dato con lo stesso codice"},
        {SQLITE_CONSTRAINT_NOTNULL, "Manca un dato obbligatorio"},
        {SQLITE_CONSTRAINT_FOREIGNKEY, "fanno riferimento a un elemento che non esiste"},
        {SQLITE_CONSTRAINT_CHECK, "non è del tipo o nei limiti ammessi"},
        {SQLITE_CONSTRAINT_TRIGGER, "non rispettano le regole"},
        {SQLITE_MISMATCH, "non è del tipo richiesto"},
        {SQLITE_MISUSE, "Errore interno"},
        {SQLITE_RANGE, "Errore interno"},
        {999, "errore imprevisto (codice 999)"},
    };
    for (const auto& row : table) {
        const QString text = engineErrorText(row.code);
        EXPECT_TRUE(text.contains(QString::fromUtf8(row.says))) << row.code << ": " << text.toStdString();
        EXPECT_FALSE(hasEnglishWords(text)) << row.code << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(sqlite3_errstr(row.code)), Qt::CaseInsensitive)) << row.code;
    }
}

// Catches the engine's message quoted (its English, or a value of the user's it holds) where only
// the names of a message of known form may follow.
TEST(DatabaseErrorText, OnlyNamesOfKnownMessagesFollow)
{
    const struct {
        int code;
        const char* message;
        const char* names;   // "" when nothing may follow the sentence
    } table[] = {
        {SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: Corsi.CodCorso", "Corsi.CodCorso"},
        {SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: Sedi.NumDoma, Sedi.CodSede", "Sedi.NumDoma, Sedi.CodSede"},
        {SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed: Sedi.Città", "Sedi.Città"},
        {SQLITE_ERROR, "no such table: Orari", "Orari"},
        {SQLITE_ERROR, "no such column: Nessuna", "Nessuna"},
        {SQLITE_ERROR, "table Corsi has no column named Titolo", "Corsi.Titolo"},
        {SQLITE_ERROR, "near \"SELEC\": syntax error", ""},
        {SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed", ""},
        {SQLITE_ERROR, "no such table: Orari; DROP TABLE Corsi", ""},
        {SQLITE_BUSY, "database is locked", ""},
        {SQLITE_ERROR, "", ""},
    };
    for (const auto& row : table) {
        const QString text = engineErrorText(row.code, QString::fromUtf8(row.message));
        const QString names = QString::fromUtf8(row.names);
        const QString expected = names.isEmpty() ? engineErrorText(row.code)
                                                 : engineErrorText(row.code) + QStringLiteral(" (") + names + QLatin1Char(')');
        EXPECT_EQ(text, expected) << row.message;
    }
    const Errore e = platform::engineError(Errore::Fallimento, SQLITE_CONSTRAINT_UNIQUE,
                                           u"UNIQUE constraint failed: Sedi.CodSede");
    EXPECT_EQ(e.numero(), Errore::Fallimento);
    EXPECT_EQ(e.codiceNativo(), SQLITE_CONSTRAINT_UNIQUE);
    EXPECT_EQ(platform::engineErrorNames(e), QStringLiteral("Sedi.CodSede"));
    EXPECT_EQ(platform::rowRefusal(e), platform::RowRefusal::DuplicateKey);
    const Errore senzaNomi = platform::engineError(Errore::Fallimento, SQLITE_CONSTRAINT_CHECK, u"CHECK constraint failed: Numero > 0");
    EXPECT_EQ(platform::engineErrorNames(senzaNomi), QString());
    EXPECT_EQ(platform::rowRefusal(senzaNomi), platform::RowRefusal::WrongValue);
    EXPECT_EQ(platform::rowRefusal(Errore(Errore::Fallimento, QStringLiteral("Esiste già (Sedi.CodSede)"))),
              platform::RowRefusal::None);
    EXPECT_EQ(platform::engineErrorNames(Errore(Errore::Fallimento, QStringLiteral("Esiste già (Sedi.CodSede)"))),
              QString());
}

// Catches a trigger's refusal (the schema's own words for the user) replaced by a sentence that
// does not say what was refused, or quoted whole however long it is.
TEST(DatabaseErrorText, TriggerRefusalIsQuotedAsItsAuthorWroteIt)
{
    EXPECT_EQ(engineErrorText(SQLITE_CONSTRAINT_TRIGGER, u"sottovoce bloccata"), QStringLiteral("sottovoce bloccata"));
    EXPECT_EQ(engineErrorText(SQLITE_CONSTRAINT_TRIGGER, u"  "), engineErrorText(SQLITE_CONSTRAINT_TRIGGER));
    const QString lungo = QString(5000, u'x');
    EXPECT_EQ(engineErrorText(SQLITE_CONSTRAINT_TRIGGER, lungo), platform::outsideHead(lungo));
}

class DatabaseFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("dati.db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        db.open(path, Database::Mode::Shared);
        db.exec(QStringLiteral("CREATE TABLE Genitori (Codice INTEGER PRIMARY KEY, Nome TEXT NOT NULL)"));
        db.exec(QStringLiteral("INSERT INTO Genitori VALUES (1, 'Uno')"));
    }

    // The Errore that f throws, checked for the number and for an Italian text that says `says`.
    static void expectItalian(const std::function<void()>& f, qint64 number, const QString& says)
    {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const Errore& e) {
            EXPECT_EQ(e.numero(), number) << e.what();
            EXPECT_TRUE(e.descrizione().contains(says)) << e.what();
            EXPECT_FALSE(hasEnglishWords(e.descrizione())) << e.what();
        }
    }

    QTemporaryDir dir;
    QString path;
    Database db;
};

// Catches a real failure of the engine that reaches the caller in English, or under another number
// than the one the callers test, whichever way the statement went (the connection's own statements
// or a prepared one).
TEST_F(DatabaseFailures, StatementsFailInItalianWithTheirNumbers)
{
    expectItalian([&] { db.exec(QStringLiteral("INSERT INTO Genitori VALUES (1, 'Doppio')")); }, Errore::Fallimento,
                  QStringLiteral("Esiste già un dato con lo stesso codice: i dati non sono stati salvati. (Genitori.Codice)"));
    expectItalian(
        [&] {
            platform::Statement insert(db, QStringLiteral("INSERT INTO Genitori VALUES (?, ?)"));
            insert.exec({1, QStringLiteral("Doppio")});
        },
        Errore::Fallimento, QStringLiteral("Esiste già un dato con lo stesso codice"));
    expectItalian([&] { db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, NULL)")); }, Errore::Fallimento,
                  QStringLiteral("Manca un dato obbligatorio: i dati non sono stati salvati. (Genitori.Nome)"));
    expectItalian([&] { db.exec(QStringLiteral("SELECT * FROM Nessuna")); }, Errore::ErroreSql,
                  QStringLiteral("ha rifiutato il comando: una tabella o una colonna richiesta non esiste"));
    expectItalian([&] { db.exec(QStringLiteral("SELECT * FROM Nessuna")); }, Errore::ErroreSql, QStringLiteral("(Nessuna)"));
    expectItalian(
        [&] {
            platform::Statement select(db, QStringLiteral("SELECT * FROM Nessuna"));
            select.exec(std::initializer_list<platform::SqlValue>{});
        },
        Errore::ErroreSql, QStringLiteral("(Nessuna)"));
    expectItalian(
        [&] {
            platform::Recordset rs(&db);
            rs.openTable(QStringLiteral("Nessuna"));
        },
        Errore::ErroreSql, QStringLiteral("non trova la tabella o la query di input 'Nessuna'"));
    expectItalian([&] { db.commit(); }, Errore::Fallimento, QStringLiteral("Nessuna transazione"));
}

// Catches a closed connection told in the engine's or the driver's words, or under another number.
TEST_F(DatabaseFailures, ClosedConnectionIsToldInItalian)
{
    platform::Statement select(db, QStringLiteral("SELECT Nome FROM Genitori"));
    platform::Recordset rs(&db);
    db.close();
    const QString closed = QStringLiteral("La connessione è chiusa");
    expectItalian([&] { db.exec(QStringLiteral("SELECT 1")); }, Errore::ConnessioneChiusa, closed);
    expectItalian([&] { select.exec(std::initializer_list<platform::SqlValue>{}); }, Errore::ConnessioneChiusa, closed);
    expectItalian([&] { rs.openTable(QStringLiteral("Genitori")); }, Errore::ConnessioneChiusa, closed);
    expectItalian([&] { platform::DatabaseFile::snapshot(db, dir.filePath(QStringLiteral("copia.db"))); },
                  Errore::ConnessioneChiusa, closed);
}

// Catches a file that is missing, is no database or cannot be written told in English (or an empty
// database made in place of a missing one).
TEST_F(DatabaseFailures, FilesThatCannotServeAreToldInItalian)
{
    db.close();
    const QString missing = dir.filePath(QStringLiteral("manca.db"));
    Database other;
    expectItalian([&] { other.open(missing, Database::Mode::Shared); }, Errore::Fallimento,
                  QStringLiteral("Impossibile trovare il file della base dati '%1'").arg(missing));
    EXPECT_FALSE(QFile::exists(missing));
    expectItalian([&] { platform::DatabaseFile::snapshot(missing, dir.filePath(QStringLiteral("copia.db"))); },
                  Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file della base dati"));

    const QString text = dir.filePath(QStringLiteral("testo.db"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    expectItalian([&] { other.open(text, Database::Mode::Shared); }, Errore::Fallimento,
                  QStringLiteral("non è un database del programma"));
}

// Catches a write to a database the user may only read told in the engine's English.
TEST_F(DatabaseFailures, ReadOnlyDatabaseIsToldInItalian)
{
    db.close();
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    db.open(path, Database::Mode::Shared);
    // The superuser writes whatever the permissions: the engine is then told to refuse writes
    // itself, which it reports with the same code as for a file it could open for reading only.
    if (::access(path.toLocal8Bit().constData(), W_OK) == 0)
        db.exec(QStringLiteral("PRAGMA query_only = 1"));
    expectItalian([&] { db.exec(QStringLiteral("INSERT INTO Genitori VALUES (2, 'Due')")); }, Errore::Fallimento,
                  QStringLiteral("Il database è di sola lettura"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Genitori")).toInt(), 1);
}

} // namespace
