#include "printing/SelBozza.h"
#include "printing/StBozza.h"
#include "printing/ViewStam.h"

#include "AmbienteStampa.h"
#include "ConvertitoreFinto.h"

#include "core/Globali.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Office.h"

#include "support/ModalScript.h"
#include "support/RecordingPrinter.h"
#include "support/ScriptedMessages.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace Msg = platform::Msg;
using platform::Office;

namespace {

struct Corsa {
    QString tipo;
    QString sede;
};

// The print run as the dialog shows it: the kind and the chosen site are noted, then it runs (it
// walks the sites and leaves the last one chosen).
ModalScript::Action corsaNotata(QList<Corsa>& corse)
{
    // The list is held by reference and filled when the dialog opens, so it must outlive the
    // script.
    return [&corse](QDialog& d) {
        // Noted before Form_Activate, which moves gSedeInteressata from site to site: read
        // afterwards, it would show where the run ended, not what it was asked to cover.
        corse << Corsa{gTipoStampa, gSedeInteressata};
        static_cast<ViewStam&>(d).Form_Activate();
        return d.result();
    };
}

// The print runs of these tests go to a stand-in converter and printer.
struct StampaFinta {
    StampaFinta() { Office::setDriverInterpreter(convertitoreFinto(dir, false)); }
    // Declared first, so destroyed last, after the printer and the folder.
    ConvertitoreReale rimetti;
    QTemporaryDir dir;
    RecordingPrinter stampante;
};

// Answers StBozza with its confirm button, after the optional checks. The cast is unchecked: use
// it only for a dialog expected under that name.
ModalScript::Action conferma(const std::function<void(StBozza&)>& controlla = {})
{
    // Copied, not referenced: the action runs after this function has returned, when a temporary
    // passed as argument is gone.
    return [controlla](QDialog& d) {
        auto& dialogo = static_cast<StBozza&>(d);
        // Without checks the function is empty, and calling it would throw.
        if (controlla)
            controlla(dialogo);
        dialogo.cmdSt->click();
        return d.result();
    };
}

} // namespace

// Catches a print dialog opened for an application without courses (in either mode).
TEST(StBozzaTest, NoCourseNoDialog)
{
    AmbienteStampa ambiente;
    // 70 is the application the environment has selected, the number the dialog shows in the next
    // test.
    AmbienteStampa::esegui(QStringLiteral("DELETE FROM CorsiProp WHERE NumDoma = 70"));
    for (const char* modo : {"Stampa Bozza", "Stampa Definitivo"}) {
        SCOPED_TRACE(modo);
        gModoStampa = QString::fromLatin1(modo);
        gStampaDefinitiva = false;
        ScriptedMessages boxes;
        // The title and the text speak of the draft in both modes, the final one included.
        boxes.expect(QStringLiteral("Nessun corso sulla domanda selezionata: impossibile stampare la bozza!"), Msg::Ok,
                     QStringLiteral("Stampa Bozza"), Msg::Critical);
        ModalScript nessuna;
        SelBozza::mostra(nullptr);
        EXPECT_FALSE(gStampaDefinitiva);
        // A refused print must not leave the sites' recordset narrowed to this application.
        EXPECT_TRUE(DE().rs(QStringLiteral("QrySediIntCorsi")).filter().isEmpty());
    }
}

// Catches a draft that prints a kind other than "BOZZA", or only the site left chosen by an earlier
// print, and a dialog that shows another application or mode.
TEST(StBozzaTest, DraftPrintsTheWholeApplicationOnce)
{
    AmbienteStampa ambiente;
    StampaFinta finta;
    gModoStampa = QStringLiteral("Stampa Bozza");
    // A site left over from an earlier print: the run must start with none, that is, with the
    // whole application.
    gSedeInteressata = QStringLiteral("2");
    QList<Corsa> corse;
    ScriptedMessages boxes;
    ModalScript modali;
    modali.expect(QStringLiteral("StBozza"), conferma([](StBozza& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Stampa Bozza"));
        EXPECT_EQ(d.lblTipoStampa->text(), QStringLiteral("STAMPA DELLA BOZZA DELLA DOMANDA."));
        EXPECT_EQ(d.lblGrOpePres->text(), QStringLiteral("A"));
        EXPECT_EQ(d.lblOpePres->text(), QStringLiteral("12"));
        EXPECT_EQ(d.lblDenOpePres->text(), QStringLiteral("ALFA FORMAZIONE"));
        EXPECT_EQ(d.lblProposta->text(), QStringLiteral("70"));
        EXPECT_EQ(d.contestoAiuto(), StBozza::ContestoBozza);
    }));
    modali.expect(QStringLiteral("ViewStam"), corsaNotata(corse));
    SelBozza::mostra(nullptr);
    // Stops here if nothing ran, since the lines below read the first entry.
    ASSERT_EQ(corse.size(), 1);
    EXPECT_EQ(corse[0].tipo, QStringLiteral("BOZZA"));
    EXPECT_EQ(corse[0].sede, QString());
    EXPECT_FALSE(gStampaDefinitiva);
}

