// Every window of the program, opened offscreen in a program folder with one application: no
// label, button, tab, grid header or title may be narrower than its text at the size the window
// takes, and windows without a control box get title-only hints and a fixed size.
//
// Adding a window is one line in finestre[] below: finestra<Class>() for a window built from its
// parent alone, or a lambda that builds it (and anything it needs) and hands it to the check.

#include "application/AmbienteSezione1.h"

#include "application/FrmSedeLeg.h"
#include "application/FrmnReg.h"
#include "application/Operator.h"
#include "application/Seldoma.h"
#include "application/TabComu.h"
#include "application/TabNaz.h"
#include "application/frmComposizioneATS.h"
#include "application/frmElencoAziende.h"
#include "application/frmRiepDomanda.h"
#include "courses/Corsi.h"
#include "courses/EleCorsi.h"
#include "courses/FrmPartner.h"
#include "printing/StBozza.h"
#include "main/Avvio.h"
#include "core/FrmProxy.h"
#include "core/Frm_Impostazioni.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/MainAzioni.h"
#include "main/SplashScreen.h"
#include "core/FiltriInput.h"
#include "core/ParolaCampo.h"
#include "core/Testo.h"
#include "core/clsFileINI.h"
#include "core/frmMailAggInst.h"
#include "core/frmOpzioni.h"
#include "core/frmServerClient.h"
#include "maintenance/FrmScaricoAziende.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmConferma.h"
#include "maintenance/frmFlagAgg.h"
#include "maintenance/frmInstOper.h"
#include "platform/Captions.h"
#include "platform/ExitOnlyDialog.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/TitleBar.h"
#include "sites/CompoRes.h"
#include "sites/Componen.h"
#include "sites/FrmEleSedi.h"
#include "sites/Riass.h"
#include "sites/SelComp.h"
#include "support/FreePlace.h"
#include "support/KeyboardUser.h"
#include "support/ModalScript.h"
#include "support/OffscreenScreen.h"
#include "support/WordBeside.h"
#include "support/ScreenSizes.h"
#include "support/WorkedWidgets.h"
#include "transmission/Browser.h"
#include "transmission/Invia.h"
#include "transmission/Trasmis.h"
#include "transmission/frmInet.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

using Verifica = std::function<void(QWidget&)>;
using Apri = std::function<void(const Verifica&)>;

struct Finestra {
    const char* nome;
    Apri apri;
};

void PrintTo(const Finestra& f, std::ostream* os)
{
    *os << f.nome;
}

void mostraEVerifica(QWidget& w, const Verifica& verifica)
{
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    verifica(w);
    w.hide();
}

// A window built from its parent alone.
template <class T>
Apri finestra()
{
    return [](const Verifica& verifica) {
        T w(nullptr);
        mostraEVerifica(w, verifica);
    };
}

// A message box as the program shows it (untitled boxes take the program's title).
Apri scatola(const char* testo, int flags, const char* titolo)
{
    return [=](const Verifica& verifica) {
        const platform::MessageBox::Handler prima = platform::MessageBox::handler();
        const platform::Modal::Hook hook = platform::Modal::hook();
        platform::MessageBox::setHandler({});
        platform::Modal::setHook([&](QDialog& box) {
            mostraEVerifica(box, verifica);
            return int(QDialog::Rejected);
        });
        platform::MsgBox(QString::fromUtf8(testo), flags, QString::fromUtf8(titolo));
        platform::Modal::setHook(hook);
        platform::MessageBox::setHandler(prima);
    };
}

// Every window of the program.
const Finestra finestre[] = {
    {"Main",
     [](const Verifica& v) {
         Main& m = Main::istanza();
         mostraEVerifica(m, v);     // as at the first start
         m.lblCalendario_Click();   // with its calendar open
         mostraEVerifica(m, v);
         Main::rilascia();
     }},
    {"Avvio", [](const Verifica& v) { mostraEVerifica(Avvio::istanza(), v); Avvio::rilascia(); }},
    {"SplashScreen", [](const Verifica& v) { mostraEVerifica(SplashScreen::mostra(), v); SplashScreen::chiudi(); }},
    {"Frm_Impostazioni", finestra<Frm_Impostazioni>()},
    {"frmServerClient", finestra<frmServerClient>()},
    {"frmInstOper", finestra<frmInstOper>()},
    {"frmConferma", finestra<frmConferma>()},
    {"FrmScaricoAziende", finestra<FrmScaricoAziende>()},
    {"frmFlagAgg", [](const Verifica& v) { frmFlagAgg w(Main::istanza(), nullptr); mostraEVerifica(w, v); }},
    {"frmBackup", finestra<frmBackup>()},
    {"frmOpzioni", finestra<frmOpzioni>()},
    {"frmMailAggInst", finestra<frmMailAggInst>()},
    {"FrmProxy", finestra<FrmProxy>()},
    {"Testo", finestra<Testo>()},
    {"Seldoma", finestra<Seldoma>()},
    {"FrmnReg", finestra<FrmnReg>()},
    {"Operator", finestra<Operator>()},
    {"FrmSedeLeg", finestra<FrmSedeLeg>()},
    {"frmComposizioneATS",
     [](const Verifica& v) {
         // A member with a registered name near the registry's 100 characters: its column must not push
         // the last heading out of the grid.
         DE().CorsiDB.exec(QStringLiteral("UPDATE Operatori SET Denominazione = ? WHERE GrupOpe = 'B' AND Operatore = 30"),
                           {QStringLiteral("CONSORZIO INTERCOMUNALE PER LA FORMAZIONE PROFESSIONALE E L'ORIENTAMENTO "
                                           "DELLE VALLI DEL CANAVESE")});
         DE().CorsiDB.exec(QStringLiteral("INSERT OR IGNORE INTO CorsiOperAtt VALUES (5, 'B', 30, 0, 1)"));
         frmComposizioneATS w(nullptr);
         mostraEVerifica(w, v);
     }},
    {"frmRiepDomanda", finestra<frmRiepDomanda>()},
    {"TabComu", finestra<TabComu>()},
    {"TabNaz", finestra<TabNaz>()},
    {"frmElencoAziende", finestra<frmElencoAziende>()},
    {"SelComp", finestra<SelComp>()},
    {"FrmEleSedi", finestra<FrmEleSedi>()},
    {"Componen", finestra<Componen>()},
    {"Riass", finestra<Riass>()},
    {"CompoRes", [](const Verifica& v) { CompoRes w(nullptr, 1); mostraEVerifica(w, v); }},
    {"Corsi",
     [](const Verifica& v) {
         gSedeInteressata = QStringLiteral("1");
         gDesSedeInteressata = QStringLiteral("OPERATORE UNO SEDE LEGALE - SL - VIA ROMA 1");
         gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma).andEq(QStringLiteral("SedeInteressata"), 1);
         Corsi w(nullptr);
         for (int scheda = 0; scheda < Corsi::NumeroSchede; ++scheda) {
             w.MostraScheda(scheda);
             mostraEVerifica(w, v);
         }
     }},
    {"EleCorsi",
     [](const Verifica& v) {
         gFiltroSede = platform::Filter::eq(QStringLiteral("NumDoma"), gNumDoma).andEq(QStringLiteral("SedeInteressata"), 1);
         EleCorsi w(nullptr);
         mostraEVerifica(w, v);
     }},
    {"FrmPartner", finestra<FrmPartner>()},
    {"StBozza", finestra<StBozza>()},
    {"Invia", finestra<Invia>()},
    {"Trasmis", finestra<Trasmis>()},
    {"frmInet", finestra<frmInet>()},
    {"Browser",
     [](const Verifica& v) {
         Browser w(nullptr);
         w.Form_Load();   // with its status line
         mostraEVerifica(w, v);
     }},
    {"BoxShortWithTitle", scatola("Salvato.", platform::Msg::Information, "Salvataggio dati della sede legale")},
    {"BoxUntitled", scatola("Fatto.", platform::Msg::OkOnly, "")},
    {"BoxCorsiProposti", scatola("Nessun corso.\r\nVuoi inserirne uno ? ", platform::Msg::Information + platform::Msg::YesNo,
                                 "Corsi proposti")},
    {"BoxDuplicazioneCorso", scatola("Corso non duplicato!", platform::Msg::Critical, "Duplicazione Corso")},
    {"BoxInserimentoCorso",
     scatola("VERIFICHE OK\r\nCorso inserito", platform::Msg::Information, "Inserimento Corso")},
};

