#include "maintenance/FrmScaricoAziende.h"

#include "Ambiente.h"

#include "maintenance/frmInstOper.h"
#include "platform/MessageBox.h"
#include "support/FileLimits.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <utility>
#include <vector>

namespace Msg = platform::Msg;

namespace {

QString riga(const QString& g, int c)
{
    return frmInstOper::RigaElencoOperatori(g, QString::number(c));
}

void singola(FrmScaricoAziende& f, const QString& g, const QString& c)
{
    f.TxtGrup->setText(g);
    f.TxtOper->setText(c);
    f.CmdIns_Click();
}

void range(FrmScaricoAziende& f, const QString& g, const QString& da, const QString& a)
{
    f.TxtGr1->setText(g);
    f.Txtda1->setText(da);
    f.Txta1->setText(a);
    f.CmdIns_Click();
}

template <typename F>
QStringList linee(const F& f)
{
    QStringList out;
    for (int i = 0; i < f.LstElenco->count(); ++i)
        out << f.LstElenco->item(i)->text();
    return out;
}

// A refusal of a command of a window that lists operators (frmInstOper, FrmScaricoAziende), and
// its correction typed as a user types: the boxes clicked and typed in, the command clicked, the
// box shown for real and answered with Enter, then keys typed at once, and the command again.
template <typename F>
struct CasoCorrezione {
    using Digitazioni = std::vector<std::pair<QLineEdit* F::*, const char*>>;
    const char* caso;
    Digitazioni prima;
    QPushButton* F::*comando;
    const char* messaggio;
    QLineEdit* F::*casella;   // the box the message names
    const char* digitato;     // typed after the Enter, and all the box then holds
    Digitazioni poi;          // typed before the next command
    QPushButton* F::*poiComando;
    QStringList elenco;       // the list once the next command passed
};

// Shown modeless, active: the user's helper takes a modal window in front for a box to answer.
void mostraSenzaModalita(QWidget& f)
{
    f.setWindowModality(Qt::NonModal);
    f.show();
    f.activateWindow();
    QApplication::processEvents();
}

template <typename F>
void correggi(F& f, const CasoCorrezione<F>& c)
{
    SCOPED_TRACE(c.caso);
    mostraSenzaModalita(f);
    KeyboardUser user;
    const auto digita = [&](const typename CasoCorrezione<F>::Digitazioni& d) {
        for (const auto& [casella, testo] : d)
            user.click(f.*casella).type(QString::fromUtf8(testo));
    };
    digita(c.prima);
    user.click(f.*c.comando).retypeAfterBox(f.*c.casella, QString::fromUtf8(c.digitato));
    digita(c.poi);
    user.click(f.*c.poiComando);
    user.go();
    EXPECT_EQ(user.boxTexts(), QStringList{QString::fromUtf8(c.messaggio)});
    EXPECT_EQ(linee(f), c.elenco);
    f.hide();
}

} // namespace

