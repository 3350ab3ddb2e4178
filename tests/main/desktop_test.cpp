// What the program's windows do for the window manager: boxes of the start-up in front of the
// splash window, help usable from modal windows.

#include "main/SplashScreen.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include "support/ModalScript.h"
#include "support/TempProgramFolder.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Replaces boxes and modal windows for the life of the object, noting whether the splash window
// was still open as each one came up.
class SplashAlMostrare {
public:
    SplashAlMostrare()
        : m_boxes(platform::MessageBox::handler()), m_modals(platform::Modal::hook())
    {
        platform::MessageBox::setHandler([this](const QString&, int flags, const QString&) {
            aperta.append(SplashScreen::aperta() != nullptr);
            return platform::closedAnswer(flags);
        });
        platform::Modal::setHook([this](QDialog&) {
            aperta.append(SplashScreen::aperta() != nullptr);
            return int(QDialog::Rejected);
        });
    }
    ~SplashAlMostrare()
    {
        platform::MessageBox::setHandler(m_boxes);
        platform::Modal::setHook(m_modals);
        SplashScreen::chiudi();
    }
    QList<bool> aperta;

private:
    platform::MessageBox::Handler m_boxes;
    platform::Modal::Hook m_modals;
};

struct CasoSplash {
    const char* nome;
    std::function<void()> mostra;
};

void PrintTo(const CasoSplash& c, std::ostream* os)
{
    *os << c.nome;
}

class SplashTest : public ::testing::TestWithParam<CasoSplash> {};

// Catches a box or window shown while the splash window is up: the splash stays on top of
// everything, so the box opened behind it, unseen (and Enter answered it unread).
TEST_P(SplashTest, NothingOpensBehindTheSplash)
{
    TempProgramFolder folder;
    SplashAlMostrare nota;
    SplashScreen::mostra();
    ASSERT_NE(SplashScreen::aperta(), nullptr);
    GetParam().mostra();
    ASSERT_EQ(nota.aperta.size(), 1);
    EXPECT_FALSE(nota.aperta.first());
}

INSTANTIATE_TEST_SUITE_P(
    Casi, SplashTest,
    ::testing::Values(CasoSplash{"MessageBox",
                                 [] {
                                     platform::MsgBox(QStringLiteral("Errore"), platform::Msg::Critical,
                                                      QStringLiteral("Errore di inizializzazione"));
                                 }},
                      CasoSplash{"ModalWindow",
                                 [] {
                                     QDialog d;
                                     d.setObjectName(QStringLiteral("frmInstOper"));
                                     platform::Modal::exec(d);
                                 }}),
    [](const auto& info) { return std::string(info.param.nome); });

class HelpTest : public ::testing::Test {
protected:
    HelpTest()
    {
        QString pagina = QStringLiteral("<html><head><title>Pagina</title></head><body>");
        for (int i = 0; i < 200; ++i)
            pagina += QStringLiteral("<p>Riga %1 della pagina di aiuto.</p>").arg(i);
        pagina += QStringLiteral("</body></html>");
        folder.writeFile(QStringLiteral("help/pagina.html"), pagina.toUtf8());
        platform::Help::setIndexFile(folder.writeFile(QStringLiteral("help/indice.txt"), "1=pagina.html\r\n"));
    }
    ~HelpTest() override
    {
        platform::Help::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Help::setIndexFile({});
    }
    // A second page, topic 2, beside the first.
    void dueArgomenti()
    {
        folder.writeFile(QStringLiteral("help/altra.html"),
                         "<html><head><title>Altra</title></head><body><p>Altra pagina.</p></body></html>");
        platform::Help::setIndexFile(
            folder.writeFile(QStringLiteral("help/indice.txt"), "1=pagina.html\r\n2=altra.html\r\n"));
    }
    // principale shown with the help open on it at topic 1, as the main window asks for it.
    void aiutoSullaPrincipale(QWidget& principale)
    {
        principale.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
        ASSERT_TRUE(platform::Help::showTopic(1, &principale));
    }
    TempProgramFolder folder;
};

// Whether Qt lets input reach window while a modal window is in front: only a window that
// belongs to that modal window (a child or transient child of it) is not blocked by it.
bool usabileDurante(const QWidget& modale, const QWidget& finestra)
{
    return modale.windowHandle() && finestra.windowHandle()
           && modale.windowHandle()->isAncestorOf(finestra.windowHandle(), QWindow::IncludeTransients);
}

