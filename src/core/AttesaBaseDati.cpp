#include "core/AttesaBaseDati.h"

#include "platform/Busy.h"
#include "platform/DatabaseWait.h"
#include "platform/EndProgram.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"

#include <QEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <future>
#include <memory>

namespace {

// Often enough for the window to come as the wait's first second ends, and to go when the wait's
// time runs out (the work then ends at once, which takes it away too).
constexpr int kControlloMs = 100;

// Refuses every close of a window while its command runs: the window manager's (its title bar's
// button, Alt+F4) reaches a disabled window as well.
class SenzaChiusura : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

frmAttesaBaseDati::frmAttesaBaseDati(QWidget* parent) : platform::ExitOnlyDialog(parent)
{
    setObjectName(QStringLiteral("frmAttesaBaseDati"));
    setWindowTitle(platform::MessageBox::programTitle());
    setWindowModality(Qt::ApplicationModal);
    lblAttesa = new QLabel(QStringLiteral("La base dati è in uso da un'altra postazione: attesa che si liberi...\n"
                                          "Premere Annulla per rinunciare; non verrà modificato nulla."),
                           this);
    lblAttesa->setObjectName(QStringLiteral("lblAttesa"));
    lblAttesa->setAlignment(Qt::AlignCenter);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblAttesa);
    layout->addWidget(cmdAnnulla, 0, Qt::AlignCenter);
    setExitButton(cmdAnnulla);
}

frmCopiaBaseDati::frmCopiaBaseDati(QWidget* parent) : platform::ExitOnlyDialog(parent)
{
    setObjectName(QStringLiteral("frmCopiaBaseDati"));
    setWindowTitle(platform::MessageBox::programTitle());
    setWindowModality(Qt::ApplicationModal);
    lblCopia = new QLabel(this);
    lblCopia->setObjectName(QStringLiteral("lblCopia"));
    lblCopia->setAlignment(Qt::AlignCenter);
    prgCopia = new QProgressBar(this);
    prgCopia->setObjectName(QStringLiteral("prgCopia"));
    prgCopia->setRange(0, 0);
    prgCopia->setMinimumWidth(360);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCopia);
    layout->addWidget(prgCopia);
}

FinestraFerma::FinestraFerma(QWidget* genitore) : m_finestra(genitore ? genitore->window() : nullptr)
{
    if (!m_finestra || !m_finestra->isEnabled()) {
        m_finestra = nullptr;
        return;
    }
    m_fuoco = m_finestra->focusWidget();
    m_finestra->setEnabled(false);
    m_senzaChiusura = std::make_unique<SenzaChiusura>();
    m_finestra->installEventFilter(m_senzaChiusura.get());
}

FinestraFerma::~FinestraFerma()
{
    if (!m_finestra)
        return;
    m_finestra->removeEventFilter(m_senzaChiusura.get());
    m_finestra->setEnabled(true);
    // Disabling took the focus away; the user's next keys go where they went before.
    if (m_fuoco && m_fuoco->window() == m_finestra && m_fuoco->isEnabled() && m_fuoco->isVisible())
        m_fuoco->setFocus(Qt::OtherFocusReason);
}

