#include "application/SediInteressate.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/Installazione.h"
#include "maintenance/frmConferma.h"
#include "maintenance/frmInstOper.h"

#include "Ambiente.h"

#include "core/ChiamataServizio.h"
#include "core/Impostazioni.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"

#include "support/FixedReplyServer.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"
#include "support/StandInServer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;

namespace {

const int Critico = Msg::OkOnly | Msg::Critical;
const QString MessaggioA = QStringLiteral("In tal caso, spostare da tale cartella tutti i files .TX1 nella cartella ");
const QString MessaggioB = QStringLiteral("In tal caso, spostate da tale cartella tutti i files .TX1 nella cartella ");

QPushButton* bottone(QDialog& d, const char* nome)
{
    return d.findChild<QPushButton*>(QString::fromLatin1(nome));
}

int annulla(QDialog& d)
{
    QTest::mouseClick(bottone(d, "cmdAnnulla"), Qt::LeftButton);
    return d.result();
}

class Installazione : public ::testing::Test {
protected:
    AmbienteCaricamento amb;
    bool esiste(const QString& nome) const { return QFileInfo::exists(amb.folder.file(nome)); }
    void registro(bool sedi = true)
    {
        amb.scrivi(QStringLiteral("oper.tx1"),
                   {riga({"A", "12", "ENTE", "01", "CF", "MARIO", "TORINO", "TO", "01011970", "", "", "", "3", "PIVA"}),
                    riga({"C", "7", "IMPRESA", "01", "CF", "ANNA", "TORINO", "TO", "01011970", "TO", "1", "2000", "4", "PIVA"})});
        amb.scrivi(QStringLiteral("COMPO.TX1"),
                   {riga({"A", "12", "1", "SL", "SEDE A", "001272", "10121", "VIA", "011", "1", "", "", "", "", "1", ""}),
                    riga({"C", "7", "3", "SL", "SEDE C", "001272", "10121", "VIA", "011", "1", "", "", "", "", "1", ""})});
        if (sedi) {
            amb.scrivi(QStringLiteral("sediocc.tx1"), {riga({"1001", "AULA", "VIA", "001272", "10121", "011", "2", "", "", "1"})});
            amb.scrivi(QStringLiteral("sediutil.tx1"), {riga({"A", "12", "1", "1001"})});
        }
    }
};

// With operators already loaded nothing is shown and both flags are cleared.
TEST_F(Installazione, ConOperatoriNonFaNulla)
{
    amb.esegui(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore) VALUES ('A', 1)"));
    gPrimaInstallazione = gCaricamentoIniziale = true;
    ModalScript modals;
    ScriptedMessages boxes;
    InstallaBaseDati(Avvio::istanza());
    EXPECT_FALSE(gPrimaInstallazione);
    EXPECT_FALSE(gCaricamentoIniziale);
    EXPECT_FALSE(Avvio::istanza().isVisible());
}

// The selection cancelled with no registry file in the folder: message A, the program ends with
// the connection closed, and the registry stays empty for the next start.
TEST_F(Installazione, SenzaFileMessaggioA)
{
    ModalScript modals;
    modals.expect(QStringLiteral("frmInstOper"), annulla);
    ScriptedMessages boxes;
    boxes.expect(MessaggioA + amb.folder.path() + QStringLiteral(")."), Msg::Ok, QStringLiteral("Installazione Base Dati"), Critico);
    EXPECT_THROW(InstallaBaseDati(Avvio::istanza()), platform::ProgramEnded);
    EXPECT_FALSE(DE().CorsiDB.isOpen());
    EXPECT_TRUE(gPrimaInstallazione);
    EXPECT_EQ(gTipoAggiornamento, QStringLiteral("annulla"));
}

// Only one of the occasional-site files: message B before anything is loaded.
TEST_F(Installazione, UnaSolaSedeMessaggioB)
{
    registro(false);
    amb.scrivi(QStringLiteral("sediocc.tx1"), {riga({"1001", "AULA"})});
    ModalScript modals;
    modals.expect(QStringLiteral("frmInstOper"), annulla);
    ScriptedMessages boxes;
    boxes.expect(MessaggioB + amb.folder.path(), Msg::Ok, QStringLiteral("Installazione Base Dati"), Critico);
    EXPECT_THROW(InstallaBaseDati(Avvio::istanza()), platform::ProgramEnded);
    DE().CorsiDB.open(gDatabase, platform::Database::Mode::Shared);
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("CorsiOper")), 0);
}

