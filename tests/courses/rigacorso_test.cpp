#include "courses/RigaCorso.h"

#include "AmbienteCorsi.h"

#include "platform/Errore.h"

#include <QHash>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace RigaCorso;

QVariant nullo()
{
    return QVariant(QMetaType(QMetaType::Int));
}

QHash<QString, QVariant> colonne(const SchedaCorso& s)
{
    QHash<QString, QVariant> c;
    for (const auto& [nome, valore] : ValoriDaScheda(s))
        c.insert(nome, valore);
    return c;
}

struct CasoScrittura {
    const char* colonna;
    std::function<void(SchedaCorso&)> modifica;
    QVariant atteso;   // a null QVariant: stored as Null
};

// Catches a column written by the wrong rule: a code read from the wrong part of its item, an
// amount with a comma or grouping, an empty text stored as Null (which the card cannot show
// again), a blank list stored as "" where the column takes Null, a tick stored as Null.
TEST(RigaCorsoScrittura, EveryColumnByItsRule)
{
    const auto nulla = [](SchedaCorso&) {};
    const CasoScrittura casi[] = {
        {"CompoResp", [](SchedaCorso& s) { s.cmbCompoResp = QStringLiteral("2   - SEDE DUE - UL - VIA DUE"); }, 2},
        {"CompoResp", nulla, nullo()},
        {"DesQualif", nulla, QStringLiteral("CORSO")},
        {"DesQualif", [](SchedaCorso& s) { s.txtDesQualif = QString(); }, QStringLiteral("")},
        {"CodAsse", nulla, QStringLiteral("A")},
        {"CodMisura", nulla, QStringLiteral("1")},
        {"CodAzione", nulla, QStringLiteral("01")},
        {"CodDest", nulla, 3},
        {"CodDest", [](SchedaCorso& s) { s.cmbDest = QStringLiteral("12  DODICI"); }, 12},
        {"CodDest", [](SchedaCorso& s) { s.cmbDest.clear(); }, nullo()},
        {"CodScol", nulla, 3},
        {"CodSetto", nulla, 1},
        {"CodSetto", [](SchedaCorso& s) { s.cmbSetto = QStringLiteral("5  SERVIZI"); }, 5},
        {"CodComp", nulla, 2},
        {"CodComp", [](SchedaCorso& s) { s.cmbCompa = QStringLiteral("12  SEGRETERIA"); }, 12},
        {"CodOra", nulla, 1},
        {"CodOra", [](SchedaCorso& s) { s.cmbOra = QStringLiteral("2  SERALE"); }, 2},
        {"CodCert", nulla, QStringLiteral("2")},
        {"NumAll", nulla, 15},
        {"NumAll", [](SchedaCorso& s) { s.txtNumAll = QStringLiteral("12,0"); }, 12},
        {"TotOreIter", nulla, 1300},
        {"OreFF", nulla, 300},
        {"OreFI", [](SchedaCorso& s) { s.ingressi.oreFI.clear(); }, 0},
        {"ParamA1", nulla, QStringLiteral("14.5")},
        {"ParamA1", [](SchedaCorso& s) { s.ingressi.costoFormazione = QStringLiteral("1.234,50"); }, QStringLiteral("1234.5")},
        {"ParamA1", [](SchedaCorso& s) { s.ingressi.costoFormazione = QStringLiteral("0,00"); }, QStringLiteral("0")},
        {"ParamA1", [](SchedaCorso& s) { s.ingressi.costoFormazione = QStringLiteral("12.3"); }, QStringLiteral("12.3")},
        {"ParamC1", [](SchedaCorso& s) { s.ingressi.allieviFormazione = QStringLiteral("15,00"); }, 15},
        {"ParamC1", nulla, 15},
        {"ParamC1", [](SchedaCorso& s) { s.ingressi.allieviFormazione.clear(); }, nullo()},
        {"ParamOre", nulla, 300},
        // An empty hours box stores no hours, in OreFF and in the training row alike.
        {"OreFF", [](SchedaCorso& s) { s.ingressi.oreFF.clear(); }, 0},
        {"ParamOre", [](SchedaCorso& s) { s.ingressi.oreFF.clear(); }, 0},
        // The figures follow from the inputs, whatever the boxes that show them hold.
        {"TotOreIter", [](SchedaCorso& s) { s.txtTotIter = QStringLiteral("9"); }, 1300},
        {"Param70", [](SchedaCorso& s) { s.importi[0] = QStringLiteral("1,00"); }, QStringLiteral("13530")},
        {"ParamTA1", nulla, QStringLiteral("35")},
        {"ParamTC1", nulla, 4},
        {"ParamTOre", nulla, 10},
        {"ParamProgettazione", nulla, QStringLiteral("1000")},
        {"ParamProgettazione", [](SchedaCorso& s) { s.ingressi.progettazione = QStringLiteral("0,00"); }, QStringLiteral("0")},
        {"ParamProgettazione", [](SchedaCorso& s) { s.ingressi.progettazione.clear(); }, QVariant()},
        {"Param70", nulla, QStringLiteral("13530")},
        {"Param71", nulla, QStringLiteral("33825")},
        {"Param70P", nulla, 20},
        {"Param74P", [](SchedaCorso& s) { s.ingressi.percentuali[4].clear(); }, 0},
        {"Partner", nulla, QStringLiteral("N")},
        {"Partner", [](SchedaCorso& s) { s.partner = QStringLiteral("S"); }, QStringLiteral("S")},
        {"Delega", nulla, QStringLiteral("N")},
        {"Delega", [](SchedaCorso& s) { s.delega.clear(); }, QStringLiteral("")},
        {"DelegaDescrizione", nulla, QStringLiteral("")},
        {"DelegaDescrizione", [](SchedaCorso& s) { s.txtDelegaDescrizione = QStringLiteral("DESCRIZIONE"); },
         QStringLiteral("DESCRIZIONE")},
        {"DelegaMotivazioni", nulla, QStringLiteral("")},
        {"Delega1", nulla, 0},
        {"Delega1", [](SchedaCorso& s) { s.chkDelega1 = true; }, 1},
        {"Delega2", nulla, 0},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.colonna);
        SchedaCorso s = schedaCorsoValida();
        c.modifica(s);
        const QHash<QString, QVariant> scritte = colonne(s);
        ASSERT_TRUE(scritte.contains(QLatin1String(c.colonna)));
        const QVariant v = scritte.value(QLatin1String(c.colonna));
        if (c.atteso.isNull() || !c.atteso.isValid()) {
            EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
        } else {
            EXPECT_FALSE(v.isNull());
            EXPECT_EQ(v.toString(), c.atteso.toString());
        }
    }
    const ValoriFinestra ordine = ValoriDaScheda(schedaCorsoValida());
    EXPECT_EQ(ordine.size(), 39);
    EXPECT_EQ(ordine.first().first, "CompoResp");
    EXPECT_EQ(ordine.last().first, "Delega2");
    // The start years are the store's, looked up for the codes it stores: never a value of the card.
    for (const auto& [nome, valore] : ordine)
        EXPECT_FALSE(nome.startsWith(QLatin1String("AnnoInizioVal"))) << nome.toStdString();
}