// Catches help asked from a modal window (F1 or "?" in a section window, the first-run dialogs)
// that opens behind it and stays blocked until the modal window closes; also help opened earlier
// from the main window, then asked again from a modal one.
TEST_F(HelpTest, UsableFromModalWindow)
{
    for (const bool apertaPrima : {false, true}) {
        SCOPED_TRACE(apertaPrima ? "help already open" : "help opened from the modal window");
        QWidget principale;
        principale.show();
        if (apertaPrima) {
            ASSERT_TRUE(platform::Help::showTopic(1, &principale));
        }

        QDialog modale(&principale);
        modale.setWindowModality(Qt::ApplicationModal);
        modale.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&modale));
        ASSERT_EQ(QApplication::activeModalWidget(), &modale);

        ASSERT_TRUE(platform::Help::showTopic(1));
        QTextBrowser* browser = platform::Help::browser();
        ASSERT_NE(browser, nullptr);
        QWidget* aiuto = browser->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
        EXPECT_TRUE(aiuto->isVisible());
        EXPECT_TRUE(usabileDurante(modale, *aiuto));

        // Readable and scrollable.
        QScrollBar* barra = browser->verticalScrollBar();
        ASSERT_GT(barra->maximum(), 0);
        const int prima = barra->value();
        QTest::keyClick(browser, Qt::Key_PageDown);
        EXPECT_GT(barra->value(), prima);

        // Closable, while the modal window stays open.
        QTest::keyClick(aiuto, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(platform::Help::browser(), nullptr);
        EXPECT_TRUE(modale.isVisible());
        modale.hide();
    }
}

// Catches help opened before a modal window (the first start's help, then the application
// chooser) that the modal window then blocks; and help lost when the modal window goes.
TEST_F(HelpTest, OpenHelpFollowsTheModalWindowAndComesBack)
{
    QWidget principale;
    principale.show();
    ASSERT_TRUE(platform::Help::showTopic(1, &principale));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_EQ(aiuto->parentWidget(), &principale);
    {
        QDialog scelta(&principale);
        scelta.setObjectName(QStringLiteral("Seldoma"));
        ModalScript modals;
        modals.expect(QStringLiteral("Seldoma"), [&](QDialog& d) {
            QCoreApplication::processEvents();   // the dialog's loop runs once it is shown
            EXPECT_EQ(aiuto->windowHandle()->transientParent(), d.windowHandle());
            EXPECT_TRUE(aiuto->isVisible());
            EXPECT_TRUE(usabileDurante(d, *aiuto));
            return int(QDialog::Accepted);
        });
        platform::Modal::exec(scelta);
    }
    ASSERT_NE(platform::Help::browser(), nullptr);
    EXPECT_EQ(platform::Help::browser()->window()->parentWidget(), &principale);
    EXPECT_TRUE(platform::Help::browser()->window()->isVisible());
}

// Catches help asked from a modal window (the first-start dialogs) that comes up over it, so that
// the two cannot be read together: it opens beside it; moved clear of it by the user it stays
// there; left over it, the next F1 puts it beside it again.
TEST_F(HelpTest, OpensBesideTheAskingWindow)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget principale;
    principale.setGeometry(schermo);
    principale.show();
    QDialog modale(&principale);
    modale.setWindowModality(Qt::ApplicationModal);
    modale.setGeometry(schermo.left() + 20, schermo.top() + 20, 300, 200);
    modale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&modale));

    ASSERT_TRUE(platform::Help::showTopic(1));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    EXPECT_FALSE(aiuto->frameGeometry().intersects(modale.frameGeometry()));
    EXPECT_TRUE(schermo.contains(aiuto->frameGeometry()));
    EXPECT_TRUE(usabileDurante(modale, *aiuto));

    aiuto->move(modale.frameGeometry().bottomLeft() + QPoint(0, 10));
    const QRect altrove = aiuto->frameGeometry();
    ASSERT_TRUE(platform::Help::showTopic(1));
    EXPECT_EQ(aiuto->frameGeometry(), altrove);

    aiuto->move(modale.pos());
    ASSERT_TRUE(platform::Help::showTopic(1));
    EXPECT_FALSE(aiuto->frameGeometry().intersects(modale.frameGeometry()));
    EXPECT_TRUE(usabileDurante(modale, *aiuto));
    modale.hide();
}

