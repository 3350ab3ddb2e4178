// The store step of every window, without a window: a row and its copy written in one Salva,
// against the window's snapshot, through refused commits, retries, the question and put-backs.

#include "core/AccessoConcorrente.h"

#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/MessageBox.h"

#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

namespace Msg = platform::Msg;

const QString kAccesso = QStringLiteral("Accesso concorrente");
const QString kRiprova = QStringLiteral("Scegliere riprova");
const QString kConflitto = QStringLiteral("è stato modificato da un'altra postazione dopo che è stato letto");

// A row of the application (Domande, with a column no window shows) and its copy (Copia).
class SalvaRigheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("righe.db"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        db.open(path, platform::Database::Mode::Shared);
        for (const char* sql : {"CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY, DomandaStampata INTEGER DEFAULT 0, "
                                "Nome TEXT, Abi TEXT, Nascosta TEXT)",
                                "CREATE TABLE Copia (Chiave INTEGER PRIMARY KEY, Nome TEXT, Abi TEXT, Nascosta TEXT)",
                                "INSERT INTO Domande VALUES (7, 0, 'ROSSI', '01234', 'NASCOSTA')",
                                "INSERT INTO Copia VALUES (1, 'ROSSI', '01234', 'DELLA COPIA')"})
            db.exec(QString::fromLatin1(sql));
        gNumDoma = 7;
        letta = LeggiCopia(db, QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {7});
        copiaLetta = LeggiCopia(db, QStringLiteral("Copia"), {QStringLiteral("Chiave")}, {1});
    }
    void TearDown() override
    {
        db.close();
        gNumDoma = 0;
    }

    // The window's Salva: the name typed over its snapshot, in the row and in its copy.
    Salvataggio salvataggio(const QString& nome) const
    {
        const QList<std::pair<QString, QVariant>> valori{{QStringLiteral("Nome"), nome}, {QStringLiteral("Abi"), QStringLiteral("01234")}};
        Salvataggio s;
        s.righe << RigaDallaCopia(QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {7}, letta, valori);
        s.righe << RigaDallaCopia(QStringLiteral("Copia"), {QStringLiteral("Chiave")}, {1}, copiaLetta, valori);
        return s;
    }

    QString riga(const QString& tabella)
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM ") + tabella);
        if (!q.next())
            return QStringLiteral("(nessuna)");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << q.value(i).toString();
        return v.join(QLatin1Char('|'));
    }

    QTemporaryDir dir;
    QString path;
    platform::Database db;
    CopiaLetta letta;
    CopiaLetta copiaLetta;
    int mostrata = 0;
    MostraSalvato mostra = [this] { ++mostrata; };
};

struct CasoCommitRifiutato {
    const char* nome;
    int risposta;   // to the Retry/Cancel box
    EsitoAggiornamento esito;
    const char* domande;
    const char* copia;
    int mostrata;
};

void PrintTo(const CasoCommitRifiutato& c, std::ostream* os)
{
    *os << c.nome;
}

class CommitRifiutato : public SalvaRigheTest, public ::testing::WithParamInterface<CasoCommitRifiutato> {};

// Catches a Riprova that finds nothing left to store in the row (its change taken as stored by
// the refused pass) while the copy takes it, and a Cancel that leaves any row changed.
TEST_P(CommitRifiutato, EveryRowOrNone)
{
    const CasoCommitRifiutato& c = GetParam();
    SecondConnection stampa(path, SecondConnection::Hold::Reading);
    ASSERT_TRUE(stampa.held()) << qPrintable(stampa.error());
    ShortStoreWait breve(db);
    ScriptedMessages boxes;
    boxes.expect(kRiprova, c.risposta, kAccesso).whenShown([&stampa] { stampa.release(); });
    EXPECT_EQ(SalvaRighe(db, salvataggio(QStringLiteral("BIANCHI")), mostra), c.esito);
    EXPECT_EQ(riga(QStringLiteral("Domande")), QLatin1String(c.domande));
    EXPECT_EQ(riga(QStringLiteral("Copia")), QLatin1String(c.copia));
    EXPECT_EQ(mostrata, c.mostrata);
}