struct CasoNonConvertibile {
    const char* colonna;
    std::function<void(SchedaCorso&)> guasto;
    const char* testo;   // what the change test's mapping gives for it
};

// Catches a store that writes a box that does not convert instead of refusing the whole row (also a
// figure its box refuses, stored rounded: 1.000,505 as 1000.51, 12,5 pupils as 12, 0.500 as 500),
// and a change test that fails on it (or takes it for a number) instead of comparing its text.
TEST(RigaCorsoScrittura, UnconvertibleTextIsRefusedByTheStoreComparedByTheChangeTest)
{
    const CasoNonConvertibile casi[] = {
        {"CodScol", [](SchedaCorso& s) { s.cmbScol.clear(); }, ""},
        {"ParamA1", [](SchedaCorso& s) { s.ingressi.costoFormazione = QStringLiteral(","); }, ","},
        {"NumAll", [](SchedaCorso& s) { s.txtNumAll = QStringLiteral("40000"); }, "40000"},
        {"NumAll", [](SchedaCorso& s) { s.txtNumAll = QStringLiteral("12,5"); }, "12,5"},
        {"ParamC1", [](SchedaCorso& s) { s.ingressi.allieviFormazione = QStringLiteral("12,5"); }, "12,5"},
        {"ParamProgettazione", [](SchedaCorso& s) { s.ingressi.progettazione = QStringLiteral("1.000,505"); },
         "1.000,505"},
        {"ParamProgettazione", [](SchedaCorso& s) { s.ingressi.progettazione = QStringLiteral("0.500"); }, "0.500"},
        {"CompoResp", [](SchedaCorso& s) { s.cmbCompoResp = QStringLiteral("x   - ?"); }, "x"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.colonna);
        SchedaCorso s = schedaCorsoValida();
        c.guasto(s);
        try {
            ValoriDaScheda(s);
            ADD_FAILURE() << "no error";
        } catch (const Errore& e) {
            EXPECT_EQ(e.numero(), 13);
        }
        const ValoriFinestra confronto = ValoriDaScheda(s, NonConvertibile::Testo);
        const ValoriFinestra intatta = ValoriDaScheda(schedaCorsoValida(), NonConvertibile::Testo);
        ASSERT_EQ(confronto.size(), intatta.size());
        for (qsizetype i = 0; i < confronto.size(); ++i) {
            SCOPED_TRACE(confronto[i].first.toStdString());
            if (confronto[i].first == QLatin1String(c.colonna)) {
                EXPECT_EQ(confronto[i].second.typeId(), QMetaType::QString);
                EXPECT_EQ(confronto[i].second.toString(), QString::fromUtf8(c.testo));
            } else if (!Preventivo::ColonneDerivate().contains(confronto[i].first)) {
                // Every other input as the store writes it (the figures follow the inputs as the
                // sheet reads them, a text that is no number as 0).
                EXPECT_EQ(confronto[i].second, intatta[i].second);
            }
        }
        EXPECT_TRUE(FinestraModificata(Mostrati(intatta), confronto));
        EXPECT_FALSE(FinestraModificata(Mostrati(confronto), confronto));
    }
}

