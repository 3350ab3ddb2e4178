// The store step of every window, without a window: a row and its copy written in one Salva,
// against the window's snapshot, through refused commits, retries, the question and put-backs.

#include "core/SalvaRighe.h"

#include "core/Globali.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

#include "support/DesktopLocale.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

namespace Msg = platform::Msg;

const QString kAccesso = QStringLiteral("Accesso concorrente");
const QString kRiprova = QStringLiteral("Scegliere riprova");
const QString kConflitto = QStringLiteral("è stato modificato da un'altra postazione dopo che è stato letto");

// The application (Domande), a row of it that a window shows (Riga, with a column no window
// shows) and the row's copy (Copia).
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
        for (const char* sql : {"CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY, DomandaStampata INTEGER DEFAULT 0)",
                                "CREATE TABLE Riga (NumDoma INTEGER PRIMARY KEY, Tipo INTEGER DEFAULT 0, Nome TEXT, "
                                "Abi TEXT, Nascosta TEXT)",
                                "CREATE TABLE Copia (Chiave INTEGER PRIMARY KEY, Nome TEXT, Abi TEXT, Nascosta TEXT)",
                                "INSERT INTO Domande VALUES (7, 0)",
                                "INSERT INTO Riga VALUES (7, 0, 'ROSSI', '01234', 'NASCOSTA')",
                                "INSERT INTO Copia VALUES (1, 'ROSSI', '01234', 'DELLA COPIA')"})
            db.exec(QString::fromLatin1(sql));
        gNumDoma = 7;
        letta = LeggiCopia(db, QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7});
        copiaLetta = LeggiCopia(db, QStringLiteral("Copia"), {QStringLiteral("Chiave")}, {1});
    }
    void TearDown() override
    {
        db.close();
        gNumDoma = 0;
    }

    // The window's Salva: the name typed over its snapshot (the ABI shown as read), in the row
    // and in its copy.
    Salvataggio salvataggio(const QString& nome) const
    {
        const ValoriFinestra valori{{QStringLiteral("Nome"), nome}, {QStringLiteral("Abi"), QStringLiteral("01234")}};
        const ValoriMostrati mostrati = Mostrati({{QStringLiteral("Nome"), QStringLiteral("ROSSI")},
                                                  {QStringLiteral("Abi"), QStringLiteral("01234")}});
        Salvataggio s;
        s.numDoma = 7;
        s.righe << RigaDallaCopia(QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7}, letta, mostrati, valori);
        s.righe << RigaDallaCopia(QStringLiteral("Copia"), {QStringLiteral("Chiave")}, {1}, copiaLetta, mostrati, valori);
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
    EXPECT_EQ(SalvaRighe(db, salvataggio(QStringLiteral("BIANCHI")), mostra).esito, c.esito);
    EXPECT_EQ(riga(QStringLiteral("Riga")), QLatin1String(c.domande));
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
    db.exec(QStringLiteral("UPDATE Riga SET Nome = 'VERDI', Abi = '99999'"));
    db.exec(QStringLiteral("UPDATE Copia SET Nome = 'VERDI', Abi = '99999'"));
    std::unique_ptr<SecondConnection> lunga;
    ShortStoreWait breve(db);
    ScriptedMessages boxes;
    boxes.expect(kConflitto, Msg::Yes, kAccesso).whenShown([&] {
        lunga = std::make_unique<SecondConnection>(path, SecondConnection::Hold::Exclusive);
        ASSERT_TRUE(lunga->held()) << qPrintable(lunga->error());
    });
    boxes.expect(kRiprova, Msg::Retry, kAccesso).whenShown([&] { lunga->release(); });
    EXPECT_EQ(SalvaRighe(db, salvataggio(QStringLiteral("BIANCHI")), mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|BIANCHI|99999|NASCOSTA");
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|BIANCHI|99999|DELLA COPIA");
    EXPECT_EQ(mostrata, 1);
}

// Catches a row put back with only the columns the window stores (the others Null), a copy left
// out that stops the row's store, and a second question for the second row deleted.
TEST_F(SalvaRigheTest, PutBackWholeOrLeaveOut)
{
    db.exec(QStringLiteral("DELETE FROM Riga"));
    db.exec(QStringLiteral("DELETE FROM Copia"));
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.righe[1].seCancellata = SeCancellata::Lascia;
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Reinserire il record?"), Msg::Yes, kAccesso);
    const EsitoSalvataggio esito = SalvaRighe(db, s, mostra);
    EXPECT_EQ(esito.esito, EsitoAggiornamento::Salvato);
    EXPECT_TRUE(esito.reinserita);
    EXPECT_EQ(esito.lasciate, QList<qsizetype>({1}));
    EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|BIANCHI|01234|NASCOSTA");
    EXPECT_EQ(riga(QStringLiteral("Copia")), "(nessuna)");
    EXPECT_EQ(mostrata, 1);
}

// Catches a Salva that goes on, or asks, for a deleted row that has no way back, and a copy
// asked about and put back when the user answered the one question for the Salva.
TEST_F(SalvaRigheTest, RowDeletedEndsOrIsPutBackOnTheOneAnswer)
{
    {
        SCOPED_TRACE("senza ritorno");
        db.exec(QStringLiteral("DELETE FROM Copia"));
        Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
        s.righe[1].seCancellata = SeCancellata::Fine;
        ScriptedMessages boxes;
        const EsitoSalvataggio esito = SalvaRighe(db, s, mostra);
        EXPECT_EQ(esito.esito, EsitoAggiornamento::Cancellata);
        EXPECT_EQ(esito.cancellata, 1);
        EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|ROSSI|01234|NASCOSTA");
        EXPECT_EQ(mostrata, 0);
    }
    {
        SCOPED_TRACE("entrambe cancellate, una sola domanda");
        db.exec(QStringLiteral("DELETE FROM Riga"));
        Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
        s.righe[1].seCancellata = SeCancellata::ChiediOLascia;
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Reinserire il record?"), Msg::Yes, kAccesso);
        const EsitoSalvataggio esito = SalvaRighe(db, s, mostra);
        EXPECT_EQ(esito.esito, EsitoAggiornamento::Salvato);
        EXPECT_TRUE(esito.lasciate.isEmpty());
        EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|BIANCHI|01234|NASCOSTA");
        EXPECT_EQ(riga(QStringLiteral("Copia")), "1|BIANCHI|01234|DELLA COPIA");
    }
}

// Catches a new row of an application deleted elsewhere taken for a row whose owner alone is
// gone (the user told of the wrong deletion, the window left open on a deleted application), or
// inserted as an orphan.
TEST_F(SalvaRigheTest, ANewRowOfADeletedApplicationIsNeverInserted)
{
    db.exec(QStringLiteral("DELETE FROM Domande"));
    db.exec(QStringLiteral("DELETE FROM Copia"));
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.righe.removeFirst();
    s.righe[0].nuova = true;
    s.righe[0].appartieneA = ChiaveRiga{QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {7}};
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione"), Msg::Ok, kAccesso);
    EXPECT_EQ(SalvaRighe(db, s, mostra).esito, EsitoAggiornamento::DomandaCancellata);
    EXPECT_EQ(riga(QStringLiteral("Copia")), "(nessuna)");
}

// Catches a row of an application deleted elsewhere that is put back (an orphan), or asked about.
TEST_F(SalvaRigheTest, ARowOfADeletedApplicationIsNeverPutBack)
{
    db.exec(QStringLiteral("DELETE FROM Domande"));
    db.exec(QStringLiteral("DELETE FROM Copia"));
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.righe.removeFirst();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione"), Msg::Ok, kAccesso);
    EXPECT_EQ(SalvaRighe(db, s, mostra).esito, EsitoAggiornamento::DomandaCancellata);
    EXPECT_EQ(riga(QStringLiteral("Copia")), "(nessuna)");
    EXPECT_EQ(mostrata, 0);
}

// Catches the application's own row, deleted elsewhere with the application, offered back (a bare
// application row with none of its sites and courses) or asked about, whatever road the window
// gave it: the row is known by its flag, not by its table's name.
TEST_F(SalvaRigheTest, TheApplicationsOwnRowIsNeverPutBack)
{
    for (const SeCancellata se : {SeCancellata::Chiedi, SeCancellata::ChiediOLascia, SeCancellata::Lascia}) {
        SCOPED_TRACE(static_cast<int>(se));
        db.exec(QStringLiteral("DELETE FROM Riga"));
        Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
        s.righe[0].domanda = true;
        s.righe[0].seCancellata = se;
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione"), Msg::Ok, kAccesso);
        const EsitoSalvataggio esito = SalvaRighe(db, s, mostra);
        EXPECT_EQ(esito.esito, EsitoAggiornamento::DomandaCancellata);
        EXPECT_FALSE(esito.reinserita);
        EXPECT_EQ(riga(QStringLiteral("Riga")), "(nessuna)");
        EXPECT_EQ(riga(QStringLiteral("Copia")), "1|ROSSI|01234|DELLA COPIA");
        EXPECT_EQ(mostrata, 0);
    }
}

struct CasoRimessaAltrove {
    const char* nome;
    int conflitto;             // the answer to the conflict question
    bool cambiataDiNuovo;      // changed again at the other workstation while the question is shown
    EsitoAggiornamento esito;
    const char* riga;
};

void PrintTo(const CasoRimessaAltrove& c, std::ostream* os)
{
    *os << c.nome;
}

class RimessaAltrove : public SalvaRigheTest, public ::testing::WithParamInterface<CasoRimessaAltrove> {};

// Catches a row the user chose to put back that the other workstation put back meanwhile, with
// another value in the column the user changed: its values read never moved at the conflict
// question's yes, so the question came back after every yes and the user's value was never stored.
// The question comes again only for a change made after it was asked. Also catches the Salva
// saying it put the row back (its notice, EsitoSalvataggio::reinserita) where it stored over the
// row the other workstation put back.
TEST_P(RimessaAltrove, TheYesStoresWhatItAskedAbout)
{
    const CasoRimessaAltrove& c = GetParam();
    db.exec(QStringLiteral("DELETE FROM Riga"));
    const auto altrove = [this](const QString& sql) {
        platform::Database altra;
        altra.open(path, platform::Database::Mode::Shared);
        altra.exec(sql);
        altra.close();
    };
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Reinserire il record?"), Msg::Yes, kAccesso).whenShown([&] {
        altrove(QStringLiteral("INSERT INTO Riga VALUES (7, 0, 'VERDI', '01234', 'ALTROVE')"));
    });
    auto& domanda = boxes.expect(kConflitto, c.conflitto, kAccesso);
    if (c.cambiataDiNuovo) {
        domanda.whenShown([&] { altrove(QStringLiteral("UPDATE Riga SET Nome = 'NERI'")); });
        boxes.expect(kConflitto, Msg::Yes, kAccesso);
    }
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.nomi.reinserita = QStringLiteral("Riga reinserita.");
    const EsitoSalvataggio esito = SalvaRighe(db, s, mostra);
    EXPECT_EQ(esito.esito, c.esito);
    EXPECT_EQ(riga(QStringLiteral("Riga")), QLatin1String(c.riga));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Riga")).toInt(), 1);
    EXPECT_EQ(boxes.shown().size(), c.cambiataDiNuovo ? 3 : 2);
    if (esito.esito == EsitoAggiornamento::Salvato) {
        EXPECT_FALSE(esito.reinserita);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SalvaRighe, RimessaAltrove,
    ::testing::Values(CasoRimessaAltrove{"si", Msg::Yes, false, EsitoAggiornamento::Salvato, "7|0|BIANCHI|01234|ALTROVE"},
                      CasoRimessaAltrove{"no", Msg::No, false, EsitoAggiornamento::Ricaricato, "7|0|VERDI|01234|ALTROVE"},
                      CasoRimessaAltrove{"cambiata_di_nuovo_durante_la_domanda", Msg::Yes, true,
                                         EsitoAggiornamento::Salvato, "7|0|BIANCHI|01234|ALTROVE"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches a copy put back with the values the window read (the old ABI) beside the row that keeps
// another workstation's change to a column the user did not change (the new ABI): the copy, from
// which later applications start, would hold data never stored together.
TEST_F(SalvaRigheTest, ACopyPutBackHoldsWhatItsRowStores)
{
    {
        platform::Database altra;
        altra.open(path, platform::Database::Mode::Shared);
        altra.exec(QStringLiteral("UPDATE Riga SET Abi = '99999'"));
        altra.exec(QStringLiteral("DELETE FROM Copia"));
        altra.close();
    }
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.righe[1].seCancellata = SeCancellata::ChiediOLascia;
    s.righe[1].copiaDi = RigaDaAggiornare::Copia{
        0, {{QStringLiteral("Nome"), QStringLiteral("Nome")}, {QStringLiteral("Abi"), QStringLiteral("Abi")}}};
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Reinserire il record?"), Msg::Yes, kAccesso);
    const EsitoSalvataggio esito = SalvaRighe(db, s, mostra);
    EXPECT_EQ(esito.esito, EsitoAggiornamento::Salvato);
    EXPECT_TRUE(esito.reinserita);
    EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|BIANCHI|99999|NASCOSTA");
    // The rest of the copy from what the window read of it.
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|BIANCHI|99999|DELLA COPIA");
}

// Catches a question that promises the window's check on the merged row where no check runs, or
// leaves it out where one does.
TEST_F(SalvaRigheTest, TheQuestionPromisesTheCheckOnlyWhereItRuns)
{
    const QString promessa = QStringLiteral("non superano i controlli della finestra");
    for (const bool unione : {false, true}) {
        SCOPED_TRACE(unione ? "con la verifica" : "senza verifica");
        db.exec(QStringLiteral("UPDATE Riga SET Nome = ?"), {unione ? QStringLiteral("GIALLI") : QStringLiteral("VERDI")});
        Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
        s.righe.removeLast();
        if (unione)
            s.righe[0].accetta = [](platform::Database&) { return true; };
        ScriptedMessages boxes;
        boxes.expect(kConflitto, Msg::No, kAccesso);
        EXPECT_EQ(SalvaRighe(db, s, mostra).esito, EsitoAggiornamento::Ricaricato);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown().first().text.contains(promessa), unione);
        letta = LeggiCopia(db, QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7});
    }
}

// Catches a store into an application printed elsewhere.
TEST_F(SalvaRigheTest, PrintedApplicationStoresNothing)
{
    db.exec(QStringLiteral("UPDATE Domande SET DomandaStampata = 1"));
    const bool prima = gDomandaStampata;
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("stampata in definitivo"), Msg::Ok, kAccesso);
    EXPECT_EQ(SalvaRighe(db, salvataggio(QStringLiteral("BIANCHI")), mostra).esito, EsitoAggiornamento::Stampata);
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|ROSSI|01234|DELLA COPIA");
    gDomandaStampata = prima;
}