// Catches the copy question asked after printing, a copy that covers only the site the original
// left chosen, a final print not marked as done, and one marked when nothing whole reached the
// printer: the dialog cancelled, the run cancelled, the converter or the printer failing (then no
// copy is printed either). A copy that fails after a whole original leaves the mark.
TEST(StBozzaTest, FinalPrintOriginalCopyAndMark)
{
    AmbienteStampa ambiente;
    ConvertitoreReale rimetti;
    QTemporaryDir dir;
    const QString convertitore = convertitoreFinto(dir, false);
    gModoStampa = QStringLiteral("Stampa Definitivo");

    enum class Guasto { Nessuno, Convertitore, Stampante, StampanteDopoOriginale };
    struct Caso {
        const char* nome;
        int risposta;             // to the copy question; 0: Annulla instead of Conferma
        bool annullaLaCorsa;
        Guasto guasto;
        // The kinds of run expected to open, in order; one that is cancelled or fails counts too,
        // as it is noted before it prints.
        QStringList tipi;
        bool segnata;
    };
    const QStringList originale = {QStringLiteral("ORIGINALE")};
    const QStringList entrambe = {QStringLiteral("ORIGINALE"), QStringLiteral("COPIA")};
    const Caso casi[] = {
        {"original only", Msg::No, false, Guasto::Nessuno, originale, true},
        {"original and copy", Msg::Yes, false, Guasto::Nessuno, entrambe, true},
        {"run cancelled", Msg::No, true, Guasto::Nessuno, originale, false},
        {"dialog cancelled", 0, false, Guasto::Nessuno, {}, false},
        {"converter fails", Msg::Yes, false, Guasto::Convertitore, originale, false},
        {"printer refuses every job", Msg::Yes, false, Guasto::Stampante, originale, false},
        {"printer refuses the copy", Msg::Yes, false, Guasto::StampanteDopoOriginale, entrambe, true},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Cleared for each case, or the mark of a case that succeeded would carry over to one that
        // must leave none.
        gStampaDefinitiva = false;
        QList<Corsa> corse;
        RecordingPrinter stampante;
        // Set in each case, not only in the failing one, because the setting stays in Office: the
        // cases after it need a working converter again.
        Office::setConverterProgram(caso.guasto == Guasto::Convertitore ? QStringLiteral("/no/such/soffice")
                                                                        : QStringLiteral("soffice"));
        Office::setDriverInterpreter(convertitore);
        if (caso.guasto == Guasto::Stampante)
            stampante.fail(true);
        // The limit must let the original through whole and stop the copy part-way; if the
        // original comes to send more to the printer, it has to grow too.
        if (caso.guasto == Guasto::StampanteDopoOriginale)
            stampante.failAfter(23);
        ScriptedMessages boxes;
        ModalScript modali;
        if (caso.risposta == 0) {
            modali.expect(QStringLiteral("StBozza"), [](QDialog& d) {
                static_cast<StBozza&>(d).cmdAnnSt->click();
                return d.result();
            });
        } else {
            // Expected even where no copy follows: with a failing converter the answer is Yes, yet
            // only the original's run opens.
            boxes.expect(QStringLiteral("Effettuare anche la stampa della COPIA?"), caso.risposta, QStringLiteral("Info"),
                         Msg::YesNo + Msg::Information);
            modali.expect(QStringLiteral("StBozza"), conferma([](StBozza& d) {
                EXPECT_EQ(d.windowTitle(), QStringLiteral("Stampa Originale, Copia"));
                EXPECT_EQ(d.lblTipoStampa->text(), QStringLiteral("STAMPA DEL MODULO DI DOMANDA ORIGINALE E IN COPIA."));
                EXPECT_EQ(d.contestoAiuto(), StBozza::ContestoDefinitivo);
            }));
            // One ViewStam for each expected kind: two for "original and copy", one for "converter
            // fails".
            for (int i = 0; i < caso.tipi.size(); ++i) {
                if (caso.annullaLaCorsa) {
                    // Cancels instead of calling Form_Activate; the run is noted first, so
                    // ORIGINALE is still in the list though the application stays unmarked.
                    modali.expect(QStringLiteral("ViewStam"), [&corse](QDialog& d) {
                        corse << Corsa{gTipoStampa, gSedeInteressata};
                        static_cast<ViewStam&>(d).cmAnnStamp->click();
                        return d.result();
                    });
                } else {
                    modali.expect(QStringLiteral("ViewStam"), corsaNotata(corse));
                }
            }
        }
        // Only a failure brings this box: a cancelled run also leaves the application unmarked,
        // but without a word.
        if (caso.guasto == Guasto::Convertitore || caso.guasto == Guasto::Stampante)
            boxes.expect(QStringLiteral("La stampa definitiva non è stata registrata: la domanda resta modificabile."),
                         Msg::Ok, QStringLiteral("Errore di stampa"), Msg::Exclamation);
        if (caso.guasto == Guasto::StampanteDopoOriginale)
            boxes.expect(QStringLiteral("Controllare la stampante."), Msg::Ok, QStringLiteral("Errore di stampa"),
                         Msg::Exclamation);
        SelBozza::mostra(nullptr);
        QStringList tipi;
        for (const Corsa& c : corse) {
            tipi << c.tipo;
            // Holds for the copy too, which starts after the original's run has left its last site
            // chosen.
            EXPECT_EQ(c.sede, QString()) << c.tipo.toStdString() << " covers every site";
        }
        EXPECT_EQ(tipi, caso.tipi);
        EXPECT_EQ(gStampaDefinitiva, caso.segnata);
    }
}

