#include "main/SplashScreen.h"

#include "core/Caratteri.h"
#include "core/Immagini.h"
#include "core/TestiProgramma.h"
#include "platform/Modal.h"
#include "platform/ShowPainted.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

#include <utility>

namespace {
SplashScreen* g_splash = nullptr;
}

SplashScreen& SplashScreen::mostra()
{
    if (!g_splash) {
        g_splash = new SplashScreen(nullptr);
        // It stays on top of everything: a box or window of the start-up would open behind it.
        platform::Modal::setBeforeShow([] { chiudi(); });
    }
    // The start goes on without the event loop: the splash is drawn on screen before it does.
    platform::showPainted(*g_splash);
    return *g_splash;
}

void SplashScreen::chiudi()
{
    if (!g_splash)
        return;
    SplashScreen* finestra = std::exchange(g_splash, nullptr);
    platform::Modal::setBeforeShow({});
    finestra->close();
    delete finestra;
}

SplashScreen* SplashScreen::aperta()
{
    return g_splash;
}

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashScreen"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Every pixel is the picture's: nothing is painted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::WaitCursor);

    const QPixmap sfondo = Immagini::immagine(QStringLiteral("imgSplash"));
    const QSize dimensione = sfondo.isNull() ? QSize(420, 260) : sfondo.deviceIndependentSize().toSize();
    setFixedSize(dimensione);

    m_figura = QPixmap(dimensione);
    m_figura.fill(palette().color(QPalette::Window));
    QPainter pittore(&m_figura);
    if (!sfondo.isNull())
        pittore.drawPixmap(0, 0, sfondo);
    // The year twice, black under white and slightly offset: a shadowed title.
    const QRect riquadroAnno(0, dimensione.height() - 110, dimensione.width(), 50);
    pittore.setFont(CarattereArial(24, true));
    pittore.setPen(Qt::black);
    pittore.drawText(riquadroAnno.translated(2, 2), Qt::AlignCenter, QStringLiteral("2010"));
    pittore.setPen(Qt::white);
    pittore.drawText(riquadroAnno, Qt::AlignCenter, QStringLiteral("2010"));
    // The version, in the window's own font.
    pittore.setFont(font());
    pittore.drawText(QRect(0, dimensione.height() - 36, dimensione.width() - 12, 24),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ver. ") + versioneProgramma());
    pittore.end();

    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());
}

SplashScreen::~SplashScreen()
{
    if (g_splash == this)
        g_splash = nullptr;
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).drawPixmap(0, 0, m_figura);
}
