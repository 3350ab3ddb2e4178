/*
 * Edits the stored proxy address and port. The constructor reads both and lets an empty address
 * select the system's settings; ImgOk_Click checks the boxes and writes both values, or empties
 * both, and ImgAnn_Click closes without writing. The connection check stands apart: it reads flags
 * from the system or from a replaced detector and only reports them. The two picture buttons are
 * highlighted through eventFilter and put back by mouseMoveEvent, which both need mouse tracking.
 */
#include "core/FuocoDopoRifiuto.h"
#include "core/FrmProxy.h"

#include "core/Controlli.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/TestiProgramma.h"
#include "platform/MessageBox.h"
#include "platform/Network.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

// Shared by the whole process; while it is empty, ControllaStato asks the system.
std::function<quint32()> g_rilevatore;

// The flags of this computer's connection: through a proxy when the system names one for the
// web, through a modem when the link is a cellular one, else through the local network.
quint32 statoDelSistema()
{
    const platform::Network::Connection connessione = platform::Network::systemConnection();
    quint32 flag = 0;
    if (connessione.proxy)
        flag |= FrmProxy::ConnessioneProxy;
    // Modem and local network exclude each other, while the proxy bit is independent. A proxy over
    // a cellular link gives 4 | 1 = 5, a proxy over a reachable network 4 | 2 = 6, and no proxy
    // with no link 0.
    if (connessione.cellular)
        flag |= FrmProxy::ConnessioneModem;
    else if (connessione.reachable)
        flag |= FrmProxy::ConnessioneLan;
    return flag;
}

// Both states of a picture come from figuraPulsante, so a button changes only its icon and keeps
// its size.
void figura(QToolButton& pulsante, FiguraPulsante f, bool evidenziata)
{
    pulsante.setIcon(QIcon(figuraPulsante(f, evidenziata)));
}

} // namespace

// One common bit is enough: flags 6 against mask 4 give true, against mask 1 false. The flags are
// read anew at each call, so two calls in a row may differ if the connection changes between them.
bool FrmProxy::ControllaStato(quint32 maschera)
{
    const quint32 flag = g_rilevatore ? g_rilevatore() : statoDelSistema();
    return (flag & maschera) != 0;
}

void FrmProxy::impostaRilevatore(std::function<quint32()> rilevatore)
{
    g_rilevatore = std::move(rilevatore);
}

FrmProxy::FrmProxy(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmProxy"));
    setWindowTitle(QStringLiteral("Impostazione Proxy"));
    // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent would
    // not put the highlighted pictures back as the pointer passes.
    setMouseTracking(true);

    optProxy_0 = new QRadioButton(QStringLiteral("Utilizza un server Proxy"), this);
    optProxy_0->setObjectName(QStringLiteral("optProxy_0"));
    // The system's own network settings, whatever desktop the user runs.
    optProxy_1 = new QRadioButton(QStringLiteral("Impostazioni correnti di sistema (scelta consigliata)"), this);
    optProxy_1->setObjectName(QStringLiteral("optProxy_1"));
    txtproxy = new QLineEdit(this);
    txtproxy->setObjectName(QStringLiteral("txtproxy"));
    TxtPorta = new QLineEdit(this);
    TxtPorta->setObjectName(QStringLiteral("TxtPorta"));
    TxtPorta->setMaximumWidth(80);
    CmdControlla = new QPushButton(QStringLiteral("Analizza Connessione"), this);
    CmdControlla->setObjectName(QStringLiteral("CmdControlla"));
    ImgOk = new QToolButton(this);
    ImgOk->setObjectName(QStringLiteral("ImgOk"));
    ImgOk->setToolTip(QStringLiteral("Salva le impostazioni"));
    ImgAnn = new QToolButton(this);
    ImgAnn->setObjectName(QStringLiteral("ImgAnn"));
    ImgAnn->setToolTip(QStringLiteral("Esci"));
    for (QToolButton* b : {ImgOk, ImgAnn}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(32, 32));
        b->setMouseTracking(true);
        // The dialog watches its buttons here, because their Enter and move events go to them
        // first.
        b->installEventFilter(this);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(optProxy_0);
    auto* campi = new QGridLayout;
    campi->setContentsMargins(24, 0, 0, 0);
    campi->addWidget(new QLabel(QStringLiteral("Indirizzo:"), this), 0, 0);
    campi->addWidget(txtproxy, 0, 1);
    campi->addWidget(new QLabel(QStringLiteral("Porta:"), this), 1, 0);
    campi->addWidget(TxtPorta, 1, 1, Qt::AlignLeft);
    layout->addLayout(campi);
    layout->addWidget(optProxy_1);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(CmdControlla);
    pulsanti->addStretch();
    pulsanti->addWidget(ImgOk);
    pulsanti->addWidget(ImgAnn);
    layout->addLayout(pulsanti);

    connect(optProxy_0, &QRadioButton::clicked, this, [this] { scegliProxy(true); });
    connect(optProxy_1, &QRadioButton::clicked, this, [this] { scegliProxy(false); });
    connect(CmdControlla, &QPushButton::clicked, this, [this] { CmdControlla_Click(); });
    connect(ImgOk, &QToolButton::clicked, this, [this] { ImgOk_Click(); });
    connect(ImgAnn, &QToolButton::clicked, this, [this] { ImgAnn_Click(); });

    // The help topic depends on whether this is the first installation. Both numbers fit the
    // qint16 that keyPressEvent casts to, whose maximum is 32767.
    m_contestoAiuto = gPrimaInstallazione ? 15000 : 12000;
    txtproxy->setText(Impostazioni::Proxy.leggi());
    TxtPorta->setText(Impostazioni::Porta.leggi());
    const bool proxy = !txtproxy->text().isEmpty();
    // setChecked does not emit clicked, so scegliProxy does not run here; the boxes are enabled by
    // hand below, and the focus stays where Qt puts it.
    optProxy_0->setChecked(proxy);
    optProxy_1->setChecked(!proxy);
    txtproxy->setEnabled(proxy);
    TxtPorta->setEnabled(proxy);
    figura(*ImgAnn, FiguraPulsante::Annulla, false);
    figura(*ImgOk, FiguraPulsante::Conferma, false);
    // Taken last, when the layout holds every widget and the size hint is complete.
    setFixedSize(sizeHint());
}

