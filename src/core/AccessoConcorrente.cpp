#include "core/AccessoConcorrente.h"

#include "core/Globali.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/Errore.h"
#include "platform/MessageBox.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <stdexcept>

using platform::MsgBox;
using platform::UpdateOutcome;
namespace Msg = platform::Msg;

namespace {
const QString kAccesso = QStringLiteral("Accesso concorrente");

// Whether the column shares a group with one of the columns given.
bool legataA(const ColonneLegate& legate, const QString& colonna, const QStringList& altre)
{
    for (const QStringList& gruppo : legate) {
        if (!gruppo.contains(colonna, Qt::CaseInsensitive))
            continue;
        for (const QString& altra : altre) {
            if (gruppo.contains(altra, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}
} // namespace

QString TestoErroreAggiornamento(const Errore& e)
{
    return e.testoBox()
           + QStringLiteral("\r\n\r\nSi è verificato un errore inaspettato durante l'aggiornamento del record.\r\n"
                            "Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare.");
}

bool ChiediReinserimento()
{
    return MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da "
                                 "un altro operatore.\r\nReinserire il record?"),
                  Msg::YesNo + Msg::Exclamation, kAccesso)
        == Msg::Yes;
}

bool ChiediRiprova(const Errore& e, const QString& titolo)
{
    return MsgBox(TestoErroreAggiornamento(e), Msg::RetryCancel + Msg::Exclamation, titolo) == Msg::Retry;
}

bool ChiediConflitto(const RigheSalvate& righe, bool unione)
{
    // The store may have set the busy pointer: the question comes with the ordinary one.
    platform::Busy::clear();
    const QString dove = righe.tutte.isEmpty() ? QString() : QStringLiteral(", ") + righe.tutte;
    const QString nulla = righe.nessuna.isEmpty() ? QString() : QStringLiteral("non si salva nulla, ") + righe.nessuna
                                                                    + QStringLiteral("; ");
    return MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato modificato da un'altra postazione "
                                 "dopo che è stato letto: alcuni dei dati modificati qui sono stati cambiati anche là."
                                 "\r\n\r\nMantenere i dati inseriti qui?\r\n"
                                 "Sì: i dati modificati qui sostituiscono quelli dell'altra postazione")
                      + dove
                      + QStringLiteral("; gli altri dati restano come li ha salvati l'altra postazione.")
                      + (unione ? QStringLiteral(" Se i dati che ne risultano non superano i controlli della finestra, "
                                                 "non si salva nulla e la finestra li mostra per correggerli.")
                                : QString())
                      + QStringLiteral("\r\nNo: ")
                      + nulla
                      + QStringLiteral("si ricaricano i dati salvati dall'altra postazione e le modifiche fatte qui "
                                       "vanno perse."),
                  Msg::YesNo + Msg::Exclamation, kAccesso)
        == Msg::Yes;
}

void VerificaDomandaNonStampata(platform::Database& db, qint32 numDoma)
{
    const QVariant stampata = db.scalar(QStringLiteral("SELECT DomandaStampata FROM Domande WHERE NumDoma = ?"), {numDoma});
    if (stampata.toLongLong() != 0) {
        throw Errore(ErroreDomandaStampata,
                     QStringLiteral("La domanda è stata stampata in definitivo da un'altra postazione."));
    }
}

void AvvisaDomandaStampata()
{
    gDomandaStampata = true;
    platform::Busy::clear();
    MsgBox(QStringLiteral("La domanda è stata stampata in definitivo da un'altra postazione.\r\n"
                          "I dati non sono stati salvati e non è più possibile modificarli."),
           Msg::Exclamation, kAccesso);
}

EsitoSalvataggio RipetiSalvataggio(const std::function<void()>& salva, const std::function<DopoErrore(const Errore&)>& errore,
                                   const QString& titolo)
{
    for (;;) {
        try {
            salva();
            return EsitoSalvataggio::Salvato;
        } catch (const Errore& e) {
            const DopoErrore dopo = errore ? errore(e) : DopoErrore::Chiedi;
            if (dopo == DopoErrore::Fine)
                return EsitoSalvataggio::Gestito;
            if (dopo == DopoErrore::Riprova)
                continue;
            if (e.numero() == ErroreDomandaStampata) {
                AvvisaDomandaStampata();
                return EsitoSalvataggio::Stampata;
            }
            if (!ChiediRiprova(e, titolo))
                return EsitoSalvataggio::Annullato;
        }
    }
}