// Catches wrong request bodies: runs cut wrongly, singles and ranges out of order, a run reaching
// across two groups.
TEST(FrmScaricoAziende, RequestBodies)
{
    const struct {
        const char* caso;
        QList<QPair<QString, int>> aziende;
        const char* corpo;
    } casi[] = {
        {"mixed", {{"A", 5}, {"A", 6}, {"A", 7}, {"A", 10}, {"C", 3}}, "g=A&c=10&g=C&c=3&grda=A&da=5&a=7"},
        {"two singles", {{"A", 1}, {"A", 3}}, "g=A&c=1&g=A&c=3"},
        {"one range", {{"A", 1}, {"A", 2}}, "grda=A&da=1&a=2"},
        {"groups apart", {{"A", 99999}, {"C", 1}, {"C", 2}}, "g=A&c=99999&grda=C&da=1&a=2"},
        {"run stops at the group", {{"A", 4}, {"A", 5}, {"C", 6}, {"C", 7}}, "grda=A&da=4&a=5&grda=C&da=6&a=7"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        FrmScaricoAziende f(nullptr);
        for (const auto& [g, codice] : c.aziende)
            f.LstElenco->addItem(riga(g, codice));
        gParametriScarico.clear();
        ASSERT_TRUE(f.CreaParametriScarico());
        EXPECT_EQ(gParametriScarico.toStdString(), c.corpo);
    }
}

// Catches an empty list being sent, and the limits on ranges and singles not applied (ranges first).
TEST(FrmScaricoAziende, BodyRefusals)
{
    FrmScaricoAziende vuota(nullptr);
    gParametriScarico = "prima";
    EXPECT_FALSE(vuota.CreaParametriScarico());
    EXPECT_EQ(gParametriScarico, "prima");

    FrmScaricoAziende tanti(nullptr);
    for (int i = 0; i < 51; ++i) {   // 51 runs of two codes, and 120 singles
        tanti.LstElenco->addItem(riga("A", i * 10 + 1));
        tanti.LstElenco->addItem(riga("A", i * 10 + 2));
    }
    for (int i = 0; i < 120; ++i)
        tanti.LstElenco->addItem(riga("C", i * 2));
    ScriptedMessages boxes;
    boxes.expect("Il numero di range indicati è superiore a 50", Msg::Ok, QStringLiteral("Attenzione"), Msg::Exclamation);
    EXPECT_FALSE(tanti.CreaParametriScarico());
    for (int i = 0; i < 51; ++i)
        delete tanti.LstElenco->takeItem(tanti.LstElenco->row(tanti.LstElenco->findItems(riga("A", i * 10 + 2), Qt::MatchExactly).first()));
    boxes.expect("Il numero di aziende singole indicato è superiore a 100", Msg::Ok, QStringLiteral("Attenzione"));
    EXPECT_FALSE(tanti.CreaParametriScarico());
    EXPECT_EQ(gParametriScarico, "prima");
}

// Catches wrong lines or counts when adding: duplicates, ranges counted one short, reversed
// ranges, a group other than A and C, the limit of 5000 lines.
TEST(FrmScaricoAziende, Adding)
{
    FrmScaricoAziende f(nullptr);
    singola(f, "A", "12");
    singola(f, "A", "12");
    EXPECT_EQ(linee(f), QStringList{riga("A", 12)});
    EXPECT_EQ(f.PrgBar->value(), 2);
    EXPECT_TRUE(f.TxtGrup->text().isEmpty());

    range(f, "A", "5", "7");
    EXPECT_EQ(linee(f), (QStringList{riga("A", 5), riga("A", 6), riga("A", 7), riga("A", 12)}));   // sorted
    EXPECT_EQ(f.PrgBar->value(), 5);
    range(f, "A", "7", "5");
    EXPECT_EQ(f.LstElenco->count(), 4);
    EXPECT_EQ(f.PrgBar->value(), 5);

    ScriptedMessages boxes;
    boxes.expect("Attenzione: è possibile inserire solo operatori di gruppo 'A' e 'C'", Msg::Ok,
                 platform::MessageBox::programTitle(), Msg::Critical);
    singola(f, "B", "1");
    EXPECT_EQ(f.TxtGrup->text(), "B");
    EXPECT_EQ(f.LstElenco->count(), 4);

    // Bounds that are not codes make no range, and the user is told so instead of nothing happening.
    f.TxtGrup->clear();
    for (const auto& [da, a] : {std::pair{"x", "7"}, std::pair{"5", "7a"}, std::pair{"-1", "3"}}) {
        SCOPED_TRACE(std::string(da) + " to " + a);
        boxes.expect("Attenzione: gli estremi del range (da, a) devono essere codici numerici", Msg::Ok,
                     QStringLiteral("Attenzione"), Msg::Exclamation);
        range(f, "A", da, a);
        EXPECT_EQ(f.Txtda1->text(), QString::fromLatin1(da));
        EXPECT_EQ(f.LstElenco->count(), 4);
    }

    FrmScaricoAziende pieno(nullptr);
    for (int i = 0; i < 4990; ++i)
        pieno.LstElenco->addItem(riga("C", i));
    boxes.expect("E' stato raggiunto il limite massimo", Msg::Ok, QStringLiteral("Attenzione"), Msg::Information);
    range(pieno, "A", "1", "11");   // 11 companies: one too many
    EXPECT_EQ(pieno.LstElenco->count(), 4990);
    range(pieno, "A", "1", "10");
    EXPECT_EQ(pieno.LstElenco->count(), 5000);
    boxes.expect("E' stato raggiunto il limite massimo", Msg::Ok);
    singola(pieno, "A", "99");
    EXPECT_EQ(pieno.LstElenco->count(), 5000);
}

// Catches a check that logs when nothing is missing, misses a company not returned, or does not
// show the log it wrote.
TEST(FrmScaricoAziende, ControllaScarico)
{
    AmbienteCaricamento amb;
    FrmScaricoAziende f(nullptr);
    for (int c : {3, 12, 20})
        f.LstElenco->addItem(riga("A", c));

    amb.scrivi("Operatori.txt", {"AGGIORNAMENTO", "#A#,#3#,#UNO#", "#A#,#12#,#DUE#", "#C#,#9#,#ALTRA#"});
    {
        ScriptedMessages boxes;   // same number: no log, no box
        ControllaScarico(f);
        EXPECT_FALSE(QFile::exists(amb.folder.file("Scarico.log")));
    }
    amb.scrivi("Operatori.txt", {"AGGIORNAMENTO", "#A#,#3#,#UNO#", "#A#,#012#,#DUE#"});
    ScriptedMessages boxes;
    boxes.expect("E' stato creato un file di log con nome: ", Msg::Ok, QStringLiteral("SCARICO AZIENDE"), Msg::Information);
    ModalScript modals;
    modals.expect("TextViewer", [](QDialog& d) {
        d.accept();
        return 1;
    });
    ControllaScarico(f);
    EXPECT_EQ(amb.folder.readFile("Scarico.log"),
              platform::Cp1252::encode(
                  "Le seguenti aziende, indicate da procedura per lo scarico dei dati da Internet:\r\n\r\n"
                  "Azienda: " + riga("A", 12) + "\r\nAzienda: " + riga("A", 20) +
                  "\r\n\r\nnon sono presenti nel DataBase centrale.\r\n"
                  "Verificare la correttezza dei dati ed effettuare un nuovo scarico da Internet.\r\n"));
    EXPECT_EQ(fileMode(amb.folder.file("Scarico.log")), 0600);
    // The box says what OK does on this system: the program's own viewer, no other system's editor.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.endsWith(
        "Scarico.log, contenente gli errori riscontrati in fase di scarico da Internet.\r\n\r\nPremendo OK il "
        "programma lo mostra in una propria finestra."))
        << boxes.shown()[0].text.toStdString();
}

