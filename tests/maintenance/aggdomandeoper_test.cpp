#include "maintenance/AggDomandeOper.h"

#include "Ambiente.h"

#include "platform/MessageBox.h"
#include "support/FileLimits.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const char* const kColonne =
    "SELECT NumDoma, GrupOpe, Operatore, DenominazioneOp, TipoOper, CodFisc, LegNome, LegComNasc, LegProvNasc, "
    "LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA, AttEcono, PartitaIVA FROM Domande "
    "ORDER BY NumDoma";

class AggDomandeOperTest : public ::testing::Test {
protected:
    // Application n of operator g/o with every operator column set to "v<n>", except where given.
    void domanda(int n, const QString& g, int o, const QVariant& stampata, const QVariant& legNome,
                 const QVariant& legComNasc)
    {
        const QString v = QStringLiteral("v%1").arg(n);
        amb.esegui("INSERT INTO Domande (NumDoma, GrupOpe, Operatore, DenominazioneOp, TipoOper, CodFisc, LegNome, "
                   "LegComNasc, LegProvNasc, LegGGNasc, LegMMNasc, LegAAAANasc, ProvCCIAA, CodCCIAA, AnnoCCIAA, "
                   "AttEcono, PartitaIVA, DomandaStampata) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                   {n, g, o, v, v, v, legNome, legComNasc, v, v, v, v, v, v, v, 1, "IVA" + v, stampata});
    }
    QString log() const { return amb.folder.file("AggiornaDB.LOG"); }

    AmbienteCaricamento amb;
};

const QStringList kRigaA12{"A", "012", "  Nuovo Nome  ", "TP", "CF123", "Mario", "Roma", "RM", "0101",
                           "MI", "1234567", "1999", "77", "99999999999"};

} // namespace

// Catches printed applications being rewritten, unprinted ones missed, the Null guard applied to
// empty texts, the VAT number overwritten, the log line not naming the code as written, or a log
// (it names the applications) readable by others.
TEST_F(AggDomandeOperTest, UnprintedRewrittenPrintedLogged)
{
    ScopedUmask umask(022);
    domanda(1, "A", 12, 0, QVariant(QMetaType(QMetaType::QString)), "");
    domanda(2, "A", 12, -1, "Anna", "Pisa");
    domanda(3, "B", 12, 0, "Luca", "Bari");
    amb.scrivi("oper.tx1", {riga(kRigaA12)});

    ScriptedMessages boxes;
    ASSERT_TRUE(AggDomandeOper(log()));

    EXPECT_EQ(AmbienteCaricamento::righe(kColonne),
              (QStringList{
                  // LegNome Null stays Null; the empty LegComNasc takes the file's value; a
                  // four-character birth date leaves the year empty; PartitaIVA is kept.
                  "1|A|12|Nuovo Nome|TP|CF123|<null>|Roma|RM|01|01||MI|1234567|1999|77|IVAv1",
                  "2|A|12|v2|v2|v2|Anna|Pisa|v2|v2|v2|v2|v2|v2|v2|1|IVAv2",
                  "3|B|12|v3|v3|v3|Luca|Bari|v3|v3|v3|v3|v3|v3|v3|1|IVAv3",
              }));
    EXPECT_EQ(amb.folder.readFile("AggiornaDB.LOG"),
              platform::Cp1252::encode("- Proposta N. 2 dell'Operatore A-012 non aggiornata perchè bloccata "
                                       "(sostituita o stampata in definitivo)\r\n"));
    EXPECT_EQ(fileMode(amb.folder.file("AggiornaDB.LOG")), 0600);
}

// Catches a stored name being kept when the file's field is empty (only Null is guarded).
TEST_F(AggDomandeOperTest, EmptyFieldOverwritesStoredName)
{
    domanda(1, "A", 12, 0, "Vecchio", "Roma");
    QStringList campi = kRigaA12;
    campi[5] = "";
    amb.scrivi("oper.tx1", {riga(campi)});
    ASSERT_TRUE(AggDomandeOper(log()));
    EXPECT_EQ(AmbienteCaricamento::righe("SELECT LegNome FROM Domande"), QStringList{""});
    EXPECT_FALSE(QFile::exists(log()));
}

// Catches a failing line leaving earlier rows half-written or being reported as success: a bad
// number shows the step's error and nothing of the file lands.
TEST_F(AggDomandeOperTest, ErrorShowsMessageAndWritesNothing)
{
    domanda(1, "A", 12, 0, "Vecchio", "Roma");
    domanda(2, "B", 7, 0, "Altro", "Bari");
    QStringList cattiva = kRigaA12;
    cattiva[0] = "B";
    cattiva[1] = "7";
    cattiva[12] = "x";
    amb.scrivi("oper.tx1", {riga(kRigaA12), riga(cattiva)});
    const QStringList prima = AmbienteCaricamento::righe(kColonne);

    ScriptedMessages boxes;
    boxes.expect("Errore  13 --> ", Msg::Ok, QStringLiteral("Aggiornamento Base Dati - AggCorsiOper"),
                 Msg::Critical);
    EXPECT_FALSE(AggDomandeOper(log()));
    EXPECT_TRUE(boxes.shown().value(0).text.endsWith("\n\rdurante il caricamento dei dati anagrafici dell' OPERATORE/I"));
    EXPECT_EQ(AmbienteCaricamento::righe(kColonne), prima);
    EXPECT_FALSE(DE().rs("Domande").isOpen());
}

// Catches a missing file counted as success, and an empty file counted as failure.
TEST_F(AggDomandeOperTest, MissingFileFailsEmptyFileSucceeds)
{
    {
        ScriptedMessages boxes;
        boxes.expect("Errore  53 --> ", Msg::Ok, QStringLiteral("Aggiornamento Base Dati - AggCorsiOper"));
        EXPECT_FALSE(AggDomandeOper(log()));
    }
    domanda(1, "A", 12, 0, "Vecchio", "Roma");
    const QStringList prima = AmbienteCaricamento::righe(kColonne);
    amb.folder.writeFile("oper.tx1", "");
    ScriptedMessages boxes;
    EXPECT_TRUE(AggDomandeOper(log()));
    EXPECT_EQ(AmbienteCaricamento::righe(kColonne), prima);
    EXPECT_FALSE(QFile::exists(log()));
}
