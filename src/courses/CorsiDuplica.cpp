// Duplica: the shown course copied as a new course of the site, with the card's values, its
// partners and its expense sub-items. The copy is one transaction (DuplicazioneCorso): it lands
// whole, or nothing of it does and the user is told so.

#include "courses/Corsi.h"

#include "core/SalvaRighe.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "courses/DuplicazioneCorso.h"
#include "platform/Busy.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "courses/NuovoGuid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

using platform::MsgBox;
namespace Msg = platform::Msg;

namespace {

const QString kNonDuplicato = QStringLiteral("Corso non duplicato!");

} // namespace

// The card keeps the values of the source course but holds a new course not stored yet; it has
// no partner or sub-item of its own yet, so the check skips the rules on them and the grids are
// empty.
void Corsi::nuovoCorsoDaDuplicare()
{
    mNuovoCorso = true;
    lblCorso->setText(QStringLiteral(" ---- "));
    gCorso.clear();
    gFiltroCorso = ArchivioCorsi::FiltroCorso(sede(), gCorso);
    PulsantiInserimento();
    NavigazioneDisabilitata();
    MostraScheda(0);
    mVerificaCompleta = false;
    AnomaliaCorso(QStringLiteral("cmdDuplica_Click"), [this] { mostraGriglie(true); });
}

void Corsi::cmdDuplica_Click()
{
    if (gDomandaStampata || mNessunCorso || mNuovoCorso)
        return;
    platform::Busy::set();
    QApplication::processEvents();

    // Changes on the card go into the source course first, checked with every rule; an unchanged
    // source is copied from its stored rows, which must still be there.
    if (CorsoNonModificato()) {
        if (!corsoMostratoPresente()) {
            platform::Busy::clear();
            return;
        }
    } else {
        mVerificaCompleta = true;
        if (!VerifCorso() || !salvaInSilenzio()) {
            platform::Busy::clear();
            return;
        }
    }
    const QString origine = lblCorso->text();

    nuovoCorsoDaDuplicare();
    if (!VerifCorso()) {
        platform::Busy::clear();
        MsgBox(kNonDuplicato, Msg::Critical, QStringLiteral("Duplicazione Corso"));
        return;
    }

    ArchivioCorsi::CorsoInserito copia;
    Salvataggio salvataggio;
    salvataggio.numDoma = sede().numDoma;
    salvataggio.righe.append(DuplicazioneCorso::RigaCopia(sede(), origine, NuovoGuid(), colonneScheda(), copia));
    // A copy that fails is told once, and the card closes: nothing of it was stored.
    salvataggio.errore = [](const Errore& e) {
        platform::Busy::clear();
        MsgBox(e.testoBox() + QStringLiteral("\r\n\r\ndurante la duplicazione del corso\r\n\r\n") + kNonDuplicato,
               Msg::Critical, QStringLiteral("cmdDuplica_Click - Duplicazione Corso"));
        return false;
    };
    salvataggio.finestra.solaLettura = [this, &origine](const EsitoSalvataggio&) {
        // Printed meanwhile at another workstation: the card goes back to the source course, as
        // stored, read-only.
        mNuovoCorso = false;
        if (!vaiAlCorso(origine))
            mostraSede();
        mostraSolaLettura();
    };
    // The application deleted elsewhere, or the copy's error told: the card has nothing left to
    // show.
    salvataggio.finestra.chiudi = [this](const EsitoSalvataggio&) { reject(); };
    const EsitoSalvataggio esito = SalvaRighe(DE().CorsiDB, std::move(salvataggio), {});
    if (esito.dopo != DopoSalvataggio::Salvato)
        platform::Busy::clear();
    switch (esito.dopo) {
    case DopoSalvataggio::Salvato:
        break;
    case DopoSalvataggio::Concluso:
        return;
    case DopoSalvataggio::Cancellata:   // a new row meets no row of another workstation's
    case DopoSalvataggio::Resta:
        if (esito.esito == EsitoAggiornamento::GiaPresente) {
            nessunCodiceLibero();
            MsgBox(kNonDuplicato, Msg::Critical, QStringLiteral("Duplicazione Corso"));
        } else if (esito.esito == EsitoAggiornamento::ProprietariaCancellata) {
            chiudiSedeCancellata();
        }
        return;
    }
    const QString codice = copia.corso;

    mNuovoCorso = false;
    mNessunCorso = false;
    // The copy is stored: a read that fails here is the showing's, which Retry reads again.
    bool trovato = false;
    AnomaliaCorso(QStringLiteral("AggControl"), [this, &trovato, &codice] {
        rsQryCorsi().requery();
        trovato = vaiAlCorso(codice);
    });
    if (!trovato) {
        // Deleted at another workstation the moment it was made.
        mostraSede();
        platform::Busy::clear();
        return;
    }
    AggControl();
    PulsantiCorso();
    AggiornaNavigazione(codice);
    platform::Busy::clear();
    avvisaAnniNulli(copia.anniNulli);
    MsgBox(QStringLiteral("Verifiche OK.\r\nCorso duplicato"), Msg::Information, QStringLiteral("Duplica Corso"));
    if (txtDesQualif->isEnabled())
        txtDesQualif->setFocus(Qt::OtherFocusReason);
}
