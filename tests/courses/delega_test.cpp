// The delegated activities of a course: the choice and the course's copy of the expense
// sub-items, the selection filter, the toggle of a delegated sub-item, the long texts in the
// editor, and what a course merely shown or a printed application may change.

#include "courses/AmbienteCorsi.h"

#include "core/Testo.h"
#include "courses/ArchivioVociSpesa.h"
#include "platform/MessageBox.h"
#include "support/HoldAtStatement.h"
#include "support/ModalScript.h"
#include "support/OtherWorkstation.h"
#include "support/SecondConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

class DelegaTest : public AmbienteCorsi {
protected:
    void SetUp() override
    {
        AmbienteCorsi::SetUp();
        // With 'a' 1 of the common fixture: five sub-items, three of them delegable, one whose
        // number sorts after 2 only by value.
        for (const char* sql : {"INSERT INTO SottoVociSpesa VALUES ('a', '2', 'MATERIALI', 'S')",
                                "INSERT INTO SottoVociSpesa VALUES ('b', '10', 'STAGE', 'S')",
                                "INSERT INTO SottoVociSpesa VALUES ('b', '1', 'DOCENZA', 'N')",
                                "INSERT INTO SottoVociSpesa VALUES ('b', '2', 'TUTORAGGIO', 'N')"})
            esegui(QString::fromLatin1(sql));
    }

    int voci(const QString& corso = QStringLiteral("0001"))
    {
        return valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa WHERE Corso = ?"), {corso}).toInt();
    }

    // "voce/sotto voce=shown selection" of every grid row, in grid order.
    static QStringList griglia(const Corsi& c)
    {
        QStringList righe;
        for (int r = 0; r < c.GrdSottoVociSpesa->rowCount(); ++r)
            righe << c.GrdSottoVociSpesa->item(r, 0)->text() + QLatin1Char('/') + c.GrdSottoVociSpesa->item(r, 1)->text()
                         + QLatin1Char('=') + c.GrdSottoVociSpesa->item(r, 3)->text();
        return righe;
    }

    static QString testi(const Corsi& c)
    {
        QString s;
        for (const QWidget* w : std::initializer_list<const QWidget*>{c.txtDelegaDescrizione, c.txtDelegaMotivazioni,
                                                                       c.chkDelega1, c.chkDelega2})
            s += w->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }

    static int rigaDi(const Corsi& c, const QString& voce, const QString& sottoVoce)
    {
        for (int r = 0; r < c.GrdSottoVociSpesa->rowCount(); ++r)
            if (c.GrdSottoVociSpesa->item(r, 0)->text() == voce && c.GrdSottoVociSpesa->item(r, 1)->text() == sottoVoce)
                return r;
        ADD_FAILURE() << "no row " << voce.toStdString() << "/" << sottoVoce.toStdString();
        return -1;
    }

    static void doppioClic(Corsi& c, int riga, int colonna)
    {
        c.GrdSottoVociSpesa->setCurrentCell(riga, colonna);
        c.GrdSottoVociSpesa_DblClick();
    }
};

const QStringList kTutte = {"a/1=No", "a/2=No", "b/1=No", "b/2=No", "b/10=No"};

