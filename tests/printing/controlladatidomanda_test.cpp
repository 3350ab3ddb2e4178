#include "printing/ControllaDatiDomanda.h"

#include "AmbienteStampa.h"

#include "core/CalcoloPreventivo.h"
#include "core/Controlli.h"
#include "main/PannelliAttesa.h"
#include "platform/MessageBox.h"

#include "support/ScriptedMessages.h"

#include <QProgressBar>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const QString Fine = QStringLiteral(" Correggere la situazione, e ritentare la stampa.");
const QString CapCifre = QStringLiteral("Nella Scheda Sede Interessata, per le sedi qui elencate, il CAP se specificato deve "
                                        "essere di 5 cifre. Correggere la situazione, e ritentare la stampa: \r\n\r\n");

QString operatore(const char* testo)
{
    return QStringLiteral("Nella Scheda Operatore ") + QString::fromUtf8(testo) + Fine;
}

// A third own site with a course, so that two sites can break a rule without the legal seat.
const QStringList TerzaSede = {
    QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo, Denominazione) "
                   "VALUES ('A', 12, 3, 'UL', 'ALFA SEDE TRE')"),
    QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, "
                   "Denominazione, CodComune, Cap, Tel, Riferimento) "
                   "VALUES (70, 3, 'A', 12, 'UL', 'Sede tre', '001272', '10122', '011333', 'CARLA')"),
    QStringLiteral("INSERT INTO CorsiProp (GrupOpe, Operatore, SedeInteressata, Corso, NumDoma) VALUES ('A', 12, 3, '0001', 70)"),
};

QString domanda(const char* assegnazioni)
{
    return QStringLiteral("UPDATE Domande SET ") + QString::fromLatin1(assegnazioni) + QStringLiteral(" WHERE NumDoma = 70");
}

QString sede(int codice, const char* assegnazioni)
{
    return QStringLiteral("UPDATE CorsiSediInteressate SET ") + QString::fromLatin1(assegnazioni)
           + QStringLiteral(" WHERE NumDoma = 70 AND SedeInteressata = %1").arg(codice);
}

struct Caso {
    const char* nome;
    QStringList modifiche;
    QString atteso;   // empty: the check passes without a box
};

// Runs the check on AmbienteStampa's application as each case changes it, inside a transaction
// that is rolled back after it: the case's box, or none, and the wait panel hidden afterwards.
void verifica(const QList<Caso>& casi)
{
    AmbienteStampa ambiente;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        platform::Database::Transaction modifiche(DE().CorsiDB);
        for (const QString& sql : caso.modifiche)
            AmbienteStampa::esegui(sql);
        PannelloAttesa attesa(nullptr);
        ScriptedMessages boxes;
        if (!caso.atteso.isEmpty())
            boxes.expect(caso.atteso.left(40), Msg::Ok, QStringLiteral("Stampa non disponibile"), Msg::Critical);
        EXPECT_EQ(ControllaDatiDomanda(attesa), caso.atteso.isEmpty());
        if (!caso.atteso.isEmpty() && !boxes.shown().isEmpty()) {
            EXPECT_EQ(boxes.shown().first().text, caso.atteso);
        }
        EXPECT_FALSE(attesa.isVisible());
    }
}

} // namespace