// The files of the installation package load when the download is cancelled; each is archived in
// the one archive folder (an older copy replaced), the start-up window shows the progress, and both
// flags are set.
TEST_F(Installazione, FileDelPacchettoSiCaricanoESiArchiviano)
{
    registro();
    amb.scrivi(QStringLiteral("Car/oper.car"), {QStringLiteral("vecchio")});
    ModalScript modals;
    modals.expect(QStringLiteral("frmInstOper"), annulla);
    ScriptedMessages boxes;
    InstallaBaseDati(Avvio::istanza());
    EXPECT_TRUE(gPrimaInstallazione);
    EXPECT_TRUE(gCaricamentoIniziale);
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT GrupOpe, Operatore, Corrispondenza FROM CorsiOper ORDER BY 1")),
              (QStringList{QStringLiteral("A|12|1"), QStringLiteral("C|7|3")}));
    EXPECT_EQ(AmbienteCaricamento::conta(QStringLiteral("CorsiSediOccUtil")), 1);
    for (const char* f : {"oper.tx1", "COMPO.TX1", "sediocc.tx1", "sediutil.tx1"})
        EXPECT_FALSE(esiste(QString::fromLatin1(f))) << f;
    EXPECT_FALSE(esiste(QStringLiteral("CAR")));
    EXPECT_TRUE(amb.folder.readFile(QStringLiteral("Car/oper.car")).startsWith("#A#"));
    for (const char* f : {"Car/compo.car", "Car/sediocc.car", "Car/sediutil.car"})
        EXPECT_TRUE(esiste(QString::fromLatin1(f))) << f;
    EXPECT_TRUE(Avvio::istanza().isVisible());
    EXPECT_EQ(Avvio::istanza().lblTitolo->text(), QStringLiteral("INSTALLAZIONE"));
    EXPECT_EQ(Avvio::istanza().lblTabe->text(), QStringLiteral("CorsiSediOccUtil"));
    EXPECT_EQ(Avvio::istanza().lblNRec->text(), QStringLiteral("1"));   // the exact count of the last file
}

// A component line that fails half-way through the load leaves every registry table empty and the
// files in the program folder, so that the next start repeats the whole installation.
TEST_F(Installazione, UnErroreAMetaNonLasciaNulla)
{
    registro();
    amb.scrivi(QStringLiteral("COMPO.TX1"),
               {riga({"A", "12", "1", "SL", "SEDE A", "001272", "10121", "VIA", "011", "1", "", "", "", "", "1", ""}),
                riga({"C", "7", "", "SL"})});
    ModalScript modals;
    modals.expect(QStringLiteral("frmInstOper"), annulla);
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("durante il caricamento dei dati anagrafici dei COMPONENTI"), Msg::Ok,
                 QStringLiteral("Installazione Base Dati"), Critico);
    EXPECT_THROW(InstallaBaseDati(Avvio::istanza()), platform::ProgramEnded);
    for (const char* t : {"CorsiOper", "Operatori", "CorsiCompo", "Componenti", "CorsiSediOcc", "CorsiSediOccUtil"})
        EXPECT_EQ(AmbienteCaricamento::conta(QString::fromLatin1(t)), 0) << t;
    EXPECT_TRUE(esiste(QStringLiteral("oper.tx1")));
    EXPECT_TRUE(esiste(QStringLiteral("COMPO.TX1")));
}

// ------------------------------------------------------------------------------------------------
// The operator window

class FinestraOperatori : public ::testing::Test {
protected:
    AmbienteCaricamento amb;
    frmInstOper f{nullptr};
    void inserisci(const QString& g, const QString& c)
    {
        f.TxtGrup->setText(g);
        f.TxtOper->setText(c);
        f.CmdIns_Click();
    }
    QStringList lista() const
    {
        QStringList out;
        for (int i = 0; i < f.LstElenco->count(); ++i)
            out << f.LstElenco->item(i)->text();
        return out;
    }
};

