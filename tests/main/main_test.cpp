#include "core/Servizi.h"
#include "core/ChiamataServizio.h"
#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "main/MDI_Main.h"
#include "main/Main.h"
#include "main/MainAzioni.h"
#include "main/MainMenu.h"
#include "main/PannelliAttesa.h"
#include "maintenance/frmFlagAgg.h"
#include "core/SchemaBaseDati.h"
#include "core/clsFileINI.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/EndProgram.h"
#include "platform/Help.h"
#include "platform/IniFile.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include "core/AttesaBaseDati.h"
#include "support/BackgroundOpen.h"
#include "support/DatabaseWaitWindow.h"
#include "support/HeldDatabase.h"
#include "support/HeldUntilWaitWindow.h"
#include "support/ModalScript.h"
#include "support/OffscreenScreen.h"
#include "support/OtherWorkstation.h"
#include "support/ProgramWithDatabase.h"
#include "support/QueuedClick.h"
#include "support/ReloadingWriter.h"
#include "support/ScriptedMessages.h"
#include "support/SecondConnection.h"
#include "support/TempProgramFolder.h"

#include <QCalendarWidget>
#include <optional>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace Msg = platform::Msg;

namespace {

constexpr QFileDevice::Permissions kAltri = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
    | QFileDevice::WriteOther;

const QString Guardia = QStringLiteral("Selezionare prima la DOMANDA da compilare (Selezione Domanda)");

QString iniVersione(const QString& versione)
{
    return QStringLiteral("[Installazione]\nTipo=StandAlone\nVersione=%1\n[BaseDati]\nNumDoma=0\n").arg(versione);
}

// One program folder with its database open, the configuration pointed at it, and a clean context.
class MainTest : public ::testing::Test, public ProgramWithDatabase {
protected:
    explicit MainTest(const QString& versione = QStringLiteral("SERVER"))
        : ProgramWithDatabase(iniVersione(versione))
    {
    }

    ~MainTest() override
    {
        Main::rilascia();
        MainAzioni::ripristinaServizi();
    }

    void aggiungiDomanda(qint32 numero)
    {
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore) VALUES (?, 'A', 12)"),
                          {numero});
    }

    // A workstation of a shared database whose current application 3 has a course of A/12, an
    // operator with two sites: what the reassignment needs to go as far as its exclusive open.
    void riassegnazioneInRete()
    {
        folder.writeIni(QStringLiteral("[Installazione]\nTipo=Multiutenza\nVersione=SERVER\nPROVIDER=QSQLITE\n"
                                       "[BaseDati]\nDatabase=QUORVA.mdb\nNumDoma=3\n"));
        gTipoInstallazione = QStringLiteral("Multiutenza");
        MainAzioni::ripristinaServizi();
        aggiungiDomanda(3);
        domandaCorrente(3);
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso) "
                                         "VALUES (3, 'A', 12, 1, '0001')"));
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo) "
                                         "VALUES ('A', 12, 1, 'SL'), ('A', 12, 2, 'SO')"));
    }

    void domandaCorrente(qint32 numero)
    {
        gNumDoma = numero;
        gGrupOpe = QStringLiteral("A");
        gOperatore = QStringLiteral("12");
        gFiltroOperatore = platform::Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("A"));
        gFiltroOperatore.andEq(QStringLiteral("Operatore"), 12).andEq(QStringLiteral("NumDoma"), numero);
    }
};

// Stand-in for a window of another part: a dialog named after it, shown through the modal hook.
Servizi::Finestra finestraFinta(const QString& nome)
{
    return [nome](QWidget* genitore) {
        QDialog d(genitore);
        d.setObjectName(nome);
        platform::Modal::exec(d);
    };
}

struct CasoVersione {
    const char* versione;
    const char* suffisso;   // nullptr: the load must end the program
    bool aggiornaAttivo;
};
void PrintTo(const CasoVersione& c, std::ostream* os) { *os << '"' << c.versione << '"'; }

class VersioneTest : public ::testing::TestWithParam<CasoVersione> {};

// Catches a caption without the installation's suffix (the database update looks for it) and a
// load that goes on with a version other than exactly "SERVER" or "CLIENT".
TEST_P(VersioneTest, CaptionOrEndOfProgram)
{
    const CasoVersione caso = GetParam();
    TempProgramFolder folder(iniVersione(QString::fromLatin1(caso.versione)));
    AzzeraGlobali();
    gFileINI().setNomeFile(QStringLiteral("QUORVA.INI"));
    if (caso.suffisso) {
        Main& main = Main::istanza();
        EXPECT_TRUE(main.windowTitle().startsWith(QStringLiteral("Velmora Ardentia 2010 - (QUORVA) - Ver. ")));
        EXPECT_TRUE(main.windowTitle().endsWith(QString::fromUtf8(caso.suffisso))) << main.windowTitle().toStdString();
        EXPECT_EQ(main.menu()->cmdAggInst->isEnabled(), caso.aggiornaAttivo);
        EXPECT_EQ(main.menu()->lblAggiorna->isVisibleTo(&main), caso.aggiornaAttivo);
        EXPECT_EQ(gVersione, QString::fromLatin1(caso.versione));
    } else {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Le impostazioni del file QUORVA.INI riguardo la versione\r\nNon sono Valide. "
                                    "Contattare l'assistenza tecnica."),
                     Msg::Ok, QStringLiteral("Errore nel file ini"));
        EXPECT_THROW(Main::istanza(), platform::ProgramEnded);
        EXPECT_EQ(Main::esistente(), nullptr);
    }
    Main::rilascia();
    RilasciaFileINI();
}

INSTANTIATE_TEST_SUITE_P(Versioni, VersioneTest,
                         ::testing::Values(CasoVersione{"SERVER", " ***SERVER***", true},
                                           CasoVersione{"CLIENT", " ___CLIENT___", false},
                                           CasoVersione{"server", nullptr, false},
                                           CasoVersione{"", nullptr, false},
                                           CasoVersione{"SERVER CLIENT", nullptr, false}));

// Catches an entry that needs a current application but opens its window (or reads the database)
// while none is chosen. The update entry guards itself inside its own handler and is left out.
TEST_F(MainTest, GuardedEntriesRefuseWithoutApplication)
{
    const char* voci[] = {"cmdOpe", "cmdCompo", "cmdCorsi", "cmdAllega", "cmdStBozza", "cmdInvia1"};
    int aperte = 0;
    auto conta = [&aperte](QWidget*) { ++aperte; };
    Servizi& s = Servizi::istanza();
    s.Operator = s.Componen = s.SelComp = s.frmRiepDomanda = s.SelBozza = s.Invia = conta;
    s.ControllaDatiDomanda = [] { return true; };
    Main& main = Main::istanza();
    for (const char* voce : voci) {
        SCOPED_TRACE(voce);
        ScriptedMessages boxes;
        boxes.expect(Guardia, Msg::Ok, QStringLiteral("Funzione non disponibile"), Msg::Exclamation);
        main.eseguiVoce(QString::fromLatin1(voce));
        EXPECT_EQ(boxes.shown().size(), 1);
    }
    EXPECT_EQ(aperte, 0);

    // Each of these labels does what its button does.
    for (const VoceMenu& v : MainAzioni::voci()) {
        if (!v.richiedeDomanda || v.pulsante == QLatin1String("cmdAggInst"))
            continue;
        SCOPED_TRACE(v.etichetta.toStdString());
        ScriptedMessages boxes;
        boxes.expect(Guardia, Msg::Ok, QStringLiteral("Funzione non disponibile"));
        QTest::mouseClick(main.menu()->etichetta(v.etichetta), Qt::LeftButton);
    }
    EXPECT_EQ(aperte, 0);
}

// Catches a guard that fires on entries that have none, or that still refuses once an application
// is current, and a summary opened without its wait panel.
TEST_F(MainTest, EntriesOpenTheirWindowWhenAllowed)
{
    QStringList aperte;
    auto registra = [&aperte](const QString& nome) {
        return [&aperte, nome](QWidget*) { aperte << nome; };
    };
    Servizi& s = Servizi::istanza();
    s.Seldoma = registra("Seldoma");
    s.Operator = registra("Operator");
    s.Componen = registra("Componen");
    bool attesaDuranteRiepilogo = false;
    s.frmRiepDomanda = [&aperte, &attesaDuranteRiepilogo](QWidget* genitore) {
        // The summary opens over the wait panel, without its progress bar.
        auto& main = static_cast<Main&>(*genitore);
        attesaDuranteRiepilogo = main.panel_Attesa->isVisibleTo(&main) && !main.PB1->isVisibleTo(&main)
                                 && main.panel_Attesa->caption() == QStringLiteral("Controllo dati in corso. Attendere...");
        aperte << QStringLiteral("frmRiepDomanda");
    };
    s.frmBackup = registra("frmBackup");
    s.frmOpzioni = registra("frmOpzioni");
    Main& main = Main::istanza();

    {
        ScriptedMessages boxes;   // no box at all
        main.eseguiVoce(QStringLiteral("cmdSelDoma"));
        main.eseguiVoce(QStringLiteral("cmdBackup"));
        main.eseguiVoce(QStringLiteral("cmdOpzioni"));
    }
    domandaCorrente(3);
    {
        ScriptedMessages boxes;
        main.eseguiVoce(QStringLiteral("cmdOpe"));
        main.eseguiVoce(QStringLiteral("cmdCompo"));
        main.eseguiVoce(QStringLiteral("cmdAllega"));
    }
    EXPECT_EQ(aperte, (QStringList{"Seldoma", "frmBackup", "frmOpzioni", "Operator", "Componen", "frmRiepDomanda"}));
    EXPECT_TRUE(attesaDuranteRiepilogo);
    EXPECT_FALSE(main.panel_Attesa->isVisibleTo(&main));
}

