// The delegated activities (tab "Sez.C.3"): whether the course entrusts activities to third
// parties, the course's own copy of the expense sub-items among which the delegated ones are
// marked, the grounds, and the description and reasons, two long texts edited in the long-text
// editor Testo. The sub-item rows are written when "Si" is chosen and deleted when "No" is
// confirmed, at once; the choice, the texts and the grounds are columns of the course row.

#include "courses/Corsi.h"

#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "core/Griglia.h"
#include "core/Testo.h"
#include "courses/ArchivioCorsi.h"
#include "courses/ArchivioVociSpesa.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include <utility>

using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

constexpr int ColonnaSelezionare = 3;
constexpr int RigheTesto = 50;
const QString kLetturaScrittura = QStringLiteral("READWRITE");

Recordset& rsQryCorsiSottoVociSpesa()
{
    return DE().rs(QStringLiteral("QryCorsiSottoVociSpesa"));
}

bool selezionato(const QVariant& valore)
{
    return !Nullo(valore) && valore.toLongLong() != 0;
}

} // namespace

void Corsi::collegaDelega()
{
    collegaScelta(OptDelega, &Corsi::OptDelega_Click);
    connect(GrdSottoVociSpesa, &QTableWidget::cellDoubleClicked, this, [this](int, int) { GrdSottoVociSpesa_DblClick(); });
    connect(chkSel, &QCheckBox::clicked, this, &Corsi::chkSel_Click);
    connect(cmdDelegaDescrizione, &QPushButton::clicked, this, [this] {
        gTestoModo = QStringLiteral("READ");
        ApriTestoDescrizioneDelega();
    });
    connect(cmdDelegaMotivazioni, &QPushButton::clicked, this, [this] {
        gTestoModo = QStringLiteral("READ");
        ApriTestoMotivazioniDelega();
    });
    for (QPlainTextEdit* casella : {txtDelegaDescrizione, txtDelegaMotivazioni}) {
        // The texts are written in the editor only, so that its line limit and its "#" rule hold:
        // what would change a box without a key (a paste from the menu, a drop) is not offered.
        casella->setContextMenuPolicy(Qt::NoContextMenu);
        casella->setTabChangesFocus(true);
        MettiTestoTrasmissibile(casella);
        casella->setAcceptDrops(false);
        casella->viewport()->setAcceptDrops(false);
        casella->installEventFilter(this);
        casella->viewport()->installEventFilter(this);
        connect(casella, &QPlainTextEdit::textChanged, this, [this, casella] {
            if (gTestoDigitato && !mCaricamentoCorso)
                apriTestoDigitato(casella);
        });
    }
}

// A key in a delegation box goes into the box and then opens the editor with it; a click opens
// the editor at once.
bool Corsi::filtroDelega(QObject* oggetto, QEvent* e)
{
    for (QPlainTextEdit* casella : {txtDelegaDescrizione, txtDelegaMotivazioni}) {
        if (oggetto == casella) {
            if (e->type() == QEvent::KeyPress) {
                const auto* tasto = static_cast<QKeyEvent*>(e);
                if (!tasto->text().isEmpty() || tasto->key() == Qt::Key_Backspace || tasto->key() == Qt::Key_Delete)
                    gTestoDigitato = true;
            } else if (e->type() == QEvent::InputMethod) {
                if (!static_cast<QInputMethodEvent*>(e)->commitString().isEmpty())
                    gTestoDigitato = true;
            } else if (e->type() == QEvent::FocusOut) {
                // A key that changed nothing must not open the editor at the next text the
                // program sets.
                gTestoDigitato = false;
            }
            return false;
        }
        if (oggetto == casella->viewport()
            && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
            if (casella->isEnabled())
                apriTestoDigitato(casella);
            return true;
        }
    }
    return false;
}

// Opens the editor for the box once the event that asked for it is over (the box's own key or
// mouse handling must not run on around a nested window).
void Corsi::apriTestoDigitato(QPlainTextEdit* casella)
{
    if (mTestoInApertura)
        return;
    mTestoInApertura = true;
    QTimer::singleShot(0, this, [this, casella] {
        mTestoInApertura = false;
        gTestoModo = kLetturaScrittura;
        if (casella == txtDelegaDescrizione)
            ApriTestoDescrizioneDelega();
        else
            ApriTestoMotivazioniDelega();
    });
}