// Catches "Si" copying the catalogue more than once or not at all, "No" deleting the rows without
// asking, a refused question leaving "No" chosen, and the texts and grounds not following the
// choice.
TEST_F(DelegaTest, SiCopiesTheCatalogueOnceNoAsksBeforeDeleting)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    EXPECT_TRUE(c.OptDelega[1]->isChecked());
    EXPECT_EQ(testi(c), "0000");
    c.OptDelega[0]->click();
    EXPECT_EQ(griglia(c), kTutte);
    EXPECT_EQ(testi(c), "1111");
    EXPECT_EQ(valore(QStringLiteral("SELECT Delega FROM CorsiProp")).toString(), "N");   // until the course is saved

    doppioClic(c, 1, 3);
    const QString domanda = QStringLiteral("Sono presenti delle sotto voci di spesa legate al corso corrente, procedendo "
                                           "verranno cancellate, continuare?");
    boxes->expect(domanda, Msg::No, std::nullopt, Msg::Critical + Msg::YesNo);
    c.OptDelega[1]->click();
    EXPECT_TRUE(c.OptDelega[0]->isChecked());
    EXPECT_EQ(voci(), 5);
    EXPECT_EQ(griglia(c).at(1), "a/2=Sì");
    EXPECT_EQ(testi(c), "1111");

    c.txtDelegaDescrizione->setPlainText(QStringLiteral("DESCRIZIONE"));
    c.chkDelega2->setChecked(true);
    boxes->expect(domanda, Msg::Yes);
    c.OptDelega[1]->click();
    EXPECT_EQ(voci(), 0);
    EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 0);
    EXPECT_EQ(testi(c), "0000");
    EXPECT_TRUE(c.txtDelegaDescrizione->toPlainText().isEmpty());
    EXPECT_FALSE(c.chkDelega2->isChecked());

    // The copy itself adds only what the course lacks, however often it runs.
    const ArchivioCorsi::Sede sede = Corsi::sede();
    EXPECT_EQ(ArchivioVociSpesa::Copia(DE().CorsiDB, sede, QStringLiteral("0001")), 5);
    esegui(QStringLiteral("DELETE FROM CorsiSottoVociSpesa WHERE VoceSpesa = 'b'"));
    EXPECT_EQ(ArchivioVociSpesa::Copia(DE().CorsiDB, sede, QStringLiteral("0001")), 3);
    EXPECT_EQ(ArchivioVociSpesa::Copia(DE().CorsiDB, sede, QStringLiteral("0001")), 0);
    EXPECT_EQ(voci(), 5);
}

// Catches "Si" on a new course writing rows before the course is stored (or when its check
// fails), and the stored course getting the catalogue twice (once by its display, once by the
// choice).
TEST_F(DelegaTest, SiOnANewCourseStoresItFirst)
{
    Corsi& c = apri();
    boxes->expect(QStringLiteral("Nessun corso."), Msg::Yes);
    c.Form_Activate();
    boxes->expect(QStringLiteral("Inserire una ASSE.OBIETTIVO SPECIFICO"), Msg::Ok, QStringLiteral("Verifica dati"));
    c.OptDelega[0]->click();
    EXPECT_TRUE(c.mNuovoCorso);
    EXPECT_TRUE(c.OptDelega[0]->isChecked());
    EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa")).toInt(), 0);

    compila(c);
    c.OptDelega[1]->click();   // a course not stored yet has no rows: nothing to ask
    boxes->expect(QStringLiteral("VERIFICHE OK\r\nCorso inserito"), Msg::Ok, QStringLiteral("Inserimento Corso"),
                  Msg::Information);
    c.OptDelega[0]->click();
    EXPECT_FALSE(c.mNuovoCorso);
    EXPECT_EQ(c.lblCorso->text(), "0001");
    EXPECT_EQ(griglia(c), kTutte);
    EXPECT_EQ(voci(), 5);
    EXPECT_EQ(testi(c), "1111");
}

