#include "main/MDI_Main.h"

#include "core/Immagini.h"
#include "main/Main.h"
#include "main/SplashScreen.h"
#include "platform/Busy.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {
std::unique_ptr<MDI_Main> g_frame;
}

MDI_Main& MDI_Main::istanza()
{
    if (!g_frame)
        g_frame.reset(new MDI_Main(nullptr));
    return *g_frame;
}

MDI_Main* MDI_Main::esistente()
{
    return g_frame.get();
}

void MDI_Main::rilascia()
{
    g_frame.reset();
}

MDI_Main::MDI_Main(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("MDI_Main"));
    setWindowTitle(QStringLiteral("Velmora Ardentia"));
    setAutoFillBackground(true);
    QPalette sfondo = palette();
    sfondo.setColor(QPalette::Window, QColor(0, 0, 128));
    setPalette(sfondo);
    Immagini::sfondo(*this, QStringLiteral("imgSfondoMDI"));
    setWindowState(Qt::WindowMaximized);
}

MDI_Main::~MDI_Main() = default;

bool MDI_Main::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate && !m_inAttivazione)
        attivazioneDifferita();
    return QMainWindow::event(e);
}

void MDI_Main::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // The first showing counts as the first activation even where no window manager activates
    // the frame: the main window must come up in any case.
    if (!m_mostrata) {
        m_mostrata = true;
        attivazioneDifferita();
    }
}

void MDI_Main::attivazioneDifferita()
{
    // Handled once the event has been delivered, so that the frame is fully shown before the main
    // window is put in front of it. The main window's first activation disables the frame for
    // good; from then on the frame does nothing.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && isEnabled())
            Form_Activate();
    });
}

void MDI_Main::Form_Activate()
{
    if (m_inAttivazione)
        return;
    const QScopedValueRollback attivazione(m_inAttivazione, true);

    SplashScreen::chiudi();
    QApplication::processEvents();
    platform::Busy::set();
    Main* principale = nullptr;
    try {
        principale = &Main::istanza();
    } catch (...) {
        platform::Busy::clear();
        throw;
    }
    platform::Busy::clear();
    // The main window belongs to the frame for the window manager, which keeps it in front: a
    // click on the frame's background must not bring the disabled frame over it.
    appartieneAllaCornice(*principale);
    principale->show();
}

void MDI_Main::appartieneAllaCornice(QWidget& finestra)
{
    finestra.winId();
    winId();
    if (QWindow* w = finestra.windowHandle(); w && w->transientParent() != windowHandle())
        w->setTransientParent(windowHandle());
}

void MDI_Main::closeEvent(QCloseEvent* e)
{
    e->ignore();
}

void MDI_Main::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->ignore();
        return;
    }
    QMainWindow::keyPressEvent(e);
}