// Catches a help button that opens the wrong topic for the mode, and a printer setup that cannot
// be used more than once or prints something.
TEST(StBozzaTest, HelpAndPrinterSetup)
{
    AmbienteStampa ambiente;
    RecordingPrinter stampante({QStringLiteral("Ufficio"), QStringLiteral("Sala")}, QStringLiteral("Ufficio"));
    gFileHelp = ambiente.folder.writeFile(QStringLiteral("aiuto/indice.txt"), "8000=bozza.html\r\n9000=definitiva.html\r\n");
    ambiente.folder.writeFile(QStringLiteral("aiuto/bozza.html"), "<html><body>Pagina della bozza</body></html>");
    ambiente.folder.writeFile(QStringLiteral("aiuto/definitiva.html"), "<html><body>Pagina del definitivo</body></html>");
    platform::Help::setIndexFile(gFileHelp);

    // Each word occurs in only one of the two pages, so finding it tells which topic was opened.
    for (const auto& [modo, testo] : {std::pair{"Stampa Bozza", "bozza"}, std::pair{"Stampa Definitivo", "definitivo"}}) {
        SCOPED_TRACE(modo);
        gModoStampa = QString::fromLatin1(modo);
        ScriptedMessages boxes;
        StBozza dialogo(nullptr);
        dialogo.cmdAiuto->click();
        ASSERT_NE(platform::Help::browser(), nullptr);
        EXPECT_TRUE(platform::Help::browser()->toPlainText().contains(QString::fromLatin1(testo)));
        // Closed so that the second mode cannot pass or fail on the page left open by the first.
        platform::Help::closeWindow();
    }

    gModoStampa = QStringLiteral("Stampa Bozza");
    ScriptedMessages boxes;
    ModalScript modali;
    const auto scegli = [](int riga) {
        return [riga](QDialog& d) {
            d.findChild<QListWidget*>(QStringLiteral("printers"))->setCurrentRow(riga);
            d.findChild<QDialogButtonBox*>(QStringLiteral("buttons"))->button(QDialogButtonBox::Ok)->click();
            return d.result();
        };
    };
    // Row 1 is Sala, row 0 Ufficio. The second choice differs from the first, so a setup that
    // works only once would leave Sala and fail.
    modali.expect(QStringLiteral("PrinterDialog"), scegli(1)).expect(QStringLiteral("PrinterDialog"), scegli(0));
    StBozza dialogo(nullptr);
    dialogo.CmdImpStamp->click();
    EXPECT_EQ(platform::Office::sessionPrinter(), QStringLiteral("Sala"));
    dialogo.CmdImpStamp->click();
    EXPECT_EQ(platform::Office::sessionPrinter(), QStringLiteral("Ufficio"));
    EXPECT_TRUE(stampante.jobs().isEmpty());
    // The session's printer and the help index outlast the dialog: both are emptied for the tests
    // that follow.
    platform::Office::setSessionPrinter(QString());
    platform::Help::setIndexFile({});
}