// Catches the assistance entry left unwired, opening its window without the reminder first, or
// asking for a current application (it needs none).
TEST_F(MainTest, AssistanceEntryRemindsThenOpensItsWindow)
{
    ASSERT_TRUE(Servizi::istanza().Browser);
    QStringList aperte;
    Servizi::istanza().Browser = [&aperte](QWidget*) { aperte << QStringLiteral("Browser"); };
    Main& main = Main::istanza();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("E' opportuno indicare il numero di telefono, la persona di riferimento e il tipo di "
                                "problema riscontrato"),
                 Msg::Ok, std::nullopt, Msg::Information);
    main.eseguiVoce(QStringLiteral("cmdMailHelp"));
    EXPECT_EQ(aperte, QStringList{QStringLiteral("Browser")});
}

// Catches the courses and draft-print entries opening their windows for an application whose
// sites lack the legal seat.
TEST_F(MainTest, EntriesRefuseApplicationWithoutLegalSeat)
{
    int aperte = 0;
    Servizi& s = Servizi::istanza();
    s.SelComp = s.SelBozza = [&aperte](QWidget*) { ++aperte; };
    s.ControllaDatiDomanda = [] { return true; };
    aggiungiDomanda(3);
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, GrupOpe, Operatore, SedeInteressata, "
                                     "TipoCompo) VALUES (3, 'A', 12, 1000, 'UO')"));
    domandaCorrente(3);
    Main& main = Main::istanza();
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Nessun Componente di tipo SEDE LEGALE trovato nella base dati per l'Operatore "
                                "presentatore della domanda selezionata.\r\nImpossibile gestire corsi "),
                 Msg::Ok, QStringLiteral("Gestione Corsi"));
    boxes.expect(QStringLiteral("Sede Legale dell'Operatore presentatore non trovata! Impossibile stampare la bozza."),
                 Msg::Ok, QStringLiteral("Stampa Bozza"));
    main.eseguiVoce(QStringLiteral("cmdCorsi"));
    main.eseguiVoce(QStringLiteral("cmdStBozza"));
    EXPECT_EQ(aperte, 0);
    EXPECT_EQ(gFormChiamante, QString());
}

// Catches the final-print entry opening the sending sequence for an application without courses,
// or skipping the completeness check for one with courses.
TEST_F(MainTest, FinalPrintNeedsCoursesAndCheck)
{
    int aperte = 0;
    int controlli = 0;
    bool esito = false;
    Servizi::istanza().Invia = [&aperte](QWidget*) { ++aperte; };
    Servizi::istanza().ControllaDatiDomanda = [&] { ++controlli; return esito; };
    aggiungiDomanda(3);
    domandaCorrente(3);
    Main& main = Main::istanza();
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Nessun corso sulla domanda selezionata: impossibile stampare e inviare la "
                                    "domanda!"),
                     Msg::Ok, QStringLiteral("Invio domanda"));
        main.eseguiVoce(QStringLiteral("cmdInvia1"));
    }
    EXPECT_EQ(controlli, 0);
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso) "
                                     "VALUES (3, 'A', 12, 1, '0001')"));
    main.eseguiVoce(QStringLiteral("cmdInvia1"));
    EXPECT_EQ(controlli, 1);
    EXPECT_EQ(aperte, 0);
    esito = true;
    main.eseguiVoce(QStringLiteral("cmdInvia1"));
    EXPECT_EQ(aperte, 1);
}

// Catches the final-print entry left unwired: with the program's own wiring it shows "Invio
// domanda" once the check has passed.
TEST_F(MainTest, FinalPrintEntryShowsTheSendingWindow)
{
    Servizi::istanza().ControllaDatiDomanda = [] { return true; };
    aggiungiDomanda(3);
    domandaCorrente(3);
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso) "
                                     "VALUES (3, 'A', 12, 1, '0001')"));
    ModalScript modals;
    modals.expect(QStringLiteral("Invia"), [](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Invio domanda"));
        return ModalScript::reject(d);
    });
    Main::istanza().eseguiVoce(QStringLiteral("cmdInvia1"));
}

// Catches the course entry not handing the mode "Main" to the site picker when the legal seat is
// there.
TEST_F(MainTest, CoursesEntryOpensSitePickerInMainMode)
{
    aggiungiDomanda(3);
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiSediInteressate (NumDoma, GrupOpe, Operatore, SedeInteressata, "
                                     "TipoCompo) VALUES (3, 'A', 12, 1, 'SL')"));
    domandaCorrente(3);
    QString modo;
    Servizi::istanza().SelComp = [&modo](QWidget*) { modo = gFormChiamante; };
    Main::istanza().eseguiVoce(QStringLiteral("cmdCorsi"));
    EXPECT_EQ(modo, QStringLiteral("Main"));
}

struct CasoScelta {
    const char* nome;
    int domande;           // applications in the database
    qint32 corrente;       // gNumDoma before the first activation
    QList<qint32> scelte;  // what the chooser leaves in gNumDoma, one per opening
};
void PrintTo(const CasoScelta& c, std::ostream* os) { *os << c.nome; }

class SceltaTest : public MainTest, public ::testing::WithParamInterface<CasoScelta> {};