// Catches a refused Inserisci or Conferma that leaves the focus on the button clicked: the group or
// code typed to correct the named box went to the button, and the next click met the same
// refusal. The group box takes one character: the refused one must be selected to be replaced.
TEST(FrmScaricoAziende, TheBoxARefusalNamesTakesTheKeysTypedAfterIt)
{
    using F = FrmScaricoAziende;
    const std::vector<CasoCorrezione<F>> casi = {
        {"gruppo della singola azienda", {{&F::TxtGrup, "B"}, {&F::TxtOper, "12"}}, &F::CmdIns,
         "Attenzione: è possibile inserire solo operatori di gruppo 'A' e 'C'", &F::TxtGrup, "A", {}, &F::CmdIns, {riga("A", 12)}},
        {"gruppo del range", {{&F::TxtGr1, "X"}, {&F::Txtda1, "5"}, {&F::Txta1, "6"}}, &F::CmdIns,
         "Attenzione: è possibile inserire solo operatori di gruppo 'A' e 'C'", &F::TxtGr1, "C", {}, &F::CmdIns,
         {riga("C", 5), riga("C", 6)}},
        {"inizio del range", {{&F::TxtGr1, "A"}, {&F::Txtda1, "5x"}, {&F::Txta1, "7"}}, &F::CmdIns,
         "Attenzione: gli estremi del range (da, a) devono essere codici numerici di massimo 5 cifre.", &F::Txtda1, "6",
         {}, &F::CmdIns, {riga("A", 6), riga("A", 7)}},
        {"fine del range", {{&F::TxtGr1, "A"}, {&F::Txtda1, "5"}, {&F::Txta1, "x6"}}, &F::CmdIns,
         "Attenzione: gli estremi del range (da, a) devono essere codici numerici di massimo 5 cifre.", &F::Txta1, "6",
         {}, &F::CmdIns, {riga("A", 5), riga("A", 6)}},
    };
    for (const CasoCorrezione<F>& c : casi) {
        F f(nullptr);
        correggi(f, c);
    }
}

