// Card <-> row: showing the course on which rsQryCorsi stands (AggControl), emptying the card
// (PulisciControlli), writing the card into its row (AggQuery) and the card's values as plain
// values (LeggiScheda) for the store, the check and the change detection.

#include "courses/Corsi.h"

#include "core/SalvaRighe.h"
#include "core/Campi.h"
#include "core/Connessione.h"
#include "core/Contesto.h"
#include "core/Griglia.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "courses/ArchivioCorsi.h"
#include "courses/ListeCorso.h"
#include "courses/Preventivo.h"
#include "courses/RigaCorso.h"
#include "platform/Busy.h"
#include "platform/CommandGuard.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"
#include "platform/Recordset.h"
#include "platform/SetByProgram.h"
#include "courses/NuovoGuid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>

#include <utility>

using platform::MsgBox;
using platform::Recordset;
using RigaCorso::Lettura;
namespace Msg = platform::Msg;

namespace {

QStringList vociDi(const QComboBox* lista)
{
    QStringList voci;
    for (int i = 0; i < lista->count(); ++i)
        voci << lista->itemText(i);
    return voci;
}

} // namespace

// The operator group is one letter.
platform::Filter Corsi::filtroNessunaRiga()
{
    return platform::Filter::eq(QStringLiteral("GrupOpe"), QStringLiteral("67w"));
}

// Marks the item that VoceFuoriElenco made, so that the course check knows it for what it is.
constexpr int RuoloFuoriElenco = Qt::UserRole + 1;

std::array<QComboBox*, 10> Corsi::listeRiferimento() const
{
    return {cmbCompoResp, cmbAsse, cmbMisura, cmbAzione, cmbDest, cmbScol, cmbSetto, cmbCompa, cmbOra, cmbCert};
}

void Corsi::togliFuoriElenco(QComboBox* lista)
{
    for (int i = lista->count() - 1; i >= 0; --i) {
        if (lista->itemData(i, RuoloFuoriElenco).toBool())
            lista->removeItem(i);
    }
}

bool Corsi::mostraFuoriElenco(const QComboBox* lista) const
{
    const int i = lista->currentIndex();
    return i >= 0 && lista->itemData(i, RuoloFuoriElenco).toBool();
}

// Selects the item, running the list's handler. A code that the list does not hold (its reference
// row gone since the course was stored) is shown as it is, in an item of its own, which the course
// check refuses: the course still opens and nothing of it changes unless the user picks another
// item.
bool Corsi::mostraVoce(QComboBox* lista, const RigaCorso::VoceMostrata& voce)
{
    int indice = voce.indice;
    if (voce.fuoriElenco) {
        lista->addItem(voce.testo);
        indice = lista->count() - 1;
        lista->setItemData(indice, true, RuoloFuoriElenco);
    }
    platform::selectIndex(lista, indice);
    return !voce.fuoriElenco;
}

// The item of the stored code; a missing code selects the blank item.
bool Corsi::selezionaVoce(QComboBox* lista, const QVariant& codice, int lettura)
{
    togliFuoriElenco(lista);
    return mostraVoce(lista, RigaCorso::VoceDiCodice(vociDi(lista), codice, static_cast<Lettura>(lettura)));
}

void Corsi::trovaCaselleIngressi()
{
    for (const Preventivo::ColonnaIngresso& c : Preventivo::TabellaIngressi()) {
        auto* casella = findChild<QLineEdit*>(c.casella);
        if (!casella)
            throw Errore(platform::Recordset::ElementoNonTrovato, c.casella);
        mCaselleIngressi << casella;
    }
}

QComboBox* Corsi::listaDi(const RigaCorso::ListaRiferimento& riferimento) const
{
    for (QComboBox* lista : listeRiferimento()) {
        if (lista->objectName() == riferimento.lista)
            return lista;
    }
    throw Errore(platform::Recordset::ElementoNonTrovato, riferimento.lista);
}

// Sets an option pair from the stored choice without running anything: "S" the first, "N" the
// second, anything else neither.
void Corsi::impostaOpzione(const std::array<QRadioButton*, 2>& coppia, const QString& valore)
{
    QButtonGroup* gruppo = coppia[0]->group();
    gruppo->setExclusive(false);
    coppia[0]->setChecked(valore == QLatin1String("S"));
    coppia[1]->setChecked(valore == QLatin1String("N"));
    gruppo->setExclusive(true);
}

void Corsi::collegaGriglie()
{
    mostraGriglie(false);
}