// Catches help left a narrow column beside the next window that asked for it (the main window on
// 1024 x 768 leaves some twenty characters beside it; F1 on the backup window then showed its page
// in that column, headings broken in the middle of their words, with room for a wider one beside
// the backup window): where the program narrowed it, it is placed again beside the window that
// asks; narrowed and then moved by the user, it stays where the user put it.
TEST_F(HelpTest, NarrowedBesideOneWindowItWidensBesideTheNext)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    // A window full of buttons, with little room on either side of it.
    QWidget principale;
    principale.setGeometry(schermo.adjusted(schermo.width() / 6, 0, -schermo.width() / 6, 0));
    auto* griglia = new QGridLayout(&principale);
    // Its buttons begin a little inside it, as the main window's do.
    griglia->setContentsMargins(40, 40, 40, 40);
    for (int riga = 0; riga < 8; ++riga) {
        for (int colonna = 0; colonna < 6; ++colonna) {
            auto* b = new QPushButton(QStringLiteral("Voce"), &principale);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            griglia->addWidget(b, riga, colonna);
        }
    }
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    const QRect stretta = aiuto->frameGeometry();
    // A small window in the middle of the screen, with room beside it.
    QDialog finestra(&principale);
    finestra.setWindowModality(Qt::ApplicationModal);
    finestra.setGeometry(QRect(QPoint(0, 0), QSize(schermo.width() / 3, schermo.height() / 3)).translated(
        schermo.center() - QPoint(schermo.width() / 6, schermo.height() / 6)));
    ASSERT_FALSE(finestra.frameGeometry().intersects(stretta)) << "the test needs the help clear of the window";
    const int accanto = std::max(finestra.frameGeometry().left() - schermo.left(),
                                 schermo.right() - finestra.frameGeometry().right());
    ASSERT_GT(accanto, stretta.width() + 20) << "the test needs more room beside the window";
    for (const bool spostataDallUtente : {false, true}) {
        SCOPED_TRACE(spostataDallUtente ? "moved by the user" : "left where the program put it");
        ASSERT_TRUE(platform::Help::showTopic(1, &principale));
        const QRect primaDellaFinestra = aiuto->frameGeometry();
        ASSERT_EQ(primaDellaFinestra.width(), stretta.width());
        if (spostataDallUtente)
            aiuto->move(aiuto->pos() + QPoint(0, 40));
        const QRect lasciata = aiuto->frameGeometry();
        finestra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&finestra));
        ASSERT_TRUE(platform::Help::showTopic(1, &finestra));
        QCoreApplication::processEvents();
        EXPECT_FALSE(aiuto->frameGeometry().intersects(finestra.frameGeometry()));
        EXPECT_TRUE(schermo.contains(aiuto->frameGeometry()));
        if (spostataDallUtente) {
            EXPECT_EQ(aiuto->frameGeometry(), lasciata);
        } else {
            EXPECT_GT(aiuto->frameGeometry().width(), stretta.width())
                << "the help stayed a column of " << stretta.width() << " pixels";
        }
        finestra.hide();
    }
}

// Catches help left open from a window that closed (F1 on the course card, then Esci): it stayed
// on and stood beside the next window shown, with the page of the one gone. It closes with the
// window it was asked from; help asked from the main window stays while the windows opened from
// it come and go, and when the main window is only minimised.
TEST_F(HelpTest, ClosesWithTheWindowItWasAskedFrom)
{
    QWidget principale;
    principale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&principale));
    {
        QDialog scheda(&principale);
        scheda.setWindowModality(Qt::ApplicationModal);
        scheda.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scheda));
        ASSERT_TRUE(platform::Help::showTopic(1));
        ASSERT_NE(platform::Help::browser(), nullptr);
        ASSERT_EQ(platform::Help::browser()->window()->parentWidget(), &scheda);
        scheda.accept();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(platform::Help::browser(), nullptr);
    }

    ASSERT_TRUE(platform::Help::showTopic(1, &principale));
    QPointer<QWidget> aiuto = platform::Help::browser()->window();
    ASSERT_EQ(aiuto->parentWidget(), &principale);
    {
        QDialog altra(&principale);
        altra.setWindowModality(Qt::ApplicationModal);
        altra.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&altra));
        altra.accept();
    }
    principale.showMinimized();
    QCoreApplication::processEvents();
    principale.showNormal();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(aiuto.isNull());
    EXPECT_TRUE(aiuto->isVisible());
}

