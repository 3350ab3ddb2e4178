// The quick look at an open database's tables that the start makes before it uses the database.

#include "core/SchemaBaseDati.h"
#include "platform/Database.h"
#include "support/HeldDatabase.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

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

} // namespace
