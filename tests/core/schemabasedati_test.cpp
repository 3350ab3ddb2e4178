// The quick look at an open database's tables that the start makes before it uses the database.

#include "core/SchemaBaseDati.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "support/HeldDatabase.h"
#include "support/LoopingHelper.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <vector>

namespace {

struct Caso {
    const char* nome;
    bool delProgramma;            // the program's empty database; otherwise another program's
    std::vector<const char*> dopo;   // run on it first
    QStringList mancanti;         // what the look must find missing ({"*"}: every table)
};

// Catches a start that takes another program's SQLite file (which opens) for the program's
// database, or one that lost a table, and a look that finds a table of the program missing from
// its own database (a name compared with its case, a view taken for a table).
TEST(TabelleMancanti, TheOpenDatabaseHoldsTheProgramsTables)
{
    const Caso casi[] = {
        {"the program's database", true, {}, {}},
        {"a table dropped", true, {"DROP TABLE Comuni"}, {QStringLiteral("Comuni")}},
        {"a table named in another case", true, {"DROP TABLE Settore", "CREATE TABLE SETTORE (CodSetto INTEGER)"}, {}},
        {"another program's database", false, {}, {QStringLiteral("*")}},
    };
    const QStringList schema = TabelleSchema();
    ASSERT_TRUE(schema.contains(QStringLiteral("CorsiProp")));
    ASSERT_TRUE(schema.contains(QStringLiteral("AzioneMassimaliSpesa")));
    ASSERT_FALSE(schema.contains(QStringLiteral("QryCorsi"))) << "a view is no table";
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TempProgramFolder folder(std::nullopt, false);
        const QString file = caso.delProgramma ? folder.copyEmptyDatabase(QStringLiteral("QUORVA.mdb"))
                                               : folder.writeForeignDatabase(QStringLiteral("altro.mdb"));
        platform::Database db;
        db.open(file, platform::Database::Mode::Shared);
        for (const char* sql : caso.dopo)
            db.exec(QString::fromUtf8(sql));
        const QStringList mancanti = TabelleMancanti(db);
        if (caso.mancanti == QStringList{QStringLiteral("*")})
            EXPECT_EQ(mancanti, schema);
        else
            EXPECT_EQ(mancanti, caso.mancanti);
        db.close();
    }
}


// Catches a whole database of the program that another workstation holds (a long update, a table
// reload: BEGIN EXCLUSIVE on its connection) called "danneggiata o incompleta" after the check's
// wait: at start that led to the question whose 'Sì' forgets a database that was fine. It is told
// as in use by another workstation, to be tried again later; once the other lets go it is whole.
TEST(MotivoBaseDatiNonValida, AHeldDatabaseIsInUseNotDamaged)
{
    TempProgramFolder folder(std::nullopt, false);
    const QString file = folder.copyEmptyDatabase(QStringLiteral("condivisa/QUORVA.mdb"));
    HeldDatabase altraPostazione(file);
    ASSERT_TRUE(altraPostazione.held()) << altraPostazione.output().constData();
    {
        const ShortCheckWait attesaBreve;
        const platform::DatabaseFile::Verdict verdetto = VerificaBaseDati(file);
        EXPECT_EQ(verdetto.fault, platform::DatabaseFile::Verdict::Fault::InUse) << verdetto.detail.toStdString();
        EXPECT_TRUE(verdetto.unread());
        EXPECT_EQ(MotivoBaseDatiNonValida(file, file),
                  QStringLiteral("Il file ") + file
                      + QStringLiteral(" è in uso da un'altra postazione, che lo tiene bloccato: riprovare più tardi."));
    }
    altraPostazione.release();
    EXPECT_TRUE(VerificaBaseDati(file).ok());
    EXPECT_EQ(MotivoBaseDatiNonValida(file, file), QString());
}

