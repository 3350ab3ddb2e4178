#include "printing/ControllaDatiDomanda.h"

#include "AmbienteStampa.h"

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

    AmbienteStampa ambiente;
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Each case changes the application inside a transaction that is rolled back after it.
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