// Lines are built, sorted, kept unique and sent in list order; only groups A and C pass.
TEST_F(FinestraOperatori, ElencoERichiesta)
{
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Attenzione: la domanda può essere presentata solo da operatori di gruppo 'A' e 'C'"), Msg::Ok,
                 std::nullopt, Critico);
    inserisci(QStringLiteral("C"), QStringLiteral("7"));
    inserisci(QStringLiteral("A"), QStringLiteral("12"));
    inserisci(QStringLiteral("A"), QStringLiteral("12"));
    inserisci(QStringLiteral("B"), QStringLiteral("3"));
    EXPECT_EQ(f.TxtGrup->text(), QStringLiteral("B"));   // a refused group keeps the boxes
    EXPECT_EQ(lista(), (QStringList{QStringLiteral("A      -    12"), QStringLiteral("C      -     7")}));
    EXPECT_EQ(f.RichiestaOperatori(), (CampiRichiesta{{QStringLiteral("g"), QStringLiteral("A")},
                                                      {QStringLiteral("c"), QStringLiteral("12")},
                                                      {QStringLiteral("g"), QStringLiteral("C")},
                                                      {QStringLiteral("c"), QStringLiteral("7")}}));
    EXPECT_TRUE(f.TrovaDoppi(QStringLiteral("A      -    12")));
    EXPECT_FALSE(f.TrovaDoppi(QStringLiteral("A      -   12")));

    f.LstElenco->setCurrentRow(0);
    f.LstElenco_Click();
    EXPECT_EQ(f.TxtGrup->text(), QStringLiteral("A"));
    EXPECT_EQ(f.TxtOper->text(), QStringLiteral("   12"));
}

// Typing: the group is upper-cased, Enter in the code box inserts the line.
TEST_F(FinestraOperatori, TastieraMaiuscoloEInvio)
{
    f.show();
    QTest::keyClicks(f.TxtGrup, QStringLiteral("a"));
    EXPECT_EQ(f.TxtGrup->text(), QStringLiteral("A"));
    QTest::keyClicks(f.TxtOper, QStringLiteral("45"));
    QTest::keyClick(f.TxtOper, Qt::Key_Return);
    EXPECT_EQ(lista(), QStringList{QStringLiteral("A      -    45")});
}

// The 151st line is refused before the duplicate test.
TEST_F(FinestraOperatori, LimiteDiCentocinquanta)
{
    for (int i = 1; i <= 150; ++i)
        inserisci(QStringLiteral("A"), QString::number(i));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' stato raggiunto il limite massimo di aziende scaricabili da Internet"), Msg::Ok,
                 QStringLiteral("Attenzione"), Msg::OkOnly | Msg::Information);
    inserisci(QStringLiteral("A"), QStringLiteral("1"));
    EXPECT_EQ(f.LstElenco->count(), 150);
}

// CONFERMA with an empty list sends nothing.
TEST_F(FinestraOperatori, ListaVuota)
{
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' necessario imputare almeno un Operatore."), Msg::Ok, std::nullopt, Critico);
    f.cmdConferma_Click();
    EXPECT_TRUE(f.cmdConferma->isEnabled());
}

