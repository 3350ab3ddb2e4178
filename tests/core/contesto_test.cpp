#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Inizializza.h"
#include "core/clsFileINI.h"
#include "platform/EndProgram.h"
#include "platform/Errore.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include "support/FileLimits.h"
#include "support/HoldAtStatement.h"
#include "support/OtherWorkstation.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace Msg = platform::Msg;

namespace {

// A program folder with a fresh database open through the data environment, the way the
// start-up leaves it.
class ContestoTest : public ::testing::Test {
protected:
    void SetUp() override { apri(QStringLiteral("[Installazione]\nPROVIDER=QSQLITE\n[BaseDati]\nNumDoma=0\n")); }

    void apri(const QString& ini)
    {
        folder.emplace(ini);
        gFileINI().setNomeFile(folder->iniPath());
        gDatabase = folder->databasePath();
        gTipoInstallazione = QStringLiteral("Multiutenza");
        ApriConnessione(platform::Database::Mode::Shared);
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES (?, ?, ?, ?)"),
                          {QStringLiteral("021"), QStringLiteral("BZ"), QStringLiteral("Bolzano"), QStringLiteral("00")});
    }

    void TearDown() override
    {
        DE().chiudiTutti();
        DE().CorsiDB.close();
        RilasciaFileINI();
        AzzeraGlobali();
        folder.reset();
    }

    void domanda(qint32 numDoma, const QString& grupOpe, qint64 operatore, const QVariant& stampata = 0,
                 const QString& prov = QStringLiteral("021"), const QString& denominazione = QStringLiteral("Ente Alfa"))
    {
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, DenominazioneOp, "
                                         "DomandaStampata) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {numDoma, grupOpe, operatore, prov, 3, denominazione, stampata});
    }

    QString numDomaNelFile() const
    {
        return platform::IniFile::read(folder->iniPath(), QStringLiteral("BaseDati"), QStringLiteral("NumDoma"),
                                       QStringLiteral("<missing>"));
    }

    std::optional<TempProgramFolder> folder;
};

// Catches a context variable left unset or taken from the wrong column, and a filter in the wrong
// form.
TEST_F(ContestoTest, SalvaVarINIFillsEveryContextVariableFromTheRow)
{
    domanda(534, QStringLiteral("A"), 12, 1);
    SalvaVarINI(534);

    EXPECT_EQ(gNumDoma, 534);
    EXPECT_EQ(gGrupOpe, QStringLiteral("A"));
    EXPECT_EQ(gOperatore, QStringLiteral("12"));
    EXPECT_EQ(gDenominazioneOp, QStringLiteral("Ente Alfa"));
    EXPECT_EQ(gDomanda, 3);
    EXPECT_EQ(gProv, QStringLiteral("021"));
    EXPECT_EQ(gDesProv, QStringLiteral("Bolzano"));
    EXPECT_TRUE(gDomandaStampata);
    EXPECT_EQ(gFiltroOperatore.text(), QStringLiteral("GrupOpe='A' AND Operatore=12 AND NumDoma=534"));
    EXPECT_EQ(numDomaNelFile(), QStringLiteral("534"));
    EXPECT_FALSE(DE().rs(QStringLiteral("Domande")).isOpen());
}

// Catches an operator code cut to 16 bits: registry codes are long integers.
TEST_F(ContestoTest, SalvaVarINIKeepsAnOperatorCodeAbove32767)
{
    domanda(7, QStringLiteral("B"), 40001);
    SalvaVarINI(7);
    EXPECT_EQ(gOperatore, QStringLiteral("40001"));
    EXPECT_EQ(gFiltroOperatore.text(), QStringLiteral("GrupOpe='B' AND Operatore=40001 AND NumDoma=7"));
}