// What openbox's title bar takes beside a title, measured on the desktop tool (1280×900, the
// usual theme): the title is centred over the whole bar and shortened once it would reach the
// three 12 px buttons on the right, which take 55 px with their padding, the edge and the text's
// blank margin; as much again on the left, less the frame's two 1 px edges outside the window.
constexpr int kBarraOpenbox = 2 * 55 - 2;

// The title's text in the desktop's general font in bold (9 pt): wider than openbox's own 8 pt
// bold, so a window checked with it shows its title whole there.
int larghezzaTitolo(const QString& titolo)
{
    QFont carattere = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    carattere.setBold(true);
    return QFontMetrics(carattere).horizontalAdvance(titolo.trimmed());
}

QString senzaAcceleratori(QString testo)
{
    testo.replace(QLatin1String("&&"), QLatin1String("\x01"));
    testo.remove(QLatin1Char('&'));
    testo.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return testo;
}

int larghezzaTesto(const QFontMetrics& fm, const QString& testo)
{
    int larghezza = 0;
    for (const QString& riga : testo.split(QLatin1Char('\n')))
        larghezza = qMax(larghezza, fm.horizontalAdvance(riga));
    return larghezza;
}

QString nomeDi(const QWidget* w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName().isEmpty() ? QStringLiteral("(senza nome)") : w->objectName());
}

// What is cut in a shown window: one line for each text narrower than it needs.
QStringList testiTagliati(QWidget& finestra)
{
    QStringList tagliati;
    const auto taglio = [&](const QWidget* w, const QString& testo, int serve, int c_e) {
        tagliati << QStringLiteral("%1 \"%2\": %3 px for %4").arg(nomeDi(w), testo.simplified().left(60)).arg(c_e).arg(serve);
    };

    // The title, in the window manager's bar beside its icon and buttons.
    if (!(finestra.windowFlags() & Qt::FramelessWindowHint) && !finestra.windowTitle().trimmed().isEmpty()) {
        const int serve = qMax(platform::titleBarWidth(finestra), larghezzaTitolo(finestra.windowTitle()) + kBarraOpenbox);
        if (finestra.width() < serve)
            taglio(&finestra, QStringLiteral("title: ") + finestra.windowTitle().trimmed(), serve, finestra.width());
    }

    for (QLabel* l : finestra.findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || Qt::mightBeRichText(l->text()))
            continue;
        const QRect dentro = l->contentsRect();
        const QString testo = senzaAcceleratori(l->text());
        if (l->wordWrap()) {
            const int serve = l->heightForWidth(l->width());
            if (serve > l->height() + 1)
                taglio(l, testo, serve, l->height());
            // Runs of blanks placed to break lines at another width leave ragged gaps.
            if (testo.count(QRegularExpression(QStringLiteral("\\S {3,}\\S"))) > 1)
                tagliati << nomeDi(l) + QStringLiteral(" holds runs of blanks: \"") + testo.left(60) + QLatin1Char('"');
        } else {
            const int serve = larghezzaTesto(l->fontMetrics(), testo) - l->indent();
            if (serve > dentro.width() + 1)
                taglio(l, testo, serve, dentro.width());
        }
    }

    for (QAbstractButton* b : finestra.findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty() || qobject_cast<QTabBar*>(b->parentWidget()))
            continue;
        const QString testo = senzaAcceleratori(b->text());
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
            const int serve = b->sizeHint().width();
            if (serve > b->width() + 1)
                taglio(b, testo, serve, b->width());
        } else {
            const int icona = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            const int serve = b->fontMetrics().horizontalAdvance(testo) + icona + 8;
            if (serve > b->width())
                taglio(b, testo, serve, b->width());
        }
    }

    for (QTabBar* barra : finestra.findChildren<QTabBar*>()) {
        if (!barra->isVisible())
            continue;
        for (int i = 0; i < barra->count(); ++i) {
            const int serve = barra->fontMetrics().horizontalAdvance(senzaAcceleratori(barra->tabText(i)))
                              + barra->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, barra);
            if (barra->tabRect(i).width() < serve || !barra->rect().contains(barra->tabRect(i)))
                taglio(barra, barra->tabText(i), serve, barra->tabRect(i).width());
        }
    }

    for (QHeaderView* intestazione : finestra.findChildren<QHeaderView*>()) {
        if (!intestazione->isVisible() || intestazione->orientation() != Qt::Horizontal || !intestazione->model())
            continue;
        // The section of the current cell is drawn in bold.
        QFont carattere = intestazione->font();
        if (intestazione->highlightSections())
            carattere.setBold(true);
        const QFontMetrics fm(carattere);
        const int margine = 2 * intestazione->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, intestazione);
        for (int i = 0; i < intestazione->count(); ++i) {
            if (intestazione->isSectionHidden(i))
                continue;
            const QString testo = intestazione->model()->headerData(i, Qt::Horizontal).toString();
            const int serve = larghezzaTesto(fm, testo) + margine;
            if (!testo.isEmpty() && intestazione->sectionSize(i) < serve)
                taglio(intestazione, testo, serve, intestazione->sectionSize(i));
            // A section that runs past the grid's right edge is cut there until the grid is scrolled.
            const int visibile = intestazione->viewport()->width() - intestazione->sectionViewportPosition(i);
            if (!testo.isEmpty() && visibile < serve)
                taglio(intestazione, testo + QStringLiteral(" (past the edge)"), serve, qMax(0, visibile));
        }
    }

    for (QCalendarWidget* c : finestra.findChildren<QCalendarWidget*>()) {
        if (!c->isVisible())
            continue;
        const QSize serve = c->minimumSizeHint();
        if (c->width() < serve.width() || c->height() < serve.height())
            taglio(c, QStringLiteral("calendar"), serve.height(), c->height());
    }
    return tagliati;
}

