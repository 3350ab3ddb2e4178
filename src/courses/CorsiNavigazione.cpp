// Moving among the courses of the site: the four step buttons, the jump to a course chosen from
// the list, the check and the silent store of the shown course before any move, the course reached
// found still stored, and the state of the five navigation buttons.

#include "courses/Corsi.h"

#include "core/SalvaRighe.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Immagini.h"
#include "core/Passi.h"
#include "courses/ArchivioCorsi.h"
#include "courses/EleCorsi.h"
#include "platform/Busy.h"
#include "platform/Errore.h"
#include "platform/Filter.h"
#include "platform/MessageBox.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using platform::MsgBox;
namespace Msg = platform::Msg;

// Puts rsQryCorsi on the course with that code of the shown site; false when the site no longer
// has it (the search ends at the last row).
bool Corsi::vaiAlCorso(const QString& corso)
{
    platform::Filter chiave = platform::Filter::eq(QStringLiteral("GrupOpe"), gGrupOpe);
    chiave.andEq(QStringLiteral("Operatore"), gOperatore.trimmed().toInt());
    chiave.andEq(QStringLiteral("SedeInteressata"), gSedeInteressata.trimmed().toInt());
    chiave.andEq(QStringLiteral("Corso"), corso);
    return rsQryCorsi().recordCount() > 0 && rsQryCorsi().find(chiave, true);
}

// Whether rsQryCorsi stands on the stored course that the card shows.
bool Corsi::sullaRigaMostrata() const
{
    const platform::Recordset& rs = rsQryCorsi();
    return !mNuovoCorso && rs.isOpen() && !rs.bof() && !rs.eof()
        && rs.value(QStringLiteral("Corso")).toString() == lblCorso->text();
}

// Puts rsQryCorsi on the course the card has just stored, with its stored values. A course stored
// into the row it stood on is read again alone, so that a step costs the same whatever the number
// of the site's courses; a new course, or one stored anew after another workstation deleted it, is
// found among the site's rows read again. False when the site no longer has it.
bool Corsi::rileggiCorsoSalvato(bool eraSullaRiga, const QString& prima)
{
    if (eraSullaRiga && lblCorso->text() == prima) {
        try {
            if (rsQryCorsi().resync())
                return true;
        } catch (const Errore&) {
            // Reopened elsewhere without its key: every row is read again, as when it has gone.
        }
    }
    rsQryCorsi().requery();
    return vaiAlCorso(lblCorso->text());
}

// Stores the shown course when it differs from its row; the store puts rsQryCorsi back on it.
// False when nothing may move: it could not be stored (the card then shows what it was left on),
// or the site no longer has it.
bool Corsi::salvaInSilenzio()
{
    if (CorsoNonModificato())
        return true;
    return AggQuery() && sullaRigaMostrata();
}

// The site's rows were read when the card last read them all: another workstation may have changed
// or deleted the course reached since. Its row is read again by its key before the card shows
// anything of it, so that the card shows it, and takes it as its snapshot, as stored.
bool Corsi::mostraCorsoRaggiunto()
{
    bool presente = true;
    QString corso;
    AnomaliaCorso(QStringLiteral("AggControl"), [this, &presente, &corso] {
        corso = rsQryCorsi().value(QStringLiteral("Corso")).toString();
        presente = rsQryCorsi().resync();
    });
    if (!presente) {
        corsoCancellatoAltrove(corso);
        return false;
    }
    AggControl();
    return true;
}

void Corsi::corsoCancellatoAltrove(const QString& corso, DopoCancellato dopo)
{
    platform::Busy::clear();
    // Nothing was being stored: the card held no change.
    if (sedeCancellataAltrove(QStringLiteral("Non c'erano dati da salvare: la finestra dei corsi viene chiusa.")))
        return;
    MsgBox(QStringLiteral("Il corso ") + corso + QStringLiteral(" non è più presente: è stato cancellato da un'altra postazione."),
           Msg::Exclamation, QStringLiteral("Accesso concorrente"));
    if (dopo == DopoCancellato::Chiudi)
        accept();
    else
        mostraSede();
}