// A reply whose file names are not the four registry files (one climbs out of the folder), or
// that is cut short after a whole record before its last "EOF" (the program must not end the file
// itself), is refused whole: nothing is written outside the folder, and the registry files that
// were already there (the installation package's) stay as they were.
TEST_F(FinestraOperatori, RispostaOstileOTroncataRifiutata)
{
    const std::pair<const char*, QByteArray> casi[] = {
        {"hostile name", "OPER.TX1\r\n#A#,#12#\r\nEOF\r\nCOMPO.TX1\r\n#A#,#12#,#1#\r\nEOF\r\n"
                         "../evil.tx1\r\n#x#\r\nEOF\r\nSEDIUTIL.TX1\r\nEOF\r\n"},
        {"cut before the last EOF", "OPER.TX1\r\n#A#,#12#\r\nEOF\r\nCOMPO.TX1\r\n#A#,#12#,#1#\r\nEOF\r\n"
                                    "SEDIOCC.TX1\r\n#1001#\r\nEOF\r\nSEDIUTIL.TX1\r\n#A#,#12#,#1#,#1001#\r\n"},
    };
    // The installation package's registry files are already in the folder.
    amb.folder.writeFile(QStringLiteral("oper.tx1"), "#PACCHETTO#\r\n");
    amb.folder.writeFile(QStringLiteral("compo.tx1"), "#PACCHETTO#,#1#\r\n");
    gCredenziali.clear();
    inserisci(QStringLiteral("A"), QStringLiteral("12"));
    for (const auto& [caso, corpo] : casi) {
        SCOPED_TRACE(caso);
        FixedReplyServer server(corpo);
        amb.folder.writeIni(QStringLiteral("[CONNESSIONE]\nAGGIORNADB=") + server.url(QStringLiteral("aggiornadb")) + "\n");
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Operazione non riuscita (servizio: servizi/aggiornadb)."), Msg::Ok,
                     QStringLiteral("Errore restituito dal Server"), Critico);
        ModalScript modals;   // no confirmation window may come
        f.cmdConferma_Click();
        EXPECT_EQ(server.requests(), 1);
        EXPECT_FALSE(QFileInfo::exists(QDir(amb.folder.path()).absoluteFilePath(QStringLiteral("../evil.tx1"))));
        const QStringList rimasti =
            QDir(amb.folder.path()).entryList({QStringLiteral("*.tx1"), QStringLiteral("*.TX1")}, QDir::Files);
        EXPECT_EQ(rimasti, (QStringList{QStringLiteral("compo.tx1"), QStringLiteral("oper.tx1")}));
        EXPECT_EQ(amb.folder.readFile(QStringLiteral("oper.tx1")), QByteArray("#PACCHETTO#\r\n"));
        EXPECT_EQ(amb.folder.readFile(QStringLiteral("compo.tx1")), QByteArray("#PACCHETTO#,#1#\r\n"));
        EXPECT_TRUE(f.cmdConferma->isEnabled());
        EXPECT_EQ(lista(), QStringList{QStringLiteral("A      -    12")});
    }
}

// ------------------------------------------------------------------------------------------------
// The confirmation window

TEST(RigaConferma, ColonneETaglio)
{
    const QString n42(42, QLatin1Char('n'));
    EXPECT_EQ(frmConferma::RigaConferma("A", "12", "CF", n42), QStringLiteral("A12       CF   ") + n42);
    EXPECT_EQ(frmConferma::RigaConferma("A", "1", "CF", n42 + "x"), QStringLiteral("A1        CF   ") + n42 + "...");
    EXPECT_EQ(frmConferma::RigaConferma("A", "12345", "CF", "N"), QStringLiteral("A12345    CF   N"));
    const QString linea = riga({"A", "12", "NOME", "01", "CF"});
    EXPECT_EQ(frmConferma::EstraiCampo(linea, QLatin1Char('#'), 2), QStringLiteral("A"));
    EXPECT_EQ(frmConferma::EstraiCampo(linea, QLatin1Char('#'), 6), QStringLiteral("NOME"));
    EXPECT_EQ(frmConferma::EstraiCampo(linea, QLatin1Char('#'), 10), QStringLiteral("CF"));
    EXPECT_EQ(frmConferma::EstraiCampo(QStringLiteral("#A#,#1"), QLatin1Char('#'), 4), QString());   // ends less its last character
}

class Conferma : public ::testing::Test {
protected:
    AmbienteCaricamento amb;
};

// CONFERMA keeps the window open on the default text and stores a valid address.
TEST_F(Conferma, ConfermaRichiedeUnIndirizzoValido)
{
    frmConferma c(nullptr);
    EXPECT_EQ(c.txtEMail->text(), QStringLiteral("Indirizzo e-mail..."));
    ScriptedMessages boxes;
    boxes.expect(QString(), Msg::Ok, QStringLiteral("Indirizzo e-mail"));
    c.cmdConferma_Click();
    EXPECT_NE(c.result(), QDialog::Accepted);
    c.txtEMail->setText(QStringLiteral("utente@esempio.it"));
    c.cmdConferma_Click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("utente@esempio.it"));
}

