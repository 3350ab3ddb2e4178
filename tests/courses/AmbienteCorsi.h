#pragma once

// The application of AmbienteSezione1 (NumDoma 5, operator A 12, own sites 1 and 2) with the
// reference lists and ceilings of the course card, an occasional site 1001 used by components 1
// and 2, and helpers to store courses and open the card on a site.

#include "application/AmbienteSezione1.h"

#include "core/CalcoloPreventivo.h"
#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "courses/Corsi.h"
#include "courses/SchedaCorso.h"
#include "courses/VerificaMemorizzato.h"
#include "platform/Filter.h"
#include "platform/SetByProgram.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <QString>

#include <functional>
#include <memory>

// The card of the course that AmbienteCorsi::corsoValido stores (action A.1.01, own site 1): it
// passes every rule of the check against the ceilings of AmbienteCorsi's reference tables.
inline SchedaCorso schedaCorsoValida()
{
    SchedaCorso s;
    s.lblCompo = QStringLiteral("1");
    s.cmbAsse = QStringLiteral("A  ASSE A");
    s.cmbMisura = QStringLiteral("1  MISURA A1");
    s.cmbAzione = QStringLiteral("01  AZIONE A101");
    s.txtDesQualif = QStringLiteral("CORSO");
    s.cmbDest = QStringLiteral("3  OCCUPATI");
    s.cmbScol = QStringLiteral("3  LICENZA MEDIA");
    s.cmbSetto = QStringLiteral("1  AGRICOLTURA");
    s.cmbCompa = QStringLiteral("2  ALLEVAMENTO");
    s.cmbOra = QStringLiteral("1  DIURNO");
    s.cmbCert = QStringLiteral("2  QUALIFICA");
    s.txtNumAll = QStringLiteral("15");
    s.txtTotIter = QStringLiteral("1300");
    s.ingressi.oreFF = QStringLiteral("300");
    s.ingressi.oreStage = QStringLiteral("800");
    s.ingressi.oreFI = QStringLiteral("200");
    s.ingressi.costoFormazione = QStringLiteral("14,50");
    s.txtnOre = QStringLiteral("300");
    s.ingressi.allieviFormazione = QStringLiteral("15");
    s.ingressi.costoTutoring = QStringLiteral("35,00");
    s.ingressi.oreTutoring = QStringLiteral("10");
    s.ingressi.allieviTutoring = QStringLiteral("4");
    s.lbla1tot = QStringLiteral("66.650,00");
    s.ingressi.progettazione = QStringLiteral("1.000,00");
    s.lblTot = QStringLiteral("67.650,00");
    s.lblTotAnno = QStringLiteral("67.650,00");
    s.importi = {QStringLiteral("13.530,00"), QStringLiteral("33.825,00"), QStringLiteral("6.765,00"),
                 QStringLiteral("6.765,00"), QStringLiteral("6.765,00")};
    s.ingressi.percentuali = {QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("10"), QStringLiteral("10"),
                     QStringLiteral("10")};
    s.partner = QStringLiteral("N");
    s.delega = QStringLiteral("N");
    return s;
}

// Runs azione once, the moment the card's store starts its work: the card sets its bar to 0 then,
// after its check and before its store reads or writes anything. What another workstation does
// between the two. Disconnect the connection returned before what azione uses goes.
inline QMetaObject::Connection allInizioDelSalvataggio(Corsi& c, std::function<void()> azione)
{
    auto fatto = std::make_shared<bool>(false);
    return QObject::connect(c.ProgrBarSalva, &QProgressBar::valueChanged, c.ProgrBarSalva,
                            [fatto, azione = std::move(azione)](int valore) {
                                if (valore != 0 || *fatto)
                                    return;
                                *fatto = true;
                                azione();
                            });
}

class AmbienteCorsi : public AmbienteSezione1 {
protected:
    void SetUp() override
    {
        AmbienteSezione1::SetUp();
        riferimenti();
    }