// A row of the application whose columns the window shows through boxes that give, for a Null,
// another value than Null: an unticked box ('N'), a list's empty item (0), an empty box (""), and
// a box the user cannot edit that shows another row's value (the operator's name).
class MostratoPerNull : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("mostrati.db"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        db.open(path, platform::Database::Mode::Shared);
        for (const char* sql : {"CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY, DomandaStampata INTEGER DEFAULT 0, "
                                "Nome TEXT, Abi TEXT, Ati TEXT, Att INTEGER, Prov TEXT)",
                                "CREATE TABLE Copia (Chiave INTEGER PRIMARY KEY, Nome TEXT, Abi TEXT, Ati TEXT, Att INTEGER, "
                                "Prov TEXT)",
                                "INSERT INTO Domande VALUES (7, 0, 'ROSSI', '01234', NULL, NULL, NULL)",
                                "INSERT INTO Copia VALUES (1, 'ROSSI', '01234', NULL, NULL, NULL)"})
            db.exec(QString::fromLatin1(sql));
        gNumDoma = 7;
        letta = LeggiCopia(db, QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {7});
        copiaLetta = LeggiCopia(db, QStringLiteral("Copia"), {QStringLiteral("Chiave")}, {1});
        mostrati = Mostrati(valori());
    }
    void TearDown() override
    {
        db.close();
        gNumDoma = 0;
    }

    // The window's one mapping of its boxes to the columns it stores.
    ValoriFinestra valori() const
    {
        return {{QStringLiteral("Nome"), QStringLiteral("OPERATORE SRL")},   // read-only: the operator's name
                {QStringLiteral("Abi"), abi},
                {QStringLiteral("Ati"), QStringLiteral("N")},
                {QStringLiteral("Att"), 0},
                {QStringLiteral("Prov"), QStringLiteral("")}};
    }

    Salvataggio salvataggio() const
    {
        Salvataggio s;
        s.numDoma = 7;
        const RigaDaAggiornare riga
            = RigaDallaCopia(QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {7}, letta, mostrati, valori());
        s.righe << riga;
        RigaDaAggiornare copia;
        copia.tabella = QStringLiteral("Copia");
        copia.chiavi = {QStringLiteral("Chiave")};
        copia.valoriChiave = {1};
        copia.colonne = ColonneCopia(riga.colonne, copiaLetta);
        copia.letta = copiaLetta;
        s.righe << copia;
        return s;
    }

    QVariant valore(const QString& tabella, const QString& colonna)
    {
        return db.scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(colonna, tabella));
    }

    QTemporaryDir dir;
    QString path;
    platform::Database db;
    CopiaLetta letta;
    CopiaLetta copiaLetta;
    ValoriMostrati mostrati;
    QString abi = QStringLiteral("01234");
    int mostrata = 0;
    MostraSalvato mostra = [this] { ++mostrata; };
};