namespace {

qsizetype indiceColonna(const platform::Database::ObjectInfo& info, const QString& colonna)
{
    qsizetype n = 0;
    while (n < info.columns.size() && info.columns[n].compare(colonna, Qt::CaseInsensitive) != 0)
        ++n;
    return n;
}

// The columns whose value the store changes, as the table's types compare them.
QStringList colonneCambiate(const platform::Database::ObjectInfo& info, const RigaDaAggiornare& riga)
{
    QStringList cambiati;
    for (const platform::ColumnEdit& c : riga.colonne) {
        const qsizetype n = indiceColonna(info, c.column);
        if (n < info.columns.size() && !platform::sameStoredValue(info.types[n], c.read, c.value))
            cambiati << c.column;
    }
    return cambiati;
}

// The values that the row holds now in the columns that the store changes, as their values read:
// what the user is asked about when the row was changed elsewhere. False when the row is gone.
bool leggiOra(platform::Database& db, RigaDaAggiornare& riga)
{
    const platform::Database::ObjectInfo info = db.describe(riga.tabella);
    const QStringList cambiati = colonneCambiate(info, riga);
    // With the changed columns, the others of their groups: a yes stores them as the window holds them.
    QStringList colonne;
    QList<qsizetype> cambiate;
    for (qsizetype i = 0; i < riga.colonne.size(); ++i) {
        const platform::ColumnEdit& c = riga.colonne[i];
        const qsizetype n = indiceColonna(info, c.column);
        if (n < info.columns.size() && (cambiati.contains(c.column) || legataA(riga.legate, c.column, cambiati))) {
            colonne << info.columns[n];
            cambiate << i;
        }
    }
    QSqlQuery ora = platform::selectRow(db, info.name, riga.chiavi, riga.valoriChiave, colonne);
    if (!ora.next())
        return false;
    for (qsizetype j = 0; j < cambiate.size(); ++j)
        riga.colonne[cambiate[j]].read = ora.value(static_cast<int>(j));
    return true;
}

// Whether the row holds, in a column the window shows, another value than the window read: a
// store now lands beside another workstation's change. False when the row is gone.
bool cambiataAltrove(platform::Database& db, const RigaDaAggiornare& riga)
{
    const platform::Database::ObjectInfo info = db.describe(riga.tabella);
    QStringList colonne;
    QList<qsizetype> tipi;
    QVariantList lette;
    for (const platform::ColumnEdit& c : riga.lette) {
        const qsizetype n = indiceColonna(info, c.column);
        if (n < info.columns.size()) {
            colonne << info.columns[n];
            tipi << n;
            lette << c.read;
        }
    }
    if (colonne.isEmpty())
        return false;
    QSqlQuery ora = platform::selectRow(db, info.name, riga.chiavi, riga.valoriChiave, colonne);
    if (!ora.next())
        return false;
    for (qsizetype j = 0; j < colonne.size(); ++j) {
        if (!platform::sameStoredValue(info.types[tipi[j]], ora.value(static_cast<int>(j)), lette[j]))
            return true;
    }
    return false;
}

// A group is matched whole: another workstation's change to a column of it that this store
// leaves as read is a change to the same datum, put to the user, never kept silently beside
// this store's change to another column of the group.
void abbinaGruppi(platform::Database& db, QList<RigaDaAggiornare>& righe)
{
    for (RigaDaAggiornare& riga : righe) {
        if (riga.legate.isEmpty())
            continue;
        const QStringList cambiati = colonneCambiate(db.describe(riga.tabella), riga);
        for (platform::ColumnEdit& c : riga.colonne)
            c.matchUnchanged = legataA(riga.legate, c.column, cambiati);
    }
}

// A row put back: every column of the table from the row as the window read it, with the
// window's changes over it (a value that only shows a Null keeps the Null) and its key.
void reinserisci(platform::Database& db, const RigaDaAggiornare& riga)
{
    QStringList colonne;
    QVariantList valori;
    for (const QString& colonna : db.describe(riga.tabella).columns) {
        const auto uguale = [&colonna](const QString& c) { return c.compare(colonna, Qt::CaseInsensitive) == 0; };
        const auto chiave = std::find_if(riga.chiavi.cbegin(), riga.chiavi.cend(), uguale);
        const auto modifica = std::find_if(riga.colonne.cbegin(), riga.colonne.cend(),
                                           [&uguale](const platform::ColumnEdit& c) { return uguale(c.column); });
        QVariant valore;
        if (chiave != riga.chiavi.cend())
            valore = riga.valoriChiave.value(chiave - riga.chiavi.cbegin());
        else if (modifica != riga.colonne.cend() && !VuotoPerNull(modifica->read, modifica->value))
            valore = modifica->value;
        else if (riga.intera.contains(colonna.toLower()))
            valore = riga.intera.value(colonna.toLower());
        else if (modifica != riga.colonne.cend())
            valore = modifica->read;
        else
            continue;   // the table's default
        colonne << colonna;
        valori << valore;
    }
    platform::insertRow(db, riga.tabella, colonne, valori);
}

// What a pass of the Salva met.
struct Passo {
    enum Tipo { Scritto, Conflitto, Rifiutato, Assente } tipo = Scritto;
    qsizetype riga = -1;   // Assente: which row
};

// The rows inside the Salva's transaction, after the printed check: Conflitto as soon as one of
// them was changed elsewhere in the same data (the caller then commits nothing), Assente for a row
// deleted elsewhere, Rifiutato when a row's judgement refuses it.
Passo scriviRighe(platform::Database& db, const QList<RigaDaAggiornare>& righe)
{
    VerificaDomandaNonStampata(db, gNumDoma);
    for (qsizetype i = 0; i < righe.size(); ++i) {
        const RigaDaAggiornare& riga = righe[i];
        if (riga.reinserisci) {
            reinserisci(db, riga);
            if (riga.completa)
                riga.completa(db);
            continue;
        }
        const bool unione = riga.accettaUnione && cambiataAltrove(db, riga);
        const UpdateOutcome esito
            = platform::updateRow(db, riga.tabella, riga.chiavi, riga.valoriChiave, riga.colonne, riga.sovrascrivi);
        if (esito == UpdateOutcome::Missing)
            return {Passo::Assente, i};
        if (esito == UpdateOutcome::ChangedElsewhere)
            return {Passo::Conflitto, i};
        if (riga.completa)
            riga.completa(db);
        if (unione && esito == UpdateOutcome::Stored && !riga.accettaUnione(db))
            return {Passo::Rifiutato, i};
    }
    return {};
}

// Before the question: what the rows hold now in the data the user is asked about, as their
// values read, so that a yes stores where they still hold it. The index of a row found gone, or -1.
qsizetype rileggiRighe(platform::Database& db, QList<RigaDaAggiornare>& righe)
{
    for (qsizetype i = 0; i < righe.size(); ++i) {
        if (!righe[i].reinserisci && !leggiOra(db, righe[i]))
            return i;
    }
    return -1;
}

} // namespace