// The partner grid and the expense sub-item grid over the data environment's recordsets, for the
// course of gFiltroCorso or for no row.
void Corsi::mostraGriglie(bool conCorso)
{
    const platform::Filter filtro = conCorso ? gFiltroCorso : filtroNessunaRiga();
    Recordset& partner = DE().rs(QStringLiteral("CorsiPartner"));
    if (partner.isOpen())
        partner.close();
    partner.setFilter(filtro);
    partner.setSort({{QStringLiteral("Denominazione")}});
    leggiPartner();

    chkSel->setChecked(false);
    Recordset& voci = DE().rs(QStringLiteral("QryCorsiSottoVociSpesa"));
    if (voci.isOpen())
        voci.close();
    voci.setFilter(filtro);
    voci.setSort({{QStringLiteral("VoceSpesa")}});
    leggiVoci();
    mVociDaRileggere = false;
}

void Corsi::AggControl()
{
    mCaricamentoCorso = true;
    mCorsoInCaricamento.clear();
    // What the card builds from other tables, as stored now, before the course's codes are looked
    // up in it.
    IniListe();
    leggiIntestazione();
    AnomaliaCorso(
        QStringLiteral("AggControl"),
        [this] {
            platform::Busy::set();
            QApplication::processEvents();
            const Recordset& rs = rsQryCorsi();
            gCorso = rs.value(QStringLiteral("Corso")).toString();
            mCorsoInCaricamento = gCorso;
            // The row as the card read it, every column as stored: what a store finds it by.
            mRigaCaricata.clear();
            for (const QString& campo : rs.fieldNames())
                mRigaCaricata.insert(campo.toLower(), rs.value(campo));
            gFiltroCorso = ArchivioCorsi::FiltroCorso(sede(), gCorso);
            lblCorso->setText(gCorso);
            mostraRiga([&rs](const QString& colonna) { return rs.value(colonna); });
        },
        true);
    // Taken also when a step failed: an untouched card, shown whole or not, is never stored.
    prendiMostrati();
    mCaricamentoCorso = false;
    mCorsoInCaricamento.clear();
    // Asked in front of the card that shows the course: the card's first course waits for the card
    // to be on screen (Form_Activate).
    mRigheNegateDaChiedere = !isVisible();
    if (!mRigheNegateDaChiedere)
        chiediRigheNegate();
}

void Corsi::prendiMostrati()
{
    mMostrati = Mostrati(valori());
    mInseritoNonMostrato = false;
}

void Corsi::mostraRiga(const RigaCorso::RigaMemorizzata& riga)
{
    mProposte.clear();
    // A value the card shows only as a value: the course cannot be shown.
    if (!Preventivo::ColonneSenzaValore(riga).isEmpty())
        throw Errore(Errore::UsoNonValidoNull, QStringLiteral("Utilizzo non valido di Null"));

    // A course without a component shows none (not the one of the course shown before), and an
    // occasional site's list stays open for the check to ask for one.
    const QVariant compo = riga(QStringLiteral("CompoResp"));
    const bool senzaCompo = Nullo(compo);
    if (!gDomandaStampata)
        cmbCompoResp->setEnabled(!senzaCompo || sedeOccasionale());
    togliFuoriElenco(cmbCompoResp);
    if (!mostraVoce(cmbCompoResp, RigaCorso::ComponenteMostrato(vociDi(cmbCompoResp), compo))
        && ListeCorso::VoceComponente(DE().CorsiDB, gGrupOpe, gOperatore.trimmed().toInt(), gNumDoma, compo.toInt())
               .isEmpty())
        MsgDebug(QStringLiteral("controllare..."));
    // Each list after its parent, whose choice fills it.
    for (const RigaCorso::ListaRiferimento& l : RigaCorso::ListeRiferimento())
        selezionaVoce(listaDi(l), riga(l.colonna), int(l.lettura));

    SchedaCorso caselle;
    RigaCorso::CaselleDaRiga(riga, caselle);
    txtDesQualif->setText(caselle.txtDesQualif);
    txtNumAll->setText(caselle.txtNumAll);
    txtTotIter->setText(caselle.txtTotIter);
    const QList<Preventivo::ColonnaIngresso>& ingressi = Preventivo::TabellaIngressi();
    for (qsizetype i = 0; i < ingressi.size(); ++i)
        mCaselleIngressi.at(i)->setText(Preventivo::Valore(caselle.ingressi, ingressi[i]));
    impostaOpzione(OptPartner, caselle.partner);
    impostaOpzione(OptDelega, caselle.delega);
    mostraGriglie(true);
    txtDelegaDescrizione->setPlainText(caselle.txtDelegaDescrizione);
    txtDelegaMotivazioni->setPlainText(caselle.txtDelegaMotivazioni);
    chkDelega1->setChecked(caselle.chkDelega1);
    chkDelega2->setChecked(caselle.chkDelega2);
    StatoPartner();
    StatoDelega();
    platform::Busy::clear();

    IniSpese();
    CalcolaPreventivo();
    if (!gDomandaStampata)
        BloccaComboCorso();
}