// Catches help asked from a window that is not modal (the backup window, which keeps the main
// window disabled while it stands) belonging to the main window all the same: F1 there showed the
// backup window's page, and once that window closed the help stayed beside the main window with
// the page of a window gone, over the main window's menu. It belongs to the window it was asked
// from, and goes back to the main window's page when that window closes.
TEST_F(HelpTest, AskedFromAWindowThatIsNotModalItGoesBackWhenItCloses)
{
    dueArgomenti();
    QWidget principale;
    // The program asks for the main window's help whatever window is active (MostraAiuto).
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QPointer<QWidget> aiuto = platform::Help::browser()->window();
    const QUrl paginaPrincipale = platform::Help::browser()->source();
    auto* finestra = new QDialog(&principale);
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    principale.setEnabled(false);
    finestra->setEnabled(true);
    finestra->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(finestra));
    // As the user's click on it makes it the active window.
    finestra->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor([finestra] { return QApplication::activeWindow() == finestra; }));
    ASSERT_TRUE(platform::Help::showTopic(2, &principale));
    ASSERT_FALSE(aiuto.isNull());
    EXPECT_EQ(aiuto->parentWidget(), finestra);
    EXPECT_NE(platform::Help::browser()->source(), paginaPrincipale);
    finestra->close();
    principale.setEnabled(true);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(aiuto.isNull()) << "the help closed with the window, though asked earlier from the main one";
    EXPECT_TRUE(aiuto->isVisible());
    EXPECT_EQ(aiuto->parentWidget(), &principale);
    EXPECT_EQ(platform::Help::browser()->source(), paginaPrincipale);
}

// Counts how often a window is shown (mapped anew, for a window manager) while the object lives.
class ContaMostra : public QObject {
public:
    explicit ContaMostra(QWidget& finestra) { finestra.installEventFilter(this); }
    int volte = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++volte;
        return false;
    }
};

// Catches help open before a modal window (the first start: help on the main window, then the
// application chooser) that the window comes up over: brought forward to be read, the help hid
// the chooser's buttons. The window's showing puts the help beside it, clear of it and on screen,
// without showing it anew, and so does a box shown from that window; help that is clear of the
// window (where the user put it) stays where it is.
TEST_F(HelpTest, ModalWindowShownOverOpenHelpPutsItBeside)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget principale;
    principale.setGeometry(schermo);
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    // No room beside the main window: the help stands over its lower part, clear of its title bar.
    const QRect sceltaRect(schermo.left() + 20, schermo.bottom() + 1 - 20 - 200, 300, 200);
    ASSERT_TRUE(aiuto->frameGeometry().intersects(sceltaRect));
    ContaMostra mostrata(*aiuto);

    struct BoxVere {
        platform::MessageBox::Handler prima = platform::MessageBox::handler();
        BoxVere() { platform::MessageBox::setHandler({}); }
        ~BoxVere() { platform::MessageBox::setHandler(prima); }
    } boxVere;
    {
        ModalScript modals;
        modals.expect(QStringLiteral("Seldoma"), [&](QDialog& d) {
            QCoreApplication::processEvents();   // the window's own loop runs once it is shown
            EXPECT_FALSE(aiuto->frameGeometry().intersects(d.frameGeometry()));
            EXPECT_TRUE(schermo.contains(aiuto->frameGeometry()));
            EXPECT_TRUE(usabileDurante(d, *aiuto));
            platform::MsgBox(QStringLiteral("Domanda inserita correttamente e \r\nselezionata automaticamente."),
                             platform::Msg::Information);
            return int(QDialog::Accepted);
        });
        modals.expect(QStringLiteral("QMessageBox"), [&](QDialog& d) {
            QCoreApplication::processEvents();
            EXPECT_FALSE(aiuto->frameGeometry().intersects(d.frameGeometry()));
            EXPECT_TRUE(schermo.contains(aiuto->frameGeometry()));
            return ModalScript::reject(d);
        });
        QDialog scelta(&principale);
        scelta.setObjectName(QStringLiteral("Seldoma"));
        scelta.setWindowModality(Qt::ApplicationModal);   // as its own loop would show it
        scelta.setGeometry(sceltaRect);
        platform::Modal::exec(scelta);
    }
    EXPECT_EQ(mostrata.volte, 0);

    // Moved by the user clear of where the next window comes up, it stays there.
    aiuto->move(schermo.right() + 1 - aiuto->frameGeometry().width(), schermo.top());
    const QRect altrove = aiuto->frameGeometry();
    ASSERT_FALSE(altrove.intersects(sceltaRect));
    {
        ModalScript modals;
        modals.expect(QStringLiteral("Seldoma"), [&](QDialog&) {
            QCoreApplication::processEvents();
            EXPECT_EQ(aiuto->frameGeometry(), altrove);
            return int(QDialog::Accepted);
        });
        QDialog scelta(&principale);
        scelta.setObjectName(QStringLiteral("Seldoma"));
        scelta.setWindowModality(Qt::ApplicationModal);
        scelta.setGeometry(sceltaRect);
        platform::Modal::exec(scelta);
    }
}