// Each row catches a rule that is missing, tested in the wrong order, worded differently from the
// system's text, or that lists the wrong sites (occasional sites are never examined; a site that
// breaks two rules is listed under the earlier one only).
TEST(ControllaDatiDomanda, RulesInTheirOrder)
{
    const QList<Caso> casi = {
        {"complete application, occasional site with gaps", {}, QString()},
        {"operator name missing", {domanda("DenominazioneOp = NULL")},
         operatore("deve essere inserita la DENOMINAZIONE DELL'OPERATORE .")},
        {"operator name of blanks is not empty", {domanda("DenominazioneOp = '   '")}, QString()},
        {"correspondence component Null", {domanda("Corrispondenza = NULL")},
         operatore("deve essere indicato il COMPONENTE RESPONSABILE DELLA CORRISPONDENZA.")},
        {"correspondence component 0 passes", {domanda("Corrispondenza = 0")}, QString()},
        {"representative empty", {domanda("LegNome = ''")},
         operatore("deve essere inserito il LEGALE RAPPRESENTANTE O PROCURATORE FIRMATARIO DELLA CONVENZIONE.")},
        {"birthplace Null", {domanda("LegComNasc = NULL")},
         operatore("deve essere inserito il LUOGO DI NASCITA DEL LEGALE RAPPRESENTANTE O PROCURATORE FIRMATARIO DELLA "
                   "CONVENZIONE.")},
        {"birth date wholly empty passes", {domanda("LegGGNasc = NULL, LegMMNasc = '', LegAAAANasc = NULL")}, QString()},
        {"birth date with the day only", {domanda("LegMMNasc = NULL, LegAAAANasc = NULL")},
         operatore("deve essere inserita una data valida come DATA DI NASCITA DEL LEGALE RAPPRESENTANTE O PROCURATORE "
                   "FIRMATARIO DELLA CONVENZIONE.")},
        {"birth date that is no calendar day", {domanda("LegGGNasc = '31', LegMMNasc = '02'")},
         operatore("deve essere inserita una data valida come DATA DI NASCITA DEL LEGALE RAPPRESENTANTE O PROCURATORE "
                   "FIRMATARIO DELLA CONVENZIONE.")},
        {"birth year of two digits passes", {domanda("LegAAAANasc = '60'")}, QString()},
        {"CCIAA partly filled", {domanda("ProvCCIAA = 'TO', CodCCIAA = '123456'")},
         operatore("il gruppo di dati CCIAA va lasciato completamente vuoto o compilato per intero.")},
        {"CCIAA wholly filled passes", {domanda("ProvCCIAA = 'TO', CodCCIAA = '123456', AnnoCCIAA = '1999'")}, QString()},
        {"the first failing rule is the one shown", {domanda("DenominazioneOp = NULL"), sede(1, "Tel = NULL")},
         operatore("deve essere inserita la DENOMINAZIONE DELL'OPERATORE .")},
        {"legal seat name empty", {sede(1, "Denominazione = ''")},
         QStringLiteral("Nella Scheda Sede Legale deve essere inserita la DENOMINAZIONE DELLA SEDE LEGALE.") + Fine},
        {"legal seat postcode of four digits", {sede(1, "Cap = '1010'")},
         QStringLiteral("Nella Scheda Sede Legale il CAP se specificato deve essere di 5 cifre.") + Fine},
        {"legal seat postcode with a letter", {sede(1, "Cap = '1010A'")},
         QStringLiteral("Nella Scheda Sede Legale il CAP se specificato deve essere di 5 cifre.") + Fine},
        {"legal seat postcode without town", {sede(1, "CodComune = NULL")},
         QStringLiteral("Nella Scheda Sede Legale se il CAP è specificato deve esserlo anche il COMUNE di ubicazione "
                        "della sede.") + Fine},
        {"legal seat without postcode and town passes", {sede(1, "Cap = NULL, CodComune = ''")}, QString()},
        {"legal seat e-mail: the e-mail rule's own message alone", {sede(1, "Email = 'senza chiocciola'")},
         VerificaEmail(QStringLiteral("senza chiocciola"))},
        {"legal seat contact person", {sede(1, "Riferimento = NULL")},
         QStringLiteral("Nella Sede Legale deve essere indicata la PERSONA DI RIFERIMENTO.") + Fine},
        {"legal seat telephone", {sede(1, "Tel = ''")},
         QStringLiteral("Nella Sede Legale deve essere indicato il NUMERO DI TELEFONO.") + Fine},
        {"two sites without telephone, in the query's order", TerzaSede + QStringList{sede(3, "Tel = NULL"), sede(2, "Tel = NULL")},
         QStringLiteral("Nella Scheda Sede Interessata, per le sedi elencate di seguito, deve essere indicato il NUMERO DI "
                        "TELEFONO. Correggere la situazione, e ritentare la stampa: \r\n\r\n"
                        "- A 12 - 2 - Sede due\r\n- A 12 - 3 - Sede tre\r\n")},
        {"a site without contact nor telephone is listed under the contact only",
         {sede(2, "Riferimento = NULL, Tel = NULL")},
         QStringLiteral("Nella Scheda Sede Interessata, per le sedi elencate di seguito, deve essere indicata la PERSONA DI "
                        "RIFERIMENTO. Correggere la situazione, e ritentare la stampa: \r\n\r\n- A 12 - 2 - Sede due\r\n")},
        {"site postcode of three characters: first walk, site name", {sede(2, "Cap = '1A2'")},
         CapCifre + QStringLiteral("- A 12 - 2 - Sede due\r\n")},
        {"site postcode of five characters with a letter: second walk, registry name", {sede(2, "Cap = '1012A'")},
         CapCifre + QStringLiteral("- A 12 - 2 - ALFA SEDE DUE\r\n")},
        {"site postcode without town", {sede(2, "CodComune = NULL")},
         QStringLiteral("Nella Scheda Sede Interessata, per le sedi qui elencate, se il CAP è specificato deve esserlo "
                        "anche il COMUNE di ubicazione della sede. Correggere la situazione, e ritentare la stampa: "
                        "\r\n\r\n- A 12 - 2 - ALFA SEDE DUE\r\n")},
        {"site e-mail: the lines alone", {sede(2, "Email = 'x@'")},
         QStringLiteral("- Sede Int. A 12 - 2: ") + VerificaEmail(QStringLiteral("x@")) + QStringLiteral("\r\n")},
    };

    verifica(casi);
}

