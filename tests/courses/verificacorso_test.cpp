#include "courses/VerificaCorso.h"

#include "core/Contesto.h"
#include "core/Numeri.h"
#include "courses/Preventivo.h"
#include "courses/VerificaMemorizzato.h"

#include "AmbienteCorsi.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <array>
#include <functional>
#include <string>

namespace {

using MassimaliAzione::LimitiAzione;
using VerificaCorso::Contesto;
using VerificaCorso::Esito;

LimitiAzione limiti()
{
    LimitiAzione l;
    l.durata = MassimaliAzione::LimitiDurata{1300.0, 3000.0};
    l.formazione = MassimaliAzione::Massimali{14.5, 20.0, std::nullopt, std::nullopt};
    l.tutoring = MassimaliAzione::Massimali{35.0, 4.0, 10.0, 60.0};
    return l;
}

struct Ambiente {
    SchedaCorso scheda = schedaCorsoValida();
    LimitiAzione massimali = limiti();
    bool stampata = false;
    bool completa = true;
    bool partner = false;
    bool voci = false;
};

struct Caso {
    const char* nome;
    std::function<void(Ambiente&)> prepara;
    const char* messaggio;   // nullptr: every rule passes
    const char* campo;
    int scheda;
};

void split(Ambiente& a, const char* tot, std::array<const char*, 5> p, std::array<const char*, 5> importi)
{
    a.scheda.lblTot = a.scheda.lblTotAnno = QString::fromUtf8(tot);
    for (size_t i = 0; i < 5; ++i) {
        a.scheda.ingressi.percentuali[i] = QString::fromUtf8(p[i]);
        a.scheda.importi[i] = QString::fromUtf8(importi[i]);
    }
}

// The split of a total of 89.540,75 (training 14,50 × 400 × 15, tutoring 1.400,00, design 1.140,75)
// with b) at 50 %: every share but e) ends in half a cent and rounds up, so the items exceed the
// total by 2 cents, which the rounding takes from b): 44.770,36, under the 44.770,38 of 50 %.
void split50(Ambiente& a)
{
    split(a, "89.540,75", {"10", "50", "10", "10", "20"}, {"8.954,08", "44.770,36", "8.954,08", "8.954,08", "17.908,15"});
}

// e) alone on a total, with b) above its minimum.
void indiretti(Ambiente& a, const char* tot, const char* e)
{
    split(a, tot, {"10", "60", "10", "0", "20"}, {"0,00", tot, "0,00", "0,00", e});
}

const char* const kMinimoB = "La percentuale riferita ai Costi di realizzazione non può essere inferiore al 50% della spesa "
                             "totale: ";
const char* const kMassimoE = "La percentuale riferita ai Costi indiretti di funzionamento non potrà superare il 20% "
                              "della spesa totale: ";
const char* const kProgettazione = "Le spese di progettazione non possono essere maggiori di ";

class VerificaCorsoRegole : public AmbienteCorsi {};

// Catches a rule missing, run out of order, naming the wrong field or tab, leaving empty a figure
// its message names (a box left empty, a Null bound), comparing another figure than the one its
// message shows (a limit in doubles, so that a value equal to the limit shown fails or one a cent
// beyond it passes; an amount the card does not show), or letting a box that does not convert
// through instead of failing its own rule. Every field a refusal names is a control of the card
// on the tab the refusal brings to the front.
TEST_F(VerificaCorsoRegole, EveryRuleWithItsMessageFocusAndTab)
{
    const std::string minimoB = std::string(kMinimoB) + "44.770,38";
    const std::string minimoB100 = std::string(kMinimoB) + "0,50";
    const std::string massimoE = std::string(kMassimoE) + "13.530,00";
    const Caso casi[] = {
        {"valida", [](Ambiente&) {}, nullptr, "", 0},
        {"stampata: nessuna regola", [](Ambiente& a) { a.scheda = SchedaCorso(); a.stampata = true; }, nullptr, "", 0},
        {"sede occasionale senza componente", [](Ambiente& a) { a.scheda.lblCompo = QStringLiteral("1001"); },
         "Per i corsi svolti da una sede occasionale è obbligatorio specificare il componente responsabile", "cmbCompoResp", 0},
        {"sede di tre cifre senza componente", [](Ambiente& a) { a.scheda.lblCompo = QStringLiteral("999"); }, nullptr, "", 0},
        // The site's code by its number, as the sites define an occasional one (from 1000 up), not by
        // the length of its text.
        {"sede 1000 senza componente", [](Ambiente& a) { a.scheda.lblCompo = QStringLiteral("1000"); },
         "Per i corsi svolti da una sede occasionale è obbligatorio specificare il componente responsabile", "cmbCompoResp", 0},
        {"sede 0999 senza componente", [](Ambiente& a) { a.scheda.lblCompo = QStringLiteral("0999"); }, nullptr, "", 0},
        {"sede ' 999' senza componente", [](Ambiente& a) { a.scheda.lblCompo = QStringLiteral(" 999"); }, nullptr, "", 0},
        {"asse", [](Ambiente& a) { a.scheda.cmbAsse.clear(); }, "Inserire una ASSE.OBIETTIVO SPECIFICO", "cmbAsse", 0},
        {"attività", [](Ambiente& a) { a.scheda.cmbMisura.clear(); }, "Inserire un'ATTIVITÀ", "cmbMisura", 0},
        {"azione", [](Ambiente& a) { a.scheda.cmbAzione.clear(); }, "Inserire un'AZIONE", "cmbAzione", 0},
        {"qualifica", [](Ambiente& a) { a.scheda.txtDesQualif.clear(); }, "Inserire una qualifica", "txtDesQualif", 0},
        {"qualifica di spazi", [](Ambiente& a) { a.scheda.txtDesQualif = QStringLiteral("  "); }, nullptr, "", 0},
        // A character the texts' rule refuses, which an earlier version stored: before any other
        // rule (the card's lists left empty too), named as the card's captions name the texts.
        {"qualifica con un carattere rifiutato",
         [](Ambiente& a) {
             a.scheda.txtDesQualif = QStringLiteral("OPERATORE \u03A9");
             a.scheda.cmbAsse.clear();
         },
         "Il campo Denominazione del corso contiene il carattere \"\u03A9\", che non è ammesso nei dati della domanda: "
         "correggerlo.",
         "txtDesQualif", 0},
        {"descrizione della delega con un carattere rifiutato",
         [](Ambiente& a) { a.scheda.txtDelegaDescrizione = QStringLiteral("Riga uno\r\nRiga \u0142"); },
         "Il campo Descrizione dettagliata dell'attività delegata contiene il carattere \"\u0142\", che non è ammesso "
         "nei dati della domanda: correggerlo.",
         "txtDelegaDescrizione", 4},
        {"motivazioni della delega con un carattere invisibile",
         [](Ambiente& a) { a.scheda.txtDelegaMotivazioni = QStringLiteral("Motivo\u0007"); },
         "Il campo Motivazioni della delega contiene un carattere invisibile, che non è ammesso nei dati della domanda: "
         "correggerlo.",
         "txtDelegaMotivazioni", 4},
        {"delega su più righe", [](Ambiente& a) { a.scheda.txtDelegaDescrizione = QStringLiteral("Riga uno\r\nRiga due"); },
         nullptr, "", 0},
        {"destinatario", [](Ambiente& a) { a.scheda.cmbDest.clear(); }, "Inserire il destinatario PREVALENTE", "cmbDest", 0},
        {"scolarità", [](Ambiente& a) { a.scheda.cmbScol.clear(); }, "Inserire la SCOLARITA'", "cmbScol", 0},
        {"settore", [](Ambiente& a) { a.scheda.cmbSetto.clear(); }, "Inserire il SETTORE", "cmbSetto", 0},
        {"comparto", [](Ambiente& a) { a.scheda.cmbCompa.clear(); }, "Inserire il COMPARTO", "cmbCompa", 0},
        {"orario", [](Ambiente& a) { a.scheda.cmbOra.clear(); }, "Inserire l'ORARIO", "cmbOra", 1},
        {"certificazione", [](Ambiente& a) { a.scheda.cmbCert.clear(); }, "Inserire la CERTIFICAZIONE", "cmbCert", 1},
        {"certificazione bloccata", [](Ambiente& a) { a.scheda.cmbCert.clear(); a.scheda.cmbCertAbilitato = false; },
         nullptr, "", 0},
        // A stored code that its list no longer holds is shown as it is and refused by its field.
        {"componente fuori elenco",
         [](Ambiente& a) {
             a.scheda.lblCompo = QStringLiteral("1001");
             a.scheda.cmbCompoResp = QStringLiteral("7   - (non presente nell'elenco)");
             a.scheda.fuoriElenco << QStringLiteral("cmbCompoResp");
         },
         "Il componente responsabile 7 non è tra quelli che utilizzano la sede occasionale: selezionarne uno "
         "dall'elenco.",
         "cmbCompoResp", 0},
        {"componente fuori elenco di una sede propria",
         [](Ambiente& a) {
             a.scheda.cmbCompoResp = QStringLiteral("7   - (non presente nell'elenco)");
             a.scheda.fuoriElenco << QStringLiteral("cmbCompoResp");
         },
         nullptr, "", 0},
        {"asse fuori elenco",
         [](Ambiente& a) {
             a.scheda.cmbAsse = QStringLiteral("Z  (non presente nell'elenco)");
             a.scheda.fuoriElenco << QStringLiteral("cmbAsse");
         },
         "Il codice Z dell'ASSE.OBIETTIVO SPECIFICO non è più presente nell'elenco: selezionarne uno valido.", "cmbAsse", 0},
        {"azione fuori elenco",
         [](Ambiente& a) {
             a.scheda.cmbAzione = QStringLiteral("01  (non presente nell'elenco)");
             a.scheda.fuoriElenco << QStringLiteral("cmbAzione");
         },
         "Il codice 01 dell'AZIONE non è più presente nell'elenco: selezionarne uno valido.", "cmbAzione", 0},
        {"destinatario fuori elenco prima della scolarità vuota",
         [](Ambiente& a) {
             a.scheda.cmbDest = QStringLiteral("3  (non presente nell'elenco)");
             a.scheda.fuoriElenco << QStringLiteral("cmbDest");
             a.scheda.cmbScol.clear();
         },
         "Il codice 3 del destinatario PREVALENTE non è più presente nell'elenco: selezionarne uno valido.", "cmbDest", 0},
        {"certificazione bloccata fuori elenco",
         [](Ambiente& a) {
             a.scheda.cmbCert = QStringLiteral("2  (non presente nell'elenco)");
             a.scheda.cmbCertAbilitato = false;
             a.scheda.fuoriElenco << QStringLiteral("cmbCert");
         },
         "Il codice 2 della CERTIFICAZIONE non è più presente nell'elenco: selezionarne uno valido.", "cmbCert", 1},
        {"allievi come l'atteso", [](Ambiente& a) { a.scheda.txtNumAll = QStringLiteral("15"); }, nullptr, "", 0},
        {"allievi meno dell'atteso", [](Ambiente& a) { a.scheda.txtNumAll = QStringLiteral("14"); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso 15", "txtNumAll", 1},
        // An empty "X Allievi" is the box to fill, on the cost sheet, not the expected pupils.
        {"allievi atteso svuotato", [](Ambiente& a) { a.scheda.ingressi.allieviFormazione.clear(); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso: la casella 'X Allievi' della voce "
         "'Formazione c/o l'istituzione Formativa' è vuota.",
         "TxtNumAllC", 2},
        {"allievi atteso oltre i 16 bit", [](Ambiente& a) { a.scheda.ingressi.allieviFormazione = QStringLiteral("40000"); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso: la casella 'X Allievi' della voce "
         "'Formazione c/o l'istituzione Formativa' contiene \"40000\", che non è un valore ammesso.",
         "TxtNumAllC", 2},
        // 12,0 pupils count as 12, in the sheet and here: the message names the 12 compared. 12,5
        // pupils are no number of pupils, there as here: the box is named, not a rounded 12.
        {"allievi meno dell'atteso 12,0",
         [](Ambiente& a) {
             a.scheda.txtNumAll = QStringLiteral("11");
             a.scheda.ingressi.allieviFormazione = QStringLiteral("12,0");
         },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso 12", "txtNumAll", 1},
        {"allievi come l'atteso 12,0",
         [](Ambiente& a) {
             a.scheda.txtNumAll = QStringLiteral("12");
             a.scheda.ingressi.allieviFormazione = QStringLiteral("12,0");
         },
         nullptr, "", 0},
        {"allievi atteso frazionario",
         [](Ambiente& a) {
             a.scheda.txtNumAll = QStringLiteral("12");
             a.scheda.ingressi.allieviFormazione = QStringLiteral("12,5");
         },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso: la casella 'X Allievi' della voce "
         "'Formazione c/o l'istituzione Formativa' contiene \"12,5\", che non è un valore ammesso.",
         "TxtNumAllC", 2},
        {"allievi fuori dai 16 bit", [](Ambiente& a) { a.scheda.txtNumAll = QStringLiteral("40000"); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso 15: la casella 'N. allievi previsti' "
         "contiene \"40000\", che non è un valore ammesso.",
         "txtNumAll", 1},
        {"allievi solo virgola", [](Ambiente& a) { a.scheda.txtNumAll = QStringLiteral(","); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso 15: la casella 'N. allievi previsti' "
         "contiene \",\", che non è un valore ammesso.",
         "txtNumAll", 1},
        {"allievi e atteso vuoti", [](Ambiente& a) { a.scheda.txtNumAll.clear(); a.scheda.ingressi.allieviFormazione.clear(); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso: la casella 'N. allievi previsti' è vuota.",
         "txtNumAll", 1},
        {"durata vuota", [](Ambiente& a) { a.scheda.txtTotIter.clear(); }, "Inserire la Durata complessiva in ore",
         "txtTotIter", 1},
        {"durata zero", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("0"); },
         "La Durata complessiva in ore deve essere maggiore di 0", "txtOreFF", 1},
        {"durata oltre il massimo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("3001"); },
         "E' possibile specificare un minimo di 1300 e un massimo 3000 ore.", "txtOreFF", 1},
        {"durata al massimo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("3000"); }, nullptr, "", 0},
        {"durata sotto il minimo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("1299"); },
         "E' possibile specificare un minimo di 1300 e un massimo 3000 ore.", "txtOreFF", 1},
        {"massimo nullo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("5000"); a.massimali.durata->maxOre.reset(); },
         nullptr, "", 0},
        // A Null bound bounds nothing, and the message names only the bound there is.
        {"massimo nullo, sotto il minimo",
         [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("1299"); a.massimali.durata->maxOre.reset(); },
         "E' possibile specificare un minimo di 1300 ore.", "txtOreFF", 1},
        {"minimo nullo, oltre il massimo",
         [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("3001"); a.massimali.durata->minOre.reset(); },
         "E' possibile specificare un massimo di 3000 ore.", "txtOreFF", 1},
        // A bound that its plain form shows as 3000 holds 3000 hours.
        {"massimo mostrato come 3000",
         [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("3000"); a.massimali.durata->maxOre = 2999.9999999999995; },
         nullptr, "", 0},
        {"limiti di durata mancanti", [](Ambiente& a) { a.massimali.durata.reset(); },
         "Per l'azione A.1.01 le tabelle di riferimento non contengono i limiti di durata del corso: aggiornare le "
         "tabelle di riferimento o scegliere un'altra azione.",
         "cmbAzione", 0},
        {"ore FF 299", [](Ambiente& a) { a.scheda.ingressi.oreFF = QStringLiteral("299"); },
         "Le ore IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA devono essere comprese tra 300 e 400.", "txtOreFF", 1},
        {"ore FF 400", [](Ambiente& a) { a.scheda.ingressi.oreFF = QStringLiteral("400"); }, nullptr, "", 0},
        {"ore FF 401", [](Ambiente& a) { a.scheda.ingressi.oreFF = QStringLiteral("401"); },
         "Le ore IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA devono essere comprese tra 300 e 400.", "txtOreFF", 1},
        {"ore FF vuote", [](Ambiente& a) { a.scheda.ingressi.oreFF.clear(); },
         "Le ore IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA devono essere comprese tra 300 e 400. La casella 'Impegno presso "
         "l'istituzione formativa' è vuota.",
         "txtOreFF", 1},
        {"ore stage 799", [](Ambiente& a) { a.scheda.ingressi.oreStage = QStringLiteral("799"); },
         "Le ore PROJECT WORK e FORMAZIONE D'IMPRESA devono essere almeno 800.", "txtOreStage", 1},
        {"ore FI 199", [](Ambiente& a) { a.scheda.ingressi.oreFI = QStringLiteral("199"); },
         "Le ore di AUTO APPRENDIMENTO devono essere almeno 200.", "txtOreFI", 1},
        {"A1 un centesimo sotto il massimale", [](Ambiente& a) { a.scheda.ingressi.costoFormazione = QStringLiteral("14,49"); },
         nullptr, "", 0},
        {"A1 uguale al massimale", [](Ambiente& a) { a.scheda.ingressi.costoFormazione = QStringLiteral("14,50"); }, nullptr, "", 0},
        {"A1 oltre di un centesimo", [](Ambiente& a) { a.scheda.ingressi.costoFormazione = QStringLiteral("14,51"); },
         "Il parametro 'A1' delle spese non deve superare i 14,50 euro.", "txtA1", 2},
        // A ceiling of 12,345 is shown, and held, as 12,35.
        {"A1 un centesimo sotto il massimale arrotondato",
         [](Ambiente& a) { a.massimali.formazione->parA1 = 12.345; a.scheda.ingressi.costoFormazione = QStringLiteral("12,34"); },
         nullptr, "", 0},
        {"A1 al massimale arrotondato",
         [](Ambiente& a) { a.massimali.formazione->parA1 = 12.345; a.scheda.ingressi.costoFormazione = QStringLiteral("12,35"); },
         nullptr, "", 0},
        {"A1 oltre il massimale arrotondato",
         [](Ambiente& a) { a.massimali.formazione->parA1 = 12.345; a.scheda.ingressi.costoFormazione = QStringLiteral("12,36"); },
         "Il parametro 'A1' delle spese non deve superare i 12,35 euro.", "txtA1", 2},
        {"A1 solo virgola", [](Ambiente& a) { a.scheda.ingressi.costoFormazione = QStringLiteral(","); },
         "Il parametro 'A1' delle spese non deve superare i 14,50 euro. La casella 'Euro' della voce 'Formazione c/o "
         "l'istituzione Formativa' contiene \",\", che non è un valore ammesso.",
         "txtA1", 2},
        // A stored Null shows as an empty box.
        {"A1 vuoto", [](Ambiente& a) { a.scheda.ingressi.costoFormazione.clear(); },
         "Il parametro 'A1' delle spese non deve superare i 14,50 euro. La casella 'Euro' della voce 'Formazione c/o "
         "l'istituzione Formativa' è vuota.",
         "txtA1", 2},
        {"massimali di formazione mancanti", [](Ambiente& a) { a.massimali.formazione.reset(); },
         "Per l'azione A.1.01 le tabelle di riferimento non contengono i massimali di spesa della voce 'Formazione c/o "
         "l'istituzione Formativa': aggiornare le tabelle di riferimento o scegliere un'altra azione.",
         "cmbAzione", 0},
        {"A1 massimale nullo", [](Ambiente& a) { a.massimali.formazione->parA1.reset(); },
         "Per l'azione A.1.01 le tabelle di riferimento non contengono i massimali di spesa della voce 'Formazione c/o "
         "l'istituzione Formativa': aggiornare le tabelle di riferimento o scegliere un'altra azione.",
         "cmbAzione", 0},
        {"C1 al massimale", [](Ambiente& a) { a.scheda.txtNumAll = a.scheda.ingressi.allieviFormazione = QStringLiteral("20"); }, nullptr,
         "", 0},
        {"C1 oltre", [](Ambiente& a) { a.scheda.txtNumAll = a.scheda.ingressi.allieviFormazione = QStringLiteral("21"); },
         "Il parametro 'C1' delle spese deve essere minore o uguale a 20 allievi.", "TxtNumAllC", 2},
        {"TA1 un centesimo sotto", [](Ambiente& a) { a.scheda.ingressi.costoTutoring = QStringLiteral("34,99"); }, nullptr, "", 0},
        {"TA1 al massimale", [](Ambiente& a) { a.scheda.ingressi.costoTutoring = QStringLiteral("35"); }, nullptr, "", 0},
        {"TA1 oltre", [](Ambiente& a) { a.scheda.ingressi.costoTutoring = QStringLiteral("35,01"); },
         "Il parametro 'A1' delle spese non deve superare i 35,00 euro.", "txtTA1", 2},
        {"TA1 vuoto", [](Ambiente& a) { a.scheda.ingressi.costoTutoring.clear(); },
         "Il parametro 'A1' delle spese non deve superare i 35,00 euro. La casella 'Euro' della voce 'Tutoring "
         "individualizzato' è vuota.",
         "txtTA1", 2},
        {"ore tutoring sotto", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("9"); },
         "Il parametro 'num. ore' delle spese deve essere compreso tra 10  e 60.", "txtTOre", 2},
        {"ore tutoring al massimo", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("60"); }, nullptr, "", 0},
        {"ore tutoring oltre", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("61"); },
         "Il parametro 'num. ore' delle spese deve essere compreso tra 10  e 60.", "txtTOre", 2},
        {"ore tutoring vuote", [](Ambiente& a) { a.scheda.ingressi.oreTutoring.clear(); },
         "Il parametro 'num. ore' delle spese deve essere compreso tra 10  e 60. La casella 'X Num.Ore' della voce "
         "'Tutoring individualizzato' è vuota.",
         "txtTOre", 2},
        {"ore tutoring senza massimo", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("100");
                                                        a.massimali.tutoring->oreMax.reset(); },
         nullptr, "", 0},
        {"ore tutoring senza massimo, sotto il minimo",
         [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("9"); a.massimali.tutoring->oreMax.reset(); },
         "Il parametro 'num. ore' delle spese deve essere maggiore o uguale a 10.", "txtTOre", 2},
        {"ore tutoring senza minimo, oltre il massimo",
         [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("61"); a.massimali.tutoring->oreMin.reset(); },
         "Il parametro 'num. ore' delle spese deve essere minore o uguale a 60.", "txtTOre", 2},
        {"ore tutoring vuote senza limiti",
         [](Ambiente& a) {
             a.scheda.ingressi.oreTutoring.clear();
             a.massimali.tutoring->oreMin.reset();
             a.massimali.tutoring->oreMax.reset();
         },
         "Il parametro 'num. ore' delle spese deve essere un numero di ore. La casella 'X Num.Ore' della voce 'Tutoring "
         "individualizzato' è vuota.",
         "txtTOre", 2},
        {"TC1 oltre", [](Ambiente& a) { a.scheda.ingressi.allieviTutoring = QStringLiteral("5"); },
         "Il parametro 'C1' delle spese non deve superare i 4 allievi.", "TxtTC1", 2},
        {"TC1 svuotato", [](Ambiente& a) { a.scheda.ingressi.allieviTutoring.clear(); },
         "Il parametro 'C1' delle spese non deve superare i 4 allievi. La casella 'X Allievi' della voce 'Tutoring "
         "individualizzato' è vuota.",
         "TxtTC1", 2},
        {"massimali di tutoring mancanti", [](Ambiente& a) { a.massimali.tutoring.reset(); },
         "Per l'azione A.1.01 le tabelle di riferimento non contengono i massimali di spesa della voce 'Tutoring "
         "individualizzato': aggiornare le tabelle di riferimento o scegliere un'altra azione.",
         "cmbAzione", 0},
        // 15 % of 66.650,00 is 9.997,50.
        {"progettazione un centesimo sotto il 15 %",
         [](Ambiente& a) { a.scheda.ingressi.progettazione = QStringLiteral("9.997,49"); }, nullptr, "", 0},
        {"progettazione al 15 %", [](Ambiente& a) { a.scheda.ingressi.progettazione = QStringLiteral("9.997,50"); }, nullptr, "",
         0},
        {"progettazione oltre il 15 %", [](Ambiente& a) { a.scheda.ingressi.progettazione = QStringLiteral("9.997,51"); },
         "Le spese di progettazione non possono essere maggiori di 9.997,50", "txtProgettazione", 2},
        // 15 % of 66.650,10 is 9.997,515, shown 9.997,52: that figure passes.
        {"progettazione al 15 % arrotondato",
         [](Ambiente& a) {
             a.scheda.lbla1tot = QStringLiteral("66.650,10");
             a.scheda.ingressi.progettazione = QStringLiteral("9.997,52");
         },
         nullptr, "", 0},
        {"progettazione oltre il 15 % arrotondato",
         [](Ambiente& a) {
             a.scheda.lbla1tot = QStringLiteral("66.650,10");
             a.scheda.ingressi.progettazione = QStringLiteral("9.997,53");
         },
         "Le spese di progettazione non possono essere maggiori di 9.997,52", "txtProgettazione", 2},
        {"progettazione vuota", [](Ambiente& a) { a.scheda.ingressi.progettazione.clear(); }, nullptr, "", 0},
        {"progettazione solo virgola", [](Ambiente& a) { a.scheda.ingressi.progettazione = QStringLiteral(","); },
         "Le spese di progettazione non possono essere maggiori di 9.997,50. La casella 'Progettazione' contiene \",\", "
         "che non è un valore ammesso.",
         "txtProgettazione", 2},
        {"ripartizione un centesimo sotto", [](Ambiente& a) { a.scheda.lblTotAnno = QStringLiteral("67.649,99"); },
         "La somma della ripartizione delle spese nelle sotto voci deve dare come totale: 67.650,00", "txt70P", 2},
        {"ripartizione un centesimo sopra", [](Ambiente& a) { a.scheda.lblTotAnno = QStringLiteral("67.650,01"); },
         "La somma della ripartizione delle spese nelle sotto voci deve dare come totale: 67.650,00", "txt70P", 2},
        // b) by its percentage: at 50 % it passes, also where the split's rounding left it 2 cents
        // under the half the message would name.
        {"b al 50 % meno i centesimi dell'arrotondamento", split50, nullptr, "", 0},
        {"b al 49 %",
         [](Ambiente& a) {
             split(a, "89.540,75", {"11", "49", "10", "10", "20"},
                   {"9.849,48", "43.874,96", "8.954,08", "8.954,08", "17.908,15"});
         },
         minimoB.c_str(), "txt71P", 2},
        // The split of a total of 1,00 at 49/51: b) 0,49 under the 0,50 of half.
        {"b al 49 % di 1,00",
         [](Ambiente& a) { split(a, "1,00", {"51", "49", "0", "0", "0"}, {"0,51", "0,49", "0,00", "0,00", "0,00"}); },
         minimoB100.c_str(), "txt71P", 2},
        {"b sotto il 50 %", [](Ambiente& a) {
             split(a, "67.650,00", {"21", "49", "10", "10", "10"},
                   {"14.206,50", "33.148,50", "6.765,00", "6.765,00", "6.765,00"});
         },
         "La percentuale riferita ai Costi di realizzazione non può essere inferiore al 50% della spesa totale: 33.825,00",
         "txt71P", 2},
        {"e al 20 %", [](Ambiente& a) {
             split(a, "67.650,00", {"20", "50", "0", "10", "20"}, {"13.530,00", "33.825,00", "0,00", "6.765,00", "13.530,00"});
         },
         nullptr, "", 0},
        {"e oltre il 20 %", [](Ambiente& a) {
             split(a, "67.650,00", {"19", "50", "0", "10", "21"}, {"12.853,50", "33.825,00", "0,00", "6.765,00", "14.206,50"});
         },
         massimoE.c_str(), "txt74P", 2},
        {"e un centesimo sotto il massimo", [](Ambiente& a) { indiretti(a, "67.650,00", "13.529,99"); }, nullptr, "", 0},
        {"e un centesimo oltre il massimo", [](Ambiente& a) { indiretti(a, "67.650,00", "13.530,01"); }, massimoE.c_str(),
         "txt74P", 2},
        // 20 % of 89.540,78 is 17.908,156, shown 17.908,16: that figure passes.
        {"e al massimo arrotondato", [](Ambiente& a) { indiretti(a, "89.540,78", "17.908,16"); }, nullptr, "", 0},
        {"e oltre il massimo arrotondato", [](Ambiente& a) { indiretti(a, "89.540,78", "17.908,17"); },
         "La percentuale riferita ai Costi indiretti di funzionamento non potrà superare il 20% della spesa totale: "
         "17.908,16",
         "txt74P", 2},
        {"partner senza scelta", [](Ambiente& a) { a.scheda.partner.clear(); },
         "Indicare se la realizzazione del corso prevede soggetti partner (Sez. 3.2)", "OptPartner(0)", 3},
        {"partner senza scelta, verifica parziale", [](Ambiente& a) { a.scheda.partner.clear(); a.scheda.delega.clear();
                                                                     a.completa = false; },
         nullptr, "", 0},
        {"partner si senza righe", [](Ambiente& a) { a.scheda.partner = QStringLiteral("S"); },
         "Indicare almeno un soggetto partner nella apposita tabella (Sez. 3.2)", "CmdInsPartner", 3},
        {"partner si con righe", [](Ambiente& a) { a.scheda.partner = QStringLiteral("S"); a.partner = true; }, nullptr, "", 0},
        {"delega si senza voci", [](Ambiente& a) { a.scheda.delega = QStringLiteral("S"); },
         "Indicare almeno un' attività da delegare nella apposita tabella (Sez. 3.3)", "GrdSottoVociSpesa", 4},
        {"delega senza descrizione", [](Ambiente& a) { a.scheda.delega = QStringLiteral("S"); a.voci = true; },
         "Inserire la DESCRIZIONE DELLA DELEGA", "txtDelegaDescrizione", 4},
        {"delega senza motivazioni", [](Ambiente& a) { a.scheda.delega = QStringLiteral("S"); a.voci = true;
                                                      a.scheda.txtDelegaDescrizione = QStringLiteral("D"); },
         "Inserire le MOTIVAZIONI DELLA DELEGA", "txtDelegaMotivazioni", 4},
    };
    corsoValido(QStringLiteral("0001"));
    const Corsi& card = apri();
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Ambiente a;
        c.prepara(a);
        Contesto contesto;
        contesto.domandaStampata = a.stampata;
        contesto.verificaCompleta = a.completa;
        contesto.limiti = [&a] { return a.massimali; };
        contesto.esistonoPartner = [&a] { return a.partner; };
        contesto.esistonoVociDelegate = [&a] { return a.voci; };
        const std::optional<Esito> esito = VerificaCorso::Verifica(a.scheda, contesto);
        if (!c.messaggio) {
            EXPECT_FALSE(esito.has_value()) << (esito ? esito->messaggio.toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(esito.has_value());
        EXPECT_EQ(esito->messaggio, QString::fromUtf8(c.messaggio));
        EXPECT_EQ(esito->campo, QString::fromUtf8(c.campo));
        EXPECT_EQ(esito->scheda, c.scheda);
        EXPECT_TRUE(esito->ripristinaPuntatore);
        const auto* campo = card.findChild<const QWidget*>(esito->campo);
        ASSERT_NE(campo, nullptr);
        EXPECT_TRUE(card.SSTab1->widget(esito->scheda)->isAncestorOf(campo));
    }
}

struct CasoQuote {
    const char* totale;
    std::array<const char*, 5> percentuali;
    std::array<const char*, 5> importi;   // as the card shows them, b) with the rounding's cents
};

// The check of a card that passes every rule before the split's, with the limits of the action.
Contesto contestoCompleto(const LimitiAzione& massimali)
{
    Contesto c;
    c.verificaCompleta = true;
    c.limiti = [massimali] { return massimali; };
    c.esistonoPartner = [] { return false; };
    c.esistonoVociDelegate = [] { return false; };
    return c;
}

// Half of a total in cents, half a cent up: the minimum of b) the message names.
qint64 meta(qint64 totale)
{
    return (totale + 1) / 2;
}

// Catches b) judged with the cents that the split's rounding moves to it: at 50 % the other items'
// shares rounding up (odd cents, half cents) leave b) a cent or two under half the total, as the
// card shows it, and the course must pass all the same; e) at 20 % is its maximum and passes.
TEST_F(VerificaCorsoRegole, BAt50AndEAt20PassWhateverTheRoundingMoves)
{
    const CasoQuote casi[] = {
        // Design costs 1.000,75 on the valid course: b) 33.825,36 under 33.825,38.
        {"67.650,75", {"20", "50", "10", "10", "10"}, {"13.530,15", "33.825,36", "6.765,08", "6.765,08", "6.765,08"}},
        {"89.540,75", {"10", "50", "10", "10", "20"}, {"8.954,08", "44.770,36", "8.954,08", "8.954,08", "17.908,15"}},
        // e) 17.908,156 shown 17.908,16, its maximum; b) a cent under half.
        {"89.540,78", {"10", "50", "10", "10", "20"}, {"8.954,08", "44.770,38", "8.954,08", "8.954,08", "17.908,16"}},
        // Odd cents: b) 52,5 cents up to 53, c) to e) 10,5 up to 11 each; the items 2 cents over.
        {"1,05", {"20", "50", "10", "10", "10"}, {"0,21", "0,51", "0,11", "0,11", "0,11"}},
        // Half a cent: b) 388,5 cents.
        {"7,77", {"20", "50", "10", "10", "10"}, {"1,55", "3,88", "0,78", "0,78", "0,78"}},
        // The shares around b) rounding up: a) 123,5 and d), e) 123,5 cents.
        {"12,35", {"10", "50", "20", "10", "10"}, {"1,24", "6,16", "2,47", "1,24", "1,24"}},
        {"9.999,95", {"10", "50", "10", "10", "20"}, {"1.000,00", "4.999,96", "1.000,00", "1.000,00", "1.999,99"}},
    };
    const Contesto contesto = contestoCompleto(limiti());
    for (const CasoQuote& c : casi) {
        SCOPED_TRACE(c.totale);
        Ambiente a;
        split(a, c.totale, c.percentuali, c.importi);
        // The case is a split as the card shows it, with b) under half the total.
        const qint64 totale = *Numeri::Centesimi(a.scheda.lblTot);
        qint64 somma = 0;
        for (const QString& importo : a.scheda.importi)
            somma += *Numeri::Centesimi(importo);
        ASSERT_EQ(somma, totale);
        ASSERT_LT(*Numeri::Centesimi(a.scheda.importi[1]), meta(totale));
        const std::optional<Esito> esito = VerificaCorso::Verifica(a.scheda, contesto);
        EXPECT_FALSE(esito.has_value()) << (esito ? esito->messaggio.toStdString() : std::string());
    }
}

// Catches the rule's literal comparison at any total a user may reach: totals from 1,00 to
// 9.999,99, split by the card's own rule, pass with b) at 50 % (and e) at 20 %) whatever cents
// the rounding moves, and b) at 49 % is refused, the message naming half the total. The totals go
// by 7 cents: the rounding of these splits repeats every 10 cents, and steps of 7 meet each of its
// patterns at every size of total.
TEST_F(VerificaCorsoRegole, EveryTotalPassesWithBAt50AndIsRefusedAt49)
{
    using Quote = std::array<QString, 5>;
    const auto quote = [](int a, int b, int c, int d, int e) {
        return Quote{QString::number(a), QString::number(b), QString::number(c), QString::number(d), QString::number(e)};
    };
    const Quote al50[] = {quote(20, 50, 10, 10, 10), quote(10, 50, 10, 10, 20), quote(10, 50, 20, 10, 10)};
    const Quote al49 = quote(21, 49, 10, 10, 10);
    const Contesto contesto = contestoCompleto(limiti());
    SchedaCorso s = schedaCorsoValida();
    const auto ripartisci = [&s](qint64 totale, const Quote& percentuali) {
        const Preventivo::Ripartizione r = Preventivo::Ripartisci(totale, percentuali);
        s.lblTot = s.lblTotAnno = Numeri::FormattaCentesimi(totale, Numeri::MascheraTotale);
        s.ingressi.percentuali = percentuali;
        for (size_t i = 0; i < r.importi.size(); ++i)
            s.importi[i] = Numeri::FormattaCentesimi(r.importi[i], Numeri::MascheraImporto);
        return r.importi[1];
    };
    int prove = 0;
    int bSottoMeta = 0;
    int errori = 0;
    for (qint64 totale = 100; totale < 1000000 && errori < 5; totale += 7) {
        for (const Quote& percentuali : al50) {
            ++prove;
            if (ripartisci(totale, percentuali) < meta(totale))
                ++bSottoMeta;
            if (const std::optional<Esito> esito = VerificaCorso::Verifica(s, contesto)) {
                ++errori;
                ADD_FAILURE() << s.lblTot.toStdString() << " at " << percentuali[0].toStdString() << "/50: "
                              << esito->messaggio.toStdString();
            }
        }
        ripartisci(totale, al49);
        const std::optional<Esito> esito = VerificaCorso::Verifica(s, contesto);
        const QString atteso = QString::fromUtf8(kMinimoB) + Numeri::FormattaCentesimi(meta(totale), Numeri::MascheraImporto);
        if (!esito || esito->messaggio != atteso || esito->campo != QLatin1String("txt71P")) {
            ++errori;
            ADD_FAILURE() << s.lblTot.toStdString() << " at 49 %: "
                          << (esito ? esito->messaggio.toStdString() : std::string("passes"));
        }
    }
    // The sweep met the totals where the rounding takes cents from b): about half of them.
    EXPECT_GT(bSottoMeta, prove * 2 / 5);
}

struct CasoMemorizzato {
    const char* nome;
    const char* sql;         // applied to the valid stored course
    const char* messaggio;   // nullptr: it passes
    const char* campo;
    int scheda;
};

// Catches the check of a stored course (the one a merged store judges in its transaction) reading
// other figures than the card: a Null pupils column shown as an empty box named as nothing, and
// b) at 50 % refused for the cents the split's rounding took from it, as an earlier version stored
// it, where the card passes it (or b) at 49 % passed).
TEST_F(VerificaCorsoRegole, StoredCourseJudgedOnTheFiguresTheCardShows)
{
    const CasoMemorizzato casi[] = {
        {"valido", "UPDATE CorsiProp SET Corso = Corso", nullptr, "", 0},
        {"X Allievi nullo", "UPDATE CorsiProp SET ParamC1 = NULL",
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso: la casella 'X Allievi' della voce "
         "'Formazione c/o l'istituzione Formativa' è vuota.",
         "TxtNumAllC", 2},
        // 14,50 × 400 × 15 + 1.400,00 + 1.140,75 = 89.540,75 at 10/50/10/10/20: b) 44.770,36, as an
        // earlier version stored it; it passes at 50 %, at 49 % it is refused.
        {"b al 50 % meno i centesimi dell'arrotondamento",
         "UPDATE CorsiProp SET OreFF = 400, ParamOre = 400, TotOreIter = 1400, ParamProgettazione = 1140.75, "
         "Param70P = 10, Param74P = 20, Param70 = 8954.08, Param71 = 44770.36, Param72 = 8954.08, Param73 = 8954.08, "
         "Param74 = 17908.15",
         nullptr, "", 0},
        {"b al 49 %",
         "UPDATE CorsiProp SET OreFF = 400, ParamOre = 400, TotOreIter = 1400, ParamProgettazione = 1140.75, "
         "Param70P = 11, Param71P = 49, Param74P = 20",
         "La percentuale riferita ai Costi di realizzazione non può essere inferiore al 50% della spesa totale: 44.770,38",
         "txt71P", 2},
        {"b al 51 %",
         "UPDATE CorsiProp SET OreFF = 400, ParamOre = 400, TotOreIter = 1400, ParamProgettazione = 1140.75, "
         "Param70P = 9, Param71P = 51, Param74P = 20",
         nullptr, "", 0},
    };
    for (const CasoMemorizzato& c : casi) {
        SCOPED_TRACE(c.nome);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        corsoValido(QStringLiteral("0001"));
        esegui(QString::fromUtf8(c.sql));
        const ArchivioCorsi::Sede sede{5, QStringLiteral("A"), 12, 1};
        const std::optional<VerificaMemorizzato::Rifiuto> rifiuto = VerificaMemorizzato::Verifica(
            DE().CorsiDB, sede, QStringLiteral("0001"), {QStringLiteral("1"), RecuperaSigProv(gProv), false});
        if (!c.messaggio) {
            EXPECT_FALSE(rifiuto.has_value()) << (rifiuto ? rifiuto->esito.messaggio.toStdString() : std::string());
            continue;
        }
        ASSERT_TRUE(rifiuto.has_value());
        EXPECT_EQ(rifiuto->esito.messaggio, QString::fromUtf8(c.messaggio));
        EXPECT_EQ(rifiuto->esito.campo, QString::fromUtf8(c.campo));
        EXPECT_EQ(rifiuto->esito.scheda, c.scheda);
    }
}

struct CasoNegativo {
    const char* colonna;
    const char* valore;     // stored by an earlier version
    const char* casella;
    const char* mostrato;   // as the card shows it
    const char* nome;       // the field as the refusal names it
    bool importo;
    int scheda;
};

// The refusal of a figure with a sign, naming it.
QString conSegno(const CasoNegativo& c)
{
    return QStringLiteral("Il valore \"") + QString::fromUtf8(c.mostrato) + QStringLiteral("\" del campo \"")
           + QString::fromUtf8(c.nome) + QStringLiteral("\" ha un segno.\r\nScrivere la cifra senza \"-\" e senza \"+\" (ad esempio ")
           + (c.importo ? QStringLiteral("1.000,50).") : QStringLiteral("15)."));
}

// Catches a negative figure stored by an earlier version (it took Alt+"-") judged by a rule of range:
// -800 hours of project work gave the duration's "E' possibile specificare un minimo di 1300..." with
// the focus on the hours at the institution, -5 % for e) the split's sum on a); a negative pupils
// count or unit cost passed as one under its ceiling. Every figure the card takes is refused as a
// sign, naming its field, with the focus in its box on its tab, before any rule of range; the
// first such figure in the card's order when there are two.
TEST_F(VerificaCorsoRegole, EveryStoredNegativeFigureIsRefusedAsASignNamingItsField)
{
    const CasoNegativo casi[] = {
        {"NumAll", "-15", "txtNumAll", "-15", "N. allievi previsti", false, 1},
        {"OreFF", "-300", "txtOreFF", "-300", "Impegno presso l'istituzione formativa", false, 1},
        {"OreStage", "-800", "txtOreStage", "-800", "Project work e formazione d'impresa", false, 1},
        {"OreFI", "-200", "txtOreFI", "-200", "Auto apprendimento", false, 1},
        {"ParamA1", "-14.5", "txtA1", "-14,50", "Formazione c/o l'istituzione Formativa - Euro", true, 2},
        {"ParamC1", "-15", "TxtNumAllC", "-15", "Formazione c/o l'istituzione Formativa - X Allievi", false, 2},
        {"ParamTA1", "-35", "txtTA1", "-35,00", "Tutoring individualizzato - Euro", true, 2},
        {"ParamTOre", "-10", "txtTOre", "-10", "Tutoring individualizzato - X Num.Ore", false, 2},
        {"ParamTC1", "-4", "TxtTC1", "-4", "Tutoring individualizzato - X Allievi", false, 2},
        {"ParamProgettazione", "-1000", "txtProgettazione", "-1.000,00", "Progettazione", true, 2},
        {"Param70P", "-20", "txt70P", "-20", "a) Preparazione - %", false, 2},
        {"Param71P", "-50", "txt71P", "-50", "b) Realizzazione - %", false, 2},
        {"Param72P", "-10", "txt72P", "-10", "c) Diffusione risultati - %", false, 2},
        {"Param73P", "-10", "txt73P", "-10", "d) Direzione e controllo - %", false, 2},
        {"Param74P", "-5", "txt74P", "-5", "e) Indiretti - %", false, 2},
    };
    const ArchivioCorsi::Sede sede{5, QStringLiteral("A"), 12, 1};
    const auto verifica = [&] {
        return VerificaMemorizzato::Verifica(DE().CorsiDB, sede, QStringLiteral("0001"),
                                             {QStringLiteral("1"), RecuperaSigProv(gProv), true});
    };
    const Corsi& card = apri();
    for (const CasoNegativo& c : casi) {
        SCOPED_TRACE(c.colonna);
        esegui(QStringLiteral("DELETE FROM CorsiProp"));
        corsoValido(QStringLiteral("0001"));
        esegui(QStringLiteral("UPDATE CorsiProp SET %1 = %2").arg(QLatin1String(c.colonna), QLatin1String(c.valore)));
        const std::optional<VerificaMemorizzato::Rifiuto> rifiuto = verifica();
        ASSERT_TRUE(rifiuto.has_value());
        EXPECT_EQ(rifiuto->esito.messaggio, conSegno(c));
        EXPECT_EQ(rifiuto->esito.campo, QString::fromUtf8(c.casella));
        EXPECT_EQ(rifiuto->esito.scheda, c.scheda);
        const auto* campo = card.findChild<const QWidget*>(rifiuto->esito.campo);
        ASSERT_NE(campo, nullptr);
        EXPECT_TRUE(card.SSTab1->widget(c.scheda)->isAncestorOf(campo));
    }
    // Two at once: the first in the card's order, the hours before the sheet's percentages.
    esegui(QStringLiteral("DELETE FROM CorsiProp"));
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Param74P = -5, OreStage = -800"));
    const std::optional<VerificaMemorizzato::Rifiuto> rifiuto = verifica();
    ASSERT_TRUE(rifiuto.has_value());
    EXPECT_EQ(rifiuto->esito.messaggio, conSegno(casi[2]));
    EXPECT_EQ(rifiuto->esito.campo, "txtOreStage");
}

// Catches the delegation choice moving the focus or resetting the pointer, which the other rules
// do and this one does not.
TEST_F(VerificaCorsoRegole, DelegationChoiceKeepsFocusAndPointer)
{
    SchedaCorso s = schedaCorsoValida();
    s.delega.clear();
    Contesto c;
    c.verificaCompleta = true;
    c.limiti = limiti;
    const auto esito = VerificaCorso::Verifica(s, c);
    ASSERT_TRUE(esito.has_value());
    EXPECT_EQ(esito->messaggio, "Indicare se sono presenti attività delegate");
    EXPECT_TRUE(esito->campo.isEmpty());
    EXPECT_EQ(esito->scheda, 4);
    EXPECT_FALSE(esito->ripristinaPuntatore);
    EXPECT_EQ(VerificaCorso::ChiaveAzione(s), "A.1.01");
    s.cmbAzione.clear();
    EXPECT_EQ(VerificaCorso::ChiaveAzione(s), "");
}

} // namespace