struct CasoMostrato {
    const char* nome;
    const char* colonna;
    QVariant altrove;    // what another workstation stores there after the read
    QVariant mostrato;   // what the window shows, and stores, for it
};

void PrintTo(const CasoMostrato& c, std::ostream* os)
{
    *os << c.nome;
}

class ColonnaNonModificata : public MostratoPerNull, public ::testing::WithParamInterface<CasoMostrato> {};

// Catches a column the user did not change (a Null shown as an unticked box, an empty item, an
// empty box; a read-only box) that brings the question when another workstation set it, or whose
// shown value is written over the other workstation's, in the row or in its copy; and, at one
// workstation, the shown value not written (an empty box left Null), in the row or in its copy.
TEST_P(ColonnaNonModificata, NeverAQuestionNeverOverAnotherWorkstation)
{
    const CasoMostrato& c = GetParam();
    const QString colonna = QString::fromLatin1(c.colonna);
    ASSERT_FALSE(FinestraModificata(mostrati, valori()));
    abi = QStringLiteral("99999");
    ASSERT_TRUE(FinestraModificata(mostrati, valori()));
    {
        SCOPED_TRACE("un'altra postazione ha salvato la colonna");
        platform::Database altra;
        altra.open(path, platform::Database::Mode::Shared);
        altra.exec(QStringLiteral("UPDATE Domande SET \"%1\" = ?").arg(colonna), {c.altrove});
        altra.exec(QStringLiteral("UPDATE Copia SET \"%1\" = ?").arg(colonna), {c.altrove});
        altra.close();
        ScriptedMessages boxes;   // no box at all
        EXPECT_EQ(SalvaRighe(db, salvataggio(), mostra).esito, EsitoAggiornamento::Salvato);
        EXPECT_EQ(valore(QStringLiteral("Domande"), QStringLiteral("Abi")), QStringLiteral("99999"));
        EXPECT_EQ(valore(QStringLiteral("Copia"), QStringLiteral("Abi")), QStringLiteral("99999"));
        EXPECT_TRUE(platform::sameStoredValue(QString(), valore(QStringLiteral("Domande"), colonna), c.altrove));
        EXPECT_TRUE(platform::sameStoredValue(QString(), valore(QStringLiteral("Copia"), colonna), c.altrove));
        EXPECT_EQ(mostrata, 1);
    }
    {
        SCOPED_TRACE("una sola postazione");
        db.exec(QStringLiteral("UPDATE Domande SET \"%1\" = ?, Abi = '01234'").arg(colonna), {letta.value(colonna.toLower())});
        db.exec(QStringLiteral("UPDATE Copia SET \"%1\" = ?, Abi = '01234'").arg(colonna),
                {copiaLetta.value(colonna.toLower())});
        ScriptedMessages boxes;
        EXPECT_EQ(SalvaRighe(db, salvataggio(), mostra).esito, EsitoAggiornamento::Salvato);
        // The copy holds what the row holds, as a store of both rows without a snapshot would.
        for (const QString& tabella : {QStringLiteral("Domande"), QStringLiteral("Copia")}) {
            const QVariant scritto = valore(tabella, colonna);
            EXPECT_FALSE(scritto.isNull()) << qPrintable(tabella);
            EXPECT_TRUE(platform::sameStoredValue(QString(), scritto, c.mostrato)) << qPrintable(scritto.toString());
            EXPECT_EQ(valore(tabella, QStringLiteral("Abi")), QStringLiteral("99999"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    SalvaRighe, ColonnaNonModificata,
    ::testing::Values(CasoMostrato{"casella_non_spuntata", "Ati", QStringLiteral("S"), QStringLiteral("N")},
                      CasoMostrato{"voce_vuota", "Att", 20, 0},
                      CasoMostrato{"casella_vuota", "Prov", QStringLiteral("TO"), QStringLiteral("")},
                      CasoMostrato{"sola_lettura", "Nome", QStringLiteral("VERDI"), QStringLiteral("OPERATORE SRL")}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches the same value stored at both workstations taken for a conflict (the other columns
// changed here then held back by a question), and a third value stored without one.
TEST_F(SalvaRigheTest, TheSameValueAtBothWorkstationsIsNoConflict)
{
    const ValoriMostrati mostrati = Mostrati({{QStringLiteral("Nome"), QStringLiteral("ROSSI")},
                                              {QStringLiteral("Abi"), QStringLiteral("01234")}});
    const ValoriFinestra valori{{QStringLiteral("Nome"), QStringLiteral("BIANCHI")}, {QStringLiteral("Abi"), QStringLiteral("55555")}};
    const auto salva = [&] {
        Salvataggio s;
        s.numDoma = 7;
        s.righe << RigaDallaCopia(QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7}, letta, mostrati, valori);
        return SalvaRighe(db, s, mostra).esito;
    };
    db.exec(QStringLiteral("UPDATE Riga SET Nome = 'BIANCHI'"));
    {
        ScriptedMessages boxes;
        EXPECT_EQ(salva(), EsitoAggiornamento::Salvato);
        EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|BIANCHI|55555|NASCOSTA");
    }
    db.exec(QStringLiteral("UPDATE Riga SET Nome = 'VERDI', Abi = '01234'"));
    {
        ScriptedMessages boxes;
        boxes.expect(kConflitto, Msg::No, kAccesso);
        EXPECT_EQ(salva(), EsitoAggiornamento::Ricaricato);
        EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|VERDI|01234|NASCOSTA");
    }
}

struct CasoMostraFallita {
    const char* nome;
    bool cancellata;   // another workstation deleted the row: it is put back
};

void PrintTo(const CasoMostraFallita& c, std::ostream* os)
{
    *os << c.nome;
}

class MostraFallita : public SalvaRigheTest, public ::testing::WithParamInterface<CasoMostraFallita> {};

// Catches a showing that fails after the commit taken for a failed store: a Riprova of the
// committed pass (a second put-back, refused on its key), "nothing stored" reported over stored
// rows, or a second showing.
TEST_P(MostraFallita, TheStoreStaysStoredAndTheReadIsTold)
{
    if (GetParam().cancellata)
        db.exec(QStringLiteral("DELETE FROM Riga"));
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    const MostraSalvato fallita = [this] {
        ++mostrata;
        throw Errore(Errore::Fallimento, QStringLiteral("Il database è in uso da un'altra postazione."));
    };
    ScriptedMessages boxes;
    if (GetParam().cancellata)
        boxes.expect(QStringLiteral("Reinserire il record?"), Msg::Yes, kAccesso);
    boxes.expect(QStringLiteral("I dati sono stati salvati, ma non è stato possibile leggerli"), Msg::Ok,
                 QStringLiteral("Lettura dei dati"));
    const EsitoSalvataggio esito = SalvaRighe(db, s, fallita);
    EXPECT_EQ(esito.esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(esito.reinserita, GetParam().cancellata);
    EXPECT_EQ(mostrata, 1);
    EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|BIANCHI|01234|NASCOSTA");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Riga")).toInt(), 1);
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|BIANCHI|01234|DELLA COPIA");
    EXPECT_EQ(boxes.shown().size(), GetParam().cancellata ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(SalvaRighe, MostraFallita,
                         ::testing::Values(CasoMostraFallita{"dopo_il_commit", false},
                                           CasoMostraFallita{"dopo_un_reinserimento", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

struct CasoConflittoCancellata {
    const char* nome;
    bool copiaCancellata;        // otherwise the window's own row is deleted, the copy changed
    SeCancellata seCancellata;   // of the deleted row
    int reinserire;              // the answer to "Reinserire il record?"; 0: not asked
    int conflitto;               // the answer to the conflict question; 0: not asked
    EsitoAggiornamento esito;
    const char* domande;
    const char* copia;
};

void PrintTo(const CasoConflittoCancellata& c, std::ostream* os)
{
    *os << c.nome;
}

class ConflittoConCancellata : public SalvaRigheTest, public ::testing::WithParamInterface<CasoConflittoCancellata> {};

// Catches another workstation's change to a column the user changed, overwritten without the
// question because another row of the Salva was found deleted in the same pass (its values read
// moved while the deleted row was met), whatever that row's road: put back, left out after the
// question, left out without one, not put back.
TEST_P(ConflittoConCancellata, TheQuestionComesBeforeTheOtherValueIsReplaced)
{
    const CasoConflittoCancellata& c = GetParam();
    platform::Database altra;
    altra.open(path, platform::Database::Mode::Shared);
    if (c.copiaCancellata) {
        altra.exec(QStringLiteral("UPDATE Riga SET Nome = 'VERDI'"));
        altra.exec(QStringLiteral("DELETE FROM Copia"));
    } else {
        altra.exec(QStringLiteral("UPDATE Copia SET Nome = 'VERDI'"));
        altra.exec(QStringLiteral("DELETE FROM Riga"));
    }
    altra.close();
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.righe[c.copiaCancellata ? 1 : 0].seCancellata = c.seCancellata;
    ScriptedMessages boxes;
    if (c.reinserire != 0)
        boxes.expect(QStringLiteral("Reinserire il record?"), c.reinserire, kAccesso);
    if (c.conflitto != 0)
        boxes.expect(kConflitto, c.conflitto, kAccesso);
    EXPECT_EQ(SalvaRighe(db, s, mostra).esito, c.esito);
    EXPECT_EQ(riga(QStringLiteral("Riga")), QLatin1String(c.domande));
    EXPECT_EQ(riga(QStringLiteral("Copia")), QLatin1String(c.copia));
}

INSTANTIATE_TEST_SUITE_P(
    SalvaRighe, ConflittoConCancellata,
    ::testing::Values(
        CasoConflittoCancellata{"copia_reinserita_no", true, SeCancellata::ChiediOLascia, Msg::Yes, Msg::No,
                                EsitoAggiornamento::Ricaricato, "7|0|VERDI|01234|NASCOSTA", "(nessuna)"},
        CasoConflittoCancellata{"copia_reinserita_si", true, SeCancellata::ChiediOLascia, Msg::Yes, Msg::Yes,
                                EsitoAggiornamento::Salvato, "7|0|BIANCHI|01234|NASCOSTA", "1|BIANCHI|01234|DELLA COPIA"},
        CasoConflittoCancellata{"copia_lasciata_dopo_la_domanda", true, SeCancellata::ChiediOLascia, Msg::No, Msg::No,
                                EsitoAggiornamento::Ricaricato, "7|0|VERDI|01234|NASCOSTA", "(nessuna)"},
        CasoConflittoCancellata{"copia_lasciata", true, SeCancellata::Lascia, 0, Msg::No, EsitoAggiornamento::Ricaricato,
                                "7|0|VERDI|01234|NASCOSTA", "(nessuna)"},
        CasoConflittoCancellata{"copia_non_reinserita", true, SeCancellata::Chiedi, Msg::No, 0,
                                EsitoAggiornamento::Cancellata, "7|0|VERDI|01234|NASCOSTA", "(nessuna)"},
        CasoConflittoCancellata{"riga_della_finestra_reinserita", false, SeCancellata::Chiedi, Msg::Yes, Msg::No,
                                EsitoAggiornamento::Ricaricato, "(nessuna)", "1|VERDI|01234|DELLA COPIA"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches the values read of the rows read again before a failed read of a later row (a Riprova
// then stores over the other workstation's change without the question).
TEST_F(SalvaRigheTest, AFailedReadAgainMovesNothing)
{
    db.exec(QStringLiteral("UPDATE Riga SET Nome = 'VERDI'"));
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    // A row whose table cannot be read until the user answers the error's box.
    s.righe[1].tabella = QStringLiteral("Copia2");
    ScriptedMessages boxes;
    boxes.expect(kRiprova, Msg::Retry, kAccesso).whenShown([this] {
        db.exec(QStringLiteral("CREATE TABLE Copia2 AS SELECT * FROM Copia"));
    });
    boxes.expect(kConflitto, Msg::No, kAccesso);
    EXPECT_EQ(SalvaRighe(db, s, mostra).esito, EsitoAggiornamento::Ricaricato);
    EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|VERDI|01234|NASCOSTA");
    EXPECT_EQ(riga(QStringLiteral("Copia2")), "1|ROSSI|01234|DELLA COPIA");
}

// Catches a copy's datum in two columns that the user did not change, written in part where
// another workstation changed its other part: the copy would hold half of each.
TEST_F(SalvaRigheTest, ACopysGroupTheUserDidNotChangeStaysWholeFromOneSide)
{
    db.exec(QStringLiteral("UPDATE Riga SET Abi = '55555', Nascosta = 'DELLA DOMANDA'"));
    letta = LeggiCopia(db, QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7});
    const ValoriFinestra valori{{QStringLiteral("Nome"), QStringLiteral("BIANCHI")},
                                {QStringLiteral("Abi"), QStringLiteral("55555")},
                                {QStringLiteral("Nascosta"), QStringLiteral("DELLA DOMANDA")}};
    const ValoriMostrati mostrati = Mostrati({{QStringLiteral("Nome"), QStringLiteral("ROSSI")},
                                              {QStringLiteral("Abi"), QStringLiteral("55555")},
                                              {QStringLiteral("Nascosta"), QStringLiteral("DELLA DOMANDA")}});
    const ColonneLegate legate{{QStringLiteral("Abi"), QStringLiteral("Nascosta")}};
    const auto salvataggio = [&] {
        Salvataggio s;
        s.numDoma = 7;
        const RigaDaAggiornare riga
            = RigaDallaCopia(QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7}, letta, mostrati, valori, legate);
        RigaDaAggiornare copia;
        copia.tabella = QStringLiteral("Copia");
        copia.chiavi = {QStringLiteral("Chiave")};
        copia.valoriChiave = {1};
        copia.colonne = ColonneCopia(riga.colonne, copiaLetta);
        copia.legate = legate;
        copia.letta = copiaLetta;
        s.righe << riga << copia;
        return s;
    };
    db.exec(QStringLiteral("UPDATE Copia SET Nascosta = 'ALTROVE'"));
    ScriptedMessages boxes;
    EXPECT_EQ(SalvaRighe(db, salvataggio(), mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|BIANCHI|01234|ALTROVE");
    // At one workstation the copy takes the group whole.
    db.exec(QStringLiteral("UPDATE Copia SET Nome = 'ROSSI', Nascosta = 'DELLA COPIA'"));
    EXPECT_EQ(SalvaRighe(db, salvataggio(), mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QStringLiteral("Copia")), "1|BIANCHI|55555|DELLA DOMANDA");
}

// Catches a box set back to the very value the row held (a change, since the window showed
// another) that is not matched: another workstation's value then stays unasked, and the window
// shows it as unchanged.
TEST_F(SalvaRigheTest, ABoxSetToTheStoredValueIsStillMatched)
{
    // The window showed 67100 for a Null (the municipality's), the user emptied the box.
    db.exec(QStringLiteral("UPDATE Riga SET Abi = ''"));
    letta = LeggiCopia(db, QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7});
    const ValoriMostrati mostrati = Mostrati({{QStringLiteral("Abi"), QStringLiteral("67100")}});
    const ValoriFinestra valori{{QStringLiteral("Abi"), QStringLiteral("")}};
    db.exec(QStringLiteral("UPDATE Riga SET Abi = '67199'"));
    Salvataggio s;
    s.numDoma = 7;
    s.righe << RigaDallaCopia(QStringLiteral("Riga"), {QStringLiteral("NumDoma")}, {7}, letta, mostrati, valori);
    ScriptedMessages boxes;
    boxes.expect(kConflitto, Msg::Yes, kAccesso);
    EXPECT_EQ(SalvaRighe(db, s, mostra).esito, EsitoAggiornamento::Salvato);
    EXPECT_EQ(riga(QStringLiteral("Riga")), "7|0|ROSSI||NASCOSTA");
}

// A new row numbered in the pass (the table's next key). Catches a key taken once before the
// passes: another workstation's insert made while a refused commit waits for Riprova then takes
// that key first, and the store fails on it; and a row stored, or an error shown, when no key is
// left.
TEST_F(SalvaRigheTest, ANewRowTakesItsKeyInEachPass)
{
    const auto numerata = [](int ultima) {
        Salvataggio s;
        s.numDoma = 7;
        s.righe << RigaDallaCopia(QStringLiteral("Copia"), {QStringLiteral("Chiave")}, {}, {}, {},
                                  {{QStringLiteral("Nome"), QStringLiteral("NUOVA")}});
        s.righe.last().nuova = true;
        s.righe.last().chiaveNuova = [ultima](platform::Database& db) -> std::optional<QVariantList> {
            const int chiave = db.scalar(QStringLiteral("SELECT MAX(Chiave) FROM Copia")).toInt() + 1;
            if (chiave > ultima)
                return std::nullopt;
            return QVariantList{chiave};
        };
        return s;
    };
    const auto chiavi = [this] {
        return db.scalar(QStringLiteral("SELECT group_concat(Chiave || '=' || Nome) FROM (SELECT * FROM Copia "
                                        "ORDER BY Chiave)"))
            .toString();
    };
    {
        SecondConnection stampa(path, SecondConnection::Hold::Reading);
        ASSERT_TRUE(stampa.held()) << qPrintable(stampa.error());
        ShortStoreWait breve(db);
        ScriptedMessages boxes;
        boxes.expect(kRiprova, Msg::Retry, kAccesso).whenShown([this, &stampa] {
            stampa.release();
            platform::Database altra;
            altra.open(path, platform::Database::Mode::Shared);
            altra.exec(QStringLiteral("INSERT INTO Copia (Chiave, Nome) VALUES (2, 'ALTROVE')"));
        });
        EXPECT_EQ(SalvaRighe(db, numerata(9), mostra).esito, EsitoAggiornamento::Salvato);
        EXPECT_EQ(boxes.pending(), 0);
    }
    EXPECT_EQ(chiavi(), "1=ROSSI,2=ALTROVE,3=NUOVA");
    ScriptedMessages nessuna;
    EXPECT_EQ(SalvaRighe(db, numerata(3), mostra).esito, EsitoAggiornamento::GiaPresente);
    EXPECT_EQ(chiavi(), "1=ROSSI,2=ALTROVE,3=NUOVA");
}


// The outcomes every window meets alike: the step runs the window's read-only or close action
// (Salvataggio::finestra) once it has told the user, and no action for the outcomes that are the
// window's own.
struct CasoAzioni {
    const char* nome;
    EsitoAggiornamento esito;
    bool annullatoChiude;
    DopoSalvataggio dopo;
    const char* azione;   // the action run: "solaLettura", "chiudi" or "" (none)
};

void PrintTo(const CasoAzioni& c, std::ostream* os)
{
    *os << c.nome;
}

class AzioniFinestraTest : public SalvaRigheTest, public ::testing::WithParamInterface<CasoAzioni> {};

// Catches an outcome given to the wrong action (a printed application closing the window, a
// deletion leaving it open read-only), an action run for an outcome the window handles itself (a
// store given up where the window stays, a row left deleted), an action run twice or before the
// step's own box, and an action that does not get the outcome.
TEST_P(AzioniFinestraTest, TheStepRunsTheWindowsActionForItsOutcome)
{
    const CasoAzioni& c = GetParam();
    const bool stampataPrima = gDomandaStampata;
    Salvataggio s = salvataggio(QStringLiteral("BIANCHI"));
    s.annullatoChiude = c.annullatoChiude;
    ScriptedMessages boxes;
    std::optional<SecondConnection> presa;
    std::optional<ShortStoreWait> breve;
    switch (c.esito) {
    case EsitoAggiornamento::Stampata:
        db.exec(QStringLiteral("UPDATE Domande SET DomandaStampata = 1"));
        boxes.expect(QStringLiteral("stampata in definitivo"), Msg::Ok, kAccesso);
        break;
    case EsitoAggiornamento::DomandaCancellata:
        db.exec(QStringLiteral("DELETE FROM Riga"));
        s.righe[0].domanda = true;
        boxes.expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione"), Msg::Ok, kAccesso);
        break;
    case EsitoAggiornamento::Annullato:
        presa.emplace(path, SecondConnection::Hold::Reading);
        ASSERT_TRUE(presa->held()) << qPrintable(presa->error());
        breve.emplace(db);
        boxes.expect(kRiprova, Msg::Cancel, kAccesso).whenShown([&presa] { presa->release(); });
        break;
    case EsitoAggiornamento::Ricaricato:
        db.exec(QStringLiteral("UPDATE Riga SET Nome = 'VERDI'"));
        boxes.expect(kConflitto, Msg::No, kAccesso);
        break;
    case EsitoAggiornamento::Cancellata:
        db.exec(QStringLiteral("DELETE FROM Copia"));
        s.righe[1].seCancellata = SeCancellata::Fine;
        break;
    default:
        break;
    }
    QStringList eseguite;
    qsizetype boxPrima = -1;
    std::optional<EsitoAggiornamento> data;
    const auto azione = [&](const char* nome) {
        return [&eseguite, &boxPrima, &data, &boxes, nome](const EsitoSalvataggio& esito) {
            eseguite << QString::fromLatin1(nome);
            boxPrima = boxes.shown().size();
            data = esito.esito;
        };
    };
    s.finestra = {azione("solaLettura"), azione("chiudi")};
    const EsitoSalvataggio esito = SalvaRighe(db, s, mostra);
    gDomandaStampata = stampataPrima;
    EXPECT_EQ(esito.esito, c.esito);
    EXPECT_EQ(esito.dopo, c.dopo);
    const QString attesa = QString::fromLatin1(c.azione);
    EXPECT_EQ(eseguite, attesa.isEmpty() ? QStringList() : QStringList{attesa});
    if (!attesa.isEmpty()) {
        // After the step's one box, which told the user.
        EXPECT_EQ(boxPrima, 1);
        EXPECT_EQ(data, c.esito);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SalvaRighe, AzioniFinestraTest,
    ::testing::Values(
        CasoAzioni{"stampata", EsitoAggiornamento::Stampata, true, DopoSalvataggio::Concluso, "solaLettura"},
        CasoAzioni{"domanda_cancellata", EsitoAggiornamento::DomandaCancellata, false, DopoSalvataggio::Concluso,
                   "chiudi"},
        CasoAzioni{"annullato_chiude", EsitoAggiornamento::Annullato, true, DopoSalvataggio::Concluso, "chiudi"},
        CasoAzioni{"annullato_resta", EsitoAggiornamento::Annullato, false, DopoSalvataggio::Resta, ""},
        CasoAzioni{"salvato", EsitoAggiornamento::Salvato, true, DopoSalvataggio::Salvato, ""},
        CasoAzioni{"ricaricato", EsitoAggiornamento::Ricaricato, true, DopoSalvataggio::Resta, ""},
        CasoAzioni{"cancellata", EsitoAggiornamento::Cancellata, true, DopoSalvataggio::Cancellata, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace

// A cost sheet's row (design costs, a rate, a unit cost and a note) that a window stores with a
// rule over the merged row: design costs at most 15 % of a thousand times the unit cost.
struct CasoDecimali {
    const char* nome;
    const char* altrove;    // what another workstation stores after the read; nullptr: nothing
    const char* costi;      // the window's design costs, rate and unit cost, "|"-joined, as it stores them
    EsitoAggiornamento esito;
    const char* riga;       // the row afterwards
};

void PrintTo(const CasoDecimali& c, std::ostream* os)
{
    *os << c.nome;
}

class DecimaliSuDesktopItaliano : public ::testing::TestWithParam<CasoDecimali> {};

// On an Italian desktop (the C library's decimal comma). Catches a store that takes an amount
// changed only in its decimals for the amount read: at one workstation the row keeps the old
// figure and nothing is said; beside another workstation's change the rule is judged on the old
// figure (a refusal of what the window shows within the rule), and the same figure typed at both
// workstations is taken for a conflict.
TEST_P(DecimaliSuDesktopItaliano, TheStoreSeesTheDecimals)
{
    const CasoDecimali& c = GetParam();
    const DesktopLocale italiano("it_IT.UTF-8");
    ASSERT_TRUE(italiano.ok()) << italiano.name();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("costi.db"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    platform::Database db;
    db.open(path, platform::Database::Mode::Shared);
    for (const char* sql : {"CREATE TABLE Domande (NumDoma INTEGER PRIMARY KEY, DomandaStampata INTEGER DEFAULT 0)",
                            "CREATE TABLE Costi (NumDoma INTEGER PRIMARY KEY, Progettazione REAL, Tasso REAL, Costo REAL, "
                            "Nota TEXT)",
                            "INSERT INTO Domande VALUES (7, 0)", "INSERT INTO Costi VALUES (7, 1000, 100, 12, 'MIA')"})
        db.exec(QString::fromLatin1(sql));
    gNumDoma = 7;
    const CopiaLetta letta = LeggiCopia(db, QStringLiteral("Costi"), {QStringLiteral("NumDoma")}, {7});
    const auto valori = [](const QString& costi) {
        const QStringList v = costi.split(QLatin1Char('|'));
        return ValoriFinestra{{QStringLiteral("Progettazione"), v.at(0)},
                              {QStringLiteral("Tasso"), v.at(1)},
                              {QStringLiteral("Costo"), v.at(2)},
                              {QStringLiteral("Nota"), QStringLiteral("MIA")}};
    };
    Salvataggio s;
    s.numDoma = 7;
    s.righe << RigaDallaCopia(QStringLiteral("Costi"), {QStringLiteral("NumDoma")}, {7}, letta,
                              Mostrati(valori(QStringLiteral("1000|100|12"))), valori(QString::fromLatin1(c.costi)));
    s.righe.last().accetta = [](platform::Database& d) {
        return d.scalar(QStringLiteral("SELECT Progettazione * 100 <= Costo * 15000 FROM Costi")).toBool();
    };
    if (c.altrove) {
        platform::Database altra;
        altra.open(path, platform::Database::Mode::Shared);
        altra.exec(QString::fromLatin1(c.altrove));
    }
    int mostrata = 0;
    ScriptedMessages boxes;   // no box at all: a refusal is the window's to tell
    EXPECT_EQ(SalvaRighe(db, s, [&mostrata] { ++mostrata; }).esito, c.esito);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Progettazione || '|' || Tasso || '|' || Costo || '|' || Nota FROM Costi"))
                  .toString(),
              QLatin1String(c.riga));
    EXPECT_EQ(mostrata, c.esito == EsitoAggiornamento::Salvato ? 1 : 0);
    db.close();
    gNumDoma = 0;
}

INSTANTIATE_TEST_SUITE_P(
    SalvaRighe, DecimaliSuDesktopItaliano,
    ::testing::Values(
        CasoDecimali{"design_costs_1000_to_1000_50", nullptr, "1000.5|100|12", EsitoAggiornamento::Salvato,
                     "1000.5|100.0|12.0|MIA"},
        CasoDecimali{"rate_100_to_100_50", nullptr, "1000|100.50|12", EsitoAggiornamento::Salvato,
                     "1000.0|100.5|12.0|MIA"},
        CasoDecimali{"unit_cost_12_to_12_30", nullptr, "1000|100|12.30", EsitoAggiornamento::Salvato,
                     "1000.0|100.0|12.3|MIA"},
        // The same figure typed at both workstations is no conflict: no question.
        CasoDecimali{"design_costs_in_their_decimals_at_both_workstations", "UPDATE Costi SET Progettazione = 1000.5",
                     "1000.5|100|12", EsitoAggiornamento::Salvato, "1000.5|100.0|12.0|MIA"},
        // 1.840,00 is within 15 % of 12.300,00, not of 12.000,00: judged on the unit cost it shows.
        CasoDecimali{"unit_cost_raised_in_its_decimals_beside_another_note", "UPDATE Costi SET Nota = 'ALTRA'",
                     "1840|100|12.3", EsitoAggiornamento::Salvato, "1840.0|100.0|12.3|ALTRA"},
        CasoDecimali{"design_costs_beyond_the_rule_beside_another_note", "UPDATE Costi SET Nota = 'ALTRA'",
                     "1850.5|100|12.3", EsitoAggiornamento::Rifiutato, "1000.0|100.0|12.0|ALTRA"}),
    [](const auto& info) { return std::string(info.param.nome); });