// Catches help left as a narrow strip once a modal window shown over it had closed (the first
// start's file chooser over the help open beside the installation dialog left it a column of some
// eighteen characters): given back, help that the window moved beside it goes back where it stood,
// at its size; help the user moved meanwhile stays where the user put it.
TEST_F(HelpTest, GivenBackItStandsWhereItStoodBefore)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget principale;
    principale.setGeometry(schermo.adjusted(0, 0, -400, 0));
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    const QRect prima = aiuto->geometry();
    ASSERT_FALSE(aiuto->frameGeometry().intersects(principale.frameGeometry()));
    // A chooser over the help and over the right of the window.
    const QRect sceltaRect = aiuto->frameGeometry().adjusted(-200, 0, 0, 0);
    for (const bool spostataDallUtente : {false, true}) {
        SCOPED_TRACE(spostataDallUtente ? "moved by the user" : "left where the window put it");
        QRect doveMessa;
        {
            ModalScript modals;
            modals.expect(QStringLiteral("Scelta"), [&](QDialog& d) {
                QCoreApplication::processEvents();   // the window's own loop runs once it is shown
                EXPECT_NE(aiuto->geometry(), prima) << "the window did not move the help";
                if (spostataDallUtente)
                    aiuto->move(aiuto->pos() + QPoint(0, 10));
                doveMessa = aiuto->geometry();
                return int(QDialog::Accepted);
            });
            QDialog scelta(&principale);
            scelta.setObjectName(QStringLiteral("Scelta"));
            scelta.setWindowModality(Qt::ApplicationModal);   // as its own loop would show it
            scelta.setGeometry(sceltaRect);
            platform::Modal::exec(scelta);
        }
        EXPECT_TRUE(aiuto->isVisible());
        EXPECT_EQ(aiuto->geometry(), spostataDallUtente ? doveMessa : prima);
        aiuto->setGeometry(prima);
    }
}

// Catches help asked from a window opened over another modal window (the operators' list over
// the association's window over section 1, with the help open on the main window) that, going
// back once that window closed, stood behind the windows still open and blocked by them. It goes
// back to the page of the window it belonged to, usable in front of the modal window still open,
// and to that window's place once that one closes too.
TEST_F(HelpTest, BackFromAWindowOverAnotherItStaysUsable)
{
    dueArgomenti();
    QWidget principale;
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QPointer<QWidget> aiuto = platform::Help::browser()->window();
    const QUrl paginaPrincipale = platform::Help::browser()->source();
    int viste = 0;
    {
        ModalScript modals;
        modals.expect(QStringLiteral("Prima"), [&](QDialog& prima) {
            QCoreApplication::processEvents();   // the window's own loop runs once it is shown
            QDialog seconda(&prima);
            seconda.setObjectName(QStringLiteral("Seconda"));
            seconda.setWindowModality(Qt::ApplicationModal);
            platform::Modal::exec(seconda);
            ++viste;
            EXPECT_FALSE(aiuto.isNull());
            if (aiuto.isNull())
                return int(QDialog::Accepted);
            EXPECT_EQ(platform::Help::browser()->source(), paginaPrincipale);
            EXPECT_EQ(aiuto->parentWidget(), &principale);
            EXPECT_TRUE(aiuto->isVisible());
            EXPECT_TRUE(usabileDurante(prima, *aiuto)) << "the help is blocked by the window still open";
            return int(QDialog::Accepted);
        });
        modals.expect(QStringLiteral("Seconda"), [&](QDialog& seconda) {
            QCoreApplication::processEvents();
            ++viste;
            EXPECT_TRUE(platform::Help::showTopic(2));
            EXPECT_NE(platform::Help::browser()->source(), paginaPrincipale);
            EXPECT_EQ(aiuto->parentWidget(), &seconda);
            return int(QDialog::Accepted);
        });
        QDialog prima(&principale);
        prima.setObjectName(QStringLiteral("Prima"));
        prima.setWindowModality(Qt::ApplicationModal);
        platform::Modal::exec(prima);
    }
    EXPECT_EQ(viste, 2);
    ASSERT_FALSE(aiuto.isNull());
    EXPECT_TRUE(aiuto->isVisible());
    EXPECT_EQ(aiuto->parentWidget(), &principale);
    EXPECT_EQ(aiuto->windowHandle()->transientParent(), principale.windowHandle());
}

