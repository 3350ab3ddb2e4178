#include "main/SplashScreen.h"

#include "core/Immagini.h"
#include "core/TestiProgramma.h"
#include "platform/Modal.h"
#include "platform/ShowPainted.h"

#include <QApplication>
#include <QLabel>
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
    setCursor(Qt::WaitCursor);

    const QPixmap figura = Immagini::immagine(QStringLiteral("imgSplash"));
    const QSize dimensione = figura.isNull() ? QSize(420, 260) : figura.size();
    setFixedSize(dimensione);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(figura);
    Image1->setGeometry(0, 0, dimensione.width(), dimensione.height());

    // Text over the picture: labels paint no background of their own. The colour goes in the
    // palette (a style sheet would start Qt's style sheet engine for the first window of a start).
    const auto colore = [](QLabel* etichetta, const QColor& c) {
        QPalette p = etichetta->palette();
        p.setColor(QPalette::WindowText, c);
        etichetta->setPalette(p);
    };

    // The year twice, black under white and slightly offset: a shadowed title.
    QFont anno(QStringLiteral("Arial"), 24, QFont::Bold);
    lblAnnoOmbra = new QLabel(QStringLiteral("2010"), this);
    lblAnnoOmbra->setObjectName(QStringLiteral("lblAnnoOmbra"));
    lblAnnoOmbra->setFont(anno);
    colore(lblAnnoOmbra, Qt::black);
    lblAnno = new QLabel(QStringLiteral("2010"), this);
    lblAnno->setObjectName(QStringLiteral("lblAnno"));
    lblAnno->setFont(anno);
    colore(lblAnno, Qt::white);
    const QRect riquadroAnno(0, dimensione.height() - 110, dimensione.width(), 50);
    lblAnno->setGeometry(riquadroAnno);
    lblAnno->setAlignment(Qt::AlignCenter);
    lblAnnoOmbra->setGeometry(riquadroAnno.translated(2, 2));
    lblAnnoOmbra->setAlignment(Qt::AlignCenter);

    lblVer = new QLabel(this);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    colore(lblVer, Qt::white);
    lblVer->setGeometry(0, dimensione.height() - 36, dimensione.width() - 12, 24);
    lblVer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    if (const QScreen* schermo = QGuiApplication::primaryScreen())
        move(schermo->availableGeometry().center() - rect().center());

    Form_Load();
}

SplashScreen::~SplashScreen()
{
    if (g_splash == this)
        g_splash = nullptr;
}

void SplashScreen::Form_Load()
{
    lblVer->setText(QStringLiteral("Ver. ") + versioneProgramma());
}