// Catches the filter showing sub-items that may not be delegated, the toggle storing a value it
// does not show (or the other way round), and a sub-item that may not be delegated, or that the
// catalogue no longer holds, becoming selectable.
TEST_F(DelegaTest, SelectionFilterAndToggle)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S'"));
    Corsi& c = apri();   // its display gives the course its copy of the catalogue
    ASSERT_EQ(griglia(c), kTutte);
    esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0001', 'z', '9', 0)"));
    c.RileggiVoci();

    c.chkSel->click();
    EXPECT_EQ(griglia(c), QStringList({"a/1=No", "a/2=No", "b/10=No"}));
    c.chkSel->click();
    ASSERT_EQ(c.GrdSottoVociSpesa->rowCount(), 6);
    EXPECT_EQ(c.GrdSottoVociSpesa->item(5, 2)->text(), "");

    const auto selezione = [this](const char* voce, const char* sottoVoce) {
        return valore(QStringLiteral("SELECT Selezionato FROM CorsiSottoVociSpesa WHERE VoceSpesa = ? AND SottoVoceSpesa = ?"),
                      {QString::fromLatin1(voce), QString::fromLatin1(sottoVoce)})
            .toInt();
    };
    // A double-click on the cell, then the handler as the grid calls it.
    c.show();
    c.MostraScheda(4);
    QApplication::processEvents();
    const int stage = rigaDi(c, QStringLiteral("b"), QStringLiteral("10"));
    const QRect cella = c.GrdSottoVociSpesa->visualRect(c.GrdSottoVociSpesa->model()->index(stage, 3));
    // A user's double-click: the first press and release, then the second press.
    QTest::mouseClick(c.GrdSottoVociSpesa->viewport(), Qt::LeftButton, {}, cella.center());
    QTest::mouseDClick(c.GrdSottoVociSpesa->viewport(), Qt::LeftButton, {}, cella.center());
    EXPECT_EQ(selezione("b", "10"), 1);
    EXPECT_EQ(griglia(c).at(stage), "b/10=Sì");
    EXPECT_EQ(c.GrdSottoVociSpesa->currentRow(), stage);
    doppioClic(c, stage, 3);
    EXPECT_EQ(selezione("b", "10"), 0);
    EXPECT_EQ(griglia(c).at(stage), "b/10=No");
    c.hide();

    doppioClic(c, rigaDi(c, QStringLiteral("b"), QStringLiteral("1")), 3);   // may not be delegated
    doppioClic(c, rigaDi(c, QStringLiteral("a"), QStringLiteral("2")), 2);   // not the selection column
    doppioClic(c, rigaDi(c, QStringLiteral("z"), QStringLiteral("9")), 3);   // no longer in the catalogue
    EXPECT_EQ(valore(QStringLiteral("SELECT SUM(Selezionato) FROM CorsiSottoVociSpesa")).toInt(), 0);
}

// A course that delegates, shown for the first time while another workstation holds the file: the
// look for its sub-items, their copy and their read are one step. Catches one failure told in two
// or three boxes (the look's own, the copy's, then the read's) and a card that goes on with no
// copy: the card's box alone, and Riprova, once the file is free, shows the catalogue.
TEST_F(DelegaTest, AHeldFileAtTheFirstShowingIsOneBox)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S'"));
    ShortStoreWait breve(DE().CorsiDB);
    HoldAtStatement presa(DE().CorsiDB, gDatabase, HoldAtStatement::When::Next,
                          QStringLiteral("FROM CorsiSottoVociSpesa"));
    boxes->expect(QStringLiteral("scegliere riprova per ritentare l'operazione."), Msg::Retry, std::nullopt,
                  Msg::RetryCancel + Msg::Exclamation)
        .whenShown([&presa] { presa.release(); });
    Corsi& c = apri();
    ASSERT_TRUE(presa.taken() && presa.error().isEmpty()) << qPrintable(presa.error());
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(griglia(c), kTutte);
    EXPECT_EQ(voci(), 5);
}

// Two workstations on the delegated sub-items of one course: the other one (a second process)
// stores first, then this card marks sub-item a/2. Catches the other workstation's mark lost, the
// same mark taken for a conflict, and a mark on rows (or on a course) that the other workstation
// deleted passing without a word.
struct CasoVoce : OtherWorkstationCase {
    const char* segni;   // the marks of the sub-items of item a afterwards
};

class DelegaDuePostazioni : public DelegaTest, public ::testing::WithParamInterface<CasoVoce> {};

TEST_P(DelegaDuePostazioni, NoChangeLostWithoutAWord)
{
    const CasoVoce& caso = GetParam();
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S'"));
    Corsi& c = apri();   // its display gives the course its copy of the catalogue
    ASSERT_EQ(griglia(c), kTutte);
    ASSERT_TRUE(storeElsewhereFirst(gDatabase, caso, *boxes));
    doppioClic(c, rigaDi(c, QStringLiteral("a"), QStringLiteral("2")), 3);
    EXPECT_EQ(valore(QStringLiteral("SELECT group_concat(VoceSpesa || '/' || SottoVoceSpesa || '=' || IFNULL(Selezionato, 0), "
                                    "';') FROM (SELECT * FROM CorsiSottoVociSpesa WHERE VoceSpesa = 'a' "
                                    "ORDER BY SottoVoceSpesa)"))
                  .toString(),
              caso.segni);
}