bool Corsi::sedeCancellataAltrove(const QString& nonFatto)
{
    bool sedePresente = true;
    AnomaliaCorso(QStringLiteral("SedePresente"),
                  [&sedePresente] { sedePresente = ArchivioCorsi::SedePresente(DE().CorsiDB, sede()); });
    if (sedePresente)
        return false;
    chiudiSedeCancellata(nonFatto);
    return true;
}

void Corsi::chiudiSedeCancellata(const QString& nonFatto)
{
    bool domanda = true;
    AnomaliaCorso(QStringLiteral("SedePresente"), [&domanda] { domanda = DomandaPresente(DE().CorsiDB, gNumDoma); });
    if (domanda)
        AvvisaSedeCancellata(nonFatto);
    else
        AvvisaDomandaCancellata(nonFatto);
    reject();
}

// The card shown afresh from the site's rows: its first course, or the empty card. A read that
// fails comes to the card's error box, whose Retry reads the site again.
void Corsi::mostraSede()
{
    AnomaliaCorso(QStringLiteral("AggControl"), [this] {
        platform::Recordset& rs = rsQryCorsi();
        rs.requery();
        mNuovoCorso = false;
        if (rs.recordCount() == 0) {
            SchedaSenzaCorsi();
            return;
        }
        mNessunCorso = false;
        rs.moveFirst();
        AbilitaControlli(true);
        AggControl();
        PulsantiCorso();
        AggiornaNavigazione(lblCorso->text());
    });
}

void Corsi::MuoviCorso(const QString& dove)
{
    mVerificaCompleta = true;
    if (!VerifCorso())
        return;
    if (!salvaInSilenzio())
        return;
    if (SSTab1->currentIndex() > 3)
        MostraScheda(0);

    platform::Recordset& rs = rsQryCorsi();
    if (dove == QLatin1String("Primo")) {
        rs.moveFirst();
        NavigazionePrimoCorso();
    } else if (dove == QLatin1String("Precedente")) {
        rs.movePrevious();
        if (!rs.bof())
            rs.movePrevious();
        if (rs.bof()) {
            rs.moveFirst();
            NavigazionePrimoCorso();
        } else {
            rs.moveNext();
            NavigazioneAbilitata();
        }
    } else if (dove == QLatin1String("Successivo")) {
        rs.moveNext();
        if (!rs.eof())
            rs.moveNext();
        if (rs.eof()) {
            rs.moveLast();
            NavigazioneUltimoCorso();
        } else {
            rs.movePrevious();
            NavigazioneAbilitata();
        }
    } else if (dove == QLatin1String("Ultimo")) {
        rs.moveLast();
        NavigazioneUltimoCorso();
    } else if (dove == QLatin1String("Vai")) {
        gCorso = gCorsoScelto;
        bool trovato = false;
        AnomaliaCorso(QStringLiteral("MuoviCorso"), [this, &rs, &trovato] {
            rs.requery();
            trovato = vaiAlCorso(gCorso);
        });
        if (!trovato) {
            corsoCancellatoAltrove(gCorsoScelto);
            return;
        }
        AggiornaNavigazione(gCorso);
    }
    if (!mostraCorsoRaggiunto())
        return;
    QApplication::processEvents();
    update();
}

void Corsi::cmdFirst_Click()
{
    conClessidra([this] { MuoviCorso(QStringLiteral("Primo")); });
}

void Corsi::cmdPrevious_Click()
{
    conClessidra([this] { MuoviCorso(QStringLiteral("Precedente")); });
}

void Corsi::cmdNext_Click()
{
    conClessidra([this] { MuoviCorso(QStringLiteral("Successivo")); });
}

void Corsi::cmdLast_Click()
{
    conClessidra([this] { MuoviCorso(QStringLiteral("Ultimo")); });
}