// Where a widget stands on screen.
QRect sulloSchermo(const QWidget& w)
{
    return QRect(w.mapToGlobal(QPoint(0, 0)), w.size());
}

// Catches help that, placed beside a small modal window (F1 in "Opzioni" with the help open on the
// main window), stays over the buttons of the window in front once that window has closed (the
// main window's menu): given back, it moves clear of them, on screen.
TEST_F(HelpTest, GivenBackItLeavesTheButtonsInFrontFree)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget principale;
    principale.setGeometry(schermo);
    auto* esci = new QPushButton(QStringLiteral("Esci"), &principale);
    esci->setGeometry(principale.width() - 140, principale.height() - 100, 120, 40);
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QPointer<QWidget> aiuto = platform::Help::browser()->window();
    {
        ModalScript modals;
        modals.expect(QStringLiteral("frmOpzioni"), [&](QDialog& d) {
            QCoreApplication::processEvents();   // the window's own loop runs once it is shown
            aiuto->move(d.pos());   // the user brought it over the window
            EXPECT_TRUE(platform::Help::showTopic(1));
            EXPECT_FALSE(aiuto->frameGeometry().intersects(d.frameGeometry()));
            // Beside the small window, the help came over the button of the one behind it.
            EXPECT_TRUE(aiuto->frameGeometry().intersects(sulloSchermo(*esci)));
            return int(QDialog::Accepted);
        });
        QDialog opzioni(&principale);
        opzioni.setObjectName(QStringLiteral("frmOpzioni"));
        opzioni.setWindowModality(Qt::ApplicationModal);   // as its own loop would show it
        opzioni.setGeometry(QRect(QPoint(0, 0), QSize(300, 200)).translated(schermo.center() - QPoint(150, 100)));
        platform::Modal::exec(opzioni);
    }
    ASSERT_FALSE(aiuto.isNull());
    EXPECT_TRUE(aiuto->isVisible());
    EXPECT_FALSE(aiuto->frameGeometry().intersects(sulloSchermo(*esci)));
    EXPECT_TRUE(schermo.contains(aiuto->frameGeometry()));
}

// Catches help left over the box that a check's message names, clear of the message itself (where
// the user put it, over the top of the window): it stayed there while the message stood. The box
// is a control of the window the message speaks of, and the help moves off it as the message comes
// up, clear of the message too.
TEST_F(HelpTest, AMessageMovesTheHelpOffTheControlsOfTheWindowUnderIt)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget principale;
    principale.setGeometry(schermo);
    auto* casella = new QLineEdit(&principale);
    casella->setGeometry(40, 40, 200, 24);
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    aiuto->resize(300, 200);
    aiuto->move(casella->mapToGlobal(QPoint(0, 0)));
    ASSERT_TRUE(aiuto->frameGeometry().intersects(sulloSchermo(*casella)));
    // Back to the window, whose check fails.
    principale.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &principale);

    struct BoxVere {
        platform::MessageBox::Handler prima = platform::MessageBox::handler();
        BoxVere() { platform::MessageBox::setHandler({}); }
        ~BoxVere() { platform::MessageBox::setHandler(prima); }
    } boxVere;
    ModalScript modals;
    int mostrato = 0;
    modals.expect(QStringLiteral("QMessageBox"), [&](QDialog& d) {
        QCoreApplication::processEvents();   // the box's own loop runs once it is shown
        ++mostrato;
        EXPECT_FALSE(aiuto->frameGeometry().intersects(sulloSchermo(*casella)));
        EXPECT_FALSE(aiuto->frameGeometry().intersects(d.frameGeometry()));
        EXPECT_TRUE(schermo.contains(aiuto->frameGeometry()));
        return ModalScript::reject(d);
    });
    platform::MsgBox(QStringLiteral("Inserire il codice fiscale"), platform::Msg::Critical,
                     QStringLiteral("Verifica dati"));
    EXPECT_EQ(mostrato, 1);
}

// A section's window as wide as the screen leaves room beside it for no help: rows of captions
// with their boxes, and a row of buttons; room above and below it for a strip.
struct Sezione {
    QDialog finestra;
    QList<QLabel*> didascalie;
    QList<QLineEdit*> caselle;