// Enter in the address box confirms as CONFERMA does (the rules first), and Escape discards the
// download as ANNULLA does (the list emptied).
TEST_F(Conferma, InvioConfermaEscAnnulla)
{
    amb.folder.writeFile("oper.tx1", "#A#,#12#,#NOME#,##,#CF#\r\n");
    {
        frmConferma c(nullptr);
        c.show();
        c.txtEMail->setText(QStringLiteral("utente esempio.it"));
        {
            ScriptedMessages boxes;
            boxes.expect(QString(), Msg::Ok, QStringLiteral("Indirizzo e-mail"));
            QTest::keyClick(c.txtEMail, Qt::Key_Return);
        }
        EXPECT_TRUE(c.isVisible());
        c.txtEMail->setText(QStringLiteral("utente@esempio.it"));
        QTest::keyClick(c.txtEMail, Qt::Key_Return);
        EXPECT_EQ(c.result(), QDialog::Accepted);
        EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("utente@esempio.it"));
    }
    frmConferma c(nullptr);
    c.show();
    QTest::keyClick(c.txtEMail, Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(c.result(), QDialog::Rejected);
    EXPECT_EQ(c.Lista->count(), 0);
}

// The address goes to the transmission file and to the server: "Ω" typed is refused with the
// word of every transmission box, as a paste would be; one stored by an earlier version is told
// naming the field, and CONFERMA refuses it in words. Before, both were taken and stored.
TEST_F(Conferma, LIndirizzoPortaSoloCioCheIlFilePuoContenere)
{
    {
        frmConferma c(nullptr);
        c.show();
        c.activateWindow();
        QApplication::processEvents();
        KeyboardUser user;
        user.click(c.txtEMail).press(Qt::Key_A, Qt::ControlModifier).type(QStringLiteral("operator\u03A9e@esempio.it"));
        user.click(c.cmdConferma);
        user.go();
        EXPECT_EQ(user.words(), QStringList{QStringLiteral("Il carattere \"\u03A9\" non è ammesso nei dati della domanda.")});
        EXPECT_TRUE(user.boxes().isEmpty());
        EXPECT_EQ(c.result(), QDialog::Accepted);
        EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("operatore@esempio.it"));
    }
    const QString memorizzato = QStringLiteral("operator\u03A9e@esempio.it");
    Impostazioni::EMail.scrivi(memorizzato);
    frmConferma c(nullptr);
    c.show();
    c.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(c.txtEMail->text(), memorizzato);
    EXPECT_EQ(takeWordShown(), QStringLiteral("Il campo Indirizzo di E-mail contiene il carattere \"\u03A9\", che non è "
                                              "ammesso nei dati della domanda: correggerlo."));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("L'indirizzo e-mail contiene il carattere \"\u03A9\", che il file di trasmissione "
                                    "non può contenere."),
                     Msg::Ok, QStringLiteral("Indirizzo e-mail"), Msg::Information);
        c.cmdConferma->click();
    }
    EXPECT_NE(c.result(), QDialog::Accepted);
    EXPECT_EQ(Impostazioni::EMail.leggi(), memorizzato);
    ASSERT_TRUE(c.txtEMail->hasFocus());
    QTest::keyClick(c.txtEMail, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(c.txtEMail, QStringLiteral("utente@esempio.it"));
    c.cmdConferma->click();
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(Impostazioni::EMail.leggi(), QStringLiteral("utente@esempio.it"));
}

// ------------------------------------------------------------------------------------------------
// The whole first run against the stand-in server: from an empty registry, through the operator
// window, the download and its confirmation, to the loaded registry with the files archived.

class PrimaInstallazioneDalServer : public ::testing::Test {
protected:
    StandInServer server;
    AmbienteCaricamento amb{server.iniText()};
};