void Corsi::cmdVai_Click()
{
    platform::Busy::set();
    QApplication::processEvents();
    const platform::Recordset& rs = rsQryCorsi();
    gCorsoScelto = rs.bof() || rs.eof() ? lblCorso->text() : rs.value(QStringLiteral("Corso")).toString();
    {
        EleCorsi elenco(this);
        platform::Modal::exec(elenco);
    }
    platform::Busy::set();
    if (gCorsoScelto != lblCorso->text())
        MuoviCorso(QStringLiteral("Vai"));
    platform::Busy::clear();
}

void Corsi::AggiornaNavigazione(const QString& corso)
{
    platform::Busy::set();
    QApplication::processEvents();
    if (!CountCorsi())
        NavigazioneDisabilitata();
    else if (CercaFirstCors() == corso)
        NavigazionePrimoCorso();
    else if (CercaLastCors() == corso)
        NavigazioneUltimoCorso();
    else
        NavigazioneAbilitata();
    platform::Busy::clear();
    QApplication::processEvents();
}

void Corsi::NavigazionePrimoCorso()
{
    Immagini::abilita(cmdFirst, false, QStringLiteral("imgPrimo"));
    Immagini::abilita(cmdPrevious, false, QStringLiteral("imgDietro"));
    Immagini::abilita(cmdNext, true, QStringLiteral("imgAvanti"));
    Immagini::abilita(cmdLast, true, QStringLiteral("imgUltimo"));
    Immagini::abilita(cmdVai, true, QStringLiteral("imgVai"));
}

void Corsi::NavigazioneUltimoCorso()
{
    Immagini::abilita(cmdFirst, true, QStringLiteral("imgPrimo"));
    Immagini::abilita(cmdPrevious, true, QStringLiteral("imgDietro"));
    Immagini::abilita(cmdNext, false, QStringLiteral("imgAvanti"));
    Immagini::abilita(cmdLast, false, QStringLiteral("imgUltimo"));
    Immagini::abilita(cmdVai, true, QStringLiteral("imgVai"));
}

void Corsi::NavigazioneAbilitata()
{
    Immagini::abilita(cmdFirst, true, QStringLiteral("imgPrimo"));
    Immagini::abilita(cmdPrevious, true, QStringLiteral("imgDietro"));
    Immagini::abilita(cmdNext, true, QStringLiteral("imgAvanti"));
    Immagini::abilita(cmdLast, true, QStringLiteral("imgUltimo"));
    Immagini::abilita(cmdVai, true, QStringLiteral("imgVai"));
}

void Corsi::NavigazioneDisabilitata()
{
    Immagini::abilita(cmdFirst, false, QStringLiteral("imgPrimo"));
    Immagini::abilita(cmdPrevious, false, QStringLiteral("imgDietro"));
    Immagini::abilita(cmdNext, false, QStringLiteral("imgAvanti"));
    Immagini::abilita(cmdLast, false, QStringLiteral("imgUltimo"));
    Immagini::abilita(cmdVai, false, QStringLiteral("imgVai"));
}

bool Corsi::CountCorsi()
{
    bool almenoDue = false;
    AnomaliaCorso(QStringLiteral("CountCorsi"),
                  [&] { almenoDue = ArchivioCorsi::ContaCorsi(DE().CorsiDB, sede()) >= 2; });
    return almenoDue;
}

QString Corsi::CercaFirstCors()
{
    QString corso;
    AnomaliaCorso(QStringLiteral("CercaFirstCors"), [&] { corso = ArchivioCorsi::PrimoCorso(DE().CorsiDB, sede()); });
    return corso;
}

QString Corsi::CercaLastCors()
{
    QString corso;
    AnomaliaCorso(QStringLiteral("CercaLastCors"), [&] { corso = ArchivioCorsi::UltimoCorso(DE().CorsiDB, sede()); });
    return corso;
}