void Corsi::ApriTesto(QPlainTextEdit* casella, const QString& titolo, int righe)
{
    gTesto = TestoMultiriga(casella);
    gTestoSelStart = PosizioneCrLf(casella->toPlainText(), casella->textCursor().position());
    gTestoTitolo = titolo;
    gTestoMaxRighe = righe;
    {
        Testo editor(this);
        platform::Modal::exec(editor);
    }
    if (gTestoModo != kLetturaScrittura)
        return;
    casella->setPlainText(gTesto);
    QTextCursor cursore = casella->textCursor();
    cursore.setPosition(qMin(PosizioneInCasella(gTesto, gTestoSelStart), int(casella->toPlainText().size())));
    casella->setTextCursor(cursore);
}

void Corsi::ApriTestoDescrizioneDelega()
{
    ApriTesto(txtDelegaDescrizione, QStringLiteral("Descrizione dettagliata dell'attività delegata \r\n"), RigheTesto);
}

void Corsi::ApriTestoMotivazioniDelega()
{
    ApriTesto(txtDelegaMotivazioni, QStringLiteral("Motivazioni della delega\r\n"), RigheTesto);
}

void Corsi::RileggiVoci()
{
    AnomaliaCorso(QStringLiteral("RileggiVoci"), [this] { leggiVoci(); });
    mVociDaRileggere = false;
}

void Corsi::leggiVoci()
{
    Recordset& rs = rsQryCorsiSottoVociSpesa();
    if (rs.isOpen())
        rs.close();
    rs.openTable(QStringLiteral("QryCorsiSottoVociSpesa"));
    RiempiGriglia(GrdSottoVociSpesa, rs,
                  {QStringLiteral("VoceSpesa"), QStringLiteral("SottoVoceSpesa"), QStringLiteral("Descrizione"),
                   QStringLiteral("Selezionato")},
                  {nullptr, nullptr, nullptr, &TestoSiNo});
}

// A stored course that delegates gets its own copy of the catalogue the first time it needs one.
// The look, the copy and the read are one step of the card's trap: a file held by another
// workstation is told once, and Riprova runs the step again; an application printed elsewhere is
// told by the trap, which shows the card read-only.
void Corsi::assicuraVoci()
{
    bool corsoCancellato = false;
    AnomaliaCorso(QStringLiteral("CopiaVociSpesa"), [this, &corsoCancellato] {
        platform::Database& db = DE().CorsiDB;
        // A course deleted at another workstation gets no rows: the user is told so.
        corsoCancellato = !ArchivioCorsi::EsistonoVoci(db, sede(), gCorso)
                          && ArchivioVociSpesa::Copia(db, sede(), gCorso) == 0
                          && !ArchivioCorsi::CorsoPresente(db, sede(), gCorso);
        leggiVoci();
    });
    mVociDaRileggere = false;
    // "Si" stores nothing of the card: what it did not do is the copy.
    if (corsoCancellato)
        AvvisaCorsoCancellato(QStringLiteral("L'elenco attività delegate resta vuoto."));
}

void Corsi::StatoDelega()
{
    const bool delega = OptDelega[0]->isChecked() && !gDomandaStampata;
    if (delega && !mNuovoCorso)
        assicuraVoci();
    for (QWidget* w : std::initializer_list<QWidget*>{txtDelegaDescrizione, txtDelegaMotivazioni, chkDelega1, chkDelega2})
        w->setEnabled(delega);
}

void Corsi::OptDelega_Click()
{
    if (OptDelega[0]->isChecked()) {
        if (gDomandaStampata)
            return;
        if (!mNuovoCorso || inserisciPerLeRighe())
            assicuraVoci();
        // Refused because the application was printed meanwhile: the card shows the stored course.
        if (gDomandaStampata)
            return;
        for (QWidget* w : std::initializer_list<QWidget*>{txtDelegaDescrizione, txtDelegaMotivazioni, chkDelega1, chkDelega2})
            w->setEnabled(true);
        return;
    }
    if (OptDelega[1]->isChecked())
        negaDelega(false);
}

// "No": the sub-items of the shown course, if it has any, are deleted once the user confirms
// (refused, the choice goes back to "Si"); then the texts and the grounds are emptied and locked,
// and the course row loses them, as its choice, with the next store. allaVisione: asked as the
// course is shown, not at the user's click.
void Corsi::negaDelega(bool allaVisione)
{
    // Nothing of an application printed in final form is asked or deleted.
    if (gDomandaStampata)
        return;
    if (!mNuovoCorso && EsistonoRecord(QStringLiteral("CorsiSottoVociSpesa"), gFiltroCorso)) {
        if (chiediCancellazione(QStringLiteral("Sono presenti delle sotto voci di spesa legate al corso corrente, "
                                               "procedendo verranno cancellate, continuare?"),
                                allaVisione)
            != Msg::Yes) {
            OptDelega[0]->setChecked(true);
            return;
        }
        AnomaliaCorso(QStringLiteral("OptDelega_Click"), [] { ArchivioCorsi::EliminaVoci(DE().CorsiDB, sede(), gCorso); });
        RileggiVoci();
        if (gDomandaStampata)
            return;
    }
    for (QPlainTextEdit* testo : {txtDelegaDescrizione, txtDelegaMotivazioni}) {
        testo->setEnabled(false);
        testo->clear();
    }
    for (QCheckBox* motivo : {chkDelega1, chkDelega2}) {
        motivo->setEnabled(false);
        motivo->setChecked(false);
    }
}

