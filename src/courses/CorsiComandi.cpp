// The course check as the card shows it, and the toolbar commands that store, insert, delete,
// print and leave: when the card is checked and with which rules, when changes are stored with or
// without a question.

#include "courses/Corsi.h"

#include "core/Campi.h"
#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Passi.h"
#include "courses/ArchivioCorsi.h"
#include "courses/ArchivioPartner.h"
#include "courses/RigaCorso.h"
#include "courses/VerificaCorso.h"
#include "courses/VerificaMemorizzato.h"
#include "printing/ViewStam.h"
#include "platform/Busy.h"
#include "platform/Modal.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using platform::MsgBox;
namespace Msg = platform::Msg;

const QString kTitoloCorsi = QStringLiteral("Corsi proposti");

bool Corsi::corsoMostratoPresente(bool salvare, DopoCancellato dopo)
{
    if (gDomandaStampata || mNessunCorso || mNuovoCorso)
        return true;
    const QString corso = lblCorso->text();
    bool presente = true;
    AnomaliaCorso(QStringLiteral("VerifCorso"),
                  [&presente, &corso] { presente = ArchivioCorsi::CorsoPresente(DE().CorsiDB, sede(), corso); });
    if (presente)
        return true;
    if (!salvare && CorsoNonModificato()) {
        corsoCancellatoAltrove(corso, dopo);
        return false;
    }
    platform::Busy::clear();
    // The card's changes (a store, or a move that would store them) are not stored.
    if (sedeCancellataAltrove(QStringLiteral("I dati non sono stati salvati.")))
        return false;
    if (!salvareComeNuovoCorso()) {
        mostraSede();
        return false;
    }
    // Checked, and then stored, as a new course: it has no partner or sub-item rows yet.
    mNuovoCorso = true;
    mVerificaCompleta = false;
    return true;
}

bool Corsi::salvareComeNuovoCorso()
{
    return MsgBox(QStringLiteral("Il corso ") + lblCorso->text()
                      + QStringLiteral(" è stato cancellato da un'altra postazione.\r\n"
                                       "Salvare i dati della scheda come nuovo corso?"),
                  Msg::Exclamation + Msg::YesNo, QStringLiteral("Accesso concorrente"))
        == Msg::Yes;
}

bool Corsi::VerifCorso(bool salvare, DopoCancellato dopo)
{
    // Every store passes here, also those of the partners' and the delegation's controls.
    if (!caselleLasciate())
        return false;
    const bool eraNuovo = mNuovoCorso;
    if (!corsoMostratoPresente(salvare, dopo))
        return false;
    bool esito = true;
    AnomaliaCorso(QStringLiteral("VerifCorso"), [this, &esito] {
        // The check reads, and the store then writes, the figures that follow from the inputs.
        CalcolaPreventivo();
        const SchedaCorso scheda = LeggiScheda();
        VerificaCorso::Contesto contesto
            = VerificaMemorizzato::Contesto(DE().CorsiDB, sede(), gCorso, scheda, mVerificaCompleta);
        contesto.domandaStampata = gDomandaStampata;
        const auto fallita = VerificaCorso::Verifica(scheda, contesto);
        esito = !fallita;
        if (fallita)
            mostraEsito(*fallita);
    });
    // A card that was to take the place of a course deleted elsewhere stays on it until it passes:
    // its next store asks again.
    if (!esito && !eraNuovo)
        mNuovoCorso = false;
    return esito;
}

void Corsi::mostraEsito(const VerificaCorso::Esito& esito, const QString& premessa)
{
    if (esito.ripristinaPuntatore)
        platform::Busy::clear();
    MsgBox(premessa + esito.messaggio, Msg::Critical, QStringLiteral("Verifica dati"));
    // The tab first, turned as the program turns it (no proposals of the cost sheet's tab).
    MostraScheda(esito.scheda);
    FuocoDopoRifiuto(esito.campo.isEmpty() ? nullptr : findChild<QWidget*>(esito.campo));
}