// Catches a company code typed with a character that the request's Windows-1252 body cannot
// carry: it went into the list and reached the server as "?". Refused with the word of every
// transmission box; the keys typed after it go on.
TEST(FrmScaricoAziende, TheCodeTakesOnlyWhatTheRequestCarries)
{
    FrmScaricoAziende f(nullptr);
    mostraSenzaModalita(f);
    KeyboardUser user;
    user.click(f.TxtGrup).type(QStringLiteral("a")).click(f.TxtOper).type(QStringLiteral("1\u03A92"));
    user.click(f.CmdIns);
    user.go();
    EXPECT_EQ(user.words(), QStringList{QStringLiteral("Il carattere \"\u03A9\" non è ammesso nei dati della domanda.")});
    EXPECT_TRUE(user.boxes().isEmpty());
    EXPECT_EQ(linee(f), QStringList{riga("A", 12)});
    gParametriScarico.clear();
    ASSERT_TRUE(f.CreaParametriScarico());
    EXPECT_EQ(gParametriScarico, QStringLiteral("g=A&c=12"));
    f.hide();
}

// The single company's code takes any character: catches an "&" or "=" typed there that added a
// field of its own to the request (the body was joined as text and split again on "&").
TEST(FrmScaricoAziende, ACodeGoesToTheRequestAsOneValue)
{
    FrmScaricoAziende f(nullptr);
    mostraSenzaModalita(f);
    KeyboardUser user;
    user.click(f.TxtGrup).type(QStringLiteral("a")).click(f.TxtOper).type(QStringLiteral("1&c=2"));
    user.click(f.CmdIns);
    user.click(f.TxtGrup).type(QStringLiteral("c")).click(f.TxtOper).type(QStringLiteral("7"));
    user.click(f.CmdIns);
    user.go();
    gParametriScarico.clear();
    ASSERT_TRUE(f.CreaParametriScarico());
    const CampiRichiesta attesi{{QStringLiteral("g"), QStringLiteral("A")},
                                {QStringLiteral("c"), QStringLiteral("1&c=2")},
                                {QStringLiteral("g"), QStringLiteral("C")},
                                {QStringLiteral("c"), QStringLiteral("7")}};
    EXPECT_EQ(CampiScarico(), attesi);
    f.hide();
}

// The same for the list of the operators to install.
TEST(FrmInstOper, TheBoxARefusalNamesTakesTheKeysTypedAfterIt)
{
    using F = frmInstOper;
    const std::vector<CasoCorrezione<F>> casi = {
        {"gruppo", {{&F::TxtGrup, "B"}, {&F::TxtOper, "12"}}, &F::CmdIns,
         "Attenzione: la domanda può essere presentata solo da operatori di gruppo 'A' e 'C'", &F::TxtGrup, "A", {},
         &F::CmdIns, {riga("A", 12)}},
        // The list cannot be confirmed empty: the user is taken to the group of an operator to add.
        {"nessun operatore", {}, &F::cmdConferma, "E' necessario imputare almeno un Operatore.", &F::TxtGrup, "C",
         {{&F::TxtOper, "7"}}, &F::CmdIns, {riga("C", 7)}},
    };
    for (const CasoCorrezione<F>& c : casi) {
        F f(nullptr);
        correggi(f, c);
    }
}