// Catches the load showing an amount without grouping or decimals, a Null taken for an empty
// text where the column must hold a value, and options set from anything but "S" and "N".
TEST(RigaCorsoLettura, ColumnTextsByRule)
{
    EXPECT_EQ(TestoImporto(1234.5), "1.234,50");
    EXPECT_EQ(TestoImporto(0), "0,00");
    EXPECT_EQ(TestoImporto(qlonglong(12)), "12,00");
    EXPECT_EQ(TestoImporto(QStringLiteral("1234.5")), "1.234,50");
    EXPECT_EQ(TestoImporto(nullo()), "");
    EXPECT_EQ(TestoSemplice(nullo()), "");
    EXPECT_EQ(TestoSemplice(15), "15");
    EXPECT_EQ(Opzione(QStringLiteral("S")), "S");
    EXPECT_EQ(Opzione(QStringLiteral("N")), "N");
    EXPECT_EQ(Opzione(QStringLiteral("s")), "");
    EXPECT_EQ(Opzione(nullo()), "");
    EXPECT_TRUE(Spunta(1));
    EXPECT_TRUE(Spunta(-1));
    EXPECT_FALSE(Spunta(0));
    EXPECT_FALSE(Spunta(nullo()));
}

// Catches a stored course that no longer loads because its reference description changed, codes
// compared with their description or as text where the list holds numbers.
TEST(RigaCorsoVoci, ItemFoundByItsCode)
{
    const QStringList azioni = {QString(), QStringLiteral("01  AZIONE RINOMINATA"), QStringLiteral("02  ALTRA")};
    EXPECT_EQ(IndiceVoce(azioni, QStringLiteral("01"), Lettura::Token), 1);
    EXPECT_EQ(IndiceVoce(azioni, QStringLiteral("1"), Lettura::Token), -1);
    EXPECT_EQ(IndiceVoce(azioni, QStringLiteral("03"), Lettura::Token), -1);
    EXPECT_EQ(IndiceVoce({QString(), QStringLiteral("a  MINUSCOLO")}, QStringLiteral("A"), Lettura::Token), 1);
    const QStringList destinatari = {QString(), QStringLiteral("3  OCCUPATI"), QStringLiteral("12  DODICI")};
    EXPECT_EQ(IndiceVoce(destinatari, 12, Lettura::DueCaratteri), 2);
    EXPECT_EQ(IndiceVoce(destinatari, 3, Lettura::DueCaratteri), 1);
    EXPECT_EQ(IndiceVoce(destinatari, nullo(), Lettura::DueCaratteri), -1);
    EXPECT_EQ(IndiceVoce({QString(), QStringLiteral("2  SERALE")}, 2, Lettura::PrimoCarattere), 1);
    const QStringList componenti = {QString(), QStringLiteral("1   - A - SL - VIA"), QStringLiteral("12  - B - UL - VIA")};
    EXPECT_EQ(IndiceVoce(componenti, 12, Lettura::Componente), 2);
    EXPECT_EQ(Codice(QStringLiteral("5  SERVIZI"), Lettura::DueCaratteri), "5");
    EXPECT_EQ(Codice(QStringLiteral("12  DODICI"), Lettura::DueCaratteri), "12");
    EXPECT_EQ(Codice(QString(), Lettura::Token), "");
    EXPECT_EQ(Voce(5, QStringLiteral("D")), "5  D");
    EXPECT_EQ(Voce(QStringLiteral("A"), nullo()), "A  ");
}