    void TearDown() override
    {
        scheda.reset();
        AmbienteSezione1::TearDown();
    }

    static void riferimenti()
    {
        const char* const sql[] = {
            "INSERT INTO Asse VALUES ('A', 'ASSE A')",
            "INSERT INTO Asse VALUES ('B', 'ASSE B')",
            "INSERT INTO Misura VALUES ('A', '1', 'MISURA A1')",
            "INSERT INTO Misura VALUES ('A', '2', 'MISURA A2')",
            "INSERT INTO Misura VALUES ('B', '1', 'MISURA B1')",
            "INSERT INTO Azione VALUES ('A', '1', '01', 'AZIONE A101')",
            "INSERT INTO Azione VALUES ('A', '1', '02', 'AZIONE A102')",
            "INSERT INTO Azione VALUES ('A', '2', '01', 'AZIONE A201')",
            "INSERT INTO Azione VALUES ('B', '1', '01', 'AZIONE B101')",
            "INSERT INTO Destin VALUES (1, 'DISOCCUPATI')",
            "INSERT INTO Destin VALUES (3, 'OCCUPATI')",
            "INSERT INTO Destin VALUES (12, 'DODICI')",
            "INSERT INTO AzioneDestin VALUES ('A', '1', '01', 1)",
            "INSERT INTO AzioneDestin VALUES ('A', '1', '01', 3)",
            "INSERT INTO AzioneDestin VALUES ('A', '1', '02', 12)",
            "INSERT INTO AzioneDestin VALUES ('A', '2', '01', 3)",
            "INSERT INTO AzioneDestin VALUES ('B', '1', '01', 1)",
            "INSERT INTO Scolari VALUES (1, 'NESSUN TITOLO')",
            "INSERT INTO Scolari VALUES (3, 'LICENZA MEDIA')",
            "INSERT INTO Settore VALUES (1, 'AGRICOLTURA', '2007')",
            "INSERT INTO Settore VALUES (5, 'SERVIZI', '2009')",
            "INSERT INTO Comparto (CodSetto, CodComp, DesComp, AnnoInizioValComp) VALUES (1, 1, 'COLTIVAZIONI', '2007')",
            "INSERT INTO Comparto (CodSetto, CodComp, DesComp, AnnoInizioValComp) VALUES (1, 2, 'ALLEVAMENTO', '2008')",
            "INSERT INTO Comparto (CodSetto, CodComp, DesComp, AnnoInizioValComp) VALUES (5, 12, 'SEGRETERIA', '2010')",
            "INSERT INTO Orari VALUES (1, 'DIURNO')",
            "INSERT INTO Orari VALUES (2, 'SERALE')",
            "INSERT INTO Certif VALUES (1, 'FREQUENZA')",
            "INSERT INTO Certif VALUES (2, 'QUALIFICA')",
            "INSERT INTO AzioneMassimaliDurata VALUES ('A', '1', '01', 1300, 3000)",
            "INSERT INTO AzioneMassimaliDurata VALUES ('A', '1', '02', 1300, 3000)",
            "INSERT INTO AzioneMassimaliDurata VALUES ('B', '1', '01', 1300, 3000)",
            "INSERT INTO AzioneMassimaliSpesa VALUES ('A', '1', '01', 2, 7, 14.5, 20, NULL, NULL, NULL)",
            "INSERT INTO AzioneMassimaliSpesa VALUES ('A', '1', '01', 7, 5, 35, 4, 10, 60, 8400)",
            "INSERT INTO AzioneMassimaliSpesa VALUES ('A', '1', '02', 2, 7, 12.345, 25, NULL, NULL, NULL)",
            "INSERT INTO AzioneMassimaliSpesa VALUES ('A', '1', '02', 7, 5, 30, 25, 10, 60, 8400)",
            "INSERT INTO SottoVociSpesa VALUES ('a', '1', 'PROGETTAZIONE', 'S')",
            "INSERT INTO CorsiSediInteressate (NumDoma, SedeInteressata, GrupOpe, Operatore, TipoCompo, Denominazione, "
            "CodComune, Indirizzo) VALUES (5, 1001, 'A', 12, 'UO', 'AULA OCCASIONALE', '001001', 'VIA AULA 3')",
            "INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 1, 1001)",
            "INSERT INTO CorsiSediOccUtil (GrupOpe, Operatore, Componente, SedeOcc) VALUES ('A', 12, 2, 1001)",
        };
        platform::Database::Transaction insieme(DE().CorsiDB);
        for (const char* s : sql)
            esegui(QString::fromUtf8(s));
        insieme.commit();
    }