// Catches a check that still runs on an application printed in final form (it must pass at once,
// without showing the wait panel).
TEST(ControllaDatiDomanda, PrintedApplicationPassesAtOnce)
{
    AmbienteStampa ambiente;
    AmbienteStampa::esegui(domanda("DenominazioneOp = NULL"));
    gDomandaStampata = true;
    PannelloAttesa attesa(nullptr);
    int valori = 0;
    QObject::connect(attesa.PB1, &QProgressBar::valueChanged, [&] { ++valori; });
    ScriptedMessages boxes;
    EXPECT_TRUE(ControllaDatiDomanda(attesa));
    EXPECT_EQ(valori, 0);
}

// Catches a progress bar sized on the wrong counts (courses at occasional sites are added apart).
TEST(ControllaDatiDomanda, ProgressBarSizedOnTheCourses)
{
    AmbienteStampa ambiente;
    // 10 courses of application 70: 8 at its own sites, 2 at the occasional site.
    for (int i = 3; i <= 7; ++i)
        AmbienteStampa::corso(70, QStringLiteral("A"), 12, 1, QStringLiteral("000%1").arg(i));
    AmbienteStampa::corso(70, QStringLiteral("A"), 12, 1001, QStringLiteral("0002"), 99);
    PannelloAttesa attesa(nullptr);
    QList<int> valori;
    QObject::connect(attesa.PB1, &QProgressBar::valueChanged, [&](int v) { valori << v; });
    ScriptedMessages boxes;
    EXPECT_TRUE(ControllaDatiDomanda(attesa));
    EXPECT_EQ(attesa.PB1->maximum(), 13);
    EXPECT_EQ(attesa.PB1->minimum(), 1);
    EXPECT_EQ(valori, (QList<int>{1, 2}));
}