struct CasoModifica {
    const char* nome;
    std::function<void(SchedaCorso&)> modifica;
    bool nonModificato;
};

// The card's change test: what its mapping gives for the card now against what it gave for the
// card as it showed its course. Catches a box of a stored column not compared (a change lost on a
// move), and a box compared that the store does not write as typed (a silent store, or the exit's
// question, after merely looking at a course): a list's description, the forms of one number, the
// read-only boxes of the figures.
TEST(RigaCorsoModifiche, EachBoxByTheColumnItStores)
{
    const CasoModifica casi[] = {
        {"nulla", [](SchedaCorso&) {}, true},
        {"componente", [](SchedaCorso& s) { s.cmbCompoResp = QStringLiteral("1   - X - SL - Y"); }, false},
        {"resto della voce componente", [](SchedaCorso& s) { s.cmbCompoResp = QStringLiteral("2   - ALTRO"); }, true},
        {"titolo", [](SchedaCorso& s) { s.txtDesQualif += QLatin1Char('X'); }, false},
        {"asse", [](SchedaCorso& s) { s.cmbAsse = QStringLiteral("B  ASSE B"); }, false},
        {"descrizione azione", [](SchedaCorso& s) { s.cmbAzione = QStringLiteral("01  NUOVA DESCRIZIONE"); }, true},
        {"destinatario vuoto", [](SchedaCorso& s) { s.cmbDest.clear(); }, false},
        {"scolarità vuota", [](SchedaCorso& s) { s.cmbScol.clear(); }, false},
        {"scolarità", [](SchedaCorso& s) { s.cmbScol = QStringLiteral("1  NESSUNO"); }, false},
        {"settore", [](SchedaCorso& s) { s.cmbSetto = QStringLiteral("5  SERVIZI"); }, false},
        {"comparto", [](SchedaCorso& s) { s.cmbCompa = QStringLiteral("12  SEGRETERIA"); }, false},
        {"orario", [](SchedaCorso& s) { s.cmbOra = QStringLiteral("2  SERALE"); }, false},
        {"certificazione", [](SchedaCorso& s) { s.cmbCert = QStringLiteral("1  FREQUENZA"); }, false},
        {"allievi", [](SchedaCorso& s) { s.txtNumAll = QStringLiteral("16"); }, false},
        {"allievi scritti altrimenti", [](SchedaCorso& s) { s.txtNumAll = QStringLiteral("015"); }, true},
        {"allievi non numerici", [](SchedaCorso& s) { s.txtNumAll.clear(); }, false},
        {"ore totali, che la scheda calcola", [](SchedaCorso& s) { s.txtTotIter = QStringLiteral("1301"); }, true},
        {"ore FF", [](SchedaCorso& s) { s.ingressi.oreFF = QStringLiteral("301"); }, false},
        {"ore stage", [](SchedaCorso& s) { s.ingressi.oreStage = QStringLiteral("801"); }, false},
        {"ore FI", [](SchedaCorso& s) { s.ingressi.oreFI = QStringLiteral("201"); }, false},
        {"costo A1", [](SchedaCorso& s) { s.ingressi.costoFormazione = QStringLiteral("1.234,51"); }, false},
        {"costo A1 scritto altrimenti", [](SchedaCorso& s) { s.ingressi.costoFormazione = QStringLiteral("14,5"); }, true},
        {"importo b, che la scheda calcola", [](SchedaCorso& s) { s.importi[1] = QStringLiteral("33.825,01"); }, true},
        {"allievi C1", [](SchedaCorso& s) { s.ingressi.allieviFormazione = QStringLiteral("14"); }, false},
        {"costo TA1", [](SchedaCorso& s) { s.ingressi.costoTutoring = QStringLiteral("34,00"); }, false},
        {"ore tutoring", [](SchedaCorso& s) { s.ingressi.oreTutoring = QStringLiteral("11"); }, false},
        {"allievi tutoring", [](SchedaCorso& s) { s.ingressi.allieviTutoring = QStringLiteral("3"); }, false},
        {"progettazione", [](SchedaCorso& s) { s.ingressi.progettazione = QStringLiteral("1,00"); }, false},
        {"percentuale", [](SchedaCorso& s) { s.ingressi.percentuali[0] = QStringLiteral("21"); }, false},
        {"percentuale scritta altrimenti", [](SchedaCorso& s) { s.ingressi.percentuali[0] = QStringLiteral("020"); }, true},
        {"ore della riga formazione, che la scheda calcola", [](SchedaCorso& s) { s.txtnOre = QStringLiteral("1"); }, true},
        {"partner", [](SchedaCorso& s) { s.partner = QStringLiteral("S"); }, false},
        {"delega", [](SchedaCorso& s) { s.delega = QStringLiteral("S"); }, false},
        {"descrizione delega", [](SchedaCorso& s) { s.txtDelegaDescrizione = QStringLiteral("D"); }, false},
        {"motivazioni delega", [](SchedaCorso& s) { s.txtDelegaMotivazioni = QStringLiteral("M"); }, false},
        {"spunta 1", [](SchedaCorso& s) { s.chkDelega1 = true; }, false},
        {"spunta 2", [](SchedaCorso& s) { s.chkDelega2 = true; }, false},
    };
    // With a responsible component, as the card of an occasional site shows it.
    SchedaCorso base = schedaCorsoValida();
    base.cmbCompoResp = QStringLiteral("2   - SEDE DUE - UL - VIA DUE");
    const auto valori = [](const SchedaCorso& s) {
        return ValoriDaScheda(s, NonConvertibile::Testo);
    };
    const ValoriMostrati mostrati = Mostrati(valori(base));
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        SchedaCorso s = base;
        c.modifica(s);
        EXPECT_EQ(!FinestraModificata(mostrati, valori(s)), c.nonModificato);
    }
}