// Another program (a database browser, a script) at work on a copy of the program's database
// in write-ahead mode: plain SQLite, which keeps the file's mode. Each round opens the file, adds
// rows to Comuni in one transaction, deletes those of two rounds before, VACUUMs it every fourth
// round (the database shrinks), and closes it: the last connection to close folds the -wal into
// the file, truncates the file and removes the -wal.
class WalWriter : public LoopingHelper {
public:
    explicit WalWriter(const QString& databasePath)
        : LoopingHelper(QStringLiteral("WalWriter.DISABLED_Run"), databasePath, {})
    {
    }
};

// A plain connection of another program to the file, open while it lives.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) : m_db(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name))
    {
        m_db.setDatabaseName(path);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!m_db.open())
            throw Errore(Errore::Fallimento, m_db.lastError().text());
    }
    ~OtherProgram()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Name);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(m_db);
        if (!q.prepare(sql))
            throw Errore(Errore::Fallimento, q.lastError().text());
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw Errore(Errore::Fallimento, q.lastError().text());
    }
    // Rows of about 300 bytes into Comuni, in one transaction, their codes starting with prefix.
    void addTowns(const QString& prefix, int rows)
    {
        exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < rows; ++i)
            exec(QStringLiteral("INSERT INTO Comuni (CodComune, Denominazione) VALUES (?, ?)"),
                 {prefix + QString::number(i), QStringLiteral("Comune numero %1 di %2 ").arg(i).arg(prefix).repeated(10)});
        exec(QStringLiteral("COMMIT"));
    }

private:
    static inline const QString Name = QStringLiteral("altroprogramma");
    QSqlDatabase m_db;
};

// Catches a whole copy of the program's database, in write-ahead mode, called "danneggiata o
// incompleta" (or no database of the program) while another program writes it: the check read a
// file without -wal as it lay, without a lock, while the writer opened it and wrote, and compared
// the page count of the file's header with the file's length, which a checkpoint rewrites (a
// VACUUM shrank the database before the file was truncated). The check runs over and over beside
// a writer in another process; it may find the file held, never damaged.
TEST(VerificaBaseDati, ACopyInWriteAheadModeBeingWrittenIsNotDamaged)
{
    TempProgramFolder folder(std::nullopt, false);
    const QString file = folder.copyEmptyDatabase(QStringLiteral("QUORVA.mdb"));
    {
        OtherProgram fill(file);
        fill.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        fill.addTowns(QStringLiteral("C"), 30000);
    }
    ASSERT_GT(QFileInfo(file).size(), 8 * 1024 * 1024);
    ASSERT_TRUE(VerificaBaseDati(file).ok());

    constexpr int Checks = 80;
    WalWriter writer(file);
    ASSERT_TRUE(writer.running()) << writer.output().constData();
    QStringList refused;
    for (int i = 0; i < Checks; ++i) {
        const platform::DatabaseFile::Verdict v = VerificaBaseDati(file);
        if (!v.ok() && v.fault != platform::DatabaseFile::Verdict::Fault::InUse)
            refused << QStringLiteral("%1 (%2)").arg(MotivoBaseDatiNonValida(v, QStringLiteral("QUORVA.mdb")), v.detail);
    }
    const int rounds = writer.stop();
    EXPECT_TRUE(refused.isEmpty()) << refused.size() << " of " << Checks
                                   << " refused: " << refused.join(QStringLiteral(" | ")).toStdString();
    EXPECT_GT(rounds, 1) << writer.output().constData();
    EXPECT_TRUE(VerificaBaseDati(file).ok());
}

// Not a test of its own: the process that WalWriter starts.
TEST(WalWriter, DISABLED_Run)
{
    const QString path = LoopingHelper::databasePath();
    ASSERT_FALSE(path.isEmpty());
    LoopingHelper::loop(5, [&](int round) {
        OtherProgram db(path);
        db.addTowns(QStringLiteral("W%1-").arg(round), 1500);
        db.exec(QStringLiteral("DELETE FROM Comuni WHERE CodComune LIKE ?"), {QStringLiteral("W%1-%").arg(round - 2)});
        if (round % 4 == 3)
            db.exec(QStringLiteral("VACUUM"));
    });
}

} // namespace