bool Corsi::SalvaCorso()
{
    clessidra();
    bool esito = false;
    if (mNuovoCorso) {
        esito = InserisciCorso();
        if (esito) {
            platform::Busy::clear();
            MsgBox(QStringLiteral("Prime verifiche effettuate (record inserito).\r\nCompletare ora le altre sezioni della scheda"),
                   Msg::Information, QStringLiteral("Inserimento Corso"));
        }
    } else if (VerifCorso(true)) {
        const QString prima = lblCorso->text();
        // A new course stored without being shown gets the toolbar of a stored course now.
        const bool daMostrare = mInseritoNonMostrato;
        if (AggQuery()) {
            AggControl();
            if (daMostrare)
                PulsantiCorso();
            // Stored as a new course after it had gone from another workstation.
            if (lblCorso->text() != prima || daMostrare)
                AggiornaNavigazione(lblCorso->text());
            esito = true;
        }
    }
    platform::Busy::clear();
    return esito;
}

bool Corsi::InserisciCorso()
{
    if (!VerifCorso()) {
        mNuovoCorso = true;
        return false;
    }
    mNuovoCorso = true;
    if (!AggQuery())
        return false;
    mNessunCorso = false;
    AggControl();
    PulsantiCorso();
    AggiornaNavigazione(lblCorso->text());
    return true;
}