// Catches the blanks that a course with Null columns shows counted as changes (a silent store of
// every old course on a move), and a value chosen or typed into such a blank not counted (lost on
// a move or at the exit).
TEST(RigaCorsoModifiche, BlanksOfTheShownCard)
{
    SchedaCorso caricata = schedaCorsoValida();
    caricata.cmbCompoResp.clear();
    caricata.cmbDest.clear();
    caricata.ingressi.costoFormazione.clear();
    caricata.ingressi.allieviFormazione.clear();
    caricata.partner.clear();
    caricata.txtDelegaDescrizione.clear();
    const auto valori = [](const SchedaCorso& s) {
        return ValoriDaScheda(s, NonConvertibile::Testo);
    };
    const ValoriMostrati mostrati = Mostrati(valori(caricata));
    EXPECT_FALSE(FinestraModificata(mostrati, valori(caricata)));
    const CasoModifica casi[] = {
        {"componente scelto", [](SchedaCorso& s) { s.cmbCompoResp = QStringLiteral("2   - SEDE DUE - UL - VIA DUE"); }, false},
        {"destinatario scelto", [](SchedaCorso& s) { s.cmbDest = QStringLiteral("3  OCCUPATI"); }, false},
        {"costo A1 digitato", [](SchedaCorso& s) { s.ingressi.costoFormazione = QStringLiteral("14,50"); }, false},
        {"allievi C1 digitati", [](SchedaCorso& s) { s.ingressi.allieviFormazione = QStringLiteral("15"); }, false},
        {"partner scelto", [](SchedaCorso& s) { s.partner = QStringLiteral("N"); }, false},
        {"descrizione delega digitata", [](SchedaCorso& s) { s.txtDelegaDescrizione = QStringLiteral("D"); }, false},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        SchedaCorso s = caricata;
        c.modifica(s);
        EXPECT_EQ(!FinestraModificata(mostrati, valori(s)), c.nonModificato);
    }
}

} // namespace