// Every window of the program in the program folder of AmbienteSezione1, opened as a SERVER
// installation, with the boxes its loading shows answered as closed.
class AmbienteFinestre : public AmbienteSezione1 {
protected:
    void SetUp() override
    {
        AmbienteSezione1::SetUp();
        // A SERVER installation: the main window's load accepts it.
        folder->writeIni(QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=SERVER\n[BaseDati]\nNumDoma=5\n"));
        gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
        // Boxes that a window shows while it loads are answered as closed; nothing blocks.
        boxes.reset();
        previousBoxes = platform::MessageBox::handler();
        platform::MessageBox::setHandler([](const QString&, int flags, const QString&) { return platform::closedAnswer(flags); });
        previousModal = platform::Modal::hook();
        platform::Modal::setHook([](QDialog& d) {
            d.reject();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        platform::Modal::setHook(previousModal);
        platform::MessageBox::setHandler(previousBoxes);
        Main::rilascia();
        MainAzioni::ripristinaServizi();
        RilasciaFileINI();
        AmbienteSezione1::TearDown();
    }
    platform::MessageBox::Handler previousBoxes;
    platform::Modal::Hook previousModal;
};

class EveryWindowTest : public AmbienteFinestre, public ::testing::WithParamInterface<Finestra> {};

// Catches texts cut off on the desktop (grid headers, name columns, titles, captions, buttons,
// tabs, the calendar), and windows without a control box that still get a close box or a
// maximise box that stretches their fixed layout.
TEST_P(EveryWindowTest, ShowsItsTextsWhole)
{
    bool verificata = false;
    GetParam().apri([&](QWidget& w) {
        verificata = true;
        const QStringList tagliati = testiTagliati(w);
        EXPECT_TRUE(tagliati.isEmpty()) << tagliati.join(QLatin1Char('\n')).toStdString();
        if (dynamic_cast<platform::ExitOnlyDialog*>(&w)) {
            const Qt::WindowFlags f = w.windowFlags();
            EXPECT_FALSE(f & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowSystemMenuHint))
                << "a window closed only by its buttons has a box that does nothing";
            EXPECT_TRUE((f & Qt::FramelessWindowHint) || (f & Qt::CustomizeWindowHint && f & Qt::WindowTitleHint));
            EXPECT_EQ(w.minimumSize(), w.maximumSize()) << "the window can be stretched";
            // Drawn over another window without the window manager's frame, it draws its own edge.
            if (w.windowFlags() & Qt::FramelessWindowHint) {
                EXPECT_EQ(w.grab().toImage().pixelColor(1, w.height() / 2), platform::ExitOnlyDialog::frameColor())
                    << "a frameless window without an edge";
            }
        }
    });
    EXPECT_TRUE(verificata);
}

// What Escape and the window manager's close do on each window: press its exit or cancel button
// (named here), close it as its own close box does ("" with Chiude), or nothing (Resta). Windows
// left out are not dialogs (the main window, the splash), the message boxes (Qt's own), and the
// assistance window, where Escape typed in the web form must not lose it.
enum class Uscita { Pulsante, Chiude, Resta };
struct AttesaUscita {
    Uscita cosa;
    const char* pulsante = "";
};
const std::map<std::string, AttesaUscita> uscite = {
    {"Avvio", {Uscita::Resta}},
    {"Frm_Impostazioni", {Uscita::Pulsante, "cmdEsci"}},
    {"frmServerClient", {Uscita::Pulsante, "cmdAnnulla"}},
    {"frmInstOper", {Uscita::Pulsante, "cmdAnnulla"}},
    {"frmConferma", {Uscita::Pulsante, "cmdAnnulla"}},
    {"FrmScaricoAziende", {Uscita::Pulsante, "CmdEsci"}},
    {"frmFlagAgg", {Uscita::Pulsante, "cmdAnnulla"}},
    {"frmBackup", {Uscita::Chiude}},
    {"frmOpzioni", {Uscita::Pulsante, "cmdAnnulla"}},
    {"frmMailAggInst", {Uscita::Pulsante, "imgAnnulla"}},
    {"FrmProxy", {Uscita::Chiude}},
    {"Testo", {Uscita::Pulsante, "cmAnnTesto"}},
    {"Seldoma", {Uscita::Pulsante, "cmdAnnul"}},
    {"FrmnReg", {Uscita::Pulsante, "Command2"}},
    {"Operator", {Uscita::Pulsante, "cmdEsci"}},
    {"FrmSedeLeg", {Uscita::Pulsante, "cmdEsci"}},
    {"frmComposizioneATS", {Uscita::Pulsante, "cmdEsci"}},
    {"frmRiepDomanda", {Uscita::Pulsante, "cmdEsci"}},
    {"TabComu", {Uscita::Pulsante, "cmdEsci2"}},
    {"TabNaz", {Uscita::Pulsante, "cmdEsci2"}},
    {"frmElencoAziende", {Uscita::Pulsante, "cmdAnnulla"}},
    {"SelComp", {Uscita::Pulsante, "cmdAnnul"}},
    {"FrmEleSedi", {Uscita::Pulsante, "cmdEsci2"}},
    {"Componen", {Uscita::Pulsante, "cmdEsci"}},
    {"Riass", {Uscita::Chiude}},
    // Its close box cancels without the cancel button's question.
    {"CompoRes", {Uscita::Chiude}},
    {"Corsi", {Uscita::Pulsante, "cmdEsci"}},
    {"EleCorsi", {Uscita::Pulsante, "cmdEsci2"}},
    {"FrmPartner", {Uscita::Pulsante, "cmdEsci"}},
    {"StBozza", {Uscita::Pulsante, "cmdAnnSt"}},
    {"Invia", {Uscita::Pulsante, "cmdAnnul"}},
    {"Trasmis", {Uscita::Pulsante, "cmdEsci"}},
    {"frmInet", {Uscita::Pulsante, "Cmd_Esci"}},
};

// Catches the desktop's habits missing on a window: Escape and the window manager's close that do
// nothing where the window has an exit or cancel button (its close box did nothing at all), that
// close it without that button's own steps (a question, the context it sets), or that close a
// window without any exit.
TEST_P(EveryWindowTest, EscapeAndCloseDoWhatItsExitDoes)
{
    const auto attesa = uscite.find(GetParam().nome);
    if (attesa == uscite.end())
        GTEST_SKIP() << "not a dialog of the program's own, or Escape kept for its web form";
    const std::function<void(QWidget&)> gesti[] = {
        [](QWidget& w) {
            QWidget* fuoco = QApplication::focusWidget();
            QTest::keyClick(fuoco && fuoco->window() == &w ? fuoco : &w, Qt::Key_Escape);
        },
        [](QWidget& w) { w.windowHandle()->close(); },
    };
    // Each gesture on a window of its own, as it opens.
    for (const auto& gesto : gesti) {
        SCOPED_TRACE(&gesto == &gesti[0] ? "Escape" : "the window manager's close");
        GetParam().apri([&](QWidget& w) {
            QObject contesto;
            int premuto = 0;
            if (attesa->second.cosa == Uscita::Pulsante) {
                auto* pulsante = w.findChild<QAbstractButton*>(QString::fromLatin1(attesa->second.pulsante));
                ASSERT_NE(pulsante, nullptr) << attesa->second.pulsante;
                QObject::connect(pulsante, &QAbstractButton::clicked, &contesto, [&premuto] { ++premuto; });
            }
            ASSERT_TRUE(w.isVisible());
            gesto(w);
            QCoreApplication::processEvents();
            switch (attesa->second.cosa) {
            case Uscita::Pulsante:
                EXPECT_EQ(premuto, 1) << "the exit button was not pressed once";
                break;
            case Uscita::Chiude:
                EXPECT_FALSE(w.isVisible()) << "the window did not close";
                break;
            case Uscita::Resta:
                EXPECT_TRUE(w.isVisible()) << "a window without an exit closed";
                break;
            }
            // Shown again for the next check of the same window (the course card's tabs).
            if (!w.isVisible())
                w.show();
        });
    }
}

// The confirm button that Enter presses, wherever the focus stands in the window (a list, a grid,
// nothing yet), and that the desktop marks as the default one.
const std::map<std::string, const char*> conferme = {
    {"Seldoma", "cmdConfer"},
    {"FrmnReg", "CmdnReg"},
    {"SelComp", "cmdConfer"},
    {"StBozza", "cmdSt"},
    {"Invia", "cmdConf"},
};

// Catches a dialog in which Enter does nothing: its confirm button is not the default button.
TEST_P(EveryWindowTest, EnterPressesTheConfirmButton)
{
    const auto attesa = conferme.find(GetParam().nome);
    if (attesa == conferme.end())
        GTEST_SKIP() << "no confirm button in the table";
    for (const Qt::Key tasto : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(tasto == Qt::Key_Return ? "Return" : "Enter of the keypad");
        GetParam().apri([&](QWidget& w) {
            auto* pulsante = w.findChild<QPushButton*>(QString::fromLatin1(attesa->second));
            ASSERT_NE(pulsante, nullptr) << attesa->second;
            EXPECT_TRUE(pulsante->isDefault());
            // Only the press is counted: the button's own steps (a print run, a request) stay out.
            QObject::disconnect(pulsante, &QAbstractButton::clicked, nullptr, nullptr);
            QObject contesto;
            int premuto = 0;
            QObject::connect(pulsante, &QAbstractButton::clicked, &contesto, [&premuto] { ++premuto; });
            QWidget* fuoco = QApplication::focusWidget();
            QTest::keyClick(fuoco && fuoco->window() == &w ? fuoco : &w, tasto);
            QCoreApplication::processEvents();
            EXPECT_EQ(premuto, 1) << "Enter did not press " << attesa->second;
        });
    }
}

// The headings of the page in the help window, its title first.
QStringList titoliDellaPagina(const QTextBrowser& pagina)
{
    QStringList titoli{pagina.documentTitle().simplified()};
    for (QTextBlock b = pagina.document()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().headingLevel() > 0)
            titoli << b.text().simplified();
    }
    return titoli;
}

// Catches a window whose F1 opens a page about another window (the course card and the partner
// editor opened the page on choosing the site): the page shown has a part headed with the
// window's title.
TEST_P(EveryWindowTest, HelpPageCoversTheWindow)
{
    gFileHelp = QStringLiteral(QUORVA_SOURCE_DIR "/resources/help/indice.txt");
    GetParam().apri([&](QWidget& w) {
        platform::Help::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::keyClick(&w, Qt::Key_F1);
        const QTextBrowser* pagina = platform::Help::browser();
        const QString titolo = w.windowTitle().simplified();
        // Windows without help of their own, and the main window, titled with the program's name.
        if (!pagina || titolo.isEmpty() || &w == Main::esistente())
            return;
        const QStringList titoli = titoliDellaPagina(*pagina);
        EXPECT_TRUE(std::any_of(titoli.cbegin(), titoli.cend(),
                                [&](const QString& t) { return t.contains(titolo, Qt::CaseInsensitive); }))
            << "no part of the help page is headed \"" << titolo.toStdString() << "\": "
            << titoli.join(QStringLiteral(" | ")).toStdString();
        platform::Help::closeWindow();
    });
}

// Catches help asked from a modal window while it was open on the window behind (it opens by
// itself at the first start beside the main window), that stayed on once the modal window had
// closed, beside the next window with the closed one's page: only lent to the modal window, it
// still belonged to the one behind. Asked from each window that has help, it shows that window's
// page and belongs to it; once the window closes it goes back to the window behind, at the page
// and the place it had there. Asked from the window alone, it closes with it.
TEST_P(EveryWindowTest, HelpAskedFromAWindowGoesWithIt)
{
    gFileHelp = QStringLiteral(QUORVA_SOURCE_DIR "/resources/help/indice.txt");
    platform::Help::setIndexFile(gFileHelp);
    GetParam().apri([&](QWidget& w) {
        auto* finestra = qobject_cast<QDialog*>(&w);
        if (!finestra)
            return;
        w.hide();
        QWidget dietro;
        dietro.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        dietro.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dietro));
        finestra->setWindowModality(Qt::ApplicationModal);   // as its own loop shows it
        const QString nome = w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
        QUrl suaPagina;
        for (const bool apertaPrima : {false, true}) {
            SCOPED_TRACE(apertaPrima ? "help open on the window behind" : "help asked from the window alone");
            platform::Help::closeWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QUrl paginaDietro;
            QRect doveDietro;
            if (apertaPrima) {
                ASSERT_TRUE(platform::Help::showTopic(Main::ContestoAiuto, &dietro));
                paginaDietro = platform::Help::browser()->source();
                doveDietro = platform::Help::browser()->window()->geometry();
            }
            bool conAiuto = false;
            {
                ModalScript modals;
                modals.expect(nome, [&](QDialog& d) {
                    QCoreApplication::processEvents();   // the window's own loop runs once it is shown
                    QTest::keyClick(&d, Qt::Key_F1);
                    QCoreApplication::processEvents();
                    const QTextBrowser* pagina = platform::Help::browser();
                    // Windows without help of their own.
                    if (!pagina || pagina->source() == paginaDietro)
                        return int(QDialog::Rejected);
                    conAiuto = true;
                    EXPECT_EQ(pagina->window()->parentWidget(), &d);
                    EXPECT_TRUE(pagina->window()->isVisible());
                    if (apertaPrima)
                        EXPECT_EQ(pagina->source(), suaPagina) << "not the page it shows asked alone";
                    else
                        suaPagina = pagina->source();
                    return int(QDialog::Rejected);
                });
                platform::Modal::exec(*finestra);
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (!conAiuto)
                break;
            const QTextBrowser* pagina = platform::Help::browser();
            if (!apertaPrima) {
                EXPECT_EQ(pagina, nullptr) << "the help stayed open once its window had closed";
                continue;
            }
            ASSERT_NE(pagina, nullptr) << "the help open before closed with the window";
            EXPECT_EQ(pagina->window()->parentWidget(), &dietro);
            EXPECT_TRUE(pagina->window()->isVisible());
            EXPECT_EQ(pagina->source(), paginaDietro) << "the help went on with the closed window's page";
            EXPECT_EQ(pagina->window()->geometry(), doveDietro);
        }
        platform::Help::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        finestra->setWindowModality(Qt::NonModal);
    });
}