// Catches a first activation that skips the chooser with several applications, opens it needlessly
// for the only current one, or leaves the loop while no application is current; and bars that
// stand empty behind the chooser while the start has made an application current (with several
// applications the chooser opens at every start).
TEST_P(SceltaTest, FirstActivationOpensChooserUntilCurrent)
{
    const CasoScelta caso = GetParam();
    for (int i = 1; i <= caso.domande; ++i)
        aggiungiDomanda(i);
    if (caso.corrente != 0)
        domandaCorrente(caso.corrente);
    else
        gNumDoma = 0;
    Servizi::istanza().Seldoma = finestraFinta(QStringLiteral("Seldoma"));
    Main& main = Main::istanza();
    {
        ModalScript modals;
        for (qint32 scelta : caso.scelte)
            modals.expect(QStringLiteral("Seldoma"), [this, scelta, &caso, &main](QDialog&) {
                EXPECT_EQ(main.LblNumDoma->text(), QString::number(gNumDoma));
                EXPECT_EQ(main.lblGrOpe->text(), gGrupOpe);
                // A new application is stored before it becomes current.
                if (scelta > caso.domande)
                    aggiungiDomanda(scelta);
                gNumDoma = scelta;
                return int(QDialog::Accepted);
            });
        main.Form_Activate();
        EXPECT_EQ(modals.shown().size(), caso.scelte.size());
    }
    EXPECT_NE(gNumDoma, 0);
    EXPECT_FALSE(main.primaAttivazione());
    EXPECT_FALSE(main.panel_Attesa->isVisibleTo(&main));
    EXPECT_EQ(main.LblNumDoma->text(), QString::number(gNumDoma));

    // Later activations never open the chooser again.
    ModalScript nessuna;
    main.Form_Activate();
    EXPECT_TRUE(nessuna.shown().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SceltaTest,
    ::testing::Values(CasoScelta{"OnlyOneAndCurrent", 1, 1, {}},
                      CasoScelta{"OnlyOneNoneCurrent", 1, 0, {1}},
                      CasoScelta{"TwoWithCurrent", 2, 2, {1}},
                      CasoScelta{"NoneUntilCreated", 0, 0, {0, 0, 5}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches a window whose activation by the window system does not run its activation (the
// chooser would never open at start, the bars never follow a modal window's changes).
TEST_F(MainTest, WindowActivationRunsTheActivation)
{
    aggiungiDomanda(1);
    aggiungiDomanda(2);
    gNumDoma = 2;
    Servizi::istanza().Seldoma = finestraFinta(QStringLiteral("Seldoma"));
    Main& main = Main::istanza();
    ModalScript modals;
    modals.expect(QStringLiteral("Seldoma"), [](QDialog&) {
        gNumDoma = 1;
        return int(QDialog::Accepted);
    });
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QCoreApplication::processEvents();
    EXPECT_FALSE(main.primaAttivazione());
    EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("Seldoma")});
    EXPECT_EQ(main.LblNumDoma->text(), QStringLiteral("1"));
}

// Catches a first activation that waits for the window manager to activate the main window:
// without one (or with one that does not give it the focus) the program stayed on its wait panel.
TEST_F(MainTest, FirstActivationRunsWithoutWindowActivation)
{
    aggiungiDomanda(1);
    aggiungiDomanda(2);
    gNumDoma = 2;
    Servizi::istanza().Seldoma = finestraFinta(QStringLiteral("Seldoma"));
    Main& main = Main::istanza();
    // Nothing activates the window.
    struct SenzaAttivazione : QObject {
        QObject* finestra = nullptr;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            return o == finestra && (e->type() == QEvent::WindowActivate || e->type() == QEvent::ActivationChange);
        }
    } filtro;
    filtro.finestra = &main;
    qApp->installEventFilter(&filtro);
    ModalScript modals;
    modals.expect(QStringLiteral("Seldoma"), [](QDialog&) {
        gNumDoma = 1;
        return int(QDialog::Accepted);
    });
    main.show();
    for (int i = 0; i < 5 && main.primaAttivazione(); ++i)
        QCoreApplication::processEvents();
    qApp->removeEventFilter(&filtro);
    EXPECT_FALSE(main.primaAttivazione());
    EXPECT_EQ(modals.shown(), QStringList{QStringLiteral("Seldoma")});
    EXPECT_EQ(main.LblNumDoma->text(), QStringLiteral("1"));
    EXPECT_FALSE(main.panel_Attesa->isVisibleTo(&main));
}

// Catches a main window that the window manager does not keep in front of the frame: a click on
// the frame's background brought the disabled frame over it. Only a dialog-type window with the
// frame as its transient parent is kept in front of it.
TEST_F(MainTest, MainWindowBelongsToTheFrame)
{
    aggiungiDomanda(1);
    gNumDoma = 1;
    Main& main = Main::istanza();
    MDI_Main& cornice = MDI_Main::istanza();
    cornice.show();
    cornice.Form_Activate();
    ASSERT_TRUE(main.isVisible());
    ASSERT_NE(main.windowHandle(), nullptr);
    EXPECT_EQ(main.windowHandle()->transientParent(), cornice.windowHandle());
    EXPECT_EQ(main.windowType(), Qt::Dialog);
    QCoreApplication::processEvents();
    main.hide();
    Main::rilascia();
    MDI_Main::rilascia();
}

// Catches the help of the first start opening before the main window is active and then
// standing behind it: without a modal window in front, help belongs to the main window.
TEST_F(MainTest, HelpBelongsToTheMainWindow)
{
    gFileHelp = folder.writeFile(QStringLiteral("aiuto.txt"), "20000=aiuto.html\r\n");
    folder.writeFile(QStringLiteral("aiuto.html"), "<html><body>Aiuto</body></html>");
    Main& main = Main::istanza();
    MostraAiuto(Main::ContestoAiuto);
    ASSERT_NE(platform::Help::browser(), nullptr);
    EXPECT_EQ(platform::Help::browser()->window()->parentWidget(), &main);
    platform::Help::closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::Help::setIndexFile({});
}

// Not a test of its own: the first start of a new folder, on the screen that the test below gave
// the offscreen platform (QUORVA_SCHERMO names its size). The help of the first start, the
// chooser over the main window, and after it the main window's menu free.
TEST_F(MainTest, DISABLED_FirstStartOnTheGivenScreen)
{
    const QStringList attesa = qEnvironmentVariable("QUORVA_SCHERMO").split(QLatin1Char('x'));
    ASSERT_EQ(attesa.size(), 2);
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(schermo.size(), QSize(attesa.at(0).toInt(), attesa.at(1).toInt()));
    gFileHelp = folder.writeFile(QStringLiteral("aiuto.txt"), "20000=aiuto.html\r\n");
    folder.writeFile(QStringLiteral("aiuto.html"), "<html><body>Aiuto</body></html>");
    gCaricamentoIniziale = true;
    gNumDoma = 0;
    // As the program starts: the frame, which shows the main window.
    MDI_Main& cornice = MDI_Main::istanza();
    {
        ModalScript modals;
        modals.expect(QStringLiteral("Seldoma"), [](QDialog&) {
            QCoreApplication::processEvents();   // the chooser's own loop runs once it is shown
            gNumDoma = 1;
            return int(QDialog::Accepted);
        });
        cornice.show();
        for (int i = 0; i < 10 && (!Main::esistente() || Main::esistente()->primaAttivazione()); ++i)
            QCoreApplication::processEvents();
        ASSERT_NE(Main::esistente(), nullptr);
        ASSERT_FALSE(Main::esistente()->primaAttivazione());
    }
    Main& main = *Main::esistente();
    ASSERT_NE(platform::Help::browser(), nullptr);
    const QRect aiuto = platform::Help::browser()->window()->frameGeometry();
    EXPECT_TRUE(schermo.contains(aiuto));
    QList<QWidget*> menu{main.lblCalendario};
    for (QLabel* l : main.menu()->etichette())
        menu << l;
    for (QPushButton* p : main.menu()->pulsanti())
        menu << p;
    for (const QWidget* w : std::as_const(menu)) {
        EXPECT_FALSE(aiuto.intersects(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())))
            << "the help covers " << w->objectName().toStdString();
    }
    platform::Help::closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::Help::setIndexFile({});
    main.hide();
    Main::rilascia();
    MDI_Main::rilascia();
}

// Catches the first start's help left over the main window's menu once the chooser has closed
// (on 1024 x 768 it covered the captions of its right column): a first start on each screen from
// 1024 x 768 up, each in a process of its own whose offscreen screen has that size.
TEST(FirstStartHelp, LeavesTheMenuFreeOnEveryScreen)
{
    expectPassesOnEveryScreen(QStringLiteral("MainTest.DISABLED_FirstStartOnTheGivenScreen"));
}

struct CasoBarra {
    const char* nome;
    const char* denominazione;
    const char* mostrato;
    const char* suggerimento;
};
void PrintTo(const CasoBarra& c, std::ostream* os) { *os << c.nome; }

class BarraTest : public MainTest, public ::testing::WithParamInterface<CasoBarra> {};

// Catches an operator name cut at the wrong length or a cut name without its tooltip.
TEST_P(BarraTest, OperatorNameCutAfter24)
{
    const CasoBarra caso = GetParam();
    aggiungiDomanda(1);
    domandaCorrente(1);
    gOperatore = QStringLiteral("0012");
    gDenominazioneOp = QString::fromUtf8(caso.denominazione);
    Main& main = Main::istanza();
    main.Form_Activate();
    EXPECT_EQ(main.lblDenOpe->text(), QString::fromUtf8(caso.mostrato));
    EXPECT_EQ(main.lblDenOpe->toolTip(), QString::fromUtf8(caso.suggerimento));
    EXPECT_EQ(main.lblCodOpe->text(), QStringLiteral("12"));
    EXPECT_EQ(main.lblGrOpe->text(), QStringLiteral("A"));
}

INSTANTIATE_TEST_SUITE_P(
    Nomi, BarraTest,
    ::testing::Values(CasoBarra{"Exactly24", "ABCDEFGHIJKLMNOPQRSTUVWX", "-  ABCDEFGHIJKLMNOPQRSTUVWX", ""},
                      CasoBarra{"Of25", "ABCDEFGHIJKLMNOPQRSTUVWXY", "-  ABCDEFGHIJKLMNOPQRSTUVWX...",
                                "ABCDEFGHIJKLMNOPQRSTUVWXY"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Catches the update entry staying available for an application printed in final form, or not
// coming back for one that is not.
TEST_F(MainTest, UpdateEntryFollowsPrintedApplication)
{
    aggiungiDomanda(1);
    domandaCorrente(1);
    Main& main = Main::istanza();
    gDomandaStampata = true;
    main.Form_Activate();
    EXPECT_FALSE(main.menu()->cmdAggInst->isEnabled());
    EXPECT_FALSE(main.menu()->lblAggiorna->isVisibleTo(&main));
    gDomandaStampata = false;
    main.Form_Activate();
    EXPECT_TRUE(main.menu()->cmdAggInst->isEnabled());
    EXPECT_TRUE(main.menu()->lblAggiorna->isVisibleTo(&main));
}

// Catches bars that keep showing an application the backup window's restore took away: that window
// disables the main window while it is open, and the bars show the context as it stands once the
// main window is enabled again, whether or not the window manager activates it.
TEST_F(MainTest, BarsFollowTheContextWhenEnabledAgain)
{
    aggiungiDomanda(1);
    domandaCorrente(1);
    Main& main = Main::istanza();
    main.Form_Activate();
    ASSERT_EQ(main.LblNumDoma->text(), QStringLiteral("1"));
    main.setEnabled(false);
    gNumDoma = 0;
    gGrupOpe.clear();
    gDomandaStampata = true;
    EXPECT_EQ(main.LblNumDoma->text(), QStringLiteral("1"));
    main.setEnabled(true);
    EXPECT_EQ(main.LblNumDoma->text(), QStringLiteral("0"));
    EXPECT_TRUE(main.lblGrOpe->text().isEmpty());
    EXPECT_FALSE(main.menu()->cmdAggInst->isEnabled());
}

// What the main window's bars show of the current application, and whether the update entry is on.
struct Barre {
    QString grupOpe, codOpe, denOpe, denProv, numDoma;
    bool aggiorna;
    bool operator==(const Barre&) const = default;
};

void PrintTo(const Barre& b, std::ostream* os)
{
    const QString testo = QStringList{b.grupOpe, b.codOpe, b.denOpe, b.denProv, b.numDoma}.join(QLatin1Char('|'));
    *os << testo.toStdString() << (b.aggiorna ? "|update on" : "|update off");
}

// The main window on an application of operator A 12, loaded as the start-up loads it, after its
// first activation.
class DopoAltraFinestraTest : public MainTest {
protected:
    DopoAltraFinestraTest()
    {
        DE().CorsiDB.exec(QStringLiteral("INSERT INTO Province (Prov, SigProv, DesProv, REGIONE) VALUES "
                                         "('001', 'TO', 'TORINO', '00')"));
        domandaCaricata();
    }

    // Application 7 as it was at the start, current and shown.
    static void domandaCaricata()
    {
        DE().CorsiDB.exec(QStringLiteral("INSERT OR REPLACE INTO Domande (NumDoma, GrupOpe, Operatore, PROV, Domanda, "
                                         "DenominazioneOp, DomandaStampata) VALUES (7, 'A', 12, '001', 1, 'ENTE ALFA', 0)"));
        SalvaVarINI(7);
        Main::istanza().Form_Activate();
    }

    static Barre barre()
    {
        const Main& m = Main::istanza();
        return {m.lblGrOpe->text(), m.lblCodOpe->text(), m.lblDenOpe->text(), m.lblDenProv->text(),
                m.LblNumDoma->text(), m.menu()->cmdAggInst->isEnabled()};
    }
    QString ricordata() const
    {
        return platform::IniFile::read(folder.iniPath(), QStringLiteral("BaseDati"), QStringLiteral("NumDoma"), {});
    }
};

// Another workstation changes the current application while a window of this one is in front: a
// registry update renames its operator, it is printed in final form, or it is deleted. Catches a
// main window whose bars (and update entry) keep the context loaded when the application was
// chosen once the window closes, whether a modal window closes and the main window is active
// again or the backup window closes and enables it again; and an application deleted elsewhere
// that the entries still work on, that the next start would find remembered, or that goes untold
// (the bars say "0" and nothing else), is told again at the next activation, or is told under the
// program's title where every other box of an application deleted elsewhere says "Accesso
// concorrente".
TEST_F(DopoAltraFinestraTest, TheBarsShowWhatIsStoredOnceTheWindowCloses)
{
    enum class Ritorno { Attivazione, Abilitazione };
    const struct {
        const char* nome;
        const char* altrove;
        Barre attese;
        const char* ricordata;
    } casi[] = {
        {"renamed by a registry update", "UPDATE Domande SET DenominazioneOp = 'ENTE ALFA RINNOVATO' WHERE NumDoma = 7",
         {"A", "12", "-  ENTE ALFA RINNOVATO", "TORINO", "7", true}, "7"},
        {"printed in final form", "UPDATE Domande SET DomandaStampata = 1 WHERE NumDoma = 7",
         {"A", "12", "-  ENTE ALFA", "TORINO", "7", false}, "7"},
        {"deleted", "DELETE FROM Domande WHERE NumDoma = 7", {"", "0", "-  ", "", "0", true}, "7"},
    };
    const std::pair<Ritorno, const char*> ritorni[] = {{Ritorno::Attivazione, "a modal window closes"},
                                                       {Ritorno::Abilitazione, "the backup window closes"}};
    const Barre prima{"A", "12", "-  ENTE ALFA", "TORINO", "7", true};
    for (const auto& [ritorno, comeRitorna] : ritorni) {
        for (const auto& caso : casi) {
            SCOPED_TRACE(std::string(caso.nome) + ", " + comeRitorna);
            domandaCaricata();
            Main& main = Main::istanza();
            ASSERT_EQ(barre(), prima);

            const bool eliminata = caso.attese.numDoma == QLatin1String("0");
            ScriptedMessages avviso;
            if (eliminata)
                avviso.expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione."), Msg::Ok,
                              QStringLiteral("Accesso concorrente"));
            const auto altrove = [&caso] { EXPECT_TRUE(otherWorkstation(gDatabase, {QString::fromLatin1(caso.altrove)})); };
            if (ritorno == Ritorno::Attivazione) {
                Servizi::istanza().frmRiepDomanda = finestraFinta(QStringLiteral("frmRiepDomanda"));
                ModalScript modals;
                modals.expect(QStringLiteral("frmRiepDomanda"), [&altrove](QDialog&) {
                    altrove();
                    return int(QDialog::Rejected);
                });
                // Shown as soon as the window is closed: the window manager may give the main
                // window no activation (a window that closed itself behind a box).
                main.eseguiVoce(QStringLiteral("cmdAllega"));
                EXPECT_EQ(barre(), caso.attese);
                main.Form_Activate();   // as the window system runs it once the main window is active again
            } else {
                main.setEnabled(false);
                altrove();
                main.setEnabled(true);
            }
            EXPECT_EQ(barre(), caso.attese);
            EXPECT_EQ(ricordata(), QString::fromLatin1(caso.ricordata));

            // The entries that work on the application know whether there is one.
            int aperte = 0;
            Servizi::istanza().Operator = [&aperte](QWidget*) { ++aperte; };
            ScriptedMessages boxes;
            if (eliminata)
                boxes.expect(Guardia, Msg::Ok, QStringLiteral("Funzione non disponibile"));
            main.eseguiVoce(QStringLiteral("cmdOpe"));
            EXPECT_EQ(aperte, eliminata ? 0 : 1);
        }
    }
}

// Another workstation's long write holds the file when the main window comes back to the front.
// Catches an activation that tells the failed read in a box (each box that closes activates the
// main window again: one box after another), that clears the bars, or that reads again while the
// timer's read is due; once the file is free the timer's read shows what is stored.
TEST_F(DopoAltraFinestraTest, AnActivationThatCannotReadKeepsTheBarsWithoutABox)
{
    Main& main = Main::istanza();
    const Barre prima = barre();
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE Domande SET DenominazioneOp = 'ENTE ALFA RINNOVATO'")}));
    {
        ShortStoreWait breve(DE().CorsiDB);
        SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
        ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
        ScriptedMessages boxes;   // no box at all
        main.Form_Activate();
        EXPECT_TRUE(main.rilettura()->isActive());
        main.Form_Activate();
        EXPECT_EQ(barre(), prima);
        EXPECT_EQ(gNumDoma, 7);
    }
    EXPECT_TRUE(QTest::qWaitFor([&main] { return main.lblDenOpe->text() == QStringLiteral("-  ENTE ALFA RINNOVATO"); },
                                30000));
}

// Another program's write holds the file as the main window comes back to the front, and ends by
// itself a few seconds later, well within the connection's own wait for a held file. Catches a read
// nobody asked for that waits under the connection's wait: it would return only once the write
// ended, having read what is stored, while the window took no click. It gives up first: as the
// activation returns the file is still held, the bars are as they were, and the timer reads again
// and shows what is stored once the write is over.
TEST_F(DopoAltraFinestraTest, AnActivationGivesUpBeforeTheConnectionsWait)
{
    Main& main = Main::istanza();
    const Barre prima = barre();
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE Domande SET DenominazioneOp = 'ENTE ALFA RINNOVATO'")}));
    ASSERT_GT(DE().CorsiDB.busyTimeoutMs(), 4000);
    {
        // Lets go 4 s after it took the file: a read that waited under the connection's wait
        // would see it go and read.
        HeldDatabase altra(gDatabase, HeldDatabase::Mode::Locked, 4000);
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        ScriptedMessages boxes;   // no box at all
        main.Form_Activate();
        EXPECT_TRUE(heldByAnother(gDatabase)) << "the read waited until the other write ended";
        EXPECT_EQ(barre(), prima);
        EXPECT_TRUE(main.rilettura()->isActive());
    }
    EXPECT_TRUE(QTest::qWaitFor([&main] { return main.lblDenOpe->text() == QStringLiteral("-  ENTE ALFA RINNOVATO"); },
                                30000));
}

// The time a step of the main window took, for the test's log: figures, not a check.
void annotaDurata(const char* cosa, qint64 ms)
{
    ::testing::Test::RecordProperty(cosa, QString::number(ms).toStdString());
    qInfo().noquote() << QStringLiteral("%1: %2 ms").arg(QString::fromLatin1(cosa)).arg(ms);
}

// Another workstation holds the file for a long write (BEGIN EXCLUSIVE, in another process) while
// the user clicks back on the main window and comes back from an entry's window, with the
// program's own wait for a held file. Catches a read that tells the held file in a box or clears
// the bars, a return that reads again at the activation that follows it, and a main window that
// shows what was stored meanwhile only at the user's next activation instead of a moment after the
// release: the renamed operator in the bars, the application deleted elsewhere told once, in words.
// The times of the click, of the return and of the context shown after the release are logged.
TEST_F(DopoAltraFinestraTest, AHeldFileKeepsTheBarsAndTheTimerShowsTheContextOnceFree)
{
    const struct {
        const char* nome;
        const char* altrove;
        Barre attese;
        bool cancellata;
        bool ritornoPrima;   // the return before the click back: the first of them reads
    } casi[] = {
        {"renamed", "UPDATE Domande SET DenominazioneOp = 'ENTE ALFA RINNOVATO' WHERE NumDoma = 7",
         {"A", "12", "-  ENTE ALFA RINNOVATO", "TORINO", "7", true}, false, false},
        {"deleted", "DELETE FROM Domande WHERE NumDoma = 7", {"", "0", "-  ", "", "0", true}, true, true},
    };
    const Barre prima{"A", "12", "-  ENTE ALFA", "TORINO", "7", true};
    Main& main = Main::istanza();
    Servizi::istanza().frmRiepDomanda = finestraFinta(QStringLiteral("frmRiepDomanda"));
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.nome);
        domandaCaricata();
        ASSERT_EQ(barre(), prima);
        ASSERT_TRUE(otherWorkstation(gDatabase, {QString::fromLatin1(caso.altrove)}));

        HeldDatabase altra(gDatabase);
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        QElapsedTimer tempo;
        {
            ScriptedMessages boxes;   // no box while the file is held
            const auto clic = [&] {
                tempo.start();
                main.Form_Activate();   // a click back on the main window
                annotaDurata("click back while held", tempo.elapsed());
            };
            const auto ritorno = [&] {
                ModalScript modals;
                modals.expect(QStringLiteral("frmRiepDomanda"), [](QDialog&) { return int(QDialog::Rejected); });
                tempo.start();
                main.eseguiVoce(QStringLiteral("cmdAllega"));
                main.Form_Activate();   // the activation that follows the return
                annotaDurata("return and its activation while held", tempo.elapsed());
            };
            if (caso.ritornoPrima) {
                ritorno();
                clic();
            } else {
                clic();
                ritorno();
            }
            // The timer's own read meets the held file too, and goes on in silence.
            QTest::qWait(Main::RiletturaMs * 3 / 2);
            EXPECT_EQ(barre(), prima);
            EXPECT_EQ(gNumDoma, 7);
            EXPECT_TRUE(main.rilettura()->isActive());
        }

        ScriptedMessages boxes;
        if (caso.cancellata)
            boxes.expect(QStringLiteral("La domanda è stata cancellata da un'altra postazione."), Msg::Ok,
                         QStringLiteral("Accesso concorrente"));
        tempo.restart();
        altra.release();
        // Nothing but the timer reads: no activation, no return.
        EXPECT_TRUE(QTest::qWaitFor([&caso] { return barre() == caso.attese; }, 30000));
        annotaDurata("context shown after the release", tempo.elapsed());
        EXPECT_FALSE(main.rilettura()->isActive());
        // The box that told it activates the window again: nothing is told twice.
        main.Form_Activate();
        EXPECT_EQ(barre(), caso.attese);
    }
}

// The file held at a click back on the main window, freed while an entry's window is open. Catches
// a timer's read that changes the context under that window (the chooser hands its choice over in
// the context variables while it is open): the window's return reads, once it has closed.
TEST_F(DopoAltraFinestraTest, TheTimerLeavesTheContextAloneWhileAWindowIsOpen)
{
    Main& main = Main::istanza();
    const Barre prima = barre();
    ASSERT_TRUE(otherWorkstation(gDatabase, {QStringLiteral("UPDATE Domande SET DenominazioneOp = 'ENTE ALFA RINNOVATO'")}));
    {
        SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
        ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
        main.Form_Activate();
    }
    ASSERT_TRUE(main.rilettura()->isActive());
    Servizi::istanza().frmRiepDomanda = finestraFinta(QStringLiteral("frmRiepDomanda"));
    ModalScript modals;
    modals.expect(QStringLiteral("frmRiepDomanda"), [&prima](QDialog&) {
        // The timer comes and goes while the window is open.
        QTest::qWait(2 * Main::RiletturaMs);
        EXPECT_EQ(gDenominazioneOp, QStringLiteral("ENTE ALFA"));
        EXPECT_EQ(barre(), prima);
        return int(QDialog::Rejected);
    });
    main.eseguiVoce(QStringLiteral("cmdAllega"));
    EXPECT_EQ(main.lblDenOpe->text(), QStringLiteral("-  ENTE ALFA RINNOVATO"));
}

// Whether the busy pointer was set at any moment while the object lived, watched from a thread of
// its own: the windows' thread is inside the engine's wait meanwhile, where nothing of the test runs.
class PuntatoreOccupatoVisto {
public:
    PuntatoreOccupatoVisto()
        : m_guarda([this] {
              while (!m_fine) {
                  if (platform::Busy::isSet())
                      m_visto = true;
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          })
    {
    }
    ~PuntatoreOccupatoVisto()
    {
        m_fine = true;
        m_guarda.join();
    }
    PuntatoreOccupatoVisto(const PuntatoreOccupatoVisto&) = delete;
    PuntatoreOccupatoVisto& operator=(const PuntatoreOccupatoVisto&) = delete;

    bool visto() const { return m_visto; }

private:
    std::atomic<bool> m_fine{false};
    std::atomic<bool> m_visto{false};
    std::thread m_guarda;
};

// Another workstation's long write holds the file while the main window reads what is stored, as
// it comes back to the front (an activation, the backup window giving it back) and each second
// after until the file is free. Catches a read nobody asked for that sets the busy pointer while it
// waits for the file: over a window the user is working at, the pointer blinked busy once a second
// for as long as the other write lasted.
TEST_F(DopoAltraFinestraTest, AReadNobodyAskedForNeverSetsTheBusyPointer)
{
    Main& main = Main::istanza();
    const struct {
        const char* nome;
        std::function<void()> torna;
    } ritorni[] = {
        {"activation", [&main] { main.Form_Activate(); }},
        {"enabled again",
         [&main] {
             main.setEnabled(false);
             main.setEnabled(true);
         }},
    };
    int letturePerTimer = 0;
    QObject osservatore;
    // Connected after the window's own slot: counts the timer's reads once made.
    QObject::connect(main.rilettura(), &QTimer::timeout, &osservatore, [&letturePerTimer] { ++letturePerTimer; });
    ASSERT_FALSE(platform::Busy::isSet());
    SecondConnection lunga(gDatabase, SecondConnection::Hold::Exclusive);
    ASSERT_TRUE(lunga.held()) << qPrintable(lunga.error());
    for (const auto& ritorno : ritorni) {
        SCOPED_TRACE(ritorno.nome);
        // Each road reads (the timer's read due meanwhile would make it read nothing).
        main.rilettura()->stop();
        letturePerTimer = 0;
        ScriptedMessages boxes;   // no box either
        PuntatoreOccupatoVisto puntatore;
        ritorno.torna();
        // The read met the held file and gave up: the timer reads again.
        EXPECT_TRUE(main.rilettura()->isActive());
        EXPECT_TRUE(QTest::qWaitFor([&letturePerTimer] { return letturePerTimer >= 1; }, 30000));
        EXPECT_TRUE(main.rilettura()->isActive());
        EXPECT_FALSE(puntatore.visto());
        EXPECT_EQ(gNumDoma, 7);
    }
}

struct CasoEvidenzia {
    const char* nome;
    bool sottolinea, aumenta, cambia;
};
void PrintTo(const CasoEvidenzia& c, std::ostream* os) { *os << c.nome; }

class EvidenziaTest : public MainTest, public ::testing::WithParamInterface<CasoEvidenzia> {};

// Catches a highlight that changes an attribute whose option is off, or that leaves the previous
// label highlighted.
TEST_P(EvidenziaTest, HoverFollowsOptions)
{
    const CasoEvidenzia caso = GetParam();
    Main& main = Main::istanza();
    gOptSottolinea = caso.sottolinea;
    gOptAumenta = caso.aumenta;
    gOptCambia = caso.cambia;
    QLabel* label9 = main.menu()->Label9;
    QLabel* label8 = main.menu()->Label8;
    main.passaggioMouse(QStringLiteral("cmdSelDoma"));
    main.passaggioMouse(QStringLiteral("Label9"));
    EXPECT_EQ(main.testoStato(2),
              QStringLiteral("Compilazione Sezione 1 - Scheda Operatore (dati anagrafici Operatore proponente)"));
    const QColor blu(0, 0, 255), rosso(255, 0, 0);
    EXPECT_EQ(label9->palette().color(QPalette::WindowText), caso.cambia ? rosso : blu);
    EXPECT_EQ(label9->font().bold(), caso.aumenta);
    EXPECT_EQ(label9->font().underline(), caso.sottolinea);
    EXPECT_EQ(label8->palette().color(QPalette::WindowText), blu);
    EXPECT_FALSE(label8->font().bold());
    EXPECT_FALSE(label8->font().underline());

    // The header text returns the menu to normal and keeps the description; the background empties it.
    main.passaggioMouse(QStringLiteral("Label3"));
    EXPECT_EQ(label9->palette().color(QPalette::WindowText), blu);
    EXPECT_FALSE(label9->font().bold());
    EXPECT_FALSE(main.testoStato(2).isEmpty());
    main.passaggioMouse(QStringLiteral("Main"));
    EXPECT_TRUE(main.testoStato(2).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Opzioni, EvidenziaTest,
                         ::testing::Values(CasoEvidenzia{"None", false, false, false},
                                           CasoEvidenzia{"ColourOnly", false, false, true},
                                           CasoEvidenzia{"All", true, true, true},
                                           CasoEvidenzia{"UnderlineBold", true, true, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches the backup entry's description not following its label's current caption.
TEST_F(MainTest, BackupDescriptionIsItsLabelCaption)
{
    Main& main = Main::istanza();
    main.menu()->Label16->setText(QStringLiteral("Altro testo"));
    main.passaggioMouse(QStringLiteral("cmdBackup"));
    EXPECT_EQ(main.testoStato(2), QStringLiteral("Altro testo"));
}

// Catches a calendar toggle that does not alternate caption, tooltip and visibility.
TEST_F(MainTest, CalendarToggle)
{
    Main& main = Main::istanza();
    EXPECT_EQ(main.lblCalendario->text(), QStringLiteral("↓"));
    main.lblCalendario_Click();
    EXPECT_TRUE(main.calendario->isVisibleTo(&main));
    EXPECT_EQ(main.lblCalendario->text(), QStringLiteral("↑"));
    EXPECT_EQ(main.lblCalendario->toolTip(), QStringLiteral("Nascondi calendario"));
    main.lblCalendario_Click();
    EXPECT_FALSE(main.calendario->isVisibleTo(&main));
    EXPECT_EQ(main.lblCalendario->text(), QStringLiteral("↓"));
    EXPECT_EQ(main.lblCalendario->toolTip(), QStringLiteral("Mostra calendario"));
    EXPECT_EQ(main.calendario->selectedDate(), QDate::currentDate());
}

// Catches "Annulla..." leaving the request running (the update would wait for ever on a server
// that never answers), the partial reply in place, or the panel shown.
TEST_F(MainTest, CancelOfUpdatePanelStopsTheRequest)
{
    QTcpServer muto;   // accepts the connection and never answers
    ASSERT_TRUE(muto.listen(QHostAddress::LocalHost));
    folder.writeIni(iniVersione(QStringLiteral("SERVER"))
                    + QStringLiteral("[CONNESSIONE]\nAZIENDE=https://127.0.0.1:%1/aziende\n").arg(muto.serverPort()));
    Main& main = Main::istanza();
    main.pnlAttesa->show();
    main.mRisposta = QStringLiteral("parziale");
    QObject::connect(&muto, &QTcpServer::newConnection, &main, [&main] {
        QTimer::singleShot(0, &main, [&main] { QTest::mouseClick(main.cmdAnnullaAgg, Qt::LeftButton); });
    });
    ScriptedMessages nessunBox;
    ChiamataServizio(*main.Inet, QStringLiteral("AZIENDE"), {{QStringLiteral("p"), QStringLiteral("1")}});
    EXPECT_FALSE(main.Inet->StillExecuting());
    EXPECT_EQ(main.mRispostaCompleta, std::optional<bool>(false));
    EXPECT_TRUE(main.mRisposta.isEmpty());
    EXPECT_FALSE(main.pnlAttesa->isVisibleTo(&main));
}

// Catches the options entry leaving its label highlighted after the dialog closes.
TEST_F(MainTest, OptionsEntryResetsItsLabel)
{
    Main& main = Main::istanza();
    gOptSottolinea = gOptAumenta = gOptCambia = true;
    main.passaggioMouse(QStringLiteral("Label21"));
    ASSERT_TRUE(main.menu()->Label21->font().bold());
    Servizi::istanza().frmOpzioni = [](QWidget*) {};
    main.eseguiVoce(QStringLiteral("cmdOpzioni"));
    QLabel* l = main.menu()->Label21;
    EXPECT_FALSE(l->font().bold());
    EXPECT_FALSE(l->font().underline());
    EXPECT_EQ(l->font().pointSize(), 9);
    EXPECT_EQ(l->palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

// Catches the reassignment entry going on for a printed application, one without courses, or an
// operator with a single component (counted in the registry, not among the application's sites),
// and the database left exclusive after the reassignment.
TEST_F(MainTest, ReassignmentRefusals)
{
    int aperte = 0;
    int riaperture = 0;
    Servizi::istanza().Riass = [&aperte, &riaperture](QWidget*) {
        EXPECT_EQ(riaperture, 0);   // the window works on the exclusive connection
        ++aperte;
    };
    Servizi::istanza().ApriDBEsclusivoInAttesa = [](QWidget*, QString*) { return EsitoEsclusivo::Aperta; };
    Servizi::istanza().RiapriDB = [&riaperture] { ++riaperture; };
    aggiungiDomanda(3);
    domandaCorrente(3);
    Main& main = Main::istanza();
    const QString titolo = QStringLiteral("Riassegnazione Corsi");

    gDomandaStampata = true;
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Domanda già inviata alla Regione"), Msg::Ok, titolo);
        main.eseguiVoce(QStringLiteral("cmdSpostaCorsi"));
    }
    gDomandaStampata = false;
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("Nessun corso inserito per l'operatore selezionato."), Msg::Ok, titolo);
        main.eseguiVoce(QStringLiteral("cmdSpostaCorsi"));
    }
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiProp (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso) "
                                     "VALUES (3, 'A', 12, 1, '0001')"));
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo) "
                                     "VALUES ('A', 12, 1, 'SL')"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("C'è una sola sede per l'operatore selezionato."), Msg::Ok, titolo);
        main.eseguiVoce(QStringLiteral("cmdSpostaCorsi"));
    }
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO CorsiCompo (GrupOpe, Operatore, Componente, TipoCompo) "
                                     "VALUES ('A', 12, 2, 'SO')"));
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("nessuna installazione CLIENT sia connessa"), Msg::No, titolo);
        main.eseguiVoce(QStringLiteral("cmdSpostaCorsi"));
    }
    EXPECT_EQ(aperte, 0);
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("nessuna installazione CLIENT sia connessa"), Msg::Yes, titolo);
        main.eseguiVoce(QStringLiteral("cmdSpostaCorsi"));
    }
    EXPECT_EQ(aperte, 1);
    // Afterwards the connection goes back to the configured mode, so that other workstations can
    // open the database again.
    EXPECT_EQ(riaperture, 1);

    // A file that another program held past the wait (or whose wait the user gave up) gives the
    // reassignment up in one box, the connection as it was, with nothing to open again; the
    // program goes on.
    Servizi::istanza().ApriDBEsclusivoInAttesa = [](QWidget*, QString* motivo) {
        *motivo = QStringLiteral("Il database è in uso da un'altra postazione.");
        return EsitoEsclusivo::InUso;
    };
    {
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("nessuna installazione CLIENT sia connessa"), Msg::Yes, titolo);
        boxes.expect(QStringLiteral("Il database è in uso da un'altra postazione.\r\n\r\nLa riassegnazione dei corsi non "
                                    "è stata eseguita."),
                     Msg::Ok, titolo, Msg::Critical);
        main.eseguiVoce(QStringLiteral("cmdSpostaCorsi"));
    }
    EXPECT_EQ(aperte, 1);
    EXPECT_EQ(riaperture, 1);

    // An exclusive reopen refused otherwise (another workstation connected) ends the program
    // before the window opens.
    Servizi::istanza().ApriDBEsclusivoInAttesa = [](QWidget*, QString*) { return EsitoEsclusivo::Rifiutata; };
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("nessuna installazione CLIENT sia connessa"), Msg::Yes, titolo);
    EXPECT_THROW(main.eseguiVoce(QStringLiteral("cmdSpostaCorsi")), platform::ProgramEnded);
    EXPECT_EQ(aperte, 1);
    EXPECT_EQ(riaperture, 1);
}