void Corsi::GrdSottoVociSpesa_DblClick()
{
    if (gDomandaStampata || GrdSottoVociSpesa->currentColumn() != ColonnaSelezionare || GrdSottoVociSpesa->currentRow() < 0)
        return;
    Recordset& rs = rsQryCorsiSottoVociSpesa();
    if (!rs.isOpen() || rs.recordCount() == 0)
        return;
    const int riga = GrdSottoVociSpesa->currentRow();
    // A mark stored last time whose grid could not be read again: the mark is taken from the rows
    // as stored, not from the grid's old reading of them.
    if (mVociDaRileggere) {
        RileggiVoci();
        if (riga >= GrdSottoVociSpesa->rowCount())
            return;
        GrdSottoVociSpesa->setCurrentCell(riga, ColonnaSelezionare);
    }
    VaiARigaGriglia(GrdSottoVociSpesa, rs);
    if (rs.eof() || rs.value(QStringLiteral("Delega")).toString() != QLatin1String("S"))
        return;
    // The mark the grid shows, as stored (never Null: the column has a default), and the other one:
    // a double-click is always the user's change of it.
    const QVariant letto = rs.value(QStringLiteral("Selezionato"));
    const bool nuovo = !selezionato(letto);
    const QString voce = rs.value(QStringLiteral("VoceSpesa")).toString();
    const QString sottoVoce = rs.value(QStringLiteral("SottoVoceSpesa")).toString();
    bool mostrate = false;
    // Stored where the row still holds the mark the grid showed (letto): a mark changed meanwhile
    // at another workstation is put to the user, and a Retry repeats the same store. The rows read
    // again show the value stored.
    Salvataggio salvataggio;
    salvataggio.numDoma = sede().numDoma;
    salvataggio.righe.append(ArchivioVociSpesa::RigaDaSalvare(sede(), gCorso, voce, sottoVoce, letto, nuovo));
    salvataggio.errore = erroriSalvataggio(QStringLiteral("GrdSottoVociSpesa_DblClick"));
    // Given up in its error box, the card stays as it was.
    salvataggio.annullatoChiude = false;
    // Printed at another workstation, the card shows the course as stored, read-only; the
    // application deleted there, it has nothing left to show.
    salvataggio.finestra = {[this](const EsitoSalvataggio&) { mostraSolaLettura(); },
                            [this](const EsitoSalvataggio&) { reject(); }};
    const EsitoSalvataggio salvato = SalvaRighe(DE().CorsiDB, std::move(salvataggio), [&] {
        leggiVoci();
        mostrate = true;
    });
    if (salvato.dopo == DopoSalvataggio::Concluso)
        return;
    const EsitoAggiornamento esito = salvato.esito;
    if (salvato.dopo == DopoSalvataggio::Cancellata)
        AvvisaRigaCancellata();
    else if (esito == EsitoAggiornamento::ProprietariaCancellata)
        AvvisaCorsoCancellato();
    if (!mostrate) {
        if (esito == EsitoAggiornamento::Salvato || esito == EsitoAggiornamento::Ricaricato) {
            // The rows could not be read again (the user was told): the grid shows the mark as
            // stored here, and is read again before the next one.
            if (esito == EsitoAggiornamento::Salvato && riga < GrdSottoVociSpesa->rowCount())
                GrdSottoVociSpesa->item(riga, ColonnaSelezionare)->setText(TestoSiNo(nuovo ? 1 : 0));
            mVociDaRileggere = true;
            return;
        }
        // A row deleted elsewhere, or a store that did not go through, is shown as it stands.
        RileggiVoci();
    }
    if (riga < GrdSottoVociSpesa->rowCount()) {
        GrdSottoVociSpesa->setCurrentCell(riga, ColonnaSelezionare);
        VaiARigaGriglia(GrdSottoVociSpesa, rs);
    }
}

void Corsi::chkSel_Click()
{
    platform::Filter filtro = mNessunCorso || mNuovoCorso ? filtroNessunaRiga() : gFiltroCorso;
    if (chkSel->isChecked())
        filtro.andEq(QStringLiteral("Delega"), QStringLiteral("S"));
    rsQryCorsiSottoVociSpesa().setFilter(filtro);
    RileggiVoci();
}