namespace {

QString corso(int sede, const char* corsoCodice, const char* assegnazioni)
{
    return QStringLiteral("UPDATE CorsiProp SET ") + QString::fromLatin1(assegnazioni)
           + QStringLiteral(" WHERE NumDoma = 70 AND SedeInteressata = %1 AND Corso = '%2'")
                 .arg(sede)
                 .arg(QLatin1String(corsoCodice));
}

QString figura(const char* corsoESede, const char* testo)
{
    return QStringLiteral("Nella Scheda Corso, per il corso ") + QString::fromUtf8(corsoESede) + QStringLiteral(", il campo ")
           + QString::fromUtf8(testo) + QStringLiteral(": aprire il corso e salvarlo di nuovo.") + Fine;
}

// A course whose figures disagree and that the card cannot open (a Null where it shows only a
// value): the way the card offers, delete and insert again.
QString nonApribile(const char* corsoESede, const char* testo, const char* campoVuoto)
{
    return QStringLiteral("Nella Scheda Corso, per il corso ") + QString::fromUtf8(corsoESede) + QStringLiteral(", il campo ")
           + QString::fromUtf8(testo) + QStringLiteral(". La Scheda Corso non può aprire il corso perché il campo ")
           + QString::fromUtf8(campoVuoto)
           + QStringLiteral(" è vuoto: aprendolo, la Scheda Corso propone di eliminarlo; eliminarlo e inserirlo di nuovo.")
           + Fine;
}

// A course with a negative input, which an earlier version stored.
QString negativa(const char* corsoESede, const char* testo)
{
    return QStringLiteral("Nella Scheda Corso, per il corso ") + QString::fromUtf8(corsoESede) + QStringLiteral(", il campo ")
           + QString::fromUtf8(testo) + QStringLiteral(", una cifra negativa: aprire il corso, correggerla e salvarlo di nuovo.")
           + Fine;
}

// A course whose figures agree and that the card cannot open all the same.
QString senzaValore(const char* corsoESede, const char* campoVuoto)
{
    return QStringLiteral("La Scheda Corso non può aprire il corso ") + QString::fromUtf8(corsoESede)
           + QStringLiteral(" perché il campo ") + QString::fromUtf8(campoVuoto)
           + QStringLiteral(" è vuoto: aprendolo, la Scheda Corso propone di eliminarlo; eliminarlo e inserirlo di nuovo.")
           + Fine;
}

} // namespace