// Catches the reassignment under another program's write: it waited 5 s under the busy pointer
// and then ended the program, at its exclusive opening (the other program's write begun while the
// user read the question) and at its counts of the courses and sites before the question (the
// Retry box, whose Annulla ended the program). Each wait is told in words over the main window;
// its Annulla gives the reassignment up in one box, the database shared again and the program going
// on, and a file let go while the window stands is opened alone for the reassignment.
TEST_F(MainTest, ReassignmentUnderAHeldDatabaseWaitsInWords)
{
    // A workstation of a shared database, whose connection the reassignment reopens.
    riassegnazioneInRete();
    int aperte = 0;
    Servizi::istanza().Riass = [&aperte](QWidget*) {
        EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Exclusive);
        ++aperte;
    };
    Main& main = Main::istanza();
    // The main window's load sets the busy pointer, which its first activation clears.
    platform::Busy::clear();
    const QString titolo = QStringLiteral("Riassegnazione Corsi");
    const QString domanda = QStringLiteral("nessuna installazione CLIENT sia connessa");
    for (const bool primaDeiConteggi : {false, true}) {
        for (const HeldUntilWaitWindow::Case& caso : HeldUntilWaitWindow::cases) {
            SCOPED_TRACE(primaDeiConteggi ? "held before the counts" : "held at the question");
            SCOPED_TRACE(caso.name);
            const int primaAperte = aperte;
            std::optional<HeldUntilWaitWindow> altra;
            if (primaDeiConteggi) {
                altra.emplace(gDatabase, caso.ending);
                ASSERT_TRUE(altra->held()) << altra->output().constData();
            }
            {
                ScriptedMessages boxes;
                // Given up before the counts, the question is never asked.
                if (!primaDeiConteggi || !caso.givenUp()) {
                    boxes.expect(domanda, Msg::Yes, titolo).whenShown([&altra, &caso, primaDeiConteggi] {
                        // The other program starts its write while the user reads the question.
                        if (primaDeiConteggi)
                            return;
                        altra.emplace(gDatabase, caso.ending);
                        ASSERT_TRUE(altra->held()) << altra->output().constData();
                    });
                }
                if (caso.givenUp()) {
                    boxes.expect(QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche "
                                                "istante.\r\n\r\nLa riassegnazione dei corsi non è stata eseguita."),
                                 Msg::Ok, titolo, Msg::Critical)
                        .whenShown([&altra] { altra->release(); });
                }
                EXPECT_NO_THROW(main.eseguiVoce(QStringLiteral("cmdSpostaCorsi")));
            }
            ASSERT_TRUE(altra.has_value());
            altra->expectTold();
            EXPECT_EQ(aperte, primaAperte + (caso.givenUp() ? 0 : 1));
            EXPECT_TRUE(DE().CorsiDB.isOpen());
            EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}

