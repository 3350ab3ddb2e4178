/*
 * Shows the members of the A.T.S./Accordo of one application and lets the user add or remove them
 * until the application is printed. Adding runs two choosers in turn, operator and then component,
 * which answer through global variables; removing takes the key from the recordset row that
 * matches the grid. Either write can discover that the application was meanwhile deleted, which
 * closes the window, or printed, which makes it read-only. After a write the shared recordset
 * QryATSAtt is read again and the grid filled from it.
 */
#include "application/frmComposizioneATS.h"

#include "application/Domande.h"
#include "application/TabComu.h"
#include "application/frmElencoAziende.h"
#include "core/SalvaRighe.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/DomandaSelezionata.h"
#include "core/Globali.h"
#include "core/Griglia.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"
#include "sites/SelComp.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

using platform::Filter;
using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

// Same order as the grid headings and as the list of text converters in AggiornaGrigliaATS, where
// the fifth entry serves Capofila and the sixth Componente. The three lists have to change
// together.
const QStringList kColonne = {QStringLiteral("NumDoma"),   QStringLiteral("GrupOpe"),  QStringLiteral("Operatore"),
                              QStringLiteral("Denominazione"), QStringLiteral("Capofila"), QStringLiteral("Componente")};

// The engine's refusal of a step that the grid refresh goes on without.
constexpr qint64 kPassoNonSupportato = 0x80040E60;

// The grid, the reading after a write and the deletion all go through this one shared recordset,
// so a row found from the grid is the row whose key is deleted.
Recordset& rsQryATSAtt()
{
    return DE().rs(QStringLiteral("QryATSAtt"));
}

} // namespace