// Openbox's frame around a window (the desktop tool, its usual theme), as the window manager
// reports it: a 20 px title bar and 1 px edges, at the bottom a 5 px handle where the window can
// be resized.
QMargins corniceOpenbox(const QWidget& w)
{
    return {1, 20, 1, w.minimumSize() == w.maximumSize() ? 1 : 5};
}

// Runs passo on the window as shown, then on each other tab of its tab widgets in turn, the
// window's own steps on a change of tab left out (only the tab changes); the window is left on
// the tabs it showed.
void inOgniScheda(QWidget& w, const std::function<void()>& passo)
{
    passo();
    for (QTabWidget* schede : w.findChildren<QTabWidget*>()) {
        if (schede->window() != &w || !schede->isVisible())
            continue;
        const int mostrata = schede->currentIndex();
        const QSignalBlocker senzaSegnali(schede);
        for (int scheda = 0; scheda < schede->count(); ++scheda) {
            if (scheda == mostrata)
                continue;
            schede->setCurrentIndex(scheda);
            QCoreApplication::processEvents();
            passo();
        }
        schede->setCurrentIndex(mostrata);
        QCoreApplication::processEvents();
    }
}

// What the user presses in a shown window, in its own coordinates: its push and tool buttons, its
// tab bars, and in the main window its menu's captions and its calendar's toggle, which open an
// entry or the calendar when clicked; with tutti, every other control too (check boxes, option
// buttons, boxes, lists, grids, texts).
QList<QPair<QString, QRect>> daPremere(QWidget& w, bool tutti = false)
{
    QList<QWidget*> premuti;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        if (qobject_cast<QPushButton*>(c) || qobject_cast<QToolButton*>(c) || qobject_cast<QTabBar*>(c)
            || (tutti && workedByUser(*c)))
            premuti << c;
    }
    if (auto* principale = dynamic_cast<Main*>(&w)) {
        for (QLabel* l : principale->menu()->etichette())
            premuti << l;
        premuti << principale->lblCalendario;
    }
    QList<QPair<QString, QRect>> rettangoli;
    for (QWidget* c : std::as_const(premuti)) {
        if (c->isVisible() && c->window() == &w)
            rettangoli.append({nomeDi(c), QRect(c->mapTo(&w, QPoint(0, 0)), c->size())});
    }
    return rettangoli;
}