    Sezione(QWidget& principale, const QRect& posto) : finestra(&principale)
    {
        finestra.setObjectName(QStringLiteral("Operator"));
        finestra.setWindowModality(Qt::ApplicationModal);
        auto* griglia = new QGridLayout(&finestra);
        for (int riga = 0; riga < 8; ++riga) {
            // Long enough that a column of the help's least width fits over the captions alone.
            didascalie << new QLabel(QStringLiteral("Componente responsabile della corrispondenza, riga %1").arg(riga),
                                     &finestra);
            caselle << new QLineEdit(&finestra);
            griglia->addWidget(didascalie.last(), riga, 0);
            griglia->addWidget(caselle.last(), riga, 1);
        }
        griglia->addWidget(new QPushButton(QStringLiteral("Salva"), &finestra), 8, 1);
        finestra.setGeometry(posto);
    }
};

// Catches help that a window which did not ask for it came up over, moved over that window's
// captions (the main window's help over section 1's "Codice Fiscale", "Denominazione", ... on
// 1024 x 768), and help left over the captions of the boxes a check's message speaks of while the
// message stands (put there by the user, clear of the boxes and of the message): where the screen
// leaves a readable place clear of them (here a strip under the window), the help keeps clear of
// the window's controls and captions alike.
TEST_F(HelpTest, AWindowThatDidNotAskForItKeepsItsCaptionsClear)
{
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget principale;
    principale.setGeometry(schermo);
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    // Room under the window for six lines a dozen words wide, not for a dozen lines.
    const int sotto = platform::Help::readableStrip().height() + 40;
    ASSERT_LT(sotto, platform::Help::readableSize().height());
    Sezione sezione(principale, QRect(schermo.left() + 30, schermo.top() + 30, schermo.width() - 60,
                                      schermo.height() - 30 - sotto));
    const auto liberi = [&](const char* quando) {
        SCOPED_TRACE(quando);
        const QRect posto = aiuto->frameGeometry();
        EXPECT_TRUE(schermo.contains(posto));
        for (const QLabel* l : std::as_const(sezione.didascalie))
            EXPECT_FALSE(posto.intersects(sulloSchermo(*l))) << "the help covers \"" << l->text().toStdString() << '"';
        for (const QLineEdit* c : std::as_const(sezione.caselle))
            EXPECT_FALSE(posto.intersects(sulloSchermo(*c)));
        EXPECT_GE(posto.width(), platform::Help::readableStrip().width());
    };
    struct BoxVere {
        platform::MessageBox::Handler prima = platform::MessageBox::handler();
        BoxVere() { platform::MessageBox::setHandler({}); }
        ~BoxVere() { platform::MessageBox::setHandler(prima); }
    } boxVere;
    ModalScript modals;
    int viste = 0;
    modals.expect(QStringLiteral("Operator"), [&](QDialog&) {
        QCoreApplication::processEvents();   // the window's own loop runs once it is shown
        liberi("the section shown");
        ++viste;
        // The user brings the help over the captions, clear of the boxes.
        aiuto->resize(sezione.didascalie.first()->width() - 20, 200);
        aiuto->move(sulloSchermo(*sezione.didascalie.first()).topLeft());
        for (const QLineEdit* c : std::as_const(sezione.caselle))
            EXPECT_FALSE(aiuto->frameGeometry().intersects(sulloSchermo(*c)));
        platform::MsgBox(QStringLiteral("Inserire il legale rappresentante"), platform::Msg::Critical,
                         QStringLiteral("Verifica dati"));
        return int(QDialog::Accepted);
    });
    modals.expect(QStringLiteral("QMessageBox"), [&](QDialog& d) {
        QCoreApplication::processEvents();
        liberi("its check's message shown");
        EXPECT_FALSE(aiuto->frameGeometry().intersects(d.frameGeometry()));
        ++viste;
        return ModalScript::reject(d);
    });
    platform::Modal::exec(sezione.finestra);
    EXPECT_EQ(viste, 2);
}

// Whether a key sent through the window system to the help window reaches it and scrolls it:
// Qt drops input to a window that a modal one blocks before any widget sees it.
bool scorre(QWidget& aiuto, QTextBrowser& browser)
{
    QScrollBar* barra = browser.verticalScrollBar();
    const int prima = barra->value();
    browser.setFocus();
    QTest::keyClick(aiuto.windowHandle(), Qt::Key_PageDown);
    return barra->value() > prima;
}

struct CasoDavanti {
    const char* nome;
    bool finestra;   // the application chooser, modal
    bool box;        // a message box (from the chooser when there is one, else from the main window)
};

