// The course card's reference lists: filling them, the cascade from a parent to its dependent
// lists, and the lock of a list that offers a single choice.

#include "courses/Corsi.h"

#include "core/Contesto.h"
#include "core/DataEnvironment.h"
#include "core/FiltriInput.h"
#include "core/Globali.h"
#include "courses/ListeCorso.h"
#include "courses/RigaCorso.h"
#include "platform/SetByProgram.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using RigaCorso::Codice;
using RigaCorso::Lettura;

namespace {

platform::Database& db()
{
    return DE().CorsiDB;
}

} // namespace

void Corsi::collegaListe()
{
    connect(cmbAsse, &QComboBox::activated, this, &Corsi::cmbAsse_Click);
    connect(cmbMisura, &QComboBox::activated, this, &Corsi::cmbMisura_Click);
    connect(cmbAzione, &QComboBox::activated, this, &Corsi::cmbAzione_Click);
    connect(cmbSetto, &QComboBox::activated, this, &Corsi::cmbSetto_Click);
    connect(txtDesQualif, &QLineEdit::textChanged, lblQuali, &QLabel::setText);
    MettiMaiuscolo(txtDesQualif);
    MettiTestoTrasmissibile(txtDesQualif);
}

// Refills a list without selecting anything and without running its handlers.
void Corsi::riempi(QComboBox* lista, const QStringList& voci)
{
    lista->clear();
    lista->addItems(voci);
    lista->setCurrentIndex(-1);
}

void Corsi::IniListe()
{
    IniCompoResp();
    IniAsse();
    IniSetto();
    IniOra();
    IniCert();
}

void Corsi::IniCompoResp()
{
    // Another site's list stays empty, without looking up the province.
    if (!sedeOccasionale())
        return;
    AnomaliaCorso(QStringLiteral("IniCompoResp"), [this] {
        riempi(cmbCompoResp,
               ListeCorso::VociScheda(db(), sede(), LeggiSigProv(gProv))(cmbCompoResp->objectName(), SchedaCorso()));
    });
}

// A reference list refilled for the choices the card's lists show now (its parents as they stand),
// under the routine's own name in the error box.
void Corsi::iniLista(QComboBox* lista, const QString& routine)
{
    AnomaliaCorso(routine, [this, lista] {
        SchedaCorso scelte;
        for (const RigaCorso::ListaRiferimento& l : RigaCorso::ListeRiferimento())
            scelte.*l.campo = listaDi(l)->currentText();
        riempi(lista, ListeCorso::Voci(db(), lista->objectName(), scelte));
    });
}

void Corsi::IniAsse()
{
    iniLista(cmbAsse, QStringLiteral("IniAsse"));
}

void Corsi::IniMisura()
{
    iniLista(cmbMisura, QStringLiteral("IniMisura"));
}

void Corsi::IniAzione()
{
    iniLista(cmbAzione, QStringLiteral("IniAzione"));
}

void Corsi::IniDesta()
{
    iniLista(cmbDest, QStringLiteral("IniDesta"));
}

void Corsi::IniScol()
{
    iniLista(cmbScol, QStringLiteral("IniScol"));
}

void Corsi::IniSetto()
{
    iniLista(cmbSetto, QStringLiteral("IniSetto"));
    IniComp();
}

void Corsi::IniComp()
{
    iniLista(cmbCompa, QStringLiteral("IniComp"));
}

void Corsi::IniOra()
{
    iniLista(cmbOra, QStringLiteral("IniOra"));
}

void Corsi::IniCert()
{
    iniLista(cmbCert, QStringLiteral("IniCert"));
}

// A list refilled by the user's choice in its parent offers a new choice: the single-choice lock
// of the course shown before no longer holds for it. While a course is shown, or on the read-only
// card, the lock that follows (BloccaComboCorso) or the card's state decides.
void Corsi::riapri(QComboBox* lista)
{
    if (!mCaricamentoCorso && !gDomandaStampata)
        lista->setEnabled(true);
}

void Corsi::cmbAsse_Click()
{
    IniMisura();
    riapri(cmbMisura);
    platform::selectIndex(cmbMisura, 0);
}

void Corsi::cmbMisura_Click()
{
    IniAzione();
    riapri(cmbAzione);
    platform::selectIndex(cmbAzione, 0);
}

void Corsi::cmbAzione_Click()
{
    mChiaveAzione = cmbAzione->currentText().isEmpty()
                        ? QString()
                        : Codice(cmbAsse->currentText(), Lettura::Token) + QLatin1Char('.')
                              + Codice(cmbMisura->currentText(), Lettura::Token) + QLatin1Char('.')
                              + Codice(cmbAzione->currentText(), Lettura::Token);
    IniDesta();
    riapri(cmbDest);
    platform::selectIndex(cmbDest, 0);
    if (!cmbAzione->currentText().trimmed().isEmpty()) {
        IniScol();
        riapri(cmbScol);
        platform::selectIndex(cmbScol, 0);
    }
}

void Corsi::cmbSetto_Click()
{
    IniComp();
    riapri(cmbCompa);
    platform::selectIndex(cmbCompa, 0);
}

void Corsi::BloccaCombo(QComboBox* lista)
{
    if (!lista->objectName().startsWith(QLatin1String("cmb"), Qt::CaseInsensitive))
        return;
    const bool fuoriElenco = mostraFuoriElenco(lista);
    const bool bloccata = RigaCorso::SceltaUnicaBloccata(lista->count() - (fuoriElenco ? 1 : 0), fuoriElenco);
    if (mNuovoCorso) {
        if (bloccata) {
            platform::selectIndex(lista, 1);
            lista->setEnabled(false);
        } else {
            lista->setEnabled(true);
            platform::selectIndex(lista, 0);
        }
    } else {
        lista->setEnabled(!bloccata);
    }
}

void Corsi::BloccaComboCorso()
{
    for (QComboBox* lista : {cmbAsse, cmbMisura, cmbAzione, cmbDest, cmbScol, cmbSetto, cmbCompa, cmbOra, cmbCert})
        BloccaCombo(lista);
}