// What the user presses in the window (with tutti, every control) as they go from tab to tab of
// its tab widgets, each where it stands once its tab is shown; the window is left on the tabs it
// showed.
QList<QPair<QString, QRect>> daPremereInOgniScheda(QWidget& w, bool tutti = false)
{
    QList<QPair<QString, QRect>> rettangoli;
    inOgniScheda(w, [&] { rettangoli += daPremere(w, tutti); });
    return rettangoli;
}

// Catches help that covers a window's buttons where the screen leaves no room beside the window
// (on 1024 x 768 section 1's Aiuto, ATS, Sede legale and Salva, the site editor's whole row, the
// main window's captions at the first start), those the user finds on another tab once the help is
// open (the course card's "?" of its first tab and the two "..." of its delegation tab), and the
// title bar with the window's close box (section 1's): on every screen from 1024 x 768 up, with
// the window in the middle of it and framed as on the desktop, the help the window would get is
// on the screen, readable, and over none of what the user presses in the window, on any of its
// tabs, nor over its title bar. Catches too help over any other control (on 1280 x 1024 the course
// card's check boxes of its delegation tab, its lists, boxes and grids; on 1024 x 768 the boxes of
// the legal seat, the site editor and the summary, the course card's lists, boxes and grids on
// every tab, the assistance window's page): the help covers no control of the tab shown wherever
// the screen has a free place for it. Catches too help too small to be read (on 1024 x 768 the
// course card's strip of five lines at its heading, the main window's column of fifteen
// characters): a dozen lines of its pages at the least, or six lines a dozen words wide.
TEST_P(EveryWindowTest, HelpLeavesWhatIsPressedFree)
{
    // Where the window stands on the screen (its frame): in the middle, as the program centres its
    // dialogs, and in a corner, where a window manager puts a window without a place of its own.
    using Posa = std::function<QRect(const QRect&, QRect)>;
    const std::pair<const char*, Posa> posizioni[] = {
        {"centred", [](const QRect& schermo, QRect cornice) { cornice.moveCenter(schermo.center()); return cornice; }},
        {"top left", [](const QRect& schermo, QRect cornice) { cornice.moveTopLeft(schermo.topLeft()); return cornice; }},
        {"bottom right",
         [](const QRect& schermo, QRect cornice) {
             cornice.moveBottomRight(schermo.bottomRight());
             cornice.moveLeft(std::max(cornice.left(), schermo.left()));
             cornice.moveTop(std::max(cornice.top(), schermo.top()));
             return cornice;
         }},
    };
    bool verificata = false;
    GetParam().apri([&](QWidget& w) {
        verificata = true;
        const QMargins bordi = corniceOpenbox(w);
        const QSize extra(bordi.left() + bordi.right(), bordi.top() + bordi.bottom());
        // Where openbox puts it: framed as a window that can be resized, which may make it taller
        // than the place worked out with the window's frame, and kept on the screen.
        const QSize piuBasso(0, 5 - bordi.bottom());
        // A column of a dozen lines, or a strip of a few lines a dozen words wide.
        const QSize leggibile = platform::Help::readableSize() + extra;
        const QSize striscia = platform::Help::readableStrip() + extra;
        const QList<QPair<QString, QRect>> pulsanti = daPremereInOgniScheda(w);
        inOgniScheda(w, [&] {
            // What the user presses on every tab, and every other control of the tab shown.
            const QList<QPair<QString, QRect>> controlli = pulsanti + daPremere(w, true);
            for (const auto& [dove, posa] : posizioni) {
                for (const QSize& dimensione : kScreenSizes) {
                    SCOPED_TRACE(QStringLiteral("%1 x %2, %3").arg(dimensione.width()).arg(dimensione.height()).arg(QLatin1String(dove)).toStdString());
                    const QRect schermo(QPoint(0, 0), dimensione);
                    const QRect cornice = posa(schermo, QRect(QPoint(0, 0), w.size() + extra));
                    const QPoint interno = cornice.topLeft() + QPoint(bordi.left(), bordi.top());
                    QRect aiuto = platform::Help::placeFor(w, cornice, bordi, schermo);
                    EXPECT_TRUE((aiuto.width() >= leggibile.width() && aiuto.height() >= leggibile.height())
                                || (aiuto.width() >= striscia.width() && aiuto.height() >= striscia.height()))
                        << aiuto.width() << " x " << aiuto.height() << " reads neither as a column nor as a strip";
                    aiuto.setSize(aiuto.size() + piuBasso);
                    if (aiuto.bottom() > schermo.bottom())
                        aiuto.moveBottom(schermo.bottom());
                    EXPECT_TRUE(schermo.contains(aiuto));
                    const QRect barraDelTitolo(cornice.topLeft(), QSize(cornice.width(), bordi.top()));
                    EXPECT_FALSE(aiuto.intersects(barraDelTitolo))
                        << "the help covers the title bar of the window " << w.width() << " x " << w.height();
                    for (const auto& [nome, rettangolo] : pulsanti) {
                        EXPECT_FALSE(aiuto.intersects(rettangolo.translated(interno)))
                            << "the help covers " << nome.toStdString() << " of the window " << w.width() << " x "
                            << w.height();
                    }
                    QList<QRect> ingombri{barraDelTitolo};
                    for (const auto& [nome, rettangolo] : controlli)
                        ingombri << rettangolo.translated(interno);
                    if (!screenHasFreePlace(schermo, leggibile + piuBasso, ingombri)
                        && !screenHasFreePlace(schermo, striscia + piuBasso, ingombri))
                        continue;
                    for (const auto& [nome, rettangolo] : controlli) {
                        EXPECT_FALSE(aiuto.intersects(rettangolo.translated(interno)))
                            << "the help covers " << nome.toStdString() << " of the window " << w.width() << " x "
                            << w.height();
                    }
                }
            }
        });
    });
    EXPECT_TRUE(verificata);
}