namespace {

// AttendiBaseDati, and with cosa the window of a copy that goes on for seconds.
void attendi(QWidget* genitore, const std::function<void(const platform::ReportProgress&, platform::WaitWatch&)>& lavoro,
             const std::function<void(double)>& progresso, const QString& cosa)
{
    // Until the window below shows (a second), nothing else keeps the user's clicks and keys from
    // genitore's window, whose commands would meet the database in the middle of changing hands;
    // made before the window below, whose showing it must not disable.
    const FinestraFerma ferma(genitore);
    platform::WaitWatch attesa;
    frmAttesaBaseDati finestra(genitore);
    // The caller may have disabled genitore for the work's length, which disables its windows.
    finestra.setEnabled(true);
    bool puntatoreTolto = false;
    const auto nascondi = [&] {
        finestra.hide();
        platform::Help::giveBack(finestra);
        if (puntatoreTolto) {
            platform::Busy::set();
            puntatoreTolto = false;
        }
    };
    QObject::connect(finestra.cmdAnnulla, &QPushButton::clicked, &finestra, [&] {
        attesa.giveUp();
        nascondi();
    });
    // The work takes the database over in one step taken here, in turn with the user's clicks:
    // an Annulla delivered before it gives the work up, and the window is gone before any click
    // after it, so that Annulla never stands once it could no longer hold.
    attesa.setHandOverDecider([&] {
        auto esito = std::make_shared<std::promise<bool>>();
        std::future<bool> deciso = esito->get_future();
        QMetaObject::invokeMethod(
            &finestra,
            [&, esito] {
                esito->set_value(attesa.decideHandOver());
                nascondi();
            },
            Qt::QueuedConnection);
        // An end of the program stops the windows' loops, which then answer no more: the work
        // gives up as it would on Annulla, unless the answer came first.
        while (deciso.wait_for(std::chrono::milliseconds(kControlloMs)) != std::future_status::ready) {
            if (platform::EndProgram::ending() && attesa.giveUp())
                return false;
        }
        return deciso.get();
    });
    // A copy that goes on for seconds is told too, once nothing is waited for: the program is not
    // stuck, it is copying.
    std::unique_ptr<frmCopiaBaseDati> copia;
    if (!cosa.isEmpty()) {
        copia = std::make_unique<frmCopiaBaseDati>(genitore);
        copia->setEnabled(true);
        copia->lblCopia->setText(cosa);
    }
    const auto nascondiCopia = [&] {
        if (copia && copia->isVisible()) {
            copia->hide();
            platform::Help::giveBack(*copia);
        }
    };
    QElapsedTimer inCorso;
    inCorso.start();
    QTimer controllo;
    controllo.setInterval(kControlloMs);
    QObject::connect(&controllo, &QTimer::timeout, &finestra, [&] {
        const bool attende = attesa.waitingMs() >= kAttesaPrimaDelleParole;
        if (attende)
            nascondiCopia();
        else if (copia && !copia->isVisible() && attesa.waitingMs() == 0 && inCorso.elapsed() >= kAttesaPrimaDelleParole) {
            platform::Modal::beforeShow();
            copia->show();
            copia->raise();
            copia->activateWindow();
            platform::Help::lendTo(*copia);
        }
        if (attende && !finestra.isVisible()) {
            if (platform::Busy::isSet()) {
                platform::Busy::clear();
                puntatoreTolto = true;
            }
            platform::Modal::beforeShow();
            finestra.show();
            finestra.raise();
            finestra.activateWindow();
            // Help opened before the wait stays readable while the window blocks the others, as
            // it does under every modal window the program shows.
            platform::Help::lendTo(finestra);
        } else if (!attende && finestra.isVisible()) {
            nascondi();
        }
    });
    controllo.start();
    const auto fine = qScopeGuard([&] {
        controllo.stop();
        nascondi();
        nascondiCopia();
    });
    const auto avanzamento = [&](double parte) {
        if (progresso)
            progresso(parte);
        if (copia) {
            copia->prgCopia->setRange(0, 1000);
            copia->prgCopia->setValue(qRound(qBound(0.0, parte, 1.0) * 1000));
        }
    };
    platform::runInBackground([&](const platform::ReportProgress& avanza) { lavoro(avanza, attesa); }, avanzamento);
}

} // namespace

void AttendiBaseDati(QWidget* genitore,
                     const std::function<void(const platform::ReportProgress&, platform::WaitWatch&)>& lavoro,
                     const std::function<void(double)>& progresso)
{
    attendi(genitore, lavoro, progresso, {});
}

void CopiaBaseDatiInAttesa(QWidget* genitore, const QString& cosa,
                           const std::function<void(const platform::ReportProgress&, platform::WaitWatch&)>& lavoro)
{
    attendi(genitore, lavoro, {}, cosa);
}