// A course stored with "No" that still has partner or sub-item rows (a "Si" chosen and not stored,
// rows added at another workstation) is put to the user as the option's own question: Yes deletes
// them; No brings the option back to "Si", which the card then counts as a change to store. An
// application printed in final form is never written.
void Corsi::chiediRigheNegate()
{
    mRigheNegateDaChiedere = false;
    if (gDomandaStampata || mNuovoCorso || mNessunCorso)
        return;
    if (OptPartner[1]->isChecked() && EsistonoRecord(QStringLiteral("CorsiPartner"), gFiltroCorso))
        mComandi->run([this] { negaPartner(true); });
    if (OptDelega[1]->isChecked() && EsistonoRecord(QStringLiteral("CorsiSottoVociSpesa"), gFiltroCorso))
        mComandi->run([this] { negaDelega(true); });
}

int Corsi::chiediCancellazione(const QString& domanda, bool allaVisione)
{
    QString testo = domanda;
    if (allaVisione) {
        // The site as the card's header shows it: its code and its description.
        QString sede = lblCompo->text();
        if (!lblDenCompo->text().isEmpty())
            sede += QStringLiteral(" - ") + lblDenCompo->text();
        testo = QStringLiteral("Corso ") + gCorso + QStringLiteral(" della sede ") + sede + QStringLiteral("\r\n") + domanda;
    }
    return MsgBox(testo, Msg::Critical + Msg::YesNo);
}

void Corsi::PulisciControlli()
{
    mProposte.clear();
    lblCorso->setText(QStringLiteral(" ---- "));
    gCorso.clear();
    for (QComboBox* lista : listeRiferimento())
        togliFuoriElenco(lista);
    if (cmbCompoResp->count() > 0)
        cmbCompoResp->setCurrentIndex(0);
    frmAzione->setEnabled(true);
    txtDesQualif->clear();
    lblQuali->clear();
    platform::selectIndex(cmbAsse, 0);
    for (QComboBox* lista : {cmbMisura, cmbAzione, cmbDest, cmbScol})
        riempi(lista, {QString()});
    platform::selectIndex(cmbSetto, 0);
    riempi(cmbCompa, {QString()});
    platform::selectIndex(cmbOra, 0);
    platform::selectIndex(cmbCert, 0);

    txtNumAll->setText(QStringLiteral("0"));
    txtNumAllSS->setEnabled(false);
    QPalette grigio = txtNumAllSS->palette();
    grigio.setColor(QPalette::Base, QColor(224, 224, 224));
    txtNumAllSS->setPalette(grigio);
    txtNumAllSS->clear();
    for (QLineEdit* ore : {txtTotIter, txtOreFF, txtOreStage, txtOreFI})
        ore->setText(QStringLiteral("0"));

    txtA1->clear();
    txtTA1->clear();
    for (QLineEdit* p : percentuali())
        p->setText(QStringLiteral("0"));
    txtTOre->setText(QStringLiteral("0"));
    TxtNumAllC->clear();
    TxtTC1->clear();
    txtProgettazione->clear();

    impostaOpzione(OptPartner, QString());
    impostaOpzione(OptDelega, QString());
    mostraGriglie(false);
    txtDelegaDescrizione->clear();
    txtDelegaMotivazioni->clear();
    chkDelega1->setChecked(false);
    chkDelega2->setChecked(false);
}

