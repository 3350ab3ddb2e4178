#include "courses/VerificaCorso.h"

#include "AmbienteCorsi.h"

#include <gtest/gtest.h>

#include <functional>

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

// Catches a rule missing, run out of order, naming the wrong field or tab, comparing a limit in
// doubles (so that a value equal to the limit shown fails), or letting a box that does not convert
// through instead of failing its own rule.
TEST(VerificaCorsoRegole, EveryRuleWithItsMessageFocusAndTab)
{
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
        {"allievi meno dell'atteso", [](Ambiente& a) { a.scheda.txtNumAll = QStringLiteral("14"); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso 15", "txtNumAll", 1},
        {"allievi atteso svuotato", [](Ambiente& a) { a.scheda.ingressi.allieviFormazione.clear(); },
         "Gli ALLIEVI PREVISTI devono essere maggiori o uguali al valore atteso ", "txtNumAll", 1},
        {"allievi fuori dai 16 bit", [](Ambiente& a) { a.scheda.txtNumAll = QStringLiteral("40000"); },
         "Gli ALLIEVI PREVISTI", "txtNumAll", 1},
        {"allievi solo virgola", [](Ambiente& a) { a.scheda.txtNumAll = QStringLiteral(","); }, "Gli ALLIEVI PREVISTI",
         "txtNumAll", 1},
        {"durata vuota", [](Ambiente& a) { a.scheda.txtTotIter.clear(); }, "Inserire la Durata complessiva in ore",
         "txtTotIter", 1},
        {"durata zero", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("0"); },
         "La Durata complessiva in ore deve essere maggiore di 0", "txtOreFF", 1},
        {"durata oltre il massimo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("3001"); },
         "E' possibile specificare un minimo di 1300 e un massimo 3000 ore.", "txtOreFF", 1},
        {"durata al massimo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("3000"); }, nullptr, "", 0},
        {"durata sotto il minimo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("1299"); },
         "E' possibile specificare un minimo di 1300", "txtOreFF", 1},
        {"massimo nullo", [](Ambiente& a) { a.scheda.txtTotIter = QStringLiteral("5000"); a.massimali.durata->maxOre.reset(); },
         nullptr, "", 0},
        {"limiti di durata mancanti", [](Ambiente& a) { a.massimali.durata.reset(); },
         "Per l'azione A.1.01 le tabelle di riferimento non contengono i limiti di durata del corso", "cmbAzione", 0},
        {"ore FF 299", [](Ambiente& a) { a.scheda.ingressi.oreFF = QStringLiteral("299"); },
         "Le ore IMPEGNO PRESSO L'ISTITUZIONE FORMATIVA devono essere comprese tra 300 e 400.", "txtOreFF", 1},
        {"ore FF 400", [](Ambiente& a) { a.scheda.ingressi.oreFF = QStringLiteral("400"); }, nullptr, "", 0},
        {"ore FF 401", [](Ambiente& a) { a.scheda.ingressi.oreFF = QStringLiteral("401"); }, "comprese tra 300 e 400.", "txtOreFF", 1},
        {"ore FF vuote", [](Ambiente& a) { a.scheda.ingressi.oreFF.clear(); }, "comprese tra 300 e 400.", "txtOreFF", 1},
        {"ore stage 799", [](Ambiente& a) { a.scheda.ingressi.oreStage = QStringLiteral("799"); },
         "Le ore PROJECT WORK e FORMAZIONE D'IMPRESA devono essere almeno 800.", "txtOreStage", 1},
        {"ore FI 199", [](Ambiente& a) { a.scheda.ingressi.oreFI = QStringLiteral("199"); },
         "Le ore di AUTO APPRENDIMENTO devono essere almeno 200.", "txtOreFI", 1},
        {"A1 uguale al massimale", [](Ambiente& a) { a.scheda.ingressi.costoFormazione = QStringLiteral("14,50"); }, nullptr, "", 0},
        {"A1 oltre di un centesimo", [](Ambiente& a) { a.scheda.ingressi.costoFormazione = QStringLiteral("14,51"); },
         "Il parametro 'A1' delle spese non deve superare i 14,50 euro.", "txtA1", 2},
        {"A1 al massimale arrotondato", [](Ambiente& a) { a.massimali.formazione->parA1 = 12.345;
                                                         a.scheda.ingressi.costoFormazione = QStringLiteral("12,35"); },
         nullptr, "", 0},
        {"A1 oltre il massimale arrotondato", [](Ambiente& a) { a.massimali.formazione->parA1 = 12.345;
                                                               a.scheda.ingressi.costoFormazione = QStringLiteral("12,36"); },
         "non deve superare i 12,35 euro.", "txtA1", 2},
        {"A1 solo virgola", [](Ambiente& a) { a.scheda.ingressi.costoFormazione = QStringLiteral(","); }, "Il parametro 'A1'", "txtA1", 2},
        {"massimali di formazione mancanti", [](Ambiente& a) { a.massimali.formazione.reset(); },
         "le tabelle di riferimento non contengono i massimali di spesa della voce 'Formazione c/o l'istituzione "
         "Formativa'", "cmbAzione", 0},
        {"A1 massimale nullo", [](Ambiente& a) { a.massimali.formazione->parA1.reset(); }, "massimali di spesa",
         "cmbAzione", 0},
        {"C1 al massimale", [](Ambiente& a) { a.scheda.txtNumAll = a.scheda.ingressi.allieviFormazione = QStringLiteral("20"); }, nullptr,
         "", 0},
        {"C1 oltre", [](Ambiente& a) { a.scheda.txtNumAll = a.scheda.ingressi.allieviFormazione = QStringLiteral("21"); },
         "Il parametro 'C1' delle spese deve essere minore o uguale a 20 allievi.", "TxtNumAllC", 2},
        {"TA1 oltre", [](Ambiente& a) { a.scheda.ingressi.costoTutoring = QStringLiteral("35,01"); },
         "Il parametro 'A1' delle spese non deve superare i 35,00 euro.", "txtTA1", 2},
        {"ore tutoring sotto", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("9"); },
         "Il parametro 'num. ore' delle spese deve essere compreso tra 10  e 60.", "txtTOre", 2},
        {"ore tutoring al massimo", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("60"); }, nullptr, "", 0},
        {"ore tutoring oltre", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("61"); }, "compreso tra 10  e 60.",
         "txtTOre", 2},
        {"ore tutoring vuote", [](Ambiente& a) { a.scheda.ingressi.oreTutoring.clear(); }, "compreso tra 10  e 60.", "txtTOre", 2},
        {"ore tutoring senza massimo", [](Ambiente& a) { a.scheda.ingressi.oreTutoring = QStringLiteral("100");
                                                        a.massimali.tutoring->oreMax.reset(); },
         nullptr, "", 0},
        {"TC1 oltre", [](Ambiente& a) { a.scheda.ingressi.allieviTutoring = QStringLiteral("5"); },
         "Il parametro 'C1' delle spese non deve superare i 4 allievi.", "TxtTC1", 2},
        {"TC1 svuotato", [](Ambiente& a) { a.scheda.ingressi.allieviTutoring.clear(); }, "non deve superare i 4 allievi.", "TxtTC1", 2},
        {"massimali di tutoring mancanti", [](Ambiente& a) { a.massimali.tutoring.reset(); },
         "massimali di spesa della voce 'Tutoring individualizzato'", "cmbAzione", 0},
        {"progettazione al 15 %", [](Ambiente& a) { a.scheda.ingressi.progettazione = QStringLiteral("9.997,50"); }, nullptr, "",
         0},
        {"progettazione oltre il 15 %", [](Ambiente& a) { a.scheda.ingressi.progettazione = QStringLiteral("9.997,51"); },
         "Le spese di progettazione non possono essere maggiori di 9.997,50", "txtProgettazione", 2},
        {"progettazione vuota", [](Ambiente& a) { a.scheda.ingressi.progettazione.clear(); }, nullptr, "", 0},
        {"ripartizione di un centesimo", [](Ambiente& a) { a.scheda.lblTotAnno = QStringLiteral("67.649,99"); },
         "La somma della ripartizione delle spese nelle sotto voci deve dare come totale: 67.650,00", "txt70P", 2},
        {"b al 50 % con il residuo", [](Ambiente& a) {
             split(a, "7,77", {"10", "50", "20", "10", "10"}, {"0,78", "3,88", "1,55", "0,78", "0,78"});
         },
         nullptr, "", 0},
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
         "La percentuale riferita ai Costi indiretti di funzionamento non potrà superare il 20% della spesa totale: 13.530,00",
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
        EXPECT_TRUE(esito->messaggio.startsWith(QString::fromUtf8(c.messaggio))
                    || esito->messaggio.contains(QString::fromUtf8(c.messaggio)))
            << esito->messaggio.toStdString();
        EXPECT_EQ(esito->campo, QString::fromUtf8(c.campo));
        EXPECT_EQ(esito->scheda, c.scheda);
        EXPECT_TRUE(esito->ripristinaPuntatore);
    }
}

// Catches the delegation choice moving the focus or resetting the pointer, which the other rules
// do and this one does not.
TEST(VerificaCorsoRegole, DelegationChoiceKeepsFocusAndPointer)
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
