// The window that tells a wait for the held database: it goes in the very step in which the wait is
// handed over to the work, before the work reads or changes anything, so that its Annulla never
// stands once it could no longer keep the work from doing so.

#include "core/AttesaBaseDati.h"

#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseWait.h"
#include "platform/Errore.h"
#include "platform/Help.h"
#include "support/DatabaseWaitWindow.h"
#include "support/HeldDatabase.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <optional>

namespace DatabaseFile = platform::DatabaseFile;

namespace {

// A wait over genitore for the hold of database, which another program may keep meanwhile.
void attendiLaTenuta(QWidget& genitore, const QString& database)
{
    try {
        AttendiBaseDati(&genitore, [&](const platform::ReportProgress&, platform::WaitWatch& attesa) {
            DatabaseFile::Hold tiene(database, &attesa);
        });
    } catch (const Errore& e) {
        ADD_FAILURE() << e.descrizione().toStdString();
    }
}

} // namespace

// Catches a window that stood on after the other program let the database go and the work went
// on to change things (for up to 300 ms, longer on a large database), its Annulla then giving up
// nothing: as the hold or the copy returns to the work, the window is gone.
TEST(AttendiBaseDati, TheWindowGoesAsTheWorkHoldsTheDatabase)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("QUORVA.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUORVA_EMPTY_DB), database));
    ASSERT_TRUE(QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner));
    const QString copia = dir.filePath(QStringLiteral("copia.mdb"));
    // Longer than the test may run: only the release ends the wait.
    const ShortCheckWait senzaScadenza(10 * 60 * 1000);
    for (const bool tenuta : {true, false}) {
        SCOPED_TRACE(tenuta ? "hold" : "copy");
        QWidget genitore;
        auto altro = std::make_unique<HeldDatabase>(database);
        ASSERT_TRUE(altro->held()) << altro->output().constData();
        WhenDatabaseWaitShown finestra([&](frmAttesaBaseDati&) { altro.reset(); });
        std::optional<bool> mostrataDopo;
        try {
            AttendiBaseDati(&genitore, [&](const platform::ReportProgress&, platform::WaitWatch& attesa) {
                if (tenuta) {
                    DatabaseFile::Hold tiene(database, &attesa);
                } else {
                    DatabaseFile::snapshot(database, copia, {}, &attesa);
                }
                // What the user has in front of him as the work goes on.
                QMetaObject::invokeMethod(
                    qApp, [&] { mostrataDopo = finestra.stillShown(); }, Qt::BlockingQueuedConnection);
            });
        } catch (const Errore& e) {
            ADD_FAILURE() << e.descrizione().toStdString();
        }
        ASSERT_TRUE(finestra.shown());
        ASSERT_TRUE(mostrataDopo.has_value());
        EXPECT_FALSE(*mostrataDopo);
        EXPECT_EQ(QFileInfo::exists(copia), !tenuta);
        QFile::remove(copia);
    }
}

// Catches help that the user opened before the wait (from the window that waits, or the main
// window) blocked for as long as the window stands, though every other modal window of the
// program lends it: it could be neither scrolled nor closed until the other workstation let go or
// the user gave up. It belongs to the window while it stands, and to its own window again after.
TEST(AttendiBaseDati, OpenHelpStaysUsableWhileTheWindowStands)
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("help/pagina.html"),
                     "<html><head><title>Pagina</title></head><body><p>Aiuto.</p></body></html>");
    platform::Help::setIndexFile(folder.writeFile(QStringLiteral("help/indice.txt"), "1=pagina.html\r\n"));
    const auto chiudi = qScopeGuard([] {
        platform::Help::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::Help::setIndexFile({});
    });
    QWidget genitore;
    genitore.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&genitore));
    ASSERT_TRUE(platform::Help::showTopic(1, &genitore));
    QWidget* aiuto = platform::Help::browser()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(aiuto));
    QWindow* proprietario = aiuto->windowHandle()->transientParent();
    ASSERT_NE(proprietario, nullptr);

    const QString database = folder.databasePath();
    // Longer than the test may run: only the release ends the wait.
    const ShortCheckWait senzaScadenza(10 * 60 * 1000);
    auto altro = std::make_unique<HeldDatabase>(database);
    ASSERT_TRUE(altro->held()) << altro->output().constData();
    bool usabile = false;
    WhenDatabaseWaitShown finestra([&](frmAttesaBaseDati& w) {
        // Once what its showing queued has run, as before any click of the user. Qt lets input
        // reach a window during a modal one only when the modal window is its ancestor, its
        // transients counted.
        QTimer::singleShot(0, &w, [&] {
            usabile = w.windowHandle() && aiuto->windowHandle()
                      && w.windowHandle()->isAncestorOf(aiuto->windowHandle(), QWindow::IncludeTransients);
            altro.reset();
        });
    });
    attendiLaTenuta(genitore, database);
    ASSERT_TRUE(finestra.shown());
    EXPECT_TRUE(usabile);
    ASSERT_NE(platform::Help::browser(), nullptr);
    EXPECT_TRUE(aiuto->isVisible());
    EXPECT_EQ(aiuto->windowHandle()->transientParent(), proprietario);
}