SchedaCorso Corsi::LeggiScheda() const
{
    SchedaCorso s;
    s.lblCompo = lblCompo->text();
    s.cmbCompoResp = cmbCompoResp->currentText();
    s.cmbAsse = cmbAsse->currentText();
    s.cmbMisura = cmbMisura->currentText();
    s.cmbAzione = cmbAzione->currentText();
    s.txtDesQualif = txtDesQualif->text();
    s.cmbDest = cmbDest->currentText();
    s.cmbScol = cmbScol->currentText();
    s.cmbSetto = cmbSetto->currentText();
    s.cmbCompa = cmbCompa->currentText();
    s.cmbOra = cmbOra->currentText();
    s.cmbCert = cmbCert->currentText();
    s.cmbCertAbilitato = cmbCert->isEnabled();
    s.txtNumAll = txtNumAll->text();
    s.txtTotIter = txtTotIter->text();
    s.txtTotIterAbilitato = txtTotIter->isEnabled();
    const QList<Preventivo::ColonnaIngresso>& ingressi = Preventivo::TabellaIngressi();
    for (qsizetype i = 0; i < ingressi.size(); ++i)
        Preventivo::Valore(s.ingressi, ingressi[i]) = mCaselleIngressi.at(i)->text();
    s.txtnOre = txtnOre->text();
    const auto voci = importi();
    for (size_t i = 0; i < voci.size(); ++i)
        s.importi[i] = voci[i]->text();
    s.lbla11Tot = lbla11Tot->text();
    s.lblTa11Tot = lblTa11Tot->text();
    s.lbla1tot = lbla1tot->text();
    s.lblTot = lblTot->text();
    s.lblTotAnno = lblTotAnno->text();
    const auto scelta = [](const std::array<QRadioButton*, 2>& coppia) {
        return coppia[0]->isChecked() ? QStringLiteral("S") : coppia[1]->isChecked() ? QStringLiteral("N") : QString();
    };
    s.partner = scelta(OptPartner);
    s.delega = scelta(OptDelega);
    s.txtDelegaDescrizione = TestoMultiriga(txtDelegaDescrizione);
    s.txtDelegaMotivazioni = TestoMultiriga(txtDelegaMotivazioni);
    s.chkDelega1 = chkDelega1->isChecked();
    s.chkDelega2 = chkDelega2->isChecked();
    for (const QComboBox* lista : listeRiferimento()) {
        if (mostraFuoriElenco(lista))
            s.fuoriElenco << lista->objectName();
    }
    return s;
}

// Compared with what the card showed for the row it read, through the mapping its store writes:
// a stored form that the card cannot show as stored (a code in lower case, split amounts that the
// percentages recompute, a Null shown as an empty item) is what the card showed, never a change.
// The read-only card of a printed application is never stored, so nothing on it counts as a
// change.
bool Corsi::CorsoNonModificato() const
{
    if (gDomandaStampata)
        return true;
    if (mNuovoCorso)
        return false;
    const Recordset& rs = rsQryCorsi();
    if (!mInseritoNonMostrato && (!rs.isOpen() || rs.bof() || rs.eof()))
        return true;
    // The figures the card works out change only with what the user typed, which is the change; a
    // ceiling it proposed in a box the user left alone is none.
    return !FinestraModificata(mMostrati, valori(), Preventivo::ColonneDerivate() + colonneProposte());
}

ValoriFinestra Corsi::valori() const
{
    return RigaCorso::ValoriDaScheda(LeggiScheda(), RigaCorso::NonConvertibile::Testo);
}

// The cost sheet is stored as it follows from the inputs stored with it, whatever the boxes that
// show its figures hold.
ValoriFinestra Corsi::colonneScheda() const
{
    SchedaCorso scheda = LeggiScheda();
    Preventivo::Ricalcola(scheda);
    return RigaCorso::ValoriDaScheda(scheda);
}

// A start year that the reference table holds as Null was stored as the empty text: the user is
// told, with the box of the look-up that met it, once the store is over.
void Corsi::avvisaAnniNulli(const ArchivioCorsi::AnniNulli& anniNulli)
{
    const Errore nullo(Errore::UsoNonValidoNull, QStringLiteral("Utilizzo non valido di Null"));
    const auto avvisa = [&nullo](const QString& routine) {
        MsgBox(QStringLiteral("Errore in Form.Corsi: ") + routine + QStringLiteral(" :") + nullo.numeroTesto()
                   + QStringLiteral(" - ") + nullo.descrizione(),
               Msg::Critical, QStringLiteral("ERRORE"));
    };
    if (anniNulli.settore)
        avvisa(QStringLiteral("RecuperaAnnoSettore"));
    if (anniNulli.comparto)
        avvisa(QStringLiteral("RecuperaAnnoComparto"));
}

void Corsi::nessunCodiceLibero()
{
    MsgBox(QStringLiteral("La sede ha già un corso con il codice 9999: non è possibile inserire altri corsi."),
           Msg::Critical, QStringLiteral("Inserimento Corso"));
}