namespace {

// What a user does to the main window while an entry runs: a click on the "Riassegnazione Corsi"
// button and on its caption, and Space on the "Aggiorna base dati" button (which presses it from
// the keyboard), each waiting in the event queue for the next loop that delivers input.
void comandiInCoda(Main& main)
{
    postClick(main.menu()->cmdSpostaCorsi);
    postClick(main.menu()->lblMenu_5);
    QPushButton* aggiorna = main.menu()->cmdAggInst;
    QCoreApplication::postEvent(aggiorna, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
    QCoreApplication::postEvent(aggiorna, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
}

} // namespace

// Catches a click on the menu, or a key, during the first second of an entry's wait for the
// database that another program holds (before the wait's window shows) starting another entry on
// the connection that the first one had closed ("Errore 3709 ... La connessione è chiusa", whose
// Annulla ended the program from inside the click), and a click queued while the update paints its
// panel running another entry inside the update. And the wait given up followed by a reopening
// that waited again, its Annulla leading to a Retry box whose Annulla ended the program without a
// word. The window takes no command while an entry runs, its wait's first second included; Annulla
// gives the entry up in one box, and the program goes on with its connection as it was, shared:
// no second wait, no end.
TEST_F(MainTest, AnEntrysWaitTakesNoCommandAndAnnullaKeepsTheConnection)
{
    riassegnazioneInRete();
    Servizi::istanza().Riass = [](QWidget*) { ADD_FAILURE() << "the reassignment went on after its wait"; };
    Main& main = Main::istanza();
    main.show();
    // Its first activation (the application chooser's loop, the bars) is over before the user
    // gives a command.
    QCoreApplication::processEvents();
    ASSERT_FALSE(main.primaAttivazione());
    const QString inUso = QStringLiteral("Errore -2147467259\r\nIl database è in uso da un'altra postazione: riprovare "
                                         "tra qualche istante.\r\n\r\n");
    struct Caso {
        const char* nome;
        QString voce;
        QString domanda;        // the entry's last question, after which the other program holds the file
        QString esito;          // the one box of the entry given up
        QString titolo;
    };
    const Caso casi[] = {
        {"reassignment", QStringLiteral("cmdSpostaCorsi"), QStringLiteral("nessuna installazione CLIENT sia connessa"),
         inUso + QStringLiteral("La riassegnazione dei corsi non è stata eseguita."), QStringLiteral("Riassegnazione Corsi")},
        {"operator update", QStringLiteral("cmdAggInst"), QStringLiteral("nessuna installazione CLIENT sia connessa"),
         inUso + QStringLiteral("L'aggiornamento della base dati non è stato eseguito: la base dati non è stata modificata."),
         QStringLiteral("Aggiornamento Base Dati")},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        const QString voce = caso.voce;
        std::optional<HeldDatabase> altra;
        GiveUpEveryDatabaseWait rinunce;
        // The wait's first moment: it has begun to wait for the file, its window not shown yet.
        AtBackgroundOpen primoMomento(gDatabase, [&main] { comandiInCoda(main); });
        {
            ScriptedMessages boxes;
            ModalScript modals;
            if (voce == QLatin1String("cmdAggInst"))
                boxes.expect(QStringLiteral("Attivazione collegamento con Internet."), Msg::Ok);
            boxes.expect(caso.domanda, Msg::Yes).whenShown([&altra] {
                altra.emplace(gDatabase);
                ASSERT_TRUE(altra->held()) << altra->output().constData();
            });
            if (voce == QLatin1String("cmdAggInst")) {
                modals.expect(QStringLiteral("frmFlagAgg"), [&main](QDialog& d) {
                    // Queued as the user clicks while the update's panel comes up.
                    comandiInCoda(main);
                    static_cast<frmFlagAgg&>(d).cmdOK_Click();
                    return d.result();
                });
            }
            boxes.expect(caso.esito, Msg::Ok, caso.titolo, Msg::Critical);
            EXPECT_NO_THROW(main.eseguiVoce(voce));
            // Whatever was still queued reaches the window now.
            QCoreApplication::processEvents();
            EXPECT_EQ(boxes.pending(), 0);
        }
        EXPECT_TRUE(primoMomento.ran());
        EXPECT_EQ(rinunce.count(), 1) << "the wait given up was asked again";
        ASSERT_TRUE(altra.has_value());
        altra.reset();
        EXPECT_TRUE(main.isEnabled());
        EXPECT_FALSE(main.pnlAttesa->isVisible());
        ASSERT_TRUE(DE().CorsiDB.isOpen());
        EXPECT_EQ(DE().CorsiDB.mode(), platform::Database::Mode::Shared);
        EXPECT_EQ(DE().CorsiDB.scalar(QStringLiteral("SELECT COUNT(*) FROM CorsiProp")).toInt(), 1);
    }
}

// Catches a caption of the menu that took a click while the main window took none (the backup
// window keeps it disabled while it stands, and so does a wait): its button was disabled, but the
// caption's click ran the entry, a box or a window of it in front of the backup window.
TEST_F(MainTest, CaptionsTakeNoClickWhileTheWindowIsDisabled)
{
    int aperte = 0;
    const auto conta = [&aperte](QWidget*) { ++aperte; };
    Servizi& s = Servizi::istanza();
    s.Seldoma = s.Operator = s.Componen = s.SelComp = s.Corsi = s.frmRiepDomanda = s.SelBozza = s.Invia = s.Riass =
        s.frmOpzioni = s.frmBackup = s.Browser = conta;
    s.cmdAggInst = [&aperte] { ++aperte; };
    s.MostraAiuto = [&aperte](int) { ++aperte; };
    aggiungiDomanda(3);
    domandaCorrente(3);
    Main& main = Main::istanza();
    main.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(main.primaAttivazione());
    main.setEnabled(false);
    {
        ScriptedMessages boxes;   // no box
        for (const VoceMenu& v : MainAzioni::voci()) {
            // Leaving would end the program, as its entry does.
            if (v.pulsante == QLatin1String("cmdEsci"))
                continue;
            SCOPED_TRACE(v.etichetta.toStdString());
            postClick(main.menu()->etichetta(v.etichetta));
            QCoreApplication::processEvents();
        }
    }
    main.setEnabled(true);
    EXPECT_EQ(aperte, 0);
}

// Catches the main window's wait panels left saying "in corso. Attendere..." behind a box that
// stands in front of them (the update's "Aggiornamento Base Dati effettuato.", a box of the
// completeness check, a wait for the database): while a modal window stands the work waits on the
// user, and the panel steps aside; it comes back when the window goes if the work still wants it,
// and stays hidden if the work hid it meanwhile.
TEST_F(MainTest, WaitPanelsStepAsideWhileAModalWindowStands)
{
    Main& main = Main::istanza();
    for (PannelloConDidascalia* pannello : {static_cast<PannelloConDidascalia*>(main.pnlAttesa),
                                           static_cast<PannelloConDidascalia*>(main.panel_Attesa)}) {
        SCOPED_TRACE(pannello->objectName().toStdString());
        pannello->show();
        ASSERT_TRUE(pannello->isVisibleTo(&main));
        for (const bool nascostoDalLavoro : {false, true}) {
            QDialog davanti(&main);
            davanti.setModal(true);
            bool visibileDurante = true;
            QTimer::singleShot(0, &davanti, [&] {
                visibileDurante = pannello->isVisibleTo(&main);
                if (nascostoDalLavoro)
                    pannello->hide();
                davanti.accept();
            });
            davanti.exec();
            EXPECT_FALSE(visibileDurante);
            EXPECT_EQ(pannello->isVisibleTo(&main), !nascostoDalLavoro);
            EXPECT_EQ(pannello->richiesto(), !nascostoDalLavoro);
        }
    }
}

// The rotating copies: a program folder with a database and no marker.
class CopiaTest : public MainTest {
protected:
    QByteArray marcatore() const { return QByteArray("\"ultimo backup\"\r\n"); }
    bool esiste(const QString& nome) const { return QFile::exists(folder.file(nome)); }
};

// Catches copies that do not rotate 001, 002, 003, 001, a marker left behind, or a marker that does
// not name the newest copy.
TEST_F(CopiaTest, CopiesRotateWithTheirMarker)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    const QByteArray database = folder.readFile(QStringLiteral("QUORVA.mdb"));
    const char* attese[][2] = {{"backup.001", "001.lst"}, {"backup.002", "002.lst"},
                               {"backup.003", "003.lst"}, {"backup.001", "001.lst"}};
    ScriptedMessages nessunBox;
    for (const auto& [copia, lst] : attese) {
        SCOPED_TRACE(lst);
        QFile::remove(folder.file(QString::fromLatin1(copia)));
        Main::CopiaDiRiserva();
        EXPECT_EQ(folder.readFile(QString::fromLatin1(copia)), database);
        EXPECT_EQ(QFile::permissions(folder.file(QString::fromLatin1(copia))) & kAltri, QFileDevice::Permissions());
        EXPECT_EQ(folder.readFile(QString::fromLatin1(lst)), marcatore());
        int marcatori = 0;
        for (const char* m : {"001.lst", "002.lst", "003.lst"})
            marcatori += esiste(QString::fromLatin1(m));
        EXPECT_EQ(marcatori, 1);
    }
}

// Catches a marker written in capitals being missed (the round would restart at 001).
TEST_F(CopiaTest, UpperCaseMarkerIsRecognised)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    folder.writeFile(QStringLiteral("002.LST"), marcatore());
    Main::CopiaDiRiserva();
    EXPECT_TRUE(esiste(QStringLiteral("backup.003")));
    EXPECT_FALSE(esiste(QStringLiteral("002.LST")));
    EXPECT_EQ(folder.readFile(QStringLiteral("003.lst")), marcatore());
}