EsitoAggiornamento SalvaRighe(platform::Database& db, Salvataggio salvataggio, const MostraSalvato& mostra)
{
    // The rows of this Salva: the window's changes against its snapshot. Only the question's yes
    // moves their values read, to what the user was asked about; nothing else of a pass does.
    QList<RigaDaAggiornare>& righe = salvataggio.righe;
    const bool unione = std::any_of(righe.cbegin(), righe.cend(), [](const RigaDaAggiornare& r) {
        return static_cast<bool>(r.accettaUnione);
    });
    // A row deleted elsewhere: the window's road, then the next pass.
    const auto assente = [&](qsizetype i) {
        platform::Busy::clear();
        const RigaAssente scelta = salvataggio.assente ? salvataggio.assente(i) : (AvvisaRigaCancellata(), RigaAssente::Fine);
        if (scelta == RigaAssente::Reinserisci)
            righe[i].reinserisci = true;
        else if (scelta == RigaAssente::Lascia)
            righe.removeAt(i);
        return scelta != RigaAssente::Fine;
    };
    for (;;) {
        try {
            abbinaGruppi(db, righe);
            Passo passo;
            {
                platform::Database::Transaction transazione(db);
                passo = scriviRighe(db, righe);
                // Anything but a whole pass ends the transaction without its commit: nothing of
                // it stays.
                if (passo.tipo == Passo::Scritto)
                    transazione.commit();
            }
            switch (passo.tipo) {
            case Passo::Scritto:
                mostra();
                return EsitoAggiornamento::Salvato;
            case Passo::Rifiutato:
                return EsitoAggiornamento::Rifiutato;
            case Passo::Assente:
                if (!assente(passo.riga))
                    return EsitoAggiornamento::Gestito;
                continue;
            case Passo::Conflitto:
                break;
            }
            // Asked against the rows as stored now; a yes stores where they still hold that.
            const qsizetype sparita = rileggiRighe(db, righe);
            if (sparita >= 0) {
                if (!assente(sparita))
                    return EsitoAggiornamento::Gestito;
                continue;
            }
            if (!ChiediConflitto(salvataggio.nomi, unione)) {
                mostra();
                return EsitoAggiornamento::Ricaricato;
            }
        } catch (const Errore& e) {
            const DopoErrore dopo = salvataggio.errore ? salvataggio.errore(e) : DopoErrore::Chiedi;
            if (dopo == DopoErrore::Fine)
                return EsitoAggiornamento::Gestito;
            if (dopo == DopoErrore::Riprova)
                continue;
            if (e.numero() == ErroreDomandaStampata) {
                AvvisaDomandaStampata();
                return EsitoAggiornamento::Stampata;
            }
            platform::Busy::clear();
            if (!ChiediRiprova(e, salvataggio.titolo))
                return EsitoAggiornamento::Annullato;
        }
    }
}

