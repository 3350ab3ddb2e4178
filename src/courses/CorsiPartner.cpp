// The partners section (tab "Sez.C.2"): whether the course has partners, the list of the shown
// course's partners, and the buttons that add and change them (through FrmPartner) and delete
// them. The rows are stored at once, whether or not the course is saved afterwards; the course
// row keeps the choice in its Partner column.

#include "courses/Corsi.h"

#include "core/Connessione.h"
#include "core/DataEnvironment.h"
#include "core/FuocoDopoRifiuto.h"
#include "core/Globali.h"
#include "core/Griglia.h"
#include "courses/ArchivioPartner.h"
#include "courses/FrmPartner.h"
#include "platform/Busy.h"
#include "platform/CommandGuard.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using platform::MsgBox;
using platform::Recordset;
namespace Msg = platform::Msg;

namespace {

const QString kElimina = QStringLiteral("Elimina Partner");

Recordset& rsCorsiPartner()
{
    return DE().rs(QStringLiteral("CorsiPartner"));
}

// A long description on one line of the grid.
QString rigaUnica(const QVariant& valore)
{
    QString t = valore.toString();
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return t;
}

} // namespace

// The handler of an option pair runs when one of them becomes selected, by the user or by the
// program, but not while a course is being shown. It may store a new course, so it runs one at a
// time with the card's other commands, as they do.
void Corsi::collegaScelta(const std::array<QRadioButton*, 2>& coppia, void (Corsi::*gestore)())
{
    for (QRadioButton* opzione : coppia) {
        mComandi->watch(opzione);
        connect(opzione, &QRadioButton::toggled, this, [this, gestore](bool scelta) {
            if (scelta && !mCaricamentoCorso)
                mComandi->run([this, gestore] { (this->*gestore)(); });
        });
    }
}

void Corsi::collegaPartner()
{
    collegaScelta(OptPartner, &Corsi::OptPartner_Click);
    mComandi->add(CmdInsPartner, this, &Corsi::CmdInsPartner_Click);
    mComandi->add(CmdModPartner, this, &Corsi::CmdModPartner_Click);
    mComandi->add(CmdCancPartner, this, &Corsi::CmdCancPartner_Click);
}

void Corsi::RileggiPartner()
{
    AnomaliaCorso(QStringLiteral("RileggiPartner"), [this] { leggiPartner(); });
}

void Corsi::leggiPartner()
{
    Recordset& rs = rsCorsiPartner();
    if (rs.isOpen())
        rs.close();
    rs.openTable(QStringLiteral("CorsiPartner"));
    RiempiGriglia(GrdPartner, rs, {QStringLiteral("Denominazione"), QStringLiteral("CodFiscale"), QStringLiteral("AttivitaSvolta")},
                  {nullptr, nullptr, &rigaUnica});
}

// The partner and sub-item rows need the course's code: a new course is checked (without the
// rules on those rows) and stored first. False when the check refused it (it has said why).
bool Corsi::inserisciPerLeRighe()
{
    platform::Busy::set();
    QApplication::processEvents();
    mVerificaCompleta = false;
    const bool inserito = InserisciCorso();
    platform::Busy::clear();
    if (inserito)
        MsgBox(QStringLiteral("VERIFICHE OK\r\nCorso inserito"), Msg::Information, QStringLiteral("Inserimento Corso"));
    return inserito;
}

void Corsi::StatoPartner()
{
    const bool attivi = OptPartner[0]->isChecked() && !gDomandaStampata;
    for (QPushButton* b : {CmdInsPartner, CmdModPartner, CmdCancPartner})
        b->setEnabled(attivi);
}

void Corsi::OptPartner_Click()
{
    if (OptPartner[0]->isChecked())
        StatoPartner();
    else if (OptPartner[1]->isChecked())
        negaPartner(false);
}