// Catches values of an earlier application surviving when the number names no row.
TEST_F(ContestoTest, SalvaVarINIWithoutARowSetsTheNoneValues)
{
    domanda(534, QStringLiteral("A"), 12, 1);
    SalvaVarINI(534);
    SalvaVarINI(99);

    EXPECT_EQ(gNumDoma, 99);
    EXPECT_TRUE(gGrupOpe.isEmpty());
    EXPECT_EQ(gOperatore, QStringLiteral("0"));
    EXPECT_TRUE(gDenominazioneOp.isEmpty());
    EXPECT_EQ(gDomanda, 0);
    EXPECT_TRUE(gProv.isEmpty());
    EXPECT_TRUE(gDesProv.isEmpty());
    EXPECT_FALSE(gDomandaStampata);
    EXPECT_TRUE(gFiltroOperatore.isEmpty());
    EXPECT_EQ(numDomaNelFile(), QStringLiteral("99"));
}

// Catches a failure that escapes instead of showing the routine's own box (here: the Domande
// command cannot open because the connection is closed).
TEST_F(ContestoTest, SalvaVarINIReportsAnErrorInItsOwnBox)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore in 'SalvaVarINI' - "), Msg::Ok, platform::MessageBox::programTitle(),
                 Msg::Critical);
    EXPECT_NO_THROW(SalvaVarINI(5));
    EXPECT_EQ(gNumDoma, 0);
}

// Catches a configuration write that fails unseen (a full disk kept the old file and nobody was
// told), and one change of several keys told once per key.
TEST_F(ContestoTest, AFailedConfigurationWriteIsToldOnce)
{
    domanda(534, QStringLiteral("A"), 12);
    const struct {
        const char* nome;
        std::function<void()> scrivi;
    } casi[] = {
        {"SalvaVarINI", [] {
             SalvaVarINI(534);
         }},
        {"AzzeraImpostazioni (three keys)", [] { AzzeraImpostazioni(); }},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const QByteArray prima = folder->readFile(QStringLiteral("QUORVA.INI"));
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Impossibile salvare le impostazioni nel file di configurazione ") + folder->iniPath()
                         + QStringLiteral(" ("),
                     Msg::Ok, QStringLiteral("File di configurazione"), Msg::Exclamation | Msg::OkOnly);
        {
            // As a full disk refuses it: any file of more than a few bytes cannot be written.
            FileSizeLimit limite(16);
            caso.scrivi();
        }
        EXPECT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(folder->readFile(QStringLiteral("QUORVA.INI")), prima);
    }
    // The context itself is loaded all the same: only the number kept for the next start is lost.
    EXPECT_EQ(gGrupOpe, QStringLiteral("A"));
}

// The context variables, to compare a whole context at once.
struct Contesto {
    qint32 numDoma;
    QString grupOpe, operatore, denominazione;
    qint16 domanda;
    QString prov, desProv;
    bool stampata;
    QString filtro;
    bool operator==(const Contesto&) const = default;
};
void PrintTo(const Contesto& c, std::ostream* os)
{
    *os << c.numDoma << '|' << c.grupOpe.toStdString() << '|' << c.operatore.toStdString() << '|'
        << c.denominazione.toStdString() << '|' << c.domanda << '|' << c.prov.toStdString() << '|'
        << c.desProv.toStdString() << '|' << c.stampata << '|' << c.filtro.toStdString();
}

Contesto contesto()
{
    return {gNumDoma, gGrupOpe, gOperatore, gDenominazioneOp, gDomanda, gProv, gDesProv, gDomandaStampata,
            gFiltroOperatore.text()};
}

const Contesto Nessuna{0, "", "0", "", 0, "", "", false, ""};