bool Corsi::AggQuery()
{
    // An application printed in final form is never written, whatever the card shows.
    if (gDomandaStampata)
        return false;
    platform::Busy::set();
    QApplication::processEvents();
    ProgrBarSalva->setValue(0);
    ProgrBarSalva->show();
    bool scritto = false;
    // The course as stored, with what another workstation stored beside this store, read again
    // into rsQryCorsi; the card's caller shows it. A read that fails throws, and the card is left
    // as it was.
    bool mostrato = false;
    const bool sullaRiga = sullaRigaMostrata();
    const QString prima = lblCorso->text();
    const MostraSalvato rileggi = [this, sullaRiga, prima, &mostrato] {
        rileggiCorsoSalvato(sullaRiga, prima);
        mostrato = true;
    };
    // What the card shows once the store is over, when it is not the stored course.
    enum class Dopo { Niente, Sede, Corso, Unione, SedeCancellata, DomandaCancellata } dopo = Dopo::Niente;
    // A store beside another workstation's change that the check refuses: the outcome and the row
    // it would have left.
    std::optional<VerificaMemorizzato::Rifiuto> rifiuto;
    // A new course stored: its row as the card gave it (the key, the Guid and the card's columns).
    CopiaLetta inserito;
    // Which start years the store found held as Null (its last pass's).
    ArchivioCorsi::AnniNulli anniNulli;
    AnomaliaCorso(QStringLiteral("AggQuery"), [&] {
        const ValoriFinestra colonne = colonneScheda();
        ProgrBarSalva->setValue(37);
        // One store of the card's row through the store step, under the card's error box.
        const auto salva = [this, &dopo](RigaDaAggiornare riga, const MostraSalvato& mostra) {
            Salvataggio salvataggio;
            salvataggio.numDoma = sede().numDoma;
            salvataggio.righe.append(std::move(riga));
            salvataggio.errore = erroriSalvataggio(QStringLiteral("AggQuery"));
            // Given up in its error box, the card stays as it was.
            salvataggio.annullatoChiude = false;
            salvataggio.finestra = {[this](const EsitoSalvataggio&) { mostraSolaLettura(); },
                                    [&dopo](const EsitoSalvataggio&) { dopo = Dopo::DomandaCancellata; }};
            return SalvaRighe(DE().CorsiDB, std::move(salvataggio), mostra);
        };
        EsitoSalvataggio esito;
        if (!mNuovoCorso) {
            // The card's change against its snapshot (the row as it read it and what it showed of
            // it, which only a whole read of the course moves): what the user changed is written
            // where the row still holds what the card read or already holds the same, and a change
            // made meanwhile at another workstation to it is put to the user before anything is
            // stored; what the user did not change (a form the card cannot show as stored, a figure
            // worked out again) is written only where the row still holds what the card read.
            // Beside another workstation's change, the course that results is kept only when the
            // card's check accepts it. A Retry repeats the same store. What the store looks up (the
            // start years, the province the check reads) it looks up in its pass.
            const QString corso = lblCorso->text();
            RigaDaAggiornare riga
                = ArchivioCorsi::RigaDaSalvare(sede(), corso, mRigaCaricata, mMostrati, colonne, anniNulli,
                                               colonneProposte());
            // The province the check reads is looked up in the pass, with the row it judges.
            riga.accetta = [&rifiuto, compo = lblCompo->text(), completa = mVerificaCompleta,
                            &corso](platform::Database& db) {
                rifiuto = VerificaMemorizzato::Verifica(db, sede(), corso, {compo, LeggiSigProv(gProv), completa});
                return !rifiuto;
            };
            esito = salva(std::move(riga), rileggi);
            // The course was deleted at another workstation: when the user says so, it is stored
            // as a new course.
            if (esito.dopo == DopoSalvataggio::Cancellata) {
                if (!salvareComeNuovoCorso()) {
                    dopo = Dopo::Sede;
                    return;
                }
                mNuovoCorso = true;
            }
        }
        // A new course goes in by the road of a new partner, the store step's: its code is taken in
        // the store's pass.
        ArchivioCorsi::CorsoInserito nuovo;
        QString guid;
        if (mNuovoCorso) {
            guid = NuovoGuid();
            esito = salva(ArchivioCorsi::RigaNuova(sede(), guid, colonne, nuovo), {});
        }
        switch (esito.dopo) {
        case DopoSalvataggio::Salvato:
            scritto = true;
            break;
        case DopoSalvataggio::Concluso:
            return;
        case DopoSalvataggio::Cancellata:   // stored as a new course, or the site shown (above)
        case DopoSalvataggio::Resta:
            // Nothing stored; what the card shows then is its own.
            if (esito.esito == EsitoAggiornamento::Ricaricato) {
                // The other workstation's values, once read; a card that could not read them
                // keeps the user's.
                if (mostrato)
                    dopo = Dopo::Corso;
            } else if (esito.esito == EsitoAggiornamento::Rifiutato) {
                dopo = Dopo::Unione;
            } else if (esito.esito == EsitoAggiornamento::ProprietariaCancellata) {
                dopo = Dopo::SedeCancellata;
            } else if (esito.esito == EsitoAggiornamento::GiaPresente) {
                // A new course: the site has no code left.
                platform::Busy::clear();
                nessunCodiceLibero();
            }
            return;
        }
        if (!mNuovoCorso)
            return;
        anniNulli = nuovo.anniNulli;
        const QString& codice = nuovo.corso;
        lblCorso->setText(codice);
        gCorso = codice;
        gFiltroCorso = ArchivioCorsi::FiltroCorso(sede(), gCorso);
        mNuovoCorso = false;
        mNessunCorso = false;
        const QVariantList chiave = ArchivioCorsi::ChiaveCorso(sede(), codice);
        for (qsizetype i = 0; i < chiave.size(); ++i)
            inserito.insert(ArchivioCorsi::ColonneChiave().at(i).toLower(), chiave.at(i));
        inserito.insert(QStringLiteral("guid"), guid);
        for (const auto& [nome, valore] : colonne)
            inserito.insert(nome.toLower(), valore);
    });
    // The showing of a new course is no part of its store, which has committed: a read that fails
    // is told, and the store is never repeated.
    if (!inserito.isEmpty()) {
        try {
            rileggi();
        } catch (const Errore& e) {
            AvvisaLetturaFallita(e, true);
            // The card goes on holding the course as typed, now stored: a store of it is matched on
            // the row as inserted, every column counted as the user's, and then shows it.
            mRigaCaricata = inserito;
            mMostrati.clear();
            mInseritoNonMostrato = true;
        }
    }
    for (int valore = 86; valore <= 100; ++valore)
        ProgrBarSalva->setValue(valore);
    ProgrBarSalva->hide();
    platform::Busy::clear();
    if (scritto)
        avvisaAnniNulli(anniNulli);
    switch (dopo) {
    case Dopo::Niente:
        break;
    case Dopo::Sede:
        mostraSede();
        break;
    case Dopo::Corso:
        // The other workstation's values, on the card as they are stored (read again by the store).
        if (sullaRigaMostrata())
            AggControl();
        else
            mostraSede();
        break;
    case Dopo::Unione: {
        // The row as stored now is what the next store is matched on; the card shows this card's
        // changes over it, which the user corrects and stores again.
        bool trovato = false;
        AnomaliaCorso(QStringLiteral("AggControl"), [this, &trovato] {
            rsQryCorsi().requery();
            trovato = vaiAlCorso(lblCorso->text());
        });
        if (trovato) {
            AggControl();
            mostraUnione(*rifiuto);
        } else {
            mostraSede();
        }
        break;
    }
    case Dopo::SedeCancellata:
        chiudiSedeCancellata();
        break;
    case Dopo::DomandaCancellata:
        // The user was told; the card has nothing left to show.
        reject();
        break;
    }
    // Stored but not read again: the card shows what was typed, counted as changed, and its
    // caller goes no further (no course is shown over it, no move, no print).
    return scritto && mostrato;
}

void Corsi::mostraUnione(const VerificaMemorizzato::Rifiuto& rifiuto)
{
    mCaricamentoCorso = true;
    AnomaliaCorso(QStringLiteral("AggControl"), [this, &rifiuto] {
        mostraRiga([&rifiuto](const QString& colonna) { return rifiuto.riga.value(colonna.toLower()); });
    });
    mCaricamentoCorso = false;
    mostraEsito(rifiuto.esito,
                QStringLiteral("Il corso è stato modificato da un'altra postazione dopo che è stato letto. Le modifiche "
                               "fatte qui, insieme a quelle salvate dall'altra postazione, danno un corso che non supera "
                               "la verifica, per cui non è stato salvato nulla: la scheda lo mostra ora, per correggerlo "
                               "e salvarlo di nuovo.\r\n\r\n"));
}