// What the user reads in a shown window beside its controls, in the window's coordinates: each
// label's text or picture where it stands (a figure in a framed label too), each frame's title.
QList<QPair<QString, QRect>> didascalie(const QWidget& w)
{
    QList<QPair<QString, QRect>> trovate;
    for (const QWidget* c : w.findChildren<QWidget*>()) {
        if (c->window() != &w || !c->isVisible())
            continue;
        const QPoint origine = c->mapTo(&w, QPoint(0, 0));
        if (const auto* l = qobject_cast<const QLabel*>(c); l && !platform::labelContents(*l).isEmpty())
            trovate.append({l->text(), platform::labelContents(*l).translated(origine)});
        else if (const auto* g = qobject_cast<const QGroupBox*>(c); g && !g->title().isEmpty())
            trovate.append({g->title(), platform::groupBoxTitle(*g).translated(origine)});
    }
    return trovate;
}

// Catches help that a window which did not ask for it came up over (the main window's help as
// section 1 opens on 1024 x 768, a column of twenty characters over "Codice Fiscale",
// "Denominazione", "Cognome e nome", ...) standing over that window's captions: the user reads
// them to work there, and did not turn to the help. On every screen, with the window in the
// middle of it, the help lent to it covers none of its controls and captions wherever the screen
// leaves a readable place clear of them all (a dozen lines, or six lines a dozen words wide).
TEST_P(EveryWindowTest, HelpLentToAWindowLeavesItsCaptionsFree)
{
    bool verificata = false;
    GetParam().apri([&](QWidget& w) {
        verificata = true;
        const QMargins bordi = corniceOpenbox(w);
        const QSize extra(bordi.left() + bordi.right(), bordi.top() + bordi.bottom());
        const QSize piuBasso(0, 5 - bordi.bottom());
        const QSize leggibile = platform::Help::readableSize() + extra;
        const QSize striscia = platform::Help::readableStrip() + extra;
        const QList<QPair<QString, QRect>> pulsanti = daPremereInOgniScheda(w);
        inOgniScheda(w, [&] {
            const QList<QPair<QString, QRect>> parti = pulsanti + daPremere(w, true) + didascalie(w);
            for (const QSize& dimensione : kScreenSizes) {
                SCOPED_TRACE(QStringLiteral("%1 x %2").arg(dimensione.width()).arg(dimensione.height()).toStdString());
                const QRect schermo(QPoint(0, 0), dimensione);
                QRect cornice(QPoint(0, 0), w.size() + extra);
                cornice.moveCenter(schermo.center());
                cornice.moveTopLeft(QPoint(std::max(cornice.left(), 0), std::max(cornice.top(), 0)));
                const QPoint interno = cornice.topLeft() + QPoint(bordi.left(), bordi.top());
                QRect aiuto = platform::Help::placeFor(w, cornice, bordi, schermo, false);
                aiuto.setSize(aiuto.size() + piuBasso);
                if (aiuto.bottom() > schermo.bottom())
                    aiuto.moveBottom(schermo.bottom());
                QList<QRect> ingombri{QRect(cornice.topLeft(), QSize(cornice.width(), bordi.top()))};
                for (const auto& [nome, rettangolo] : parti)
                    ingombri << rettangolo.translated(interno);
                if (!screenHasFreePlace(schermo, leggibile + piuBasso, ingombri)
                    && !screenHasFreePlace(schermo, striscia + piuBasso, ingombri))
                    continue;
                for (const auto& [nome, rettangolo] : parti) {
                    EXPECT_FALSE(aiuto.intersects(rettangolo.translated(interno)))
                        << "the help " << aiuto.x() << "," << aiuto.y() << " " << aiuto.width() << " x " << aiuto.height()
                        << " covers \"" << nome.toStdString() << "\" of the window " << w.width() << " x " << w.height();
                }
            }
        });
    });
    EXPECT_TRUE(verificata);
}