// Catches half a context: a row whose sequence number the context cannot hold is told in the
// routine's box, and no variable takes a value of that row (the operator's name of one application
// beside the number of another).
TEST_F(ContestoTest, SalvaVarINIThatCannotConvertTheRowChangesNothing)
{
    domanda(534, QStringLiteral("A"), 12);
    domanda(535, QStringLiteral("B"), 40, 0, QStringLiteral("021"), QStringLiteral("Ente Beta"));
    DE().CorsiDB.exec(QStringLiteral("UPDATE Domande SET Domanda = 40000 WHERE NumDoma = 535"));
    SalvaVarINI(534);
    const Contesto prima = contesto();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore in 'SalvaVarINI' - 6 - "), Msg::Ok, platform::MessageBox::programTitle(),
                 Msg::Critical);
    SalvaVarINI(535);
    EXPECT_EQ(contesto(), prima);
    EXPECT_EQ(numDomaNelFile(), QStringLiteral("534"));
}

// Catches a context that keeps what another workstation changed in the application's row since it
// was loaded (the operator's name a registry update rewrote, the final print, the province), one
// that goes on describing an application deleted there or still remembers it for the next start,
// and a window's open rsDomande closed under it by the read.
TEST_F(ContestoTest, RileggiContestoFollowsTheStoredRow)
{
    const struct {
        const char* nome;
        qint32 corrente;                // the application current before the read
        QStringList altrove;            // what another workstation stores meanwhile
        Contesto atteso;
        const char* ricordata;          // [BaseDati] NumDoma afterwards
    } casi[] = {
        {"renamed, printed and moved elsewhere", 534,
         {"UPDATE Domande SET DenominazioneOp = 'Ente Alfa Nuovo', DomandaStampata = 1, PROV = '022' "
          "WHERE NumDoma = 534"},
         {534, "A", "12", "Ente Alfa Nuovo", 3, "022", "Trento", true, "GrupOpe='A' AND Operatore=12 AND NumDoma=534"},
         "534"},
        {"another application changed", 534,
         {"UPDATE Domande SET DenominazioneOp = 'Altro' WHERE NumDoma = 535"},
         {534, "A", "12", "Ente Alfa", 3, "021", "Bolzano", false, "GrupOpe='A' AND Operatore=12 AND NumDoma=534"},
         "534"},
        // The number stays remembered: the next start, not finding it, picks as for any other.
        {"deleted elsewhere", 534, {"DELETE FROM Domande WHERE NumDoma = 534"}, Nessuna, "534"},
        {"no application current", 0, {"UPDATE Domande SET DenominazioneOp = 'Altro'"}, Nessuna, "0"},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        SetUp();
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES "
                                         "('022', 'TN', 'Trento', '00')"));
        domanda(534, QStringLiteral("A"), 12);
        domanda(535, QStringLiteral("A"), 12);
        SalvaVarINI(caso.corrente);
        platform::Recordset& aperto = DE().rs(QStringLiteral("Domande"));
        aperto.setFilter(platform::Filter::eq(QStringLiteral("NumDoma"), 535));
        aperto.openTable(QStringLiteral("Domande"));
        ASSERT_TRUE(otherWorkstation(gDatabase, caso.altrove));

        ScriptedMessages boxes;   // no box at all
        EXPECT_TRUE(RileggiContesto());
        EXPECT_EQ(contesto(), caso.atteso);
        EXPECT_EQ(numDomaNelFile(), QString::fromLatin1(caso.ricordata));
        EXPECT_TRUE(aperto.isOpen());
        EXPECT_EQ(aperto.value(QStringLiteral("NumDoma")).toInt(), 535);
    }
}