    // A course of the application that passes every rule of the check (action A.1.01): training
    // 14,50 × 300 × 15 = 65.250,00, tutoring 35,00 × 10 × 4 = 1.400,00, design 1.000,00, total
    // 67.650,00 split 20/50/10/10/10. Its card is schedaCorsoValida().
    static void corsoValido(const QString& corso, int sede = 1, const QString& titolo = QStringLiteral("CORSO"))
    {
        esegui(QStringLiteral(
                   "INSERT INTO CorsiProp (Guid, GrupOpe, Operatore, SedeInteressata, Corso, NumDoma, CompoResp, DesQualif, "
                   "CodAsse, CodMisura, CodAzione, CodDest, CodScol, CodSetto, AnnoInizioValSett, CodComp, "
                   "AnnoInizioValComp, CodOra, CodCert, NumAll, TotOreIter, OreFF, OreStage, OreFI, ParamA1, ParamC1, "
                   "ParamOre, ParamTA1, ParamTC1, ParamTOre, ParamProgettazione, Param70, Param71, Param72, Param73, "
                   "Param74, Param70P, Param71P, Param72P, Param73P, Param74P, Partner, Delega, DelegaDescrizione, "
                   "DelegaMotivazioni, Delega1, Delega2) VALUES ('G', 'A', 12, ?, ?, 5, ?, ?, 'A', '1', '01', 3, 3, 1, "
                   "'2007', 2, '2008', 1, '2', 15, 1300, 300, 800, 200, 14.5, 15, 300, 35, 4, 10, 1000, 13530, 33825, "
                   "6765, 6765, 6765, 20, 50, 10, 10, 10, 'N', 'N', '', '', 0, 0)"),
               {sede, corso, sede >= 1000 ? QVariant(2) : QVariant(QMetaType(QMetaType::Int)), titolo});
    }