// The boxes of a shown window the user can type into.
QList<QWidget*> caselle(QWidget& finestra)
{
    QList<QWidget*> trovate;
    for (QWidget* w : finestra.findChildren<QWidget*>()) {
        if (w->window() != &finestra || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        if (const auto* l = qobject_cast<QLineEdit*>(w); l && !l->isReadOnly())
            trovate << w;
        else if (const auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly())
            trovate << w;
    }
    return trovate;
}

QString testoDi(const QWidget* casella)
{
    if (const auto* l = qobject_cast<const QLineEdit*>(casella))
        return l->text();
    return static_cast<const QPlainTextEdit*>(casella)->toPlainText();
}

void mettiTesto(QWidget* casella, const QString& testo)
{
    if (auto* l = qobject_cast<QLineEdit*>(casella))
        l->setText(testo);
    else
        static_cast<QPlainTextEdit*>(casella)->setPlainText(testo);
}

// Catches help beside the main window on 1024 x 768 made a column of fifteen characters (146
// pixels between the screen's edge and the menu), which broke its headings inside their words: the
// help asked from the main window, centred, reads a dozen words a line there, over its heading
// rather than over its menu (on larger screens a column of some thirty characters beside it).
TEST_F(AmbienteFinestre, HelpBesideTheMainWindowReadsADozenWordsALine)
{
    finestre[0].apri([&](QWidget& w) {
        ASSERT_NE(dynamic_cast<Main*>(&w), nullptr);
        const QMargins bordi = corniceOpenbox(w);
        const QSize extra(bordi.left() + bordi.right(), bordi.top() + bordi.bottom());
        const QList<QPair<QString, QRect>> pulsanti = daPremere(w);
        const QRect schermo(QPoint(0, 0), kScreenSizes[0]);
        ASSERT_EQ(schermo.size(), QSize(1024, 768));
        // Centred, and where openbox put it below the start's window, which takes the top line.
        QRect centrata(QPoint(0, 0), w.size() + extra);
        centrata.moveCenter(schermo.center());
        const QRect sottoLAvvio(QPoint(centrata.left(), 84), centrata.size());
        for (const QRect& cornice : {centrata, sottoLAvvio}) {
            SCOPED_TRACE(cornice.y());
            ASSERT_LT(std::max(cornice.left(), schermo.right() - cornice.right()), platform::Help::readableStrip().width());
            const QRect aiuto = platform::Help::placeFor(w, cornice, bordi, schermo);
            EXPECT_GE(aiuto.width() - extra.width(), 30 * w.fontMetrics().averageCharWidth())
                << "a column of " << aiuto.width() << " pixels at " << aiuto.x() << "," << aiuto.y();
            const QPoint interno = cornice.topLeft() + QPoint(bordi.left(), bordi.top());
            for (const auto& [nome, rettangolo] : pulsanti)
                EXPECT_FALSE(aiuto.intersects(rettangolo.translated(interno))) << "the help covers " << nome.toStdString();
        }
    });
}

// Catches a box of the application's data that a Salva's refusal could not name (the Salva refuses
// a character its box's rule refuses, naming the field: ControllaCaratteriCaselle): in every
// window, on each of its tabs, each box the user can change that holds such a character is named
// by its caption or by its rule.
TEST_P(EveryWindowTest, EveryDataBoxIsNamedByItsCaption)
{
    GetParam().apri([&](QWidget& w) {
        inOgniScheda(w, [&] {
            for (QWidget* casella : caselle(w)) {
                SCOPED_TRACE(nomeDi(casella).toStdString());
                const QString prima = testoDi(casella);
                mettiTesto(casella, QStringLiteral("A \u03A9"));
                const QString rifiuto = RifiutoCarattereCasella(casella, platform::captionOf(*casella));
                mettiTesto(casella, prima);
                ParolaCampo::togli();
                // A box without the rule (a search, a file's path) has nothing to name.
                if (rifiuto.isEmpty())
                    continue;
                EXPECT_TRUE(rifiuto.startsWith(QLatin1String("Il campo "))) << rifiuto.toStdString();
                EXPECT_FALSE(rifiuto.startsWith(QLatin1String("Il campo  "))) << rifiuto.toStdString();
            }
        });
    });
}

// Catches a box of any window limited with setMaxLength that drops a key beyond its limit in
// silence (the summary's counts, the operator search, the download windows, the upload's sender):
// it is told in the words of every typing limit.
TEST_P(EveryWindowTest, EveryTypingLimitIsTold)
{
    GetParam().apri([&](QWidget& w) {
        for (QWidget* casella : caselle(w)) {
            auto* l = qobject_cast<QLineEdit*>(casella);
            if (!l || l->maxLength() >= QLineEdit().maxLength())
                continue;
            SCOPED_TRACE(nomeDi(l).toStdString());
            const QString prima = l->text();
            const QString pieno(l->maxLength(), QLatin1Char('1'));
            l->setText(pieno);
            l->setFocus();
            l->end(false);
            const WordsTold parole;
            QTest::keyClick(l, Qt::Key_1);
            QCoreApplication::processEvents();
            EXPECT_EQ(l->text(), pieno);
            EXPECT_EQ(parole.words(), QStringList{l->maxLength() == 1
                                                      ? QStringLiteral("Il campo accetta al massimo 1 carattere.")
                                                      : QStringLiteral("Il campo accetta al massimo %1 caratteri.")
                                                            .arg(l->maxLength())});
            l->setText(prima);
        }
    });
}

// Catches a box of any window that takes a key typed with Alt or Ctrl+Alt (AltGr on some
// desktops) past its rules: a sign or a letter in a figure, lower case in capitals, a character the
// transmission file cannot carry, a key beyond a typing limit. Each key does in every box, with
// those modifiers, what it does alone: the same text, the same word beside the box.
TEST_P(EveryWindowTest, ModifiersChangeNoRule)
{
    struct Tasto {
        int codice;
        const char* testo;
    };
    const Tasto tasti[] = {{Qt::Key_Minus, "-"}, {Qt::Key_Plus, "+"}, {Qt::Key_A, "a"}, {Qt::Key_1, "1"},
                           {Qt::Key_Comma, ","}, {Qt::Key_unknown, "\u0142"}};
    const Qt::KeyboardModifiers modi[] = {Qt::NoModifier, Qt::AltModifier, Qt::ControlModifier | Qt::AltModifier};
    GetParam().apri([&](QWidget& w) {
        for (QWidget* casella : caselle(w)) {
            SCOPED_TRACE(nomeDi(casella).toStdString());
            const QString prima = testoDi(casella);
            // Full to a typing limit, as a box shows it when its next key is refused.
            const QString lungo(5, QLatin1Char('1'));
            for (const QString& inizio : {QString(), lungo}) {
                for (const Tasto& t : tasti) {
                    SCOPED_TRACE(t.testo);
                    std::pair<QString, QStringList> solo;
                    for (const Qt::KeyboardModifiers m : modi) {
                        mettiTesto(casella, inizio);
                        const WordsTold parole;
                        // Straight to the box: no shortcut of the window takes it first.
                        QKeyEvent tasto(QEvent::KeyPress, t.codice, m, QString::fromUtf8(t.testo));
                        QCoreApplication::sendEvent(casella, &tasto);
                        QCoreApplication::processEvents();
                        const std::pair<QString, QStringList> esito(testoDi(casella), parole.words());
                        if (m == Qt::NoModifier)
                            solo = esito;
                        else
                            EXPECT_EQ(esito, solo) << "with modifiers " << int(m);
                    }
                }
            }
            mettiTesto(casella, prima);
        }
    });
}

// Catches the word of a refused key beside another box than its own (on the course card b)'s word
// over the row of a), in the operators' list the fiscal code's word under the VAT number's box),
// over a control, or out of its window (the partner's "Denominazione" and the upload's "Mittente":
// above the title bar, over the window behind): in every window, on each of its tabs, the word of
// each box that tells one (a figure's "Carattere non numerico", a text's character the file
// cannot carry) stands inside the box's window, over none of its controls, and nearer its own box
// than any other control, with the window in the middle of this process's screen.
TEST_F(AmbienteFinestre, DISABLED_ParolaAccantoAllaSuaCasellaSulloSchermoDiQuestoProcesso)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(QStringLiteral("%1x%2").arg(schermo.width()).arg(schermo.height()), qEnvironmentVariable("QUORVA_SCHERMO"));
    QSet<QString> conParola;
    for (const Finestra& finestra : finestre) {
        SCOPED_TRACE(finestra.nome);
        finestra.apri([&](QWidget& w) {
            w.move(schermo.center() - QRect(QPoint(0, 0), w.frameGeometry().size()).center());
            QCoreApplication::processEvents();
            inOgniScheda(w, [&] {
                for (QWidget* casella : caselle(w)) {
                    SCOPED_TRACE(nomeDi(casella).toStdString());
                    const QString prima = testoDi(casella);
                    // A letter in a figure, a character the file cannot carry, a key beyond the
                    // typing limit (of a box whose text the program set that long).
                    const std::pair<QString, const char*> tentativi[] = {
                        {QString(), "x"}, {QString(), "\u0142"}, {QString(5000, QLatin1Char('1')), "1"}};
                    for (const auto& [testo, rifiutato] : tentativi) {
                        mettiTesto(casella, testo);
                        QKeyEvent tasto(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(rifiutato));
                        QCoreApplication::sendEvent(casella, &tasto);
                        QCoreApplication::processEvents();
                        const WordShown parola = wordShown();
                        if (parola.text.isEmpty())
                            continue;
                        conParola << QLatin1String(finestra.nome) + QLatin1Char(' ') + casella->objectName();
                        EXPECT_EQ(parola.box, casella);
                        expectWordBesideItsBox(parola.place, *casella, schermo);
                        ParolaCampo::togli();
                        break;
                    }
                    mettiTesto(casella, prima);
                }
            });
        });
    }
    // Among them those whose words stood beside another box.
    for (const char* casella : {"frmElencoAziende txtRicCod", "frmElencoAziende txtRicPartitaIVA", "Operator txtDesBanca",
                                "Operator txtcomleg", "FrmSedeLeg txtPostaElettronica", "FrmScaricoAziende TxtGr1"})
        EXPECT_TRUE(conParola.contains(QLatin1String(casella))) << casella << " told no word";
}

// Catches, on every screen from 1024 x 768 up, a word beside another box than its own or over a
// control, each screen in a process of its own whose offscreen screen has that size.
TEST(OgniFinestra, ParolaAccantoAllaSuaCasellaSuOgniSchermo)
{
    expectPassesOnEveryScreen(QStringLiteral("AmbienteFinestre.DISABLED_ParolaAccantoAllaSuaCasellaSulloSchermoDiQuestoProcesso"));
}

INSTANTIATE_TEST_SUITE_P(Finestre, EveryWindowTest, ::testing::ValuesIn(finestre),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