// Catches copies torn by another workstation's writes, or skipped while it has the database
// open: 20 exits' copies taken while a second process reloads a table are all whole, without a box.
TEST_F(CopiaTest, CopiesConsistentWhileAnotherWorkstationWrites)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    ReloadingWriter altra(folder.databasePath());
    ASSERT_TRUE(altra.running()) << altra.output().constData();
    ScriptedMessages nessunBox;
    int danneggiate = 0;
    for (int i = 0; i < 20; ++i) {
        const QString copia = folder.file(QStringLiteral("backup.00%1").arg(i % 3 + 1));
        QFile::remove(copia);
        Main::CopiaDiRiserva();
        if (!VerificaBaseDati(copia).ok())
            ++danneggiate;
    }
    EXPECT_EQ(danneggiate, 0);
    EXPECT_GT(altra.stop(), 1);
}

// Catches an exit at a database that another workstation is writing which copies its half-written
// file, spoils a copy made before, or says only "Errore 75 -> Errore di accesso al percorso/file":
// no copy is made, the copies made before stay as they were, the database is as the other
// workstation leaves it (here whole, its write rolled back), and the box says so.
TEST_F(CopiaTest, HeldDatabaseIsToldAndNoCopyIsMade)
{
    DE().CorsiDB.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore) VALUES (7, 'A', 12)"));
    DE().chiudiTutti();
    DE().CorsiDB.close();
    // The copies of the exits before: backup.001 the latest, which its marker names, and backup.002
    // the oldest, the one this exit replaces.
    {
        ScriptedMessages nessunBox;
        Main::CopiaDiRiserva();
    }
    folder.writeFile(QStringLiteral("backup.002"), "copia più vecchia");
    const QByteArray ultima = folder.readFile(QStringLiteral("backup.001"));
    const QByteArray database = folder.readFile(QStringLiteral("QUORVA.mdb"));
    QStringList file = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    {
        const ShortCheckWait attesaBreve;
        HeldDatabase altra(folder.databasePath(), HeldDatabase::Mode::Writing);
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("La copia di riserva non è stata fatta: il database è in uso da un'altra postazione."
                                    "\r\nI dati del database sono integri; le copie di riserva fatte in precedenza "
                                    "restano com'erano."),
                     Msg::Ok, QStringLiteral("Errore nella copia di riserva"), Msg::Exclamation);
        Main::CopiaDiRiserva();
    }
    EXPECT_EQ(folder.readFile(QStringLiteral("backup.001")), ultima);
    EXPECT_EQ(folder.readFile(QStringLiteral("backup.002")), QByteArray("copia più vecchia"));
    // Nothing written beside them, and the marker still names the newest copy.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), file);
    EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.mdb")), database);
    EXPECT_TRUE(VerificaBaseDati(folder.databasePath()).ok());
}