INSTANTIATE_TEST_SUITE_P(
    SalvaRighe, CommitRifiutato,
    ::testing::Values(CasoCommitRifiutato{"riprova", Msg::Retry, EsitoAggiornamento::Salvato, "7|0|BIANCHI|01234|NASCOSTA",
                                          "1|BIANCHI|01234|DELLA COPIA", 1},
                      CasoCommitRifiutato{"annulla", Msg::Cancel, EsitoAggiornamento::Annullato,
                                          "7|0|ROSSI|01234|NASCOSTA", "1|ROSSI|01234|DELLA COPIA", 0}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches a pass after the question's yes that writes the window's value read back over a column
// it never changed (the other workstation's ABI), and a second question for the same change.
TEST_F(SalvaRigheTest, RetryAfterYesKeepsTheOtherWorkstationsData)
{
    db.exec(QStringLiteral("UPDATE Domande SET Nome = 'VERDI', Abi = '99999'"));
    db.exec(QStringLiteral("UPDATE Copia SET Nome = 'VERDI', Abi = '99999'"));
    std::unique_ptr<SecondConnection> lunga;
    ShortStoreWait breve(db);
    ScriptedMessages boxes;
    boxes.expect(kConflitto, Msg::Yes, kAccesso).whenShown([&] {
        lunga = std::make_unique<SecondConnection>(path, SecondConnection::Hold::Exclusive);
        ASSERT_TRUE(lunga->held()) << qPrintable(lunga->error());
    });
    boxes.expect(kRiprova, Msg::Retry, kAccesso).whenShown([&] { lunga->release(); });
    EXPECT_EQ(SalvaRighe(db, salvataggio(QStringLiteral("BIANCHI")), mostra), EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QStringLiteral("Domande")), "7|0|BIANCHI|99999|NASCOSTA");
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|BIANCHI|99999|DELLA COPIA");
    EXPECT_EQ(mostrata, 1);
}

// Catches a row put back with only the columns the window stores (the others Null), and a copy
// left out that stops the row's store.
TEST_F(SalvaRigheTest, PutBackWholeOrLeaveOut)
{
    db.exec(QStringLiteral("DELETE FROM Domande"));
    db.exec(QStringLiteral("DELETE FROM Copia"));
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    QList<qsizetype> assenti;
    s.assente = [&assenti](qsizetype i) {
        assenti << i;
        return i == 0 ? RigaAssente::Reinserisci : RigaAssente::Lascia;
    };
    EXPECT_EQ(SalvaRighe(db, s, mostra), EsitoAggiornamento::Salvato);
    EXPECT_EQ(assenti, QList<qsizetype>({0, 1}));
    EXPECT_EQ(riga(QStringLiteral("Domande")), "7|0|BIANCHI|01234|NASCOSTA");
    EXPECT_EQ(riga(QStringLiteral("Copia")), "(nessuna)");
    EXPECT_EQ(mostrata, 1);
}

// Catches a Salva that goes on after the window took its own road for a deleted row.
TEST_F(SalvaRigheTest, RowDeletedEndsWhereTheWindowSays)
{
    db.exec(QStringLiteral("DELETE FROM Copia"));
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.assente = [](qsizetype) { return RigaAssente::Fine; };
    EXPECT_EQ(SalvaRighe(db, s, mostra), EsitoAggiornamento::Gestito);
    EXPECT_EQ(riga(QStringLiteral("Domande")), "7|0|ROSSI|01234|NASCOSTA");
    EXPECT_EQ(mostrata, 0);
}

// Catches a question that promises the window's check on the merged row where no check runs, or
// leaves it out where one does.
TEST_F(SalvaRigheTest, TheQuestionPromisesTheCheckOnlyWhereItRuns)
{
    const QString promessa = QStringLiteral("non superano i controlli della finestra");
    for (const bool unione : {false, true}) {
        SCOPED_TRACE(unione ? "con la verifica" : "senza verifica");
        db.exec(QStringLiteral("UPDATE Domande SET Nome = ?"), {unione ? QStringLiteral("GIALLI") : QStringLiteral("VERDI")});
        Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
        s.righe.removeLast();
        if (unione)
            s.righe[0].accettaUnione = [](platform::Database&) { return true; };
        s.righe[0].lette = s.righe[0].colonne;
        ScriptedMessages boxes;
        boxes.expect(kConflitto, Msg::No, kAccesso);
        EXPECT_EQ(SalvaRighe(db, s, mostra), EsitoAggiornamento::Ricaricato);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text.contains(promessa), unione);
        letta = LeggiCopia(db, QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {7});
    }
}

// Catches a store into an application printed elsewhere.
TEST_F(SalvaRigheTest, PrintedApplicationStoresNothing)
{
    db.exec(QStringLiteral("UPDATE Domande SET DomandaStampata = 1"));
    const bool prima = gDomandaStampata;
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("stampata in definitivo"), Msg::Ok, kAccesso);
    EXPECT_EQ(SalvaRighe(db, salvataggio(QStringLiteral("BIANCHI")), mostra), EsitoAggiornamento::Stampata);
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|ROSSI|01234|DELLA COPIA");
    gDomandaStampata = prima;
}

} // namespace
