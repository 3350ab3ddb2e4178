#include "core/SalvaRighe.h"

#include "core/Globali.h"
#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/Errore.h"

#include <QSqlQuery>

#include <algorithm>

using platform::UpdateOutcome;

void VerificaDomandaNonStampata(platform::Database& db, qint32 numDoma)
{
    const QVariant stampata = db.scalar(QStringLiteral("SELECT DomandaStampata FROM Domande WHERE NumDoma = ?"), {numDoma});
    if (stampata.toLongLong() != 0) {
        throw Errore(ErroreDomandaStampata,
                     QStringLiteral("La domanda è stata stampata in definitivo da un'altra postazione."));
    }
}

bool DomandaPresente(platform::Database& db, qint32 numDoma)
{
    return platform::rowExists(db, QStringLiteral("Domande"), {QStringLiteral("NumDoma")}, {numDoma});
}

namespace {

qsizetype indiceColonna(const platform::Database::ObjectInfo& info, const QString& colonna)
{
    qsizetype n = 0;
    while (n < info.columns.size() && info.columns[n].compare(colonna, Qt::CaseInsensitive) != 0)
        ++n;
    return n;
}

// The columns that the user changed to another value than the row held when read, as the table's
// types compare them: what a conflict is about.
QStringList colonneCambiate(const platform::Database::ObjectInfo& info, const RigaDaAggiornare& riga)
{
    QStringList cambiati;
    for (const platform::ColumnEdit& c : riga.colonne) {
        const qsizetype n = indiceColonna(info, c.column);
        if (c.edited && n < info.columns.size() && !platform::sameStoredValue(info.types[n], c.read, c.value))
            cambiati << c.column;
    }
    return cambiati;
}

// The values that the row holds now in the columns that the user changed, as their values read:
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
        if (n < info.columns.size() && (cambiati.contains(c.column) || LegataA(riga.legate, c.column, cambiati))) {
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
        if (riga.legate.isEmpty() || riga.inserisci)
            continue;
        const QStringList cambiati = colonneCambiate(db.describe(riga.tabella), riga);
        for (platform::ColumnEdit& c : riga.colonne)
            c.matchUnchanged = LegataA(riga.legate, c.column, cambiati);
    }
}

// A row inserted: every column of the table from the row as the window read it, with the
// window's values over it, and its key.
void inserisci(platform::Database& db, const RigaDaAggiornare& riga)
{
    QStringList colonne;
    QVariantList valori;
    for (const QString& colonna : db.describe(riga.tabella).columns) {
        const auto uguale = [&colonna](const QString& c) { return c.compare(colonna, Qt::CaseInsensitive) == 0; };
        const auto chiave = std::find_if(riga.chiavi.cbegin(), riga.chiavi.cend(), uguale);
        const auto valore = std::find_if(riga.colonne.cbegin(), riga.colonne.cend(),
                                         [&uguale](const platform::ColumnEdit& c) { return uguale(c.column); });
        if (chiave != riga.chiavi.cend())
            valori << riga.valoriChiave.value(chiave - riga.chiavi.cbegin());
        else if (valore != riga.colonne.cend())
            valori << valore->value;
        else if (riga.intera.contains(colonna.toLower()))
            valori << riga.intera.value(colonna.toLower());
        else
            continue;   // the table's default
        colonne << colonna;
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
        if (riga.inserisci) {
            if (riga.appartiene && !riga.appartiene(db))
                return {Passo::Assente, i};
            inserisci(db, riga);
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
        if (!righe[i].inserisci && !leggiOra(db, righe[i]))
            return i;
    }
    return -1;
}

// The passes of a Salva, up to its outcome; the showing comes after them.
EsitoAggiornamento passi(platform::Database& db, Salvataggio& salvataggio)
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
            righe[i].inserisci = true;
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
            if (!ChiediConflitto(salvataggio.nomi, unione))
                return EsitoAggiornamento::Ricaricato;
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
            if (!ChiediRiprova(e, salvataggio.titolo))
                return EsitoAggiornamento::Annullato;
        }
    }
}

} // namespace

EsitoAggiornamento SalvaRighe(platform::Database& db, Salvataggio salvataggio, const MostraSalvato& mostra)
{
    const EsitoAggiornamento esito = passi(db, salvataggio);
    if (esito == EsitoAggiornamento::Salvato || esito == EsitoAggiornamento::Ricaricato) {
        // Whatever the showing meets, what was stored stays stored, and no pass runs again.
        try {
            if (mostra)
                mostra();
        } catch (const Errore& e) {
            AvvisaLetturaFallita(e, esito == EsitoAggiornamento::Salvato);
        }
    }
    return esito;
}