// Each row catches a course whose stored figures disagree with its stored inputs passing the
// check (its original would print one total beside a split of another, and the file would carry
// the split), a message that does not name the site, the course and the figure, or a course's
// figures judged unlike the course card for a Null or an empty percentage, which the card reads its
// way (an empty box counts as 0; the rest of the split goes to b) only when all five percentages
// are there and make 100): a Null percentage whose split agrees is refused only because the card
// cannot open the course. The courses of AmbienteStampa: 10,00 × 600 × 12 = 72.000,00, all to a).
TEST(ControllaDatiDomanda, EveryCoursesFiguresFollowFromItsInputs)
{
    const QList<Caso> casi = {
        {"whole courses pass", {}, QString()},
        {"a split one euro off", {corso(2, "0001", "Param70 = 71999")},
         figura("0001 della sede A 12 - 2",
                "PREPARAZIONE vale 71.999,00, mentre la ripartizione del totale complessivo spese del corso, "
                "72.000,00, dà 72.000,00")},
        {"a design cost changed without its split", {corso(1001, "0001", "ParamProgettazione = 1000")},
         figura("0001 della sede A 12 - 1001",
                "PREPARAZIONE vale 72.000,00, mentre la ripartizione del totale complessivo spese del corso, "
                "73.000,00, dà 73.000,00")},
        {"training hours unlike those at the institution", {corso(1, "0002", "ParamOre = 500")},
         figura("0002 della sede A 12 - 1",
                "NUM. ORE DELLA FORMAZIONE C/O L'ISTITUZIONE FORMATIVA vale 500, mentre le ORE DI IMPEGNO PRESSO "
                "L'ISTITUZIONE FORMATIVA sono 600")},
        {"total duration unlike the sum of the hours", {corso(1, "0001", "TotOreIter = 700")},
         figura("0001 della sede A 12 - 1", "DURATA COMPLESSIVA ORE vale 700, mentre le ore del corso sommano a 600")},
        {"hours and split changed together elsewhere, the total duration left behind",
         {corso(2, "0001", "OreFF = 500, ParamOre = 500, Param70 = 60000")},
         figura("0001 della sede A 12 - 2", "DURATA COMPLESSIVA ORE vale 600, mentre le ore del corso sommano a 500")},
        {"the first course that disagrees, in the file's order",
         {corso(1001, "0001", "TotOreIter = 1"), corso(2, "0001", "Param70 = 1")},
         figura("0001 della sede A 12 - 2",
                "PREPARAZIONE vale 1,00, mentre la ripartizione del totale complessivo spese del corso, 72.000,00, dà "
                "72.000,00")},
        {"total duration Null: the card cannot open it", {corso(1, "0001", "TotOreIter = NULL")},
         nonApribile("0001 della sede A 12 - 1", "DURATA COMPLESSIVA ORE è vuoto, mentre le ore del corso sommano a 600",
                     "DURATA COMPLESSIVA ORE")},
        {"hours Null: the card cannot open it", {corso(1, "0002", "OreFF = NULL")},
         nonApribile("0002 della sede A 12 - 1", "DURATA COMPLESSIVA ORE vale 600, mentre le ore del corso sommano a 0",
                     "ORE DI IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA")},
        {"a split amount Null", {corso(1, "0001", "Param72 = NULL")},
         figura("0001 della sede A 12 - 1",
                "DIFFUSIONE RISULTATI è vuoto, mentre la ripartizione del totale complessivo spese del corso, "
                "72.000,00, dà 0,00")},
        {"design costs Null count as none", {corso(1, "0001", "ParamProgettazione = NULL")}, QString()},
        {"an amount within the cent passes", {corso(1, "0001", "Param70 = 72000.004")}, QString()},
        {"all five percentages make 100: the rest goes to b)",
         {corso(1, "0001", "ParamProgettazione = 0.01, Param70P = 50, Param71P = 50, Param70 = 36000.01, Param71 = 36000")},
         QString()},
        {"a percentage Null: no rest to b)",
         {corso(1, "0001",
                "ParamProgettazione = 0.01, Param70P = 50, Param71P = 50, Param74P = NULL, Param70 = 36000.01, "
                "Param71 = 36000.01")},
         senzaValore("0001 della sede A 12 - 1", "PERCENTUALE DI INDIRETTI")},
        {"a percentage Null and the rest given to b) all the same",
         {corso(1, "0001",
                "ParamProgettazione = 0.01, Param70P = 50, Param71P = 50, Param74P = NULL, Param70 = 36000.01, "
                "Param71 = 36000")},
         nonApribile("0001 della sede A 12 - 1",
                     "REALIZZAZIONE vale 36.000,00, mentre la ripartizione del totale complessivo spese del corso, "
                     "72.000,01, dà 36.000,01",
                     "PERCENTUALE DI INDIRETTI")},
        {"no percentage at all: nothing split", {corso(2, "0001", "Param70P = NULL, Param70 = 0")},
         senzaValore("0001 della sede A 12 - 2", "PERCENTUALE DI PREPARAZIONE")},
        {"an earlier rule is shown first", {domanda("LegNome = ''"), corso(1, "0001", "TotOreIter = 700")},
         operatore("deve essere inserito il LEGALE RAPPRESENTANTE O PROCURATORE FIRMATARIO DELLA CONVENZIONE.")},
        {"another application's course is not read", {QStringLiteral("UPDATE CorsiProp SET TotOreIter = 1 WHERE NumDoma = 900")},
         QString()},
        // A negative input that an earlier version stored (it took a sign typed with Alt held), its
        // figures agreeing with it: refused, never printed and sent.
        {"negative design costs", {corso(1, "0002", "ParamProgettazione = -1000, Param70 = 71000")},
         negativa("0002 della sede A 12 - 1", "PROGETTAZIONE vale -1.000,00")},
        {"a negative percentage", {corso(2, "0001", "Param70P = 110, Param71P = -10, Param70 = 79200, Param71 = -7200")},
         negativa("0001 della sede A 12 - 2", "PERCENTUALE DI REALIZZAZIONE vale -10")},
    };

    verifica(casi);
}