// Catches a refused copy that loses the round: the marker was removed before the copy, so the
// exit after it overwrote the newest copy and kept the oldest. After a held exit the two normal
// exits replace the oldest copy each, in the round's order, and the marker names the newest.
TEST_F(CopiaTest, RefusedCopyLeavesTheRoundWhereItWas)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    // The database at the nth exit: a row of its own makes its copy tell which exit made it.
    QList<QByteArray> versioni;
    const auto esci = [&] {
        {
            platform::Database db;
            db.open(folder.databasePath(), platform::Database::Mode::Shared);
            db.exec(QStringLiteral("INSERT INTO Domande (NumDoma, GrupOpe, Operatore) VALUES (?, 'A', 12)"),
                    {int(versioni.size()) + 1});
        }
        versioni << folder.readFile(QStringLiteral("QUORVA.mdb"));
        ScriptedMessages nessunBox;
        Main::CopiaDiRiserva();
    };
    const auto copie = [&](const char* traccia, const QList<int>& attese, const char* marcatoreAtteso) {
        SCOPED_TRACE(traccia);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(folder.readFile(QStringLiteral("backup.00%1").arg(i + 1)), versioni.value(attese[i] - 1))
                << "backup.00" << i + 1 << " should hold exit " << attese[i];
        EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("00?.lst")}, QDir::Files),
                  QStringList{QString::fromLatin1(marcatoreAtteso)});
    };
    for (int i = 0; i < 4; ++i)
        esci();
    // backup.001 the newest (exit 4), backup.002 the oldest (exit 2).
    copie("four exits", {4, 2, 3}, "001.lst");
    {
        const ShortCheckWait attesaBreve;
        HeldDatabase altra(folder.databasePath(), HeldDatabase::Mode::Writing);
        ASSERT_TRUE(altra.held()) << altra.output().constData();
        ScriptedMessages boxes;
        boxes.expect(QStringLiteral("La copia di riserva non è stata fatta: il database è in uso da un'altra postazione."),
                     Msg::Ok, QStringLiteral("Errore nella copia di riserva"), Msg::Exclamation);
        Main::CopiaDiRiserva();
    }
    copie("held exit", {4, 2, 3}, "001.lst");
    esci();
    copie("first exit after", {4, 5, 3}, "002.lst");
    esci();
    copie("second exit after", {4, 5, 6}, "003.lst");
}