// Catches a read that fails and shows a box (at every activation of the main window one box would
// follow another), or that leaves half a context: the context stays as it was and the caller hears
// of the failure.
TEST_F(ContestoTest, RileggiContestoThatCannotReadChangesNothing)
{
    const struct {
        const char* nome;
        std::function<std::function<void()>()> impedisci;   // returns what frees the read again
    } casi[] = {
        {"file held by another workstation's long write",
         [] {
             auto attesa = std::make_shared<ShortStoreWait>(DE().CorsiDB);
             auto lunga = std::make_shared<SecondConnection>(gDatabase, SecondConnection::Hold::Exclusive);
             EXPECT_TRUE(lunga->held()) << qPrintable(lunga->error());
             return [attesa, lunga]() mutable {
                 lunga.reset();
                 attesa.reset();
             };
         }},
        {"connection closed",
         [] {
             DE().chiudiTutti();
             DE().CorsiDB.close();
             return [] { ApriConnessione(platform::Database::Mode::Shared); };
         }},
        {"an application sequence beyond what the context holds",
         [] {
             DE().CorsiDB.exec(QStringLiteral("UPDATE Domande SET Domanda = 40000, DenominazioneOp = 'Altro'"));
             return [] { DE().CorsiDB.exec(QStringLiteral("UPDATE Domande SET Domanda = 3")); };
         }},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        SetUp();
        domanda(534, QStringLiteral("A"), 12, 1);
        SalvaVarINI(534);
        const Contesto prima = contesto();
        std::function<void()> libera = caso.impedisci();
        {
            ScriptedMessages boxes;   // no box at all
            EXPECT_FALSE(RileggiContesto());
            EXPECT_EQ(contesto(), prima);
            EXPECT_EQ(numDomaNelFile(), QStringLiteral("534"));
        }
        libera();
        // Read again once the file can be read.
        DE().CorsiDB.exec(QStringLiteral("UPDATE Domande SET DenominazioneOp = 'Ente Alfa Nuovo'"));
        EXPECT_TRUE(RileggiContesto());
        EXPECT_EQ(gDenominazioneOp, QStringLiteral("Ente Alfa Nuovo"));
    }
}