// Each row catches a negative figure that an earlier version stored (it took a sign typed with Alt
// held) printed and sent: the expected pupils passed, as did every figure the card's sheet does not
// work out again; a figure named by its column ("PARAMC1") rather than its field. Every figure the
// user types on the card is refused by its field, before any other rule of the course.
TEST(ControllaDatiDomanda, EveryNegativeFigureOfACourseIsRefusedByItsField)
{
    const std::pair<const char*, const char*> cifre[] = {
        {"NumAll = -12", "NUMERO DI ALLIEVI PREVISTI vale -12"},
        {"OreFF = -600", "ORE DI IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA vale -600"},
        {"OreStage = -800", "ORE DI PROJECT WORK E FORMAZIONE D'IMPRESA vale -800"},
        {"OreFI = -200", "ORE DI AUTO APPRENDIMENTO vale -200"},
        {"ParamA1 = -10", "EURO DELLA FORMAZIONE C/O L'ISTITUZIONE FORMATIVA vale -10,00"},
        {"ParamC1 = -12", "ALLIEVI DELLA FORMAZIONE C/O L'ISTITUZIONE FORMATIVA vale -12"},
        {"ParamTA1 = -35.5", "EURO DEL TUTORING INDIVIDUALIZZATO vale -35,50"},
        {"ParamTOre = -10", "NUM. ORE DEL TUTORING INDIVIDUALIZZATO vale -10"},
        {"ParamTC1 = -4", "ALLIEVI DEL TUTORING INDIVIDUALIZZATO vale -4"},
        {"ParamProgettazione = -1000", "PROGETTAZIONE vale -1.000,00"},
        {"Param70P = -100", "PERCENTUALE DI PREPARAZIONE vale -100"},
        {"Param71P = -10", "PERCENTUALE DI REALIZZAZIONE vale -10"},
        {"Param72P = -10", "PERCENTUALE DI DIFFUSIONE RISULTATI vale -10"},
        {"Param73P = -10", "PERCENTUALE DI DIREZIONE E CONTROLLO vale -10"},
        {"Param74P = -10", "PERCENTUALE DI INDIRETTI vale -10"},
    };
    QList<Caso> casi;
    for (const auto& [assegnazione, atteso] : cifre)
        casi.append({assegnazione, {corso(1, "0002", assegnazione)}, negativa("0002 della sede A 12 - 1", atteso)});
    // Before the course's figures are compared with those its inputs give, here a total duration
    // that the hours no longer make.
    casi.append({"before the course's figures", {corso(1, "0001", "OreStage = -800, TotOreIter = 700")},
                 negativa("0001 della sede A 12 - 1", "ORE DI PROJECT WORK E FORMAZIONE D'IMPRESA vale -800")});
    verifica(casi);
}

// Each row catches the advice to open and store again a course that the course card does not open
// (a Null where the card shows only a value: the title, the expected pupils, the delegation's
// texts, as well as the sheet's hours and percentages), or the advice not naming that field; an
// empty text is no Null, and the card opens that course.
TEST(ControllaDatiDomanda, AdviceNamesTheFieldTheCardCannotShowEmpty)
{
    const char* const durata = "DURATA COMPLESSIVA ORE vale 700, mentre le ore del corso sommano a 600";
    const QList<Caso> casi = {
        {"title Null", {corso(1, "0001", "DesQualif = NULL, TotOreIter = 700")},
         nonApribile("0001 della sede A 12 - 1", durata, "DENOMINAZIONE DEL CORSO")},
        {"expected pupils Null", {corso(1, "0001", "NumAll = NULL, TotOreIter = 700")},
         nonApribile("0001 della sede A 12 - 1", durata, "NUMERO DI ALLIEVI PREVISTI")},
        {"delegation description Null", {corso(1, "0001", "DelegaDescrizione = NULL, TotOreIter = 700")},
         nonApribile("0001 della sede A 12 - 1", durata, "DESCRIZIONE DETTAGLIATA DELL'ATTIVITÀ DELEGATA")},
        {"delegation grounds Null", {corso(1, "0001", "DelegaMotivazioni = NULL, TotOreIter = 700")},
         nonApribile("0001 della sede A 12 - 1", durata, "MOTIVAZIONI DELLA DELEGA")},
        {"stage hours Null", {corso(1, "0001", "OreStage = NULL, TotOreIter = 700")},
         nonApribile("0001 della sede A 12 - 1", durata, "ORE DI PROJECT WORK E FORMAZIONE D'IMPRESA")},
        {"an empty title opens", {corso(1, "0001", "DesQualif = '', TotOreIter = 700")},
         figura("0001 della sede A 12 - 1", durata)},
    };

    verifica(casi);
}