// Catches a wait for a held database that only shows the busy pointer for its 30 s, or that the
// user cannot end: after a moment the window says what the exit waits for, with the normal
// pointer. Annulla gives the copy up with the box for a database in use, the copies and their
// marker as they were, also when pressed just after the other workstation let go, while the window
// still stood (the copy was made all the same); the other workstation letting go meanwhile gets
// the copy made.
TEST_F(CopiaTest, WaitForAHeldDatabaseIsToldAndCanBeGivenUp)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    enum class Fine { Annulla, AnnullaDopoIlRilascio, Rilascio };
    const struct {
        const char* caso;
        Fine fine;
    } casi[] = {
        {"Annulla", Fine::Annulla},
        {"Annulla just after the release", Fine::AnnullaDopoIlRilascio},
        {"released", Fine::Rilascio},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const bool rinuncia = c.fine != Fine::Rilascio;
        for (const QString& f : QDir(folder.path()).entryList({QStringLiteral("backup.*"), QStringLiteral("00?.lst")}))
            QFile::remove(folder.file(f));
        {
            ScriptedMessages nessunBox;
            Main::CopiaDiRiserva();
        }
        const QByteArray prima = folder.readFile(QStringLiteral("backup.001"));
        const QByteArray database = folder.readFile(QStringLiteral("QUORVA.mdb"));
        // Longer than the test may run: only Annulla or the release ends the wait.
        const ShortCheckWait senzaScadenza(10 * 60 * 1000);
        auto altra = std::make_unique<HeldDatabase>(folder.databasePath());
        ASSERT_TRUE(altra->held()) << altra->output().constData();
        WhenDatabaseWaitShown finestra([&](frmAttesaBaseDati& w) {
            switch (c.fine) {
            case Fine::Annulla:
                w.cmdAnnulla->click();
                break;
            case Fine::AnnullaDopoIlRilascio:
                annullaOnceTaken(w, folder.databasePath(), [&] { altra.reset(); },
                                 [&] { return esiste(QStringLiteral("backup.002")); });
                break;
            case Fine::Rilascio:
                altra.reset();
                break;
            }
        });
        ScriptedMessages boxes;
        if (rinuncia) {
            boxes.expect(QStringLiteral("La copia di riserva non è stata fatta: il database è in uso da un'altra "
                                        "postazione.\r\nI dati del database sono integri; le copie di riserva fatte "
                                        "in precedenza restano com'erano."),
                         Msg::Ok, QStringLiteral("Errore nella copia di riserva"), Msg::Exclamation);
        }
        Main::CopiaDiRiserva();
        ASSERT_TRUE(finestra.shown());
        EXPECT_EQ(finestra.text(), QStringLiteral("La base dati è in uso da un'altra postazione: attesa che si "
                                                  "liberi...\nPremere Annulla per rinunciare; non verrà modificato nulla."));
        EXPECT_FALSE(finestra.busyPointerOver());
        EXPECT_FALSE(finestra.stillShown());
        EXPECT_FALSE(platform::Busy::isSet());
        EXPECT_EQ(folder.readFile(QStringLiteral("backup.001")), prima);
        if (rinuncia) {
            EXPECT_FALSE(esiste(QStringLiteral("backup.002")));
            EXPECT_TRUE(esiste(QStringLiteral("001.lst")));
            EXPECT_FALSE(esiste(QStringLiteral("002.lst")));
        } else {
            EXPECT_EQ(folder.readFile(QStringLiteral("backup.002")), database);
            EXPECT_FALSE(esiste(QStringLiteral("001.lst")));
            EXPECT_TRUE(esiste(QStringLiteral("002.lst")));
        }
        EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden).filter("snapshot").isEmpty());
        altra.reset();
        EXPECT_EQ(folder.readFile(QStringLiteral("QUORVA.mdb")), database);
    }
}

// Catches a missing database file passing unnoticed or stopping the exit.
TEST_F(CopiaTest, MissingDatabaseIsReported)
{
    DE().chiudiTutti();
    DE().CorsiDB.close();
    gDatabase = folder.file(QStringLiteral("assente.mdb"));
    ScriptedMessages boxes;
    boxes.expect(QStringLiteral("Errore 53 -> "), Msg::Ok, QStringLiteral("Errore nella copia di riserva"),
                 Msg::Exclamation);
    Main::CopiaDiRiserva();
    EXPECT_FALSE(esiste(QStringLiteral("001.lst")));
}

struct CasoUscita {
    const char* nome;
    const char* versioneAllUscita;
    bool copia;
};
void PrintTo(const CasoUscita& c, std::ostream* os) { *os << c.nome; }

class UscitaTest : public MainTest, public ::testing::WithParamInterface<CasoUscita> {};

// Catches an exit that copies on a CLIENT installation, trusts the version read at load instead of
// reading it again, or leaves the database open.
TEST_P(UscitaTest, ExitCopiesOnlyOnServer)
{
    const CasoUscita caso = GetParam();
    Main& main = Main::istanza();
    folder.writeIni(iniVersione(QString::fromLatin1(caso.versioneAllUscita)));
    EXPECT_THROW(main.Form_Unload(), platform::ProgramEnded);
    EXPECT_FALSE(DE().CorsiDB.isOpen());
    EXPECT_EQ(QFile::exists(folder.file(QStringLiteral("backup.001"))), caso.copia);
    EXPECT_EQ(QFile::exists(folder.file(QStringLiteral("001.lst"))), caso.copia);
}

// Catches the menu's exit not running the same exit as closing the window.
TEST_F(MainTest, MenuExitRunsTheExit)
{
    Main& main = Main::istanza();
    EXPECT_THROW(main.eseguiVoce(QStringLiteral("cmdEsci")), platform::ProgramEnded);
    EXPECT_FALSE(DE().CorsiDB.isOpen());
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("backup.001"))));
}

INSTANTIATE_TEST_SUITE_P(Versioni, UscitaTest,
                         ::testing::Values(CasoUscita{"Server", "SERVER", true},
                                           CasoUscita{"ChangedToClient", "CLIENT", false},
                                           CasoUscita{"LowerCase", "server", false}),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
