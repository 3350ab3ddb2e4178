#include "core/frmMailAggInst.h"

#include "core/Controlli.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Impostazioni.h"
#include "core/TestiProgramma.h"

#include <QFocusEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

#include <algorithm>

namespace {

const QString Segnaposto = QStringLiteral("Indirizzo e-mail...");

} // namespace

frmMailAggInst::frmMailAggInst(QWidget* parent)
    : platform::ExitOnlyDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setHelp([] { MostraAiuto(ContestoAiuto); });
    setObjectName(QStringLiteral("frmMailAggInst"));
    setFixedSize(311, 100);
    setAutoFillBackground(true);
    QPalette sfondo = palette();
    sfondo.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(sfondo);

    lblEMail = new QLabel(QStringLiteral("Inserire l'indirizzo e-mail"), this);
    lblEMail->setObjectName(QStringLiteral("lblEMail"));
    QFont corsivo = lblEMail->font();
    corsivo.setItalic(true);
    lblEMail->setFont(corsivo);
    txtEMail = new QLineEdit(this);
    txtEMail->setObjectName(QStringLiteral("txtEMail"));
    QFont grassetto = txtEMail->font();
    grassetto.setBold(true);
    txtEMail->setFont(grassetto);
    txtEMail->installEventFilter(this);
    // The address goes into the transmission file and to the server.
    MettiTestoTrasmissibile(txtEMail, QStringLiteral("Indirizzo e-mail"));

    imgConferma = new QToolButton(this);
    imgConferma->setObjectName(QStringLiteral("imgConferma"));
    imgConferma->setToolTip(QStringLiteral("Conferma"));
    imgConferma->setIcon(QIcon(figuraPulsante(FiguraPulsante::Conferma, false)));
    imgAnnulla = new QToolButton(this);
    imgAnnulla->setObjectName(QStringLiteral("imgAnnulla"));
    imgAnnulla->setToolTip(QStringLiteral("Annulla"));
    imgAnnulla->setIcon(QIcon(figuraPulsante(FiguraPulsante::Annulla, false)));
    // The box is the only control that holds the focus.
    for (QToolButton* b : {imgConferma, imgAnnulla}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setIconSize(QSize(28, 28));
    }

    // Dark grey shadows below and to the right of the box and of the two buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{txtEMail, imgConferma, imgAnnulla}) {
        auto* ombra = new QGraphicsDropShadowEffect(w);
        ombra->setOffset(3, 3);
        ombra->setBlurRadius(0);
        ombra->setColor(QColor(64, 64, 64));
        w->setGraphicsEffect(ombra);
    }
    const QPixmap sfondoForm = Immagini::immagine(QStringLiteral("imgSfondoForm"));
    if (!sfondoForm.isNull())
        sfondo.setBrush(QPalette::Window, QBrush(sfondoForm.scaled(size(), Qt::IgnoreAspectRatio)));
    setPalette(sfondo);

    auto* griglia = new QGridLayout(this);
    griglia->addWidget(lblEMail, 0, 0, 1, 3);
    griglia->addWidget(txtEMail, 1, 0);
    griglia->addWidget(imgConferma, 1, 1);
    griglia->addWidget(imgAnnulla, 1, 2);

    connect(imgConferma, &QToolButton::clicked, this, [this] { imgConferma_Click(); });
    connect(imgAnnulla, &QToolButton::clicked, this, [this] { imgAnnulla_Click(); });
    setExitButton(imgAnnulla);
    // Enter in the box confirms, as the confirm button does.
    connect(txtEMail, &QLineEdit::returnPressed, imgConferma, &QToolButton::click);
}

void frmMailAggInst::txtEMail_GotFocus()
{
    txtEMail->setText(Impostazioni::EMail.leggi(Segnaposto));
    txtEMail->selectAll();
}

void frmMailAggInst::imgConferma_Click()
{
    ControllaEmail(txtEMail);
    if (gEmailValida) {
        Impostazioni::EMail.scrivi(txtEMail->text());
        done(QDialog::Accepted);
    }
}

void frmMailAggInst::imgAnnulla_Click()
{
    done(QDialog::Rejected);
}

void frmMailAggInst::showEvent(QShowEvent* e)
{
    // Over the middle of the window that asks, whole on its screen. Qt's own placement shifts a
    // frameless window by a frame it does not have, and a window manager left to place it puts
    // it where it likes (the screen's top-left), away from the window it belongs to.
    if (!e->spontaneous()) {
        if (const QWidget* sotto = parentWidget() ? parentWidget()->window() : nullptr) {
            QRect posto(QPoint(), size());
            posto.moveCenter(sotto->geometry().center());
            if (const QScreen* schermo = sotto->screen()) {
                const QRect area = schermo->availableGeometry();
                posto.moveLeft(std::clamp(posto.left(), area.left(), qMax(area.left(), area.right() + 1 - posto.width())));
                posto.moveTop(std::clamp(posto.top(), area.top(), qMax(area.top(), area.bottom() + 1 - posto.height())));
            }
            move(posto.topLeft());
        }
    }
    QDialog::showEvent(e);
    // The box holds the focus from the opening on; it is filled here even where the window
    // system gives no focus event.
    txtEMail_GotFocus();
    txtEMail->setFocus();
}

bool frmMailAggInst::eventFilter(QObject* watched, QEvent* e)
{
    // Focus that comes back when the window is activated again (after the rule's message box)
    // keeps what the user typed, so that the address can be corrected.
    if (watched == txtEMail && e->type() == QEvent::FocusIn) {
        const auto motivo = static_cast<QFocusEvent*>(e)->reason();
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason
            && motivo != Qt::OtherFocusReason)
            txtEMail_GotFocus();
    }
    return QDialog::eventFilter(watched, e);
}