// The application number is taken from gNumDoma at opening, and the reads and writes of this
// window use mNumDoma from then on. The window hints ask for a title without a close box, so
// cmdEsci is the visible way out.
frmComposizioneATS::frmComposizioneATS(QWidget* parent)
    : platform::ExitOnlyDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      mNumDoma(gNumDoma)
{
    setObjectName(QStringLiteral("frmComposizioneATS"));
    setWindowTitle(QStringLiteral("Sezione 1.5 - Composizione ATS/Accordo"));
    setHelp([this] { cmdAiuto_Click(); });

    // The labels belong to the panel; the window only keeps pointers to them.
    auto* frmOperPres = new DomandaSelezionata(this);
    lblGrOpePres = frmOperPres->lblGrOpePres;
    lblOpePres = frmOperPres->lblOpePres;
    lblDenOpePres = frmOperPres->lblDenOpePres;
    lblProposta = frmOperPres->lblProposta;

    auto* fraEnti = new QGroupBox(QStringLiteral("Enti/consorzi appartenenti alla A.T.S./Accordo"), this);
    grdATSAtt = NuovaGriglia(fraEnti, QStringLiteral("grdATSAtt"),
                             {QStringLiteral("NumDoma"), QStringLiteral("Gruppo operatore"),
                              QStringLiteral("Codice operatore"), QStringLiteral("Denominazione operatore"),
                              QStringLiteral("Capofila"), QStringLiteral("Comp.Interessata")});
    cmdAggiungiEnte = new QPushButton(QStringLiteral("Aggiungi Ente/cons."), fraEnti);
    cmdAggiungiEnte->setObjectName(QStringLiteral("cmdAggiungiEnte"));
    cmdCancellaEnte = new QPushButton(QStringLiteral("Elimina Ente/cons."), fraEnti);
    cmdCancellaEnte->setObjectName(QStringLiteral("cmdCancellaEnte"));
    auto* vE = new QVBoxLayout(fraEnti);
    vE->addWidget(grdATSAtt, 1);
    auto* hE = new QHBoxLayout;
    hE->addWidget(cmdAggiungiEnte);
    hE->addWidget(cmdCancellaEnte);
    hE->addStretch(1);
    vE->addLayout(hE);

    lblAvvertenza = new QLabel(
        QStringLiteral("(Per gli Enti che erogano formazione deve essere indicata la componente accreditata)"), this);
    lblAvvertenza->setObjectName(QStringLiteral("lblAvvertenza"));
    QFont corsivo = lblAvvertenza->font();
    corsivo.setItalic(true);
    lblAvvertenza->setFont(corsivo);
    cmdAiuto = new QPushButton(this);
    cmdAiuto->setObjectName(QStringLiteral("cmdAiuto"));
    cmdAiuto->setToolTip(QStringLiteral("Aiuto"));
    cmdEsci = new QPushButton(this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    cmdEsci->setToolTip(QStringLiteral("Esci dalla Scheda piano formativo di area"));
    // Inside a dialog Qt makes push buttons auto-default, so Enter could press one of them, for
    // instance the one that deletes. Turning this off leaves them to an explicit press.
    for (QPushButton* b : {cmdAggiungiEnte, cmdCancellaEnte, cmdAiuto, cmdEsci})
        b->setAutoDefault(false);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addWidget(lblAvvertenza, 1);
    pulsanti->addWidget(cmdAiuto);
    pulsanti->addWidget(cmdEsci);
    auto* v = new QVBoxLayout(this);
    v->addWidget(frmOperPres);
    v->addWidget(fraEnti, 1);
    v->addLayout(pulsanti);
    resize(760, 420);

    connect(cmdAggiungiEnte, &QPushButton::clicked, this, &frmComposizioneATS::cmdAggiungiEnte_Click);
    connect(cmdCancellaEnte, &QPushButton::clicked, this, &frmComposizioneATS::cmdCancellaEnte_Click);
    connect(cmdAiuto, &QPushButton::clicked, this, &frmComposizioneATS::cmdAiuto_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &frmComposizioneATS::cmdEsci_Click);
    setExitButton(cmdEsci);

    cmdEsci->setIcon(Immagini::icona(QStringLiteral("imgExit")));
    cmdAiuto->setIcon(Immagini::icona(QStringLiteral("imgHelp")));
    AggiornaGrigliaATS();
    // The list is filled first because a printed application can still be consulted. This runs in
    // the constructor, so the notice comes before the window is shown.
    if (gDomandaStampata) {
        MsgBox(QStringLiteral("Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"),
               Msg::Exclamation, QStringLiteral("Sezione 2 - Piano Formativo di Area"));
        mostraSolaLettura();
    }
}

// The composition of a printed application: only shown.
void frmComposizioneATS::mostraSolaLettura()
{
    // Called at opening and again when a write finds that the application has been printed in the
    // meantime. Help and exit stay enabled.
    cmdAggiungiEnte->setEnabled(false);
    cmdCancellaEnte->setEnabled(false);
}

// Filter, sort and filling are separate steps so that one refusal does not cancel the others: if
// the engine does not support the sort, the grid is still filled, in whatever order the rows
// arrive. No error is shown to the user from here.
void frmComposizioneATS::AggiornaGrigliaATS()
{
    Recordset& rs = rsQryATSAtt();
    const std::function<void()> passi[] = {
        [&] { rs.setFilter(Filter::eq(QStringLiteral("NumDoma"), mNumDoma)); },
        [&] {
            // Capofila is the first key, so the leader and the other members form separate blocks;
            // within a block the rows go by group, operator and component.
            rs.setSort({{QStringLiteral("Capofila"), true},
                        {QStringLiteral("GrupOpe")},
                        {QStringLiteral("Operatore")},
                        {QStringLiteral("Componente")}});
        },
        [&] {
            // A recordset already open is not read again here, so after a write the callers have
            // to requery it before calling this method.
            if (!rs.isOpen())
                rs.openTable(QStringLiteral("QryATSAtt"));
            // The leader flag and an accredited component read as the pickers show them.
            RiempiGriglia(grdATSAtt, rs, kColonne, {nullptr, nullptr, nullptr, nullptr, TestoSiNo, TestoCodice});
        },
    };
    for (const auto& passo : passi) {
        try {
            passo();
        } catch (const Errore& e) {
            // A step the engine does not support is stepped over; any other error leaves the
            // grid as it was.
            if (e.numero() != kPassoNonSupportato)
                return;
        }
    }
}

// Adds one member: choose the operator, refuse the leader, choose the accredited component, store,
// refresh. Giving up at the first chooser or picking the leader ends the method with nothing
// changed.
void frmComposizioneATS::cmdAggiungiEnte_Click()
{
    // The handler checks the flag itself, so it does not depend on the button being disabled.
    if (gDomandaStampata)
        return;
    // Emptied so that a chooser closed without a pick is recognised; a value left from an earlier
    // choice would otherwise be taken as the new one.
    gGrupOpeScelto.clear();
    gFormChiamante = QStringLiteral("frmComposizioneATS");
    {
        // The inner block destroys the chooser before its answer is used and before the second one
        // opens.
        frmElencoAziende picker(this);
        platform::Modal::exec(picker);
    }
    if (gGrupOpeScelto.isEmpty())
        return;
    // Group and operator together identify the leader. If the leader is operator 12 of group A,
    // operator 12 of group B is accepted.
    if (gGrupOpeScelto == gGrupOpe && gOperatoreScelto == gOperatore) {
        MsgBox(QStringLiteral("Non è possibile inserire la Capofila tra le Componenti ATS."));
        return;
    }
    // SelComp receives only its parent window, so the operator whose component is wanted is set in
    // these globals before it is built.
    gGrupOpeCompo = gGrupOpeScelto;
    gOperatoreCompo = gOperatoreScelto;
    gFormChiamante = QStringLiteral("frmComposizioneATS");
    {
        SelComp picker(this);
        platform::Modal::exec(picker);
    }
    // The component is required: without it the operator already chosen is dropped and nothing is
    // stored.
    if (!gCompoScelto.isEmpty()) {
        try {
            // A member of an application deleted at another workstation is not stored without it.
            if (!InserisciMembroATS(mNumDoma, gGrupOpeScelto, gOperatoreScelto.toLongLong(), false,
                                    gCompoScelto.toLongLong())) {
                // The application no longer exists, so the window closes and the refresh below is
                // skipped.
                chiudiDomandaCancellata(QStringLiteral("Non è stato aggiunto nulla."));
                return;
            }
        } catch (const Errore& e) {
            // Printing may have happened after this window opened. It is a known refusal with its
            // own notice, after which the window becomes read-only; other errors go to the general
            // error box. Both cases continue to the refresh.
            if (e.numero() == ErroreDomandaStampata) {
                AvvisaDomandaStampata();
                mostraSolaLettura();
            } else {
                ErroreProcedura(QStringLiteral("frmComposizioneATS"), QStringLiteral("cmdAggiungiEnte_Click"), e);
            }
        }
    } else {
        MsgBox(QStringLiteral("E' necessario indicare la sede accreditata.\r\n\r\nInserimento annullato."), Msg::Critical);
    }
    // Reached after a successful insertion, a failed one and a missing component alike. A requery
    // that fails is ignored, since it does not change the outcome of the insertion, and the
    // refresh then works with what the recordset holds.
    try {
        Recordset& rs = rsQryATSAtt();
        if (rs.isOpen())
            rs.requery();
    } catch (const Errore&) {
    }
    AggiornaGrigliaATS();
}

// Removes the highlighted member after a confirmation. The outcome is reported outside the try
// block, where the transaction is already over, and the list is read again only after a committed
// deletion.
void frmComposizioneATS::cmdCancellaEnte_Click()
{
    if (gDomandaStampata)
        return;
    if (MsgBox(QStringLiteral("Confermi la rimozione della componente?"), Msg::YesNo, QStringLiteral("Cancellazione"))
        != Msg::Yes)
        return;
    // Becomes false only if the application is found missing inside the transaction; it is
    // declared here because it is tested after the try block.
    bool presente = true;
    try {
        Recordset& rs = rsQryATSAtt();
        // A currentRow of -1 means that no row is highlighted. In this case, and with a closed or
        // empty list, the method ends without a message.
        if (!rs.isOpen() || grdATSAtt->currentRow() < 0 || rs.recordCount() == 0)
            return;
        // The member is deleted by the key stored in its row, not by the texts the grid shows.
        VaiARigaGriglia(grdATSAtt, rs);
        // If the move ended outside the rows there is no key to read, so nothing is deleted.
        if (rs.eof() || rs.bof())
            return;
        // In SQL a comparison with NULL is never true, so a null component could not be found by
        // "Componente = ?". It is passed to the DELETE as 0 instead: a row that reads null is
        // looked for with Componente = 0.
        const QVariant componente = rs.value(QStringLiteral("Componente"));
        // The two checks and the DELETE share one transaction, so that the deletion rests on the
        // state just verified. Only the path that has deleted reaches commit.
        platform::Database::Transaction transazione(DE().CorsiDB);
        presente = DomandaPresente(DE().CorsiDB, mNumDoma);
        if (presente) {
            // A printed application leaves from here by exception, before the DELETE, and is
            // recognised in the catch by its error number.
            VerificaDomandaNonStampata(DE().CorsiDB, mNumDoma);
            // All four fields are needed: the same operator may be listed with more than one
            // component, and without Componente the condition would take those rows too.
            DE().CorsiDB.exec(QStringLiteral("DELETE FROM CorsiOperAtt WHERE NumDoma = ? AND GrupOpe = ? AND "
                                             "Operatore = ? AND Componente = ?"),
                              {mNumDoma, rs.value(QStringLiteral("GrupOpe")), rs.value(QStringLiteral("Operatore")),
                               componente.isNull() ? QVariant(0) : componente});
            transazione.commit();
        }
    } catch (const Errore& e) {
        // The grid keeps what it showed; a member that could not be removed is said so, in the
        // box that an addition that fails shows.
        if (e.numero() == ErroreDomandaStampata) {
            AvvisaDomandaStampata();
            mostraSolaLettura();
        } else {
            ErroreProcedura(QStringLiteral("frmComposizioneATS"), QStringLiteral("cmdCancellaEnte_Click"), e);
        }
        return;
    }
    // Told once the write transaction is over: no workstation waits for the user.
    if (!presente) {
        // The text completes the notice with what was not done; cmdAggiungiEnte_Click uses the
        // same closing with its own wording.
        chiudiDomandaCancellata(QStringLiteral("Non è stato eliminato nulla."));
        return;
    }
    MostraMembriDopoEliminazione();
}

// The deletion has committed: reading the members again is no part of it, and a read that fails
// is told as a read. Until the list can be read the grid and its recordset keep the rows read
// before, so a member chosen in it is still deleted by its own key; the next member added or
// deleted reads the list again.
void frmComposizioneATS::MostraMembriDopoEliminazione()
{
    // The requery has to come before AggiornaGrigliaATS, which does not read an open recordset
    // again by itself.
    const bool letti = ConRiprova([] { rsQryATSAtt().requery(); },
                                  RiprovaLettura(QStringLiteral("L'ente è stato eliminato dalla A.T.S./Accordo, ma non è "
                                                                "stato possibile leggere di nuovo l'elenco per mostrarlo:\r\n"),
                                                 QStringLiteral("\r\n\r\nScegliere Riprova per leggerlo di nuovo; con "
                                                                "Annulla l'elenco continua a mostrare l'ente eliminato.")));
    if (letti)
        AggiornaGrigliaATS();
}

// Shared ending of both writes when the application is gone. The result is Accepted, the same as a
// normal exit, so only mDomandaCancellata tells the two apart.
void frmComposizioneATS::chiudiDomandaCancellata(const QString& nonFatto)
{
    AvvisaDomandaCancellata(nonFatto);
    mDomandaCancellata = true;
    done(QDialog::Accepted);
}

void frmComposizioneATS::cmdAiuto_Click()
{
    MostraAiuto(ContestoAiuto);
}

void frmComposizioneATS::cmdEsci_Click()
{
    // Each addition or removal is stored when it is made, so leaving has nothing to save or undo.
    done(QDialog::Accepted);
}