// "No": the partners of the shown course, if it has any, are deleted once the user confirms;
// refused, the choice goes back to "Si". allaVisione: asked as the course is shown, not at the
// user's click.
void Corsi::negaPartner(bool allaVisione)
{
    // Nothing of an application printed in final form is asked or deleted.
    if (gDomandaStampata)
        return;
    if (!mNuovoCorso && EsistonoRecord(QStringLiteral("CorsiPartner"), gFiltroCorso)) {
        if (chiediCancellazione(
                QStringLiteral("Sono presenti dei partner per il corso corrente, procedendo verranno cancellati, continuare?"),
                allaVisione)
            != Msg::Yes) {
            OptPartner[0]->setChecked(true);
            return;
        }
        AnomaliaCorso(QStringLiteral("OptPartner_Click"),
                      [] { ArchivioPartner::EliminaTutti(DE().CorsiDB, sede(), gCorso); });
        RileggiPartner();
    }
    StatoPartner();
}

// The editor on gCodFiscalePartner. False when its store found the application deleted at another
// workstation (the user was told): the card has nothing left to show, and closes.
bool Corsi::apriEditorPartner()
{
    std::optional<EsitoAggiornamento> esito;
    {
        FrmPartner editor(this);
        platform::Modal::exec(editor);
        esito = editor.ultimoEsito();
    }
    if (esito != EsitoAggiornamento::DomandaCancellata)
        return true;
    reject();
    return false;
}

void Corsi::CmdInsPartner_Click()
{
    if (gDomandaStampata)
        return;
    if (mNuovoCorso && !inserisciPerLeRighe())
        return;
    gCodFiscalePartner.clear();
    if (!apriEditorPartner())
        return;
    RileggiPartner();
    if (gDomandaStampata)
        mostraSolaLettura();
}

void Corsi::CmdModPartner_Click()
{
    if (gDomandaStampata)
        return;
    Recordset& rs = rsCorsiPartner();
    if (!rs.isOpen() || rs.recordCount() == 0)
        return;
    VaiARigaGriglia(GrdPartner, rs);
    if (rs.eof() || TestoColonna(GrdPartner, 1).isEmpty()) {
        MsgBox(QStringLiteral("Selezionare una riga da modificare"), Msg::Information);
        FuocoDopoRifiuto(GrdPartner);
        return;
    }
    gCodFiscalePartner = rs.value(QStringLiteral("CodFiscale")).toString();
    const QVariantList segnalibro = rs.bookmark();
    if (!apriEditorPartner())
        return;
    RileggiPartner();
    if (gDomandaStampata)
        mostraSolaLettura();
    // A partner deleted meanwhile leaves the list on its first row.
    if (rs.recordCount() > 0 && rs.goToBookmark(segnalibro))
        AllineaGriglia(GrdPartner, rs);
}

void Corsi::CmdCancPartner_Click()
{
    if (gDomandaStampata)
        return;
    Recordset& rs = rsCorsiPartner();
    if (!rs.isOpen() || rs.recordCount() == 0) {
        MsgBox(QStringLiteral("Nessuna riga da eliminare!"), Msg::Critical, kElimina);
        return;
    }
    const QString nome = TestoColonna(GrdPartner, 0);
    VaiARigaGriglia(GrdPartner, rs);
    if (nome.isEmpty() || rs.eof()) {
        MsgBox(QStringLiteral("Selezionare la riga da eliminare"), Msg::Critical, kElimina);
        FuocoDopoRifiuto(GrdPartner);
        return;
    }
    if (MsgBox(QStringLiteral("Confermi cancellazione di\r\n") + nome.left(30).trimmed() + QStringLiteral("..."),
               Msg::Information + Msg::YesNo, QStringLiteral("Partner"))
        != Msg::Yes)
        return;
    const QString codFiscale = rs.value(QStringLiteral("CodFiscale")).toString();
    bool eliminato = true;
    AnomaliaCorso(QStringLiteral("cmdCancPartner_Click"),
                  [&] { eliminato = ArchivioPartner::Elimina(DE().CorsiDB, sede(), gCorso, codFiscale); });
    if (!eliminato)
        MsgBox(QStringLiteral("Il record che si è deciso di eliminare è già stato cancellato da un'altra postazione. "),
               Msg::Exclamation, QStringLiteral("Accesso concorrente"));
    RileggiPartner();
}