TEST_F(PrimaInstallazioneDalServer, DaRegistroVuotoARegistroCaricato)
{
    gCredenziali = StandInServer::credential();
    ModalScript modals;
    modals.expect(QStringLiteral("frmInstOper"), [](QDialog& d) {
        auto& f = static_cast<frmInstOper&>(d);
        QTest::keyClicks(f.TxtGrup, QStringLiteral("a"));
        QTest::keyClicks(f.TxtOper, QStringLiteral("12"));
        QTest::mouseClick(f.CmdIns, Qt::LeftButton);
        QTest::keyClicks(f.TxtGrup, QStringLiteral("c"));
        QTest::keyClicks(f.TxtOper, QStringLiteral("7"));
        QTest::keyClick(f.TxtOper, Qt::Key_Return);
        QTest::mouseClick(f.cmdConferma, Qt::LeftButton);
        return d.result();
    });
    modals.expect(QStringLiteral("frmConferma"), [](QDialog& d) {
        auto& c = static_cast<frmConferma&>(d);
        EXPECT_EQ(c.Lista->count(), 2);
        EXPECT_TRUE(c.Lista->item(0)->text().startsWith(QStringLiteral("A12    ")));
        c.txtEMail->setText(QStringLiteral("utente@esempio.it"));
        QTest::mouseClick(c.cmdConferma, Qt::LeftButton);
        return d.result();
    });
    ScriptedMessages boxes;
    InstallaBaseDati(Avvio::istanza());

    const auto richieste = server.standIn().received();
    ASSERT_EQ(richieste.size(), 1);
    EXPECT_EQ(richieste.first().body, QByteArray("g=A&c=12&g=C&c=7"));
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT GrupOpe, Operatore FROM CorsiOper ORDER BY 1")),
              (QStringList{QStringLiteral("A|12"), QStringLiteral("C|7")}));
    EXPECT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiOper WHERE Corrispondenza > 0")).toInt(), 2);
    EXPECT_GT(AmbienteCaricamento::conta(QStringLiteral("CorsiCompo")), 2);
    EXPECT_TRUE(QFileInfo::exists(amb.folder.file(QStringLiteral("CAR/oper.car"))));
    EXPECT_FALSE(QFileInfo::exists(amb.folder.file(QStringLiteral("OPER.TX1"))));
    EXPECT_FALSE(QFileInfo::exists(amb.folder.file(QStringLiteral("$tmpDenOp.tx1"))));
    EXPECT_TRUE(gCaricamentoIniziale);
}

// Catches a withdrawn download that takes the installation package's registry files with it:
// after ANNULLA in the confirmation window the package's files are back as they were (and those of
// the download gone), so that the installation loads the package.
TEST_F(PrimaInstallazioneDalServer, DownloadAnnullatoRestituisceIFileDelPacchetto)
{
    gCredenziali = StandInServer::credential();
    amb.scrivi(QStringLiteral("oper.tx1"), {riga({"C", "7", "IMPRESA DEL PACCHETTO", "01", "CF", "ANNA", "TORINO", "TO",
                                                  "01011970", "TO", "1", "2000", "4", "PIVA"})});
    amb.scrivi(QStringLiteral("compo.tx1"),
               {riga({"C", "7", "3", "SL", "SEDE C", "001272", "10121", "VIA", "011", "1", "", "", "", "", "1", ""})});
    const QByteArray pacchetto = amb.folder.readFile(QStringLiteral("oper.tx1"));
    ModalScript modals;
    modals.expect(QStringLiteral("frmInstOper"), [&](QDialog& d) {
        auto& f = static_cast<frmInstOper&>(d);
        f.TxtGrup->setText(QStringLiteral("A"));
        f.TxtOper->setText(QStringLiteral("12"));
        f.CmdIns_Click();
        QTest::mouseClick(f.cmdConferma, Qt::LeftButton);   // the download, then its confirmation, cancelled
        EXPECT_EQ(amb.folder.readFile(QStringLiteral("oper.tx1")), pacchetto);
        EXPECT_FALSE(QFileInfo::exists(amb.folder.file(QStringLiteral("sediocc.tx1"))));
        QTest::mouseClick(f.cmdAnnulla, Qt::LeftButton);
        return d.result();
    });
    modals.expect(QStringLiteral("frmConferma"), [](QDialog& d) {
        auto& c = static_cast<frmConferma&>(d);
        EXPECT_TRUE(c.Lista->item(0)->text().startsWith(QStringLiteral("A12")));
        QTest::mouseClick(c.cmdAnnulla, Qt::LeftButton);
        return d.result();
    });
    ScriptedMessages boxes;
    InstallaBaseDati(Avvio::istanza());
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral("SELECT GrupOpe, Operatore, Denominazione FROM CorsiOper")),
              QStringList{QStringLiteral("C|7|IMPRESA DEL PACCHETTO")});
}

} // namespace