RigaDaAggiornare RigaDallaCopia(const QString& tabella, const QStringList& chiavi, const QVariantList& valoriChiave,
                                const CopiaLetta& letta, const QList<std::pair<QString, QVariant>>& valori,
                                const ColonneLegate& legate)
{
    RigaDaAggiornare riga;
    riga.tabella = tabella;
    riga.chiavi = chiavi;
    riga.valoriChiave = valoriChiave;
    for (const auto& [colonna, valore] : valori)
        riga.colonne.append({colonna, letta.value(colonna.toLower()), valore});
    riga.colonne = SoloModifiche(riga.colonne);
    riga.legate = legate;
    riga.intera = letta;
    return riga;
}

bool VuotoPerNull(const QVariant& letto, const QVariant& valore)
{
    const bool nullo = !letto.isValid() || letto.isNull()
                       || (letto.typeId() == QMetaType::QString && static_cast<const QString*>(letto.constData())->isNull());
    return nullo && valore.typeId() == QMetaType::QString && valore.toString().isEmpty();
}

QList<platform::ColumnEdit> SoloModifiche(const QList<platform::ColumnEdit>& colonne)
{
    QList<platform::ColumnEdit> modifiche;
    for (const platform::ColumnEdit& c : colonne) {
        if (!VuotoPerNull(c.read, c.value))
            modifiche.append(c);
    }
    return modifiche;
}

CopiaLetta LeggiCopia(platform::Database& db, const QString& tabella, const QStringList& chiavi, const QVariantList& valoriChiave)
{
    const QString nome = db.objectName(tabella);
    if (nome.isEmpty())
        throw Errore(Errore::ErroreSql, QStringLiteral("Il motore di database non trova la tabella '%1'.").arg(tabella));
    QSqlQuery q = platform::selectRow(db, nome, chiavi, valoriChiave);
    CopiaLetta letta;
    if (!q.next())
        return letta;
    const QSqlRecord campi = q.record();
    for (int i = 0; i < campi.count(); ++i)
        letta.insert(campi.fieldName(i).toLower(), q.value(i));
    return letta;
}