void Corsi::EliminaCorso()
{
    if (gDomandaStampata)
        return;
    clessidra();
    AnomaliaCorso(QStringLiteral("Corsi_cmdElimina_Click"), [this] {
        platform::Recordset& rs = rsQryCorsi();
        if (rs.bof() || rs.eof())
            throw Errore(Errore::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
        const QString corso = rs.value(QStringLiteral("Corso")).toString();
        QString vicino;
        rs.moveNext();
        if (!rs.eof()) {
            vicino = rs.value(QStringLiteral("Corso")).toString();
        } else {
            vaiAlCorso(corso);
            rs.movePrevious();
            if (!rs.bof())
                vicino = rs.value(QStringLiteral("Corso")).toString();
        }
        if (!vaiAlCorso(corso))
            throw Errore(Errore::NessunRecordCorrente, QStringLiteral("Nessun record corrente."));
        ArchivioCorsi::Elimina(DE().CorsiDB, sede(), corso);
        rs.requery();
        if (vicino.isEmpty()) {
            SchedaSenzaCorsi();
            return;
        }
        // The neighbour was found among rows read before the deletion.
        if (!vaiAlCorso(vicino))
            corsoCancellatoAltrove(vicino);
        else if (mostraCorsoRaggiunto())
            AggiornaNavigazione(vicino);
    });
    platform::Busy::clear();
    if (mNessunCorso
        && MsgBox(QStringLiteral(" Nessun corso \r\n Vuoi inserirne uno ? "), Msg::Information + Msg::YesNo, kTitoloCorsi)
               == Msg::Yes)
        cmdInserisci->click();
}

void Corsi::cmdInserisci_Click()
{
    clessidra();
    if (!mNessunCorso && !CorsoNonModificato()) {
        mVerificaCompleta = true;
        if (!VerifCorso()) {
            platform::Busy::clear();
            return;
        }
        if (!AggQuery()) {
            platform::Busy::clear();
            return;
        }
    }
    mNuovoCorso = true;
    AbilitaControlli(true);
    AnomaliaCorso(QStringLiteral("cmdInserisci_Click"), [this] { PulisciControlli(); });
    PulsantiInserimento();
    NavigazioneDisabilitata();
    MostraScheda(0);
    if (sedeOccasionale())
        cmbCompoResp->setFocus(Qt::OtherFocusReason);
    else if (txtDesQualif->isEnabled())
        cmbAsse->setFocus(Qt::OtherFocusReason);
    if (!gDomandaStampata)
        BloccaComboCorso();
    AzzeraSpeseNuovoCorso();
    platform::Busy::clear();
}

void Corsi::cmdSalva_Click()
{
    clessidra();
    mVerificaCompleta = !mNuovoCorso && !CorsoNonModificato();
    SalvaCorso();
    platform::Busy::clear();
}

void Corsi::cmdElimina_Click()
{
    if (MsgBox(QStringLiteral("Confermi cancellazione corso?"), Msg::Information + Msg::YesNo, kTitoloCorsi) == Msg::Yes)
        EliminaCorso();
}

void Corsi::cmdStampa_Click()
{
    // A course is printed only as the check lets it be stored or left: unchanged, what is stored
    // is checked as Esci checks it (an earlier version stored figures the check now refuses).
    mVerificaCompleta = true;
    if (CorsoNonModificato()) {
        if (!VerifCorso())
            return;
    } else if (!SalvaCorso()) {
        return;
    }
    gTipoStampa = QStringLiteral("BOZZA CORSO");
    // The run prints the course on which rsQryCorsi stands, and leaves it there.
    ViewStam stampa(this);
    platform::Modal::exec(stampa);
}

void Corsi::cmdAiuto_Click()
{
    MostraAiuto(mContestoAiuto);
}

void Corsi::cmdEsci_Click()
{
    if (mNessunCorso && !mNuovoCorso) {
        accept();
        return;
    }
    // A figure that does not read is a change the user may drop: the question comes before its
    // refusal, and "No" closes the card without it ("Sì" stores, which refuses it in words).
    const bool cifreLette = cifraNonLetta() == nullptr;
    if (cifreLette && !caselleLasciate())
        return;
    mVerificaCompleta = true;
    if (cifreLette && CorsoNonModificato()) {
        // A course deleted elsewhere leaves nothing to check: once told, the card closes all the same.
        if (VerifCorso(false, DopoCancellato::Chiudi))
            accept();
        return;
    }
    const int risposta = MsgBox(QStringLiteral("Sono stati modificati uno o più dati del corso\r\nSalvare le modifiche ?"),
                                Msg::Information + Msg::YesNoCancel, kTitoloCorsi);
    if (risposta == Msg::Yes) {
        if (SalvaCorso())
            accept();
        return;
    }
    if (risposta != Msg::No)
        return;
    // The changes are dropped, but partner and sub-item rows are stored as they are made: rows
    // that the stored choice of the course last shown (the row rsQryCorsi stands on, also while a
    // new course was being typed) denies are offered for deletion. A printed application keeps
    // its rows, whatever they are.
    const platform::Recordset& rs = rsQryCorsi();
    if (!mNessunCorso && !gDomandaStampata && rs.isOpen() && !rs.bof() && !rs.eof()) {
        const QString corso = rs.value(QStringLiteral("Corso")).toString();
        // EsistonoRecord tells a failed read in its own box and answers False: the card then closes
        // without the question.
        const platform::Filter filtro = ArchivioCorsi::FiltroCorso(sede(), corso);
        // Kept, the rows are to be seen to in their list, which takes the focus.
        const auto righeNegate = [&](const QString& colonna, const QString& tabella, int scheda, QWidget* elenco,
                                     const QString& testo, const QString& titolo, const std::function<void()>& elimina) {
            const QVariant scelta = rs.value(colonna);
            if (Nullo(scelta) || scelta.toString() == QLatin1String("S")
                || !EsistonoRecord(tabella, filtro))
                return true;
            MostraScheda(scheda);
            if (MsgBox(testo, Msg::YesNo, titolo) != Msg::Yes) {
                FuocoDopoRifiuto(elenco);
                return false;
            }
            conTrappola(elimina);
            return true;
        };
        if (!righeNegate(
                QStringLiteral("Partner"), QStringLiteral("CorsiPartner"), 3, GrdPartner,
                QStringLiteral("Per il corso selezionato non sono previsti soggetti partner. Tuttavia sono presenti record "
                               "di Partner, verificare la scheda oppure confermare la cancellazione di tali record."),
                QStringLiteral("Anomalia nella sezione Partner"),
                [&] { ArchivioPartner::EliminaTutti(DE().CorsiDB, sede(), corso); }))
            return;
        if (!righeNegate(
                QStringLiteral("Delega"), QStringLiteral("CorsiSottoVociSpesa"), 4, GrdSottoVociSpesa,
                QStringLiteral("Per il corso selezionato non sono previste attività delegate. Tuttavia sono presenti "
                               "record di Voci di Spesa, verificare la scheda oppure confermare la cancellazone di "
                               "tali record."),
                QStringLiteral("Anomalia nella sezione Delega"),
                [&] { ArchivioCorsi::EliminaVoci(DE().CorsiDB, sede(), corso); }))
            return;
    }
    accept();
}