// Switching to the system's settings only disables the boxes. Their text stays, so going back to
// the proxy choice finds it again, and ImgOk_Click ignores it meanwhile.
void FrmProxy::scegliProxy(bool proxy)
{
    txtproxy->setEnabled(proxy);
    TxtPorta->setEnabled(proxy);
    if (proxy)
        txtproxy->setFocus();
}

void FrmProxy::CmdControlla_Click()
{
    if (ControllaStato(ConnessioneModem))
        MsgBox(QStringLiteral("La connessione ad Internet avviene tramite Modem."), Msg::Information,
               QStringLiteral("Verifica Connessione"));
    // Not an else: with flags 5 both messages appear, one after the other.
    if (ControllaStato(ConnessioneProxy))
        MsgBox(QStringLiteral("La connessione ad Internet avviene tramite un Server Proxy. "), Msg::Information,
               QStringLiteral("Verifica Connessione"));
}

// Both checks come before any writing, so a refusal leaves the stored pair as it was and the
// window open. The port is checked first: with both boxes empty the user is told of the port, and
// of the server at the next press.
void FrmProxy::ImgOk_Click()
{
    if (optProxy_0->isChecked()) {
        if (TxtPorta->text().isEmpty()) {
            MsgBox(QStringLiteral("Specificare una porta per il server Proxy"), Msg::Critical, QStringLiteral("PROXY"));
            FuocoDopoRifiuto(TxtPorta);
            return;
        }
        if (txtproxy->text().isEmpty()) {
            MsgBox(QStringLiteral("Specificare un server Proxy"), Msg::Critical, QStringLiteral("PROXY"));
            FuocoDopoRifiuto(txtproxy);
            return;
        }
        Impostazioni::Proxy.scrivi(txtproxy->text());
        Impostazioni::Porta.scrivi(TxtPorta->text());
    } else {
        // The empty address is what makes the constructor select optProxy_1 the next time; the
        // port is emptied with it so that no stale half of the pair remains.
        Impostazioni::Proxy.scrivi(QString());
        Impostazioni::Porta.scrivi(QString());
    }
    done(QDialog::Accepted);
}

void FrmProxy::ImgAnn_Click()
{
    done(QDialog::Rejected);
}

// Only swaps the icon and passes the event on, so the buttons still get their own hover and click
// handling.
bool FrmProxy::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (watched == ImgAnn)
            figura(*ImgAnn, FiguraPulsante::Annulla, true);
        else if (watched == ImgOk)
            figura(*ImgOk, FiguraPulsante::Conferma, true);
    }
    return QDialog::eventFilter(watched, e);
}

// Puts both pictures back without asking which one was highlighted, so no state of the highlight
// has to be kept.
void FrmProxy::mouseMoveEvent(QMouseEvent* e)
{
    figura(*ImgAnn, FiguraPulsante::Annulla, false);
    figura(*ImgOk, FiguraPulsante::Conferma, false);
    QDialog::mouseMoveEvent(e);
}

// F1 is consumed here; the other keys keep QDialog's meaning, among them Escape, which closes as
// rejected.
void FrmProxy::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        MostraAiuto(static_cast<qint16>(m_contestoAiuto));
        return;
    }
    QDialog::keyPressEvent(e);
}