namespace {

// The server's refusal and a transfer error both leave the window open with its list, write no
// registry file, and quote the reply (in capitals) in the refusal message; the transfer error is
// shown first on its own.
class DownloadFallito : public ::testing::Test {
protected:
    void prova(StandInServer& server, bool erroreTrasmissione)
    {
        AmbienteCaricamento amb(server.iniText());
        gCredenziali = StandInServer::credential();
        frmInstOper f(nullptr);
        f.TxtGrup->setText(QStringLiteral("A"));
        f.TxtOper->setText(QStringLiteral("12"));
        f.CmdIns_Click();
        ScriptedMessages boxes;
        if (erroreTrasmissione)
            boxes.expect(QStringLiteral("Si è verificato un errore in trasmissione, "), Msg::Ok,
                         QStringLiteral("Errore di trasmissione"));
        boxes.expect(QStringLiteral("Operazione non riuscita (servizio: servizi/aggiornadb). Il server ha restituito il "
                                    "seguente messaggio di errore: \r\n\r\n")
                         + (erroreTrasmissione ? QStringLiteral("SI È VERIFICATO UN ERRORE IN TRASMISSIONE")
                                               : QStringLiteral("ERRORE")),
                     Msg::Ok, QStringLiteral("Errore restituito dal Server"), Critico);
        ModalScript modals;
        f.cmdConferma_Click();
        EXPECT_EQ(f.LstElenco->count(), 1);
        EXPECT_TRUE(f.cmdConferma->isEnabled());
        EXPECT_TRUE(f.cmdAnnulla->isEnabled());
        EXPECT_EQ(QDir(amb.folder.path()).entryList(QDir::Files).filter(QStringLiteral(".tx1"), Qt::CaseInsensitive),
                  QStringList());
    }
};

TEST_F(DownloadFallito, RifiutoDelServer)
{
    StandInServer server;
    server.standIn().setMode(servizi::Mode::Refusal);
    prova(server, false);
}

TEST_F(DownloadFallito, CertificatoNonRiconosciuto)
{
    StandInServer server(StandInServer::Certificate::Untrusted);
    prova(server, true);
}

} // namespace

namespace {

// Lays the registry files that the stand-in serves in the program folder, as the installation
// package ships them.
void copiaRegistroDiEsempio(const AmbienteCaricamento& amb)
{
    const QDir registro(StandInServer::sampleRegistry());
    amb.folder.copyFiles(registro, registro.entryList({QStringLiteral("*.tx1")}, QDir::Files));
}

// The sample registry that the stand-in serves and the installation package would ship loads whole:
// every operator has exactly one legal seat and every use names a known site and component.
TEST(RegistroDiEsempio, SiCaricaInteroECoerente)
{
    AmbienteCaricamento amb;
    ASSERT_NO_FATAL_FAILURE(copiaRegistroDiEsempio(amb));
    ScriptedMessages boxes;
    CaricaRegistroInstallazione(amb.folder.path());
    EXPECT_GE(AmbienteCaricamento::conta(QStringLiteral("CorsiOper")), 24);
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral(
                  "SELECT o.GrupOpe, o.Operatore FROM CorsiOper o WHERE (SELECT COUNT(*) FROM CorsiCompo c WHERE "
                  "c.GrupOpe = o.GrupOpe AND c.Operatore = o.Operatore AND c.TipoCompo = 'SL') <> 1")),
              QStringList());
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral(
                  "SELECT u.SedeOcc FROM CorsiSediOccUtil u LEFT JOIN CorsiSediOcc s ON s.SedeOcc = u.SedeOcc "
                  "LEFT JOIN CorsiCompo c ON c.GrupOpe = u.GrupOpe AND c.Operatore = u.Operatore AND "
                  "c.Componente = u.Componente WHERE s.SedeOcc IS NULL OR c.Componente IS NULL")),
              QStringList());
    EXPECT_GE(AmbienteCaricamento::conta(QStringLiteral("CorsiSediOccUtil")), 10);
}