// Catches a window's operator line that keeps the name loaded with the context after a registry
// update rewrote the application's row, and one that empties or fails when the row cannot be read.
TEST_F(ContestoTest, RileggiDenominazioneOpReadsTheStoredName)
{
    const struct {
        const char* nome;
        qint32 corrente;
        const char* altrove;   // what another workstation stores meanwhile
        bool trattenuta;       // the file held by another workstation's long write at the read
        const char* atteso;    // the name returned, and gDenominazioneOp afterwards
    } casi[] = {
        {"renamed", 534, "UPDATE Domande SET DenominazioneOp = 'Ente Alfa Nuovo' WHERE NumDoma = 534", false,
         "Ente Alfa Nuovo"},
        {"name emptied", 534, "UPDATE Domande SET DenominazioneOp = NULL WHERE NumDoma = 534", false, ""},
        {"application deleted", 534, "DELETE FROM Domande WHERE NumDoma = 534", false, "Ente Alfa"},
        {"file held", 534, "UPDATE Domande SET DenominazioneOp = 'Ente Alfa Nuovo' WHERE NumDoma = 534", true,
         "Ente Alfa"},
        {"no application current", 0, "UPDATE Domande SET DenominazioneOp = 'Ente Alfa Nuovo'", false, ""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        SetUp();
        domanda(534, QStringLiteral("A"), 12);
        SalvaVarINI(caso.corrente);
        ASSERT_TRUE(otherWorkstation(gDatabase, {QString::fromLatin1(caso.altrove)}));
        std::optional<ShortStoreWait> attesa;
        std::optional<SecondConnection> lunga;
        if (caso.trattenuta) {
            attesa.emplace(DE().CorsiDB);
            lunga.emplace(gDatabase, SecondConnection::Hold::Exclusive);
            ASSERT_TRUE(lunga->held()) << qPrintable(lunga->error());
        }
        ScriptedMessages boxes;   // no box at all
        EXPECT_EQ(RileggiDenominazioneOp(), QString::fromLatin1(caso.atteso));
        EXPECT_EQ(gDenominazioneOp, QString::fromLatin1(caso.atteso));
        EXPECT_EQ(gNumDoma, caso.corrente);
    }
}

// Catches the wrong application becoming current at start-up: the remembered one while it
// exists, else the only one, else none; the file always ends holding the loaded number.
TEST_F(ContestoTest, CaricaDomandaCorrenteChoosesTheCurrentApplication)
{
    struct Caso {
        const char* nome;
        QString ricordata;         // [BaseDati] NumDoma; empty QString() = key absent
        QList<qint32> domande;
        qint32 attesa;
    };
    const Caso casi[] = {
        {"remembered among two", QStringLiteral("20"), {10, 20}, 20},
        {"remembered with leading blanks and text", QStringLiteral("  20abc"), {10, 20}, 20},
        {"missing key, only one", QString(), {10}, 10},
        {"empty key, only one", QStringLiteral(""), {10}, 10},
        {"not numeric, only one", QStringLiteral("abc"), {10}, 10},
        {"deleted, two left", QStringLiteral("30"), {10, 20}, 0},
        {"deleted, only one", QStringLiteral("30"), {10}, 10},
        {"none at all", QStringLiteral("30"), {}, 0},
        {"too large for a number", QStringLiteral("99999999999"), {10, 20}, 0},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        apri(caso.ricordata.isNull() ? QStringLiteral("[Installazione]\nPROVIDER=QSQLITE\n[BaseDati]\n")
                                     : QStringLiteral("[Installazione]\nPROVIDER=QSQLITE\n[BaseDati]\nnumDoma=")
                                           + caso.ricordata + QStringLiteral("\n"));
        for (qint32 n : caso.domande)
            domanda(n, QStringLiteral("A"), 12);
        gDenominazioneOp.clear();
        CaricaDomandaCorrente();
        EXPECT_EQ(gNumDoma, caso.attesa);
        EXPECT_EQ(numDomaNelFile(), QString::number(caso.attesa));
        EXPECT_EQ(gOperatore, caso.attesa ? QStringLiteral("12") : QStringLiteral("0"));
        EXPECT_EQ(gFiltroOperatore.isEmpty(), caso.attesa == 0);
    }
}

// Another workstation's long write takes the file while the start-up chooses the remembered
// application or loads its context. Catches the remembered number made current beside the "none"
// values of the rest (no operator, an empty filter) or beside an empty province name: the failure
// is told (the choice's error reaches the start-up, the load's in its box), no application is
// current, and the file still remembers the number, which a later start loads whole.
TEST_F(ContestoTest, CaricaDomandaCorrenteThatCannotReadChangesNothing)
{
    const struct {
        const char* nome;
        const char* lettura;   // a part of the statement that finds the file held
        bool errore;           // the error reaches the caller; otherwise the box tells it
    } casi[] = {
        {"the choice of the application", "FROM \"Domande\"", true},
        {"the province's name", "FROM \"Province\"", false},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TearDown();
        apri(QStringLiteral("[Installazione]\nPROVIDER=QSQLITE\n[BaseDati]\nNumDoma=534\n"));
        domanda(534, QStringLiteral("A"), 12);
        gDenominazioneOp.clear();
        {
            ShortStoreWait breve(DE().CorsiDB);
            HoldAtStatement presa(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next, QString::fromLatin1(caso.lettura));
            ScriptedMessages boxes;
            if (caso.errore) {
                EXPECT_THROW(CaricaDomandaCorrente(), Errore);
            } else {
                boxes.expect(QStringLiteral("Errore in 'SalvaVarINI' - "), Msg::Ok, platform::MessageBox::programTitle(),
                             Msg::Critical);
                EXPECT_NO_THROW(CaricaDomandaCorrente());
            }
            EXPECT_TRUE(presa.taken() && presa.error().isEmpty()) << qPrintable(presa.error());
            EXPECT_EQ(contesto(), Nessuna);
            EXPECT_EQ(numDomaNelFile(), QStringLiteral("534"));
        }
        ScriptedMessages boxes;   // no box
        CaricaDomandaCorrente();
        EXPECT_EQ(contesto(), (Contesto{534, "A", "12", "Ente Alfa", 3, "021", "Bolzano", false,
                                        "GrupOpe='A' AND Operatore=12 AND NumDoma=534"}));
    }
}

// Catches a wrong column, a message on an unknown code, and a quote in the code changing what the
// lookup does.
TEST_F(ContestoTest, ProvinceLookups)
{
    ScriptedMessages boxes;   // no box expected
    EXPECT_EQ(RecuperaSigProv(QStringLiteral("021")), QStringLiteral("BZ"));
    EXPECT_EQ(RecuperaDesProv(QStringLiteral("021")), QStringLiteral("Bolzano"));
    EXPECT_EQ(RecuperaSigProv(QStringLiteral("999")), QString());
    EXPECT_EQ(RecuperaDesProv(QString()), QString());
    EXPECT_EQ(RecuperaDesProv(QStringLiteral("021' OR 'x'='x")), QString());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// Catches Null, texts and numbers taken the wrong way, rounding away from the even number, and an
// overflow passing silently.
TEST(NonNull, ConvertsAsTheContextExpects)
{
    EXPECT_EQ(NonNull_Str(QVariant()), QString());
    EXPECT_EQ(NonNull_Str(QVariant(QMetaType(QMetaType::QString))), QString());
    EXPECT_EQ(NonNull_Str(QStringLiteral(" a b ")), QStringLiteral(" a b "));
    EXPECT_EQ(NonNull_Str(42), QStringLiteral("42"));

    struct Caso {
        QVariant valore;
        qint16 atteso;
    };
    const Caso casi[] = {
        {QVariant(), 0}, {QStringLiteral("12"), 12}, {QStringLiteral(" 12 "), 12}, {7, 7},
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {QStringLiteral("4,5"), 4}, {true, -1},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.valore.toString().toStdString());
        EXPECT_EQ(NonNull_Num(caso.valore), caso.atteso);
    }

    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("ANOMALIA: parametro non numerico"), Msg::Ok, QStringLiteral("NonNull_Num (debug)"),
                     Msg::Critical);
        EXPECT_EQ(NonNull_Num(QStringLiteral("abc")), 0);
    }
    try {
        NonNull_Num(40000);
        ADD_FAILURE() << "no overflow";
    } catch (const Errore& e) {
        EXPECT_EQ(e.numero(), 6);
    }
}

