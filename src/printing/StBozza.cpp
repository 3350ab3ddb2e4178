/*
 * Shows the print dialog and, on confirmation, starts one or two runs of ViewStam. The mode in
 * gModoStampa decides the texts, the help page and whether a confirmation prints a draft or the
 * original with an optional copy. stampa() passes the kind of run through gTipoStampa and returns
 * whether it was completed, which settles if the final path goes on. The chosen site is kept in
 * globals that a run changes, so it is saved and restored between the two.
 */
#include "printing/StBozza.h"

#include "printing/ViewStam.h"

#include "core/Controlli.h"
#include "core/DomandaSelezionata.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/PrinterDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::MsgBox;
namespace Msg = platform::Msg;

StBozza::StBozza(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("StBozza"));
    setModal(true);
    setHelp([this] { cmdAiuto_Click(); });
    Immagini::sfondo(*this);

    lblTipoStampa = new QLabel(this);
    lblTipoStampa->setObjectName(QStringLiteral("lblTipoStampa"));
    QFont grassetto = lblTipoStampa->font();
    grassetto.setBold(true);
    lblTipoStampa->setFont(grassetto);
    lblTipoStampa->setAlignment(Qt::AlignCenter);

    // The labels belong to the frmOperPres panel; the members below are shortcuts to them, not
    // further widgets.
    frmOperPres = new DomandaSelezionata(this);
    lblGrOpePres = frmOperPres->lblGrOpePres;
    lblOpePres = frmOperPres->lblOpePres;
    lblDenOpePres = frmOperPres->lblDenOpePres;
    lblProposta = frmOperPres->lblProposta;
    lblDenOpePres->setMinimumWidth(320);

    // Names and figure keys are read as Latin-1, the hints as UTF-8 so that they can hold accented
    // letters.
    const auto pulsante = [this](const char* nome, const char* suggerimento, const char* figura) {
        return Immagini::pulsante(this, QString::fromLatin1(nome), QString::fromUtf8(suggerimento),
                                  QString::fromLatin1(figura));
    };
    cmdSt = pulsante("cmdSt", "Conferma", "imgConferma");
    cmdAnnSt = pulsante("cmdAnnSt", "Annulla/Esci", "imgAnnulla");
    CmdImpStamp = pulsante("CmdImpStamp", "Imposta la stampante predefinita", "ImgImpSt");
    cmdAiuto = pulsante("cmdAiuto", "Aiuto", "imgHelp");
    cmdAiuto->setEnabled(true);
    cmdSt->setDefault(true);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(CmdImpStamp);
    pulsanti->addWidget(cmdAiuto);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdSt);
    pulsanti->addWidget(cmdAnnSt);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTipoStampa);
    layout->addWidget(frmOperPres);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSt, &QPushButton::clicked, this, &StBozza::cmdSt_Click);
    connect(cmdAnnSt, &QPushButton::clicked, this, &StBozza::cmdAnnSt_Click);
    setExitButton(cmdAnnSt);
    connect(CmdImpStamp, &QPushButton::clicked, this, &StBozza::CmdImpStamp_Click);
    connect(cmdAiuto, &QPushButton::clicked, this, &StBozza::cmdAiuto_Click);

    // The mode is read here for the texts and again in cmdSt_Click(), so gModoStampa must be set
    // before the dialog is built and stay unchanged while it is open.
    if (definitivo()) {
        setWindowTitle(QStringLiteral("Stampa Originale, Copia"));
        lblTipoStampa->setText(QStringLiteral("STAMPA DEL MODULO DI DOMANDA ORIGINALE E IN COPIA."));
        m_contesto = ContestoDefinitivo;
    } else {
        setWindowTitle(QStringLiteral("Stampa Bozza"));
        lblTipoStampa->setText(QStringLiteral("STAMPA DELLA BOZZA DELLA DOMANDA."));
        m_contesto = ContestoBozza;
    }
}

// An exact comparison: any other text in gModoStampa counts as a draft.
bool StBozza::definitivo() const
{
    return gModoStampa == QLatin1String("Stampa Definitivo");
}

// gTipoStampa is set before ViewStam is built, so the run can read its kind from the start.
bool StBozza::stampa(const QString& tipo)
{
    gTipoStampa = tipo;
    ViewStam corsa(this);
    platform::Modal::exec(corsa);
    return corsa.completata();
}

void StBozza::cmdSt_Click()
{
    if (!definitivo()) {
        stampa(QStringLiteral("BOZZA"));
        accept();
        return;
    }
    // Asked before the original is printed; any answer but Yes means no copy.
    const bool copia = MsgBox(QStringLiteral("Effettuare anche la stampa della COPIA?"), Msg::YesNo + Msg::Information,
                              QStringLiteral("Info"))
                       == Msg::Yes;
    // The original's run walks the sites and leaves the last one chosen: the copy starts again
    // from the same choice, so that it covers the same sites.
    const QString sede = gSedeInteressata;
    const platform::Filter filtro = gFiltroSede;
    // Only an original that reached the paper (or its files) makes the application final; a copy
    // of an original that did not would stand alone.
    if (!stampa(QStringLiteral("ORIGINALE"))) {
        // The dialog closes as accepted even though the original was not completed, so its result
        // does not tell the two cases apart; gStampaDefinitiva is left untouched here.
        accept();
        return;
    }
    if (copia) {
        gSedeInteressata = sede;
        gFiltroSede = filtro;
        stampa(QStringLiteral("COPIA"));
    }
    // Set whatever became of the copy, whose result is not looked at.
    gStampaDefinitiva = true;
    accept();
}

void StBozza::cmdAnnSt_Click()
{
    reject();
}

void StBozza::CmdImpStamp_Click()
{
    platform::PrinterDialog::choose(this);
}

void StBozza::cmdAiuto_Click()
{
    MostraAiuto(m_contesto);
}