// Each row catches a course that the course card cannot open (a Null where it shows only a value:
// each column of Preventivo::ColonneSoloConValore in turn) passing the check because its figures
// agree, so that it is printed in final form and sent with no way left to mend it; or a message
// that does not name the course and the field. The figures are brought in line where the Null
// changes them; the total duration cannot agree when it is Null, and is refused as a figure with
// the same advice.
TEST(ControllaDatiDomanda, RefusesEveryCourseTheCardCannotOpen)
{
    const char* const corsoESede = "0002 della sede A 12 - 1";
    struct Colonna {
        const char* nome;
        const char* assegnazioni;
        QString atteso;
    };
    const QList<Colonna> colonne = {
        {"DesQualif", "DesQualif = NULL", senzaValore(corsoESede, "DENOMINAZIONE DEL CORSO")},
        {"NumAll", "NumAll = NULL", senzaValore(corsoESede, "NUMERO DI ALLIEVI PREVISTI")},
        {"OreFF", "OreFF = NULL, TotOreIter = 0, ParamOre = 0, Param70 = 0",
         senzaValore(corsoESede, "ORE DI IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA")},
        {"OreStage", "OreStage = NULL", senzaValore(corsoESede, "ORE DI PROJECT WORK E FORMAZIONE D'IMPRESA")},
        {"OreFI", "OreFI = NULL", senzaValore(corsoESede, "ORE DI AUTO APPRENDIMENTO")},
        {"Param70P", "Param70P = NULL, Param70 = 0", senzaValore(corsoESede, "PERCENTUALE DI PREPARAZIONE")},
        {"Param71P", "Param71P = NULL", senzaValore(corsoESede, "PERCENTUALE DI REALIZZAZIONE")},
        {"Param72P", "Param72P = NULL", senzaValore(corsoESede, "PERCENTUALE DI DIFFUSIONE RISULTATI")},
        {"Param73P", "Param73P = NULL", senzaValore(corsoESede, "PERCENTUALE DI DIREZIONE E CONTROLLO")},
        {"Param74P", "Param74P = NULL", senzaValore(corsoESede, "PERCENTUALE DI INDIRETTI")},
        {"TotOreIter", "TotOreIter = NULL",
         nonApribile(corsoESede, "DURATA COMPLESSIVA ORE è vuoto, mentre le ore del corso sommano a 600",
                     "DURATA COMPLESSIVA ORE")},
        {"DelegaDescrizione", "DelegaDescrizione = NULL",
         senzaValore(corsoESede, "DESCRIZIONE DETTAGLIATA DELL'ATTIVITÀ DELEGATA")},
        {"DelegaMotivazioni", "DelegaMotivazioni = NULL", senzaValore(corsoESede, "MOTIVAZIONI DELLA DELEGA")},
    };
    QStringList nomi;
    QList<Caso> casi = {
        {"whole courses pass", {}, QString()},
        {"an empty title and empty delegation texts open", {corso(1, "0002", "DesQualif = '', DelegaDescrizione = ''")},
         QString()},
        {"the first course the card cannot open, in the file's order",
         {corso(2, "0001", "DesQualif = NULL"), corso(1, "0002", "NumAll = NULL")},
         senzaValore(corsoESede, "NUMERO DI ALLIEVI PREVISTI")},
        {"another application's course is not read",
         {QStringLiteral("UPDATE CorsiProp SET DesQualif = NULL WHERE NumDoma = 900")}, QString()},
    };
    for (const Colonna& c : colonne) {
        nomi << QString::fromLatin1(c.nome);
        casi.append({c.nome, {corso(1, "0002", c.assegnazioni)}, c.atteso});
    }
    // A column that the card comes to show only with a value gets its row here.
    EXPECT_EQ(nomi, Preventivo::ColonneSoloConValore());

    verifica(casi);
}