void corso(qint32 numDoma, int sede, const QString& codice, const QVariantList& parametri)
{
    QVariantList valori{numDoma, QStringLiteral("A"), 12, sede, codice};
    valori += parametri;
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, Param70, "
                                     "Param71, Param72, Param73, Param74) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      valori);
}

// Catches counts or totals that take other applications' courses, and a total that drifts by
// adding binary fractions.
TEST_F(ContestoTest, CountsAndCostTotalOfTheCurrentApplication)
{
    gNumDoma = 1;
    EXPECT_EQ(ContaCorsi(), 0);
    EXPECT_EQ(ContaSediIntCorsi(), 0);
    EXPECT_EQ(SommaParametri(), 0.0);

    corso(1, 1, QStringLiteral("0001"), {0.1, 0.2, 0, 0, 0});
    corso(1, 1, QStringLiteral("0002"), {1000.10, 5, 0, 0, 0.7});
    corso(1, 1000, QStringLiteral("0001"), {1, 1, 1, 1, 1});
    corso(2, 1, QStringLiteral("0001"), {500, 500, 500, 500, 500});

    EXPECT_EQ(ContaCorsi(), 3);
    EXPECT_EQ(ContaSediIntCorsi(), 2);
    EXPECT_EQ(SommaParametri(), 1011.1);
    EXPECT_FALSE(DE().rs(QStringLiteral("CorsiProp")).isOpen());
}

// Catches a Null amount silently counted as 0: the total of a course with a missing amount is no
// total, and the caller must hear of it.
TEST_F(ContestoTest, SommaParametriRefusesANullAmount)
{
    gNumDoma = 1;
    corso(1, 1, QStringLiteral("0001"), {1, QVariant(), 0, 0, 0});
    EXPECT_THROW(SommaParametri(), Errore);
    EXPECT_FALSE(DE().rs(QStringLiteral("CorsiProp")).isOpen());
}

} // namespace