void PrintTo(const CasoDavanti& c, std::ostream* os)
{
    *os << c.nome;
}

class HelpDavantiTest : public HelpTest, public ::testing::WithParamInterface<CasoDavanti> {};

// Catches a window or box shown while help is open (the first start: help on the main window, then
// the chooser, then "Domanda inserita correttamente...") that the help comes up over, moved to it
// and shown anew, or that leaves the help blocked: the help keeps its window for the window
// manager, the window in front stays active, and the help takes input during it and afterwards.
TEST_P(HelpDavantiTest, ModalWindowsAndBoxesComeInFrontOfOpenHelp)
{
    const CasoDavanti& caso = GetParam();
    QWidget principale;
    ASSERT_NO_FATAL_FAILURE(aiutoSullaPrincipale(principale));
    QTextBrowser* browser = platform::Help::browser();
    QWidget* aiuto = browser->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    ContaMostra mostrata(*aiuto);

    const auto davanti = [&](QDialog& d) {
        QCoreApplication::processEvents();   // the window's own loop runs once it is shown
        EXPECT_EQ(QApplication::activeWindow(), &d);
        EXPECT_EQ(aiuto->parentWidget(), &principale);
        EXPECT_EQ(mostrata.volte, 0);
        EXPECT_TRUE(aiuto->isVisible());
        EXPECT_TRUE(usabileDurante(d, *aiuto));
        EXPECT_TRUE(scorre(*aiuto, *browser));
    };
    const auto mostraBox = [] {
        platform::MsgBox(QStringLiteral("Domanda inserita correttamente e \r\nselezionata automaticamente."),
                         platform::Msg::Information);
    };

    {
        // The real box, through the modal hook.
        struct BoxVere {
            platform::MessageBox::Handler prima = platform::MessageBox::handler();
            BoxVere() { platform::MessageBox::setHandler({}); }
            ~BoxVere() { platform::MessageBox::setHandler(prima); }
        } boxVere;
        ModalScript modals;
        if (caso.finestra) {
            modals.expect(QStringLiteral("Seldoma"), [&](QDialog& d) {
                davanti(d);
                if (caso.box) {
                    mostraBox();
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(usabileDurante(d, *aiuto));
                    EXPECT_TRUE(scorre(*aiuto, *browser));
                }
                return int(QDialog::Accepted);
            });
        }
        if (caso.box) {
            modals.expect(QStringLiteral("QMessageBox"), [&](QDialog& d) {
                davanti(d);
                return ModalScript::reject(d);
            });
        }
        if (caso.finestra) {
            QDialog scelta(&principale);
            scelta.setObjectName(QStringLiteral("Seldoma"));
            scelta.setWindowModality(Qt::ApplicationModal);   // as its own loop would show it
            platform::Modal::exec(scelta);
        } else {
            mostraBox();
        }
    }

    // Usable afterwards, with the window it was opened from.
    ASSERT_EQ(platform::Help::browser(), browser);
    EXPECT_TRUE(aiuto->isVisible());
    EXPECT_EQ(aiuto->parentWidget(), &principale);
    EXPECT_EQ(aiuto->windowHandle()->transientParent(), principale.windowHandle());
    EXPECT_TRUE(scorre(*aiuto, *browser));
    QTest::keyClick(aiuto->windowHandle(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::Help::browser(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Casi, HelpDavantiTest,
                         ::testing::Values(CasoDavanti{"MessageBox", false, true},
                                           CasoDavanti{"ModalWindow", true, false},
                                           CasoDavanti{"MessageBoxFromModalWindow", true, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Catches help that a window disabling the one it belongs to disables with it (the backup window
// disables the main window): greyed out, it can be neither scrolled nor used until that closes.
TEST_F(HelpTest, StaysUsableWhenItsWindowIsDisabled)
{
    QWidget principale;
    principale.show();
    ASSERT_TRUE(platform::Help::showTopic(1, &principale));
    QTextBrowser* browser = platform::Help::browser();
    QWidget* aiuto = browser->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));

    principale.setEnabled(false);
    EXPECT_TRUE(aiuto->isEnabled());
    EXPECT_TRUE(browser->isEnabled());
    EXPECT_TRUE(scorre(*aiuto, *browser));

    principale.setEnabled(true);
    EXPECT_TRUE(aiuto->isEnabled());
    EXPECT_TRUE(scorre(*aiuto, *browser));
}

} // namespace