// The roads of sections 1 and 2 that the README sends a person down: an application of the sample
// operator A 12 gets its legal seat, two more own sites and two occasional sites (so that courses
// can move own -> own, own -> occasional with a responsible component in the province, occasional
// -> occasional), and the other operators the README names bring components for an association.
TEST(RegistroDiEsempio, BastaPerLeSezioniUnoEDue)
{
    AmbienteCaricamento amb;
    ASSERT_NO_FATAL_FAILURE(copiaRegistroDiEsempio(amb));
    ScriptedMessages boxes;
    CaricaRegistroInstallazione(amb.folder.path());
    InserisciSediComponenti(7, QStringLiteral("A"), 12);
    InserisciSediOccasionali(7, QStringLiteral("A"), 12);
    EXPECT_EQ(AmbienteCaricamento::righe(QStringLiteral(
                  "SELECT SedeInteressata || ' ' || TipoCompo FROM CorsiSediInteressate WHERE NumDoma = 7 "
                  "ORDER BY SedeInteressata")),
              (QStringList{"1 SL", "2 UL", "3 UL", "1003 UO", "1008 UO"}));
    // Components of A 12 in the province of TORINO (001) that use an occasional site there: the
    // responsible component can be chosen.
    amb.esegui("INSERT INTO Comuni (CodComune, Prov) VALUES ('001120', '001'), ('001272', '001'), "
               "('001078', '001'), ('001059', '001')");
    EXPECT_GE(AmbienteCaricamento::righe(QStringLiteral(
                  "SELECT SedeInteressata FROM QryCompoResp WHERE NumDoma = 7 AND SedeOcc = 1008 AND Prov = '001'"))
                  .size(),
              2);
    for (const auto& [gruppo, codice] : {std::pair{"A", 20}, std::pair{"A", 63}, std::pair{"C", 7}}) {
        SCOPED_TRACE(std::string(gruppo) + " " + std::to_string(codice));
        EXPECT_GE(DE().CorsiDB
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM Componenti WHERE GrupOpe = ? AND Operatore = ?"),
                              {QString::fromLatin1(gruppo), codice})
                      .toInt(),
                  2);
        EXPECT_EQ(DE().CorsiDB
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM Operatori WHERE GrupOpe = ? AND Operatore = ?"),
                              {QString::fromLatin1(gruppo), codice})
                      .toInt(),
                  1);
    }
}

} // namespace

namespace {

// Catches the refusal box quoting a whole long reply (a box of megabytes never shows and the
// program hangs): it quotes the reply's head (in capitals, as the count of its files left it),
// marked as cut; the whole reply follows in the viewer.
TEST(RispostaLunga, IlMessaggioNeCitaSoloLaTesta)
{
    StandInServer server;
    server.standIn().setMode(servizi::Mode::Refusal);
    server.standIn().setRefusalText(QStringLiteral("ERRORE: ") + QString(2 * 1024 * 1024, u'x'));
    AmbienteCaricamento amb(server.iniText());
    gCredenziali = StandInServer::credential();
    frmInstOper f(nullptr);
    f.TxtGrup->setText(QStringLiteral("A"));
    f.TxtOper->setText(QStringLiteral("12"));
    f.CmdIns_Click();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Il server ha restituito il seguente messaggio di errore: \r\n\r\nERRORE: XXX"), Msg::Ok,
                 QStringLiteral("Errore restituito dal Server"), Critico);
    QString mostrato;
    ModalScript modals;
    modals.expect(QStringLiteral("TextViewer"), ModalScript::keepViewerText(mostrato));
    f.cmdConferma_Click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_LT(boxes.shown().first().text.size(), 1000);
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("XXX [...]")));
    EXPECT_EQ(mostrato.remove(u'\n').size(), 8 + 2 * 1024 * 1024);
}

} // namespace