INSTANTIATE_TEST_SUITE_P(
    Casi, DelegaDuePostazioni,
    ::testing::Values(
        CasoVoce{{"OtherRow",
                 {"UPDATE CorsiSottoVociSpesa SET Selezionato = 1 WHERE VoceSpesa = 'a' AND SottoVoceSpesa = '1'"},
                 {}},
                 "a/1=1;a/2=1"},
        CasoVoce{{"SameRowSameMark",
                 {"UPDATE CorsiSottoVociSpesa SET Selezionato = 1 WHERE VoceSpesa = 'a' AND SottoVoceSpesa = '2'"},
                 {}},
                 "a/1=0;a/2=1"},
        CasoVoce{{"RowsDeleted",
                 {"DELETE FROM CorsiSottoVociSpesa"},
                 {{"Il record che si sta cercando di aggiornare è stato cancellato da un'altra postazione.", Msg::Ok}}},
                 ""},
        CasoVoce{{"CourseDeleted",
                 {"DELETE FROM CorsiSottoVociSpesa", "DELETE FROM CorsiProp"},
                 {{"Il corso è stato cancellato da un'altra postazione.", Msg::Ok}}},
                 ""}),
    CaseName());

// Catches "Si" giving its copy of the catalogue to a course that another workstation (a second
// process) deleted while the card showed it (rows without their course), and a box that said "I
// dati non sono stati salvati." where the user saved nothing: it says that the list stays empty.
TEST_F(DelegaTest, SiOnACourseDeletedElsewhereWritesNoRows)
{
    corsoValido(QStringLiteral("0001"));
    Corsi& c = apri();
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("DELETE FROM CorsiProp")}));
    boxes->expect(QStringLiteral("Il corso è stato cancellato da un'altra postazione.\r\nL'elenco attività delegate "
                                 "resta vuoto."),
                  Msg::Ok, QStringLiteral("Accesso concorrente"), Msg::Exclamation);
    c.OptDelega[0]->click();
    EXPECT_EQ(boxes->pending(), 0);
    EXPECT_EQ(valore(QStringLiteral("SELECT COUNT(*) FROM CorsiSottoVociSpesa")).toInt(), 0);
    EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 0);
}