// Catches the window manager's close (the title bar's button, Alt+F4) taken by the window that a
// wait stands over in the wait's first second, before its own window shows: disabled, the window
// still closed, and the main window ended the program from inside the wait (its exit copy waiting
// again under it), a dialog went away while its command went on. The window stays, and is usable
// once the wait is over.
TEST(AttendiBaseDati, TheWindowTakesNoCloseWhileItWaits)
{
    TempProgramFolder folder;
    const QString database = folder.databasePath();
    const ShortCheckWait senzaScadenza(10 * 60 * 1000);
    auto altro = std::make_unique<HeldDatabase>(database);
    ASSERT_TRUE(altro->held()) << altro->output().constData();
    QWidget genitore;
    genitore.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&genitore));
    std::optional<bool> apertaDopoChiusura;
    // Within the first second, a close as the window manager's reaches the window (through the
    // window, as its title bar's button and Alt+F4 do).
    QTimer::singleShot(200, &genitore, [&] {
        genitore.windowHandle()->close();
        apertaDopoChiusura = genitore.isVisible();
        altro.reset();
    });
    attendiLaTenuta(genitore, database);
    ASSERT_TRUE(apertaDopoChiusura.has_value());
    EXPECT_TRUE(*apertaDopoChiusura);
    EXPECT_TRUE(genitore.isVisible());
    EXPECT_TRUE(genitore.isEnabled());
    // Once the wait is over, the window closes as any.
    genitore.windowHandle()->close();
    EXPECT_FALSE(genitore.isVisible());
}

namespace {

// The window of a copy of the database, where one stands.
frmCopiaBaseDati* finestraDellaCopia()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* copia = qobject_cast<frmCopiaBaseDati*>(w); copia && copia->isVisible())
            return copia;
    }
    return nullptr;
}

} // namespace

// Catches long copies with nothing on the screen (a put-back of 1.24 GB stood 21 s without a
// window between "Sì" and its box, the copy at exit some seconds): a copy that goes on past a
// second says what it copies and how far it has come, over the window it runs from, and goes when
// the copy ends. While the work waits for a database that another program holds, the wait's own
// window stands instead, and the copy's comes only once the copy has the database in hand.
TEST(CopiaBaseDatiInAttesa, ACopyOfSecondsShowsHowFarItHasCome)
{
    TempProgramFolder folder;
    const QString database = folder.databasePath();
    const QString copia = folder.file(QStringLiteral("copia.mdb"));
    const ShortCheckWait senzaScadenza(10 * 60 * 1000);
    for (const bool attende : {false, true}) {
        SCOPED_TRACE(attende ? "after a wait for the held database" : "at once");
        QWidget genitore;
        genitore.show();
        std::unique_ptr<HeldDatabase> altro;
        if (attende) {
            altro = std::make_unique<HeldDatabase>(database);
            ASSERT_TRUE(altro->held()) << altro->output().constData();
        }
        bool copiaDuranteLAttesa = false;
        WhenDatabaseWaitShown finestra([&](frmAttesaBaseDati&) {
            copiaDuranteLAttesa = finestraDellaCopia() != nullptr;
            altro.reset();
        });
        QString testo;
        int valore = -1;
        bool genitoreAbilitato = true;
        try {
            CopiaBaseDatiInAttesa(&genitore, QStringLiteral("Copia della base dati in corso..."),
                                  [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                                      DatabaseFile::snapshot(database, copia, {}, &attesa);
                                      avanza(0.4);
                                      // The copy goes on until its window is seen with the part
                                      // reported (a hang guard only ends it otherwise).
                                      QDeadlineTimer guardia(60000);
                                      while ((testo.isEmpty() || valore != 400) && !guardia.hasExpired()) {
                                          QMetaObject::invokeMethod(
                                              qApp,
                                              [&] {
                                                  if (frmCopiaBaseDati* w = finestraDellaCopia()) {
                                                      testo = w->lblCopia->text();
                                                      valore = w->prgCopia->value();
                                                      genitoreAbilitato = genitore.isEnabled();
                                                  }
                                              },
                                              Qt::BlockingQueuedConnection);
                                          QThread::msleep(50);
                                      }
                                  });
        } catch (const Errore& e) {
            ADD_FAILURE() << e.descrizione().toStdString();
        }
        EXPECT_EQ(testo, QStringLiteral("Copia della base dati in corso..."));
        EXPECT_EQ(valore, 400);
        EXPECT_FALSE(genitoreAbilitato) << "the window the copy runs from took commands meanwhile";
        EXPECT_EQ(finestraDellaCopia(), nullptr) << "the window stood on after the copy";
        EXPECT_EQ(finestra.shown(), attende);
        EXPECT_FALSE(copiaDuranteLAttesa);
        EXPECT_TRUE(genitore.isEnabled());
    }
}