    // The card of a site, as the site picker opens it.
    Corsi& apri(int sedeScelta = 1, const QString& descrizione = QStringLiteral("SEDE"))
    {
        gSedeInteressata = QString::number(sedeScelta);
        gDesSedeInteressata = descrizione;
        gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma);
        gFiltroSede.andEq(QStringLiteral("SedeInteressata"), sedeScelta);
        scheda = std::make_unique<Corsi>(nullptr);
        return *scheda;
    }

    // The card of a site shown and active, so that its boxes take the focus as under the user's
    // hand.
    Corsi& apriMostrata(int sedeScelta = 1, const QString& descrizione = QStringLiteral("SEDE"))
    {
        Corsi& c = apri(sedeScelta, descrizione);
        c.mPrimaAttivazione = false;
        c.show();
        c.activateWindow();
        QApplication::processEvents();
        return c;
    }

    // Types into a box of a shown card as the user does: the box's tab brought to the front by a
    // click, the box entered, what it shows replaced key by key through its own filter, then left
    // with Tab, so that its leaving rule runs.
    static void digitaNellaScheda(Corsi& c, const QString& nome, const QString& testo)
    {
        auto* casella = c.findChild<QLineEdit*>(nome);
        ASSERT_NE(casella, nullptr) << nome.toStdString();
        QTabBar* barra = c.SSTab1->tabBar();
        for (int i = 0; i < c.SSTab1->count(); ++i) {
            if (c.SSTab1->widget(i)->isAncestorOf(casella))
                QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center());
        }
        casella->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(casella->hasFocus()) << nome.toStdString();
        casella->selectAll();
        QTest::keyClicks(casella, testo);
        QTest::keyClick(casella, Qt::Key_Tab);
        ASSERT_FALSE(casella->hasFocus()) << nome.toStdString() << " is left";
    }

    // Chooses an item as the user would, by its code.
    static void scegli(QComboBox* lista, const QString& codice)
    {
        for (int i = 0; i < lista->count(); ++i) {
            if (lista->itemText(i).section(QLatin1Char(' '), 0, 0) == codice) {
                platform::selectIndex(lista, i);
                return;
            }
        }
        ADD_FAILURE() << lista->objectName().toStdString() << " has no item " << codice.toStdString();
    }

    // Chooses the lists of AmbienteCorsi::corsoValido (action A.1.01) as the user would.
    static void classifica(Corsi& c)
    {
        scegli(c.cmbAsse, QStringLiteral("A"));
        scegli(c.cmbMisura, QStringLiteral("1"));
        scegli(c.cmbAzione, QStringLiteral("01"));
        scegli(c.cmbDest, QStringLiteral("3"));
        scegli(c.cmbScol, QStringLiteral("3"));
        scegli(c.cmbSetto, QStringLiteral("1"));
        scegli(c.cmbCompa, QStringLiteral("2"));
        scegli(c.cmbOra, QStringLiteral("1"));
        scegli(c.cmbCert, QStringLiteral("2"));
    }

    // Fills the card of a new course with the values of AmbienteCorsi::corsoValido.
    void compila(Corsi& c)
    {
        classifica(c);
        c.txtDesQualif->setText(QStringLiteral("CORSO NUOVO"));
        c.txtOreFF->setText(QStringLiteral("300"));
        c.txtOreStage->setText(QStringLiteral("800"));
        c.txtOreFI->setText(QStringLiteral("200"));
        c.txtNumAll->setText(QStringLiteral("15"));
        c.SSTab1->setCurrentIndex(2);   // the user opens the cost sheet: its defaults come in
        c.txtTOre->setText(QStringLiteral("10"));
        c.txtProgettazione->setText(QStringLiteral("1.000,00"));
        const char* quote[] = {"20", "50", "10", "10", "10"};
        for (int i = 0; i < 5; ++i)
            c.percentuali()[static_cast<size_t>(i)]->setText(QLatin1String(quote[i]));
    }

    // Every stored value of the application's courses, to show that a step wrote nothing.
    static QString istantanea()
    {
        QStringList righe;
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM CorsiProp ORDER BY NumDoma, SedeInteressata, Corso"));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            righe << v.join(QLatin1Char('|'));
        }
        return righe.join(QLatin1Char('\n'));
    }

    // The derived columns of a stored course (its split and hour totals) that differ from what the
    // card's rule gives for the inputs the row holds.
    static QStringList discordanze(const QString& corso)
    {
        QSqlQuery q = DE().CorsiDB.exec(QStringLiteral("SELECT * FROM CorsiProp WHERE Corso = ?"), {corso});
        if (!q.next())
            return {QStringLiteral("<nessuna riga>")};
        const Preventivo::RigaMemorizzata riga = Preventivo::RigaDi(q);
        QStringList colonne;
        for (const Preventivo::Discordanza& d :
             Preventivo::Discordanze(Preventivo::Calcola(Preventivo::IngressiMemorizzati(riga)), riga))
            colonne << d.colonna;
        return colonne;
    }

    // The fields of the card that differ from the course it shows as the card shows it when it opens
    // the course as stored now (VerificaMemorizzato::LeggiCorso): every list item, box, figure, total,
    // option and tick, as "field: shown / stored" lines; "" when the card shows the course as stored.
    static QString differenzeDalMemorizzato(const Corsi& c)
    {
        const SchedaCorso mostrata = c.LeggiScheda();
        const std::optional<VerificaMemorizzato::CorsoMemorizzato> memorizzato = VerificaMemorizzato::LeggiCorso(
            DE().CorsiDB, Corsi::sede(), c.lblCorso->text(), {c.lblCompo->text(), RecuperaSigProv(gProv), false});
        if (!memorizzato)
            return QStringLiteral("corso %1 non memorizzato").arg(c.lblCorso->text());
        const SchedaCorso& letta = memorizzato->scheda;
        QStringList diverse;
        const auto confronta = [&diverse](const QString& nome, const QString& qui, const QString& salvato) {
            if (qui != salvato)
                diverse << QStringLiteral("%1: %2 / %3").arg(nome, qui, salvato);
        };
        const std::pair<const char*, QString SchedaCorso::*> campi[] = {
            {"lblCompo", &SchedaCorso::lblCompo},         {"cmbCompoResp", &SchedaCorso::cmbCompoResp},
            {"cmbAsse", &SchedaCorso::cmbAsse},           {"cmbMisura", &SchedaCorso::cmbMisura},
            {"cmbAzione", &SchedaCorso::cmbAzione},       {"txtDesQualif", &SchedaCorso::txtDesQualif},
            {"cmbDest", &SchedaCorso::cmbDest},           {"cmbScol", &SchedaCorso::cmbScol},
            {"cmbSetto", &SchedaCorso::cmbSetto},         {"cmbCompa", &SchedaCorso::cmbCompa},
            {"cmbOra", &SchedaCorso::cmbOra},             {"cmbCert", &SchedaCorso::cmbCert},
            {"txtNumAll", &SchedaCorso::txtNumAll},       {"txtTotIter", &SchedaCorso::txtTotIter},
            {"txtnOre", &SchedaCorso::txtnOre},           {"lbla11Tot", &SchedaCorso::lbla11Tot},
            {"lblTa11Tot", &SchedaCorso::lblTa11Tot},     {"lbla1tot", &SchedaCorso::lbla1tot},
            {"lblTot", &SchedaCorso::lblTot},             {"lblTotAnno", &SchedaCorso::lblTotAnno},
            {"partner", &SchedaCorso::partner},           {"delega", &SchedaCorso::delega},
            {"txtDelegaDescrizione", &SchedaCorso::txtDelegaDescrizione},
            {"txtDelegaMotivazioni", &SchedaCorso::txtDelegaMotivazioni},
        };
        for (const auto& [nome, campo] : campi)
            confronta(QLatin1String(nome), mostrata.*campo, letta.*campo);
        for (const Preventivo::ColonnaIngresso& i : Preventivo::TabellaIngressi())
            confronta(i.casella, Preventivo::Valore(mostrata.ingressi, i), Preventivo::Valore(letta.ingressi, i));
        for (size_t i = 0; i < mostrata.importi.size(); ++i)
            confronta(QStringLiteral("txt7%1").arg(i), mostrata.importi[i], letta.importi[i]);
        const auto si = [](bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); };
        confronta(QStringLiteral("fuoriElenco"), mostrata.fuoriElenco.join(QLatin1Char(',')), letta.fuoriElenco.join(QLatin1Char(',')));
        confronta(QStringLiteral("cmbCertAbilitato"), si(mostrata.cmbCertAbilitato), si(letta.cmbCertAbilitato));
        confronta(QStringLiteral("chkDelega1"), si(mostrata.chkDelega1), si(letta.chkDelega1));
        confronta(QStringLiteral("chkDelega2"), si(mostrata.chkDelega2), si(letta.chkDelega2));
        return diverse.join(QLatin1Char('\n'));
    }

    // The toolbar's commands Inserisci, Duplica, Stampa, Elimina, Salva: "1" enabled, "0" not.
    static QString barra(const Corsi& c)
    {
        QString s;
        for (const QPushButton* b : {c.cmdInserisci, c.cmdDuplica, c.cmdStampa, c.cmdElimina, c.cmdSalva})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    std::unique_ptr<Corsi> scheda;
};