// Catches the long texts losing their line breaks on the way to the row and back (or being stored
// with bare line feeds, which the transmission file cannot carry), a typed key opening the editor
// without that key, a cancelled editor dropping it, and the zoom letting the text be changed.
TEST_F(DelegaTest, LongTextsThroughTheEditor)
{
    corsoValido(QStringLiteral("0001"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S'"));
    esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0001', 'a', '1', 1)"));
    Corsi& c = apri();
    c.show();
    c.MostraScheda(4);
    ModalScript modals;

    modals.expect(QStringLiteral("Testo"), [](QDialog& d) {
        auto& t = static_cast<Testo&>(d);
        EXPECT_EQ(gTesto, "x");
        EXPECT_EQ(gTestoTitolo, "Descrizione dettagliata dell'attività delegata \r\n");
        EXPECT_EQ(gTestoMaxRighe, 50);
        EXPECT_FALSE(t.lblNonModif->isVisible());
        t.txtTesto->setPlainText(QStringLiteral("riga uno\nriga due"));
        t.cmdConfTesto->click();
        return d.result();
    });
    c.txtDelegaDescrizione->setFocus();
    QTest::keyClick(c.txtDelegaDescrizione, Qt::Key_Tab);   // moves on: no text, no editor
    QApplication::processEvents();
    EXPECT_TRUE(c.txtDelegaDescrizione->toPlainText().isEmpty());
    c.txtDelegaDescrizione->setFocus();
    QTest::keyClick(c.txtDelegaDescrizione, Qt::Key_X);
    QApplication::processEvents();
    EXPECT_EQ(c.txtDelegaDescrizione->toPlainText(), "riga uno\nriga due");

    modals.expect(QStringLiteral("Testo"), [](QDialog& d) {
        EXPECT_EQ(gTestoTitolo, "Motivazioni della delega\r\n");
        static_cast<Testo&>(d).txtTesto->setPlainText(QStringLiteral("motivo 1\n\nmotivo 2"));
        static_cast<Testo&>(d).cmdConfTesto->click();
        return d.result();
    });
    QTest::mouseClick(c.txtDelegaMotivazioni->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    c.chkDelega1->setChecked(true);

    c.cmdSalva_Click();
    EXPECT_EQ(riga(QStringLiteral("SELECT DelegaDescrizione, DelegaMotivazioni, Delega1 FROM CorsiProp")),
              "DelegaDescrizione=riga uno\r\nriga due|DelegaMotivazioni=motivo 1\r\n\r\nmotivo 2|Delega1=1");
    EXPECT_TRUE(c.CorsoNonModificato());
    EXPECT_EQ(c.txtDelegaMotivazioni->toPlainText(), "motivo 1\n\nmotivo 2");

    // Cancelled: the key typed stays where it was typed.
    modals.expect(QStringLiteral("Testo"), [](QDialog& d) {
        EXPECT_EQ(gTesto, "riga uno\r\nriga dueZ");
        EXPECT_EQ(gTestoSelStart, 19);
        static_cast<Testo&>(d).cmAnnTesto->click();
        return d.result();
    });
    c.txtDelegaDescrizione->setFocus();
    c.txtDelegaDescrizione->moveCursor(QTextCursor::End);
    QTest::keyClick(c.txtDelegaDescrizione, 'Z');
    QApplication::processEvents();
    EXPECT_EQ(c.txtDelegaDescrizione->toPlainText(), "riga uno\nriga dueZ");

    // The zoom shows the whole text read-only, also when the box is disabled.
    c.txtDelegaDescrizione->setEnabled(false);
    modals.expect(QStringLiteral("Testo"), [](QDialog& d) {
        auto& t = static_cast<Testo&>(d);
        EXPECT_EQ(gTestoModo, "READ");
        EXPECT_TRUE(t.lblNonModif->isVisible());
        EXPECT_TRUE(t.txtTesto->isReadOnly());
        EXPECT_FALSE(t.cmdConfTesto->isEnabled());
        t.cmAnnTesto->click();
        return d.result();
    });
    c.cmdDelegaDescrizione->click();
    EXPECT_EQ(c.txtDelegaDescrizione->toPlainText(), "riga uno\nriga dueZ");
    c.hide();
    EXPECT_EQ(modals.pending(), 0);
}

// Catches the display of a course asking about or deleting sub-items when nothing contradicts its
// stored choice, a course stored with "Si" and no rows not getting its copy, and a printed
// application whose sub-items can still be written, selected or deleted (a course stored with
// "No" that still has rows asks nothing there).
TEST_F(DelegaTest, ShowingACourseOrAPrintedApplication)
{
    corsoValido(QStringLiteral("0001"));
    corsoValido(QStringLiteral("0002"));
    esegui(QStringLiteral("UPDATE CorsiProp SET Delega = 'S' WHERE Corso = '0002'"));
    {
        Corsi& c = apri();
        EXPECT_TRUE(c.OptDelega[1]->isChecked());
        EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 0);
        c.cmdNext_Click();
        EXPECT_EQ(voci(QStringLiteral("0002")), 5);
        EXPECT_EQ(testi(c), "1111");
    }
    scheda.reset();
    esegui(QStringLiteral("DELETE FROM CorsiSottoVociSpesa WHERE Corso = '0002'"));
    esegui(QStringLiteral("INSERT INTO CorsiSottoVociSpesa VALUES (5, 'A', 12, 1, '0001', 'a', '1', 1)"));
    gDomandaStampata = true;
    boxes->expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok);
    Corsi& c = apri();
    EXPECT_FALSE(c.GrdSottoVociSpesa->isEnabled());
    doppioClic(c, 0, 3);
    c.OptDelega[0]->setChecked(true);
    c.OptDelega[1]->setChecked(true);
    c.cmdNext_Click();
    EXPECT_TRUE(c.OptDelega[0]->isChecked());
    EXPECT_EQ(testi(c), "0000");
    EXPECT_EQ(c.GrdSottoVociSpesa->rowCount(), 0);
    c.cmdEsci_Click();
    EXPECT_EQ(riga(QStringLiteral("SELECT COUNT(*) AS n, SUM(Selezionato) AS s FROM CorsiSottoVociSpesa")), "n=1|s=1");
}

} // namespace