QList<platform::ColumnEdit> ModificheCopia(const QList<platform::ColumnEdit>& modifiche, const CopiaLetta& letta,
                                           const ColonneLegate& legate)
{
    QList<platform::ColumnEdit> copia;
    QStringList cambiate;
    for (const platform::ColumnEdit& c : SoloModifiche(modifiche)) {
        // No declared type: the row's value read and its value now come alike from the window.
        if (!platform::sameStoredValue(QString(), c.read, c.value)) {
            copia.append({c.column, letta.value(c.column.toLower()), c.value});
            cambiate << c.column;
        }
    }
    for (const platform::ColumnEdit& c : modifiche) {
        if (!cambiate.contains(c.column) && legataA(legate, c.column, cambiate))
            copia.append({c.column, letta.value(c.column.toLower()), c.value});
    }
    return copia;
}

bool DomandaPresente(platform::Database& db, qint32 numDoma)
{
    return platform::rowExists(db, QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {numDoma});
}

void AvvisaDomandaCancellata()
{
    MsgBox(QStringLiteral("La domanda è stata cancellata da un'altra postazione.\r\nI dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

void AvvisaSedeCancellata()
{
    MsgBox(QStringLiteral("La sede è stata cancellata da un'altra postazione.\r\nI dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

void AvvisaCorsoCancellato()
{
    MsgBox(QStringLiteral("Il corso è stato cancellato da un'altra postazione.\r\nI dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

void AvvisaRigaCancellata()
{
    MsgBox(QStringLiteral("Il record che si sta cercando di aggiornare è stato cancellato da un'altra postazione.\r\n"
                          "I dati non sono stati salvati."),
           Msg::Exclamation, kAccesso);
}

ColonneLegate GruppiDelleRegole(const QList<QStringList>& colonneDelleRegole)
{
    ColonneLegate gruppi;
    for (const QStringList& regola : colonneDelleRegole) {
        if (regola.size() < 2)
            continue;
        // Every group that shares a column with the rule, then the rule's columns: one group.
        QStringList unito;
        for (qsizetype i = 0; i < gruppi.size();) {
            const bool tocca = std::any_of(regola.cbegin(), regola.cend(), [&](const QString& colonna) {
                return gruppi[i].contains(colonna, Qt::CaseInsensitive);
            });
            if (tocca)
                unito += gruppi.takeAt(i);
            else
                ++i;
        }
        unito += regola;
        QStringList gruppo;
        for (const QString& colonna : unito) {
            if (!gruppo.contains(colonna, Qt::CaseInsensitive))
                gruppo << colonna;
        }
        gruppi.append(gruppo);
    }
    return gruppi;
}

LetturaRegola::LetturaRegola(const QStringList& dichiarate, std::function<QWidget*(const QString&)> casella)
    : mDichiarate(dichiarate), mCasella(std::move(casella))
{
}

QWidget* LetturaRegola::operator()(const QString& colonna) const
{
    if (!mDichiarate.contains(colonna, Qt::CaseInsensitive))
        throw RegolaNonDichiarata(colonna, false);
    QWidget* casella = mCasella(colonna);
    if (!casella)
        throw RegolaNonDichiarata(colonna, true);
    return casella;
}

RegolaNonDichiarata::RegolaNonDichiarata(const QString& colonna, bool dichiarata)
    : std::logic_error(dichiarata ? "the check has no box for the column " + colonna.toStdString()
                                  : "a rule of the check reads the column " + colonna.toStdString()
                                        + " that it does not declare"),
      colonna(colonna)
{
}

void AvvisaRegolaNonDichiarata(const RegolaNonDichiarata& e)
{
    platform::Busy::clear();
    MsgBox(QStringLiteral("Il controllo dei dati non è stato completato per un errore del programma (colonna %1).\r\n"
                          "I dati non sono stati salvati: segnalare questo messaggio al servizio di assistenza.")
               .arg(e.colonna),
           Msg::Critical, QStringLiteral("Verifica dati"));
}
