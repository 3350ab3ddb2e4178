#include "core/SalvaRighe.h"

#include "platform/Busy.h"
#include "platform/Database.h"
#include "platform/Errore.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

using platform::ColumnEdit;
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

// The row's columns as a pass writes them: with the columns that the user changed to another
// value than the row held when read, the others of their groups are matched on their values read
// (a change made elsewhere to one of them is a change to the same datum); a group the user did not
// change is written whole or not at all (ColumnEdit::group).
QList<ColumnEdit> colonneDelPasso(const platform::Database::ObjectInfo& info, const RigaDaAggiornare& riga)
{
    QStringList cambiate;
    for (const ColumnEdit& c : riga.colonne) {
        const qsizetype n = indiceColonna(info, c.column);
        if (c.edited && n < info.columns.size() && !platform::sameStoredValue(info.types[n], c.read, c.value))
            cambiate << c.column;
    }
    QList<ColumnEdit> colonne = riga.colonne;
    for (ColumnEdit& c : colonne) {
        c.matchUnchanged = LegataA(riga.legate, c.column, cambiate);
        for (qsizetype g = 0; g < riga.legate.size(); ++g) {
            if (riga.legate[g].contains(c.column, Qt::CaseInsensitive))
                c.group = static_cast<int>(g);
        }
    }
    return colonne;
}

// The values that the row holds now in the columns that the pass matches (the user's changes and
// their groups), in the order of its columns, as the question's yes takes them for its values
// read; nothing when the row is gone.
std::optional<QList<std::pair<qsizetype, QVariant>>> leggiOra(platform::Database& db, const RigaDaAggiornare& riga)
{
    const platform::Database::ObjectInfo info = db.describe(riga.tabella);
    const QList<ColumnEdit> colonne = colonneDelPasso(info, riga);
    QStringList nomi;
    QList<qsizetype> indici;
    for (qsizetype i = 0; i < colonne.size(); ++i) {
        const qsizetype n = indiceColonna(info, colonne[i].column);
        if (n < info.columns.size() && (colonne[i].edited || colonne[i].matchUnchanged)) {
            nomi << info.columns[n];
            indici << i;
        }
    }
    platform::Database::Query ora = platform::selectRow(db, info.name, riga.chiavi, riga.valoriChiave, nomi);
    if (!ora->next())
        return std::nullopt;
    QList<std::pair<qsizetype, QVariant>> valori;
    for (qsizetype j = 0; j < indici.size(); ++j)
        valori.append({indici[j], ora->value(static_cast<int>(j))});
    return valori;
}

// Whether the row holds, in a column the window stores, another value than the window read: a
// store now lands beside another workstation's change. False when the row is gone.
bool cambiataAltrove(platform::Database& db, const RigaDaAggiornare& riga)
{
    const platform::Database::ObjectInfo info = db.describe(riga.tabella);
    QStringList nomi;
    QList<qsizetype> tipi;
    QVariantList lette;
    for (const ColumnEdit& c : riga.colonne) {
        const qsizetype n = indiceColonna(info, c.column);
        if (n < info.columns.size()) {
            nomi << info.columns[n];
            tipi << n;
            lette << c.read;
        }
    }
    if (nomi.isEmpty())
        return false;
    platform::Database::Query ora = platform::selectRow(db, info.name, riga.chiavi, riga.valoriChiave, nomi);
    if (!ora->next())
        return false;
    for (qsizetype j = 0; j < nomi.size(); ++j) {
        if (!platform::sameStoredValue(info.types[tipi[j]], ora->value(static_cast<int>(j)), lette[j]))
            return true;
    }
    return false;
}

// What the row a copy is taken from holds now, in the columns the copy takes from it (by the
// copy's column, in lower case): read in the pass, once that row is written.
QHash<QString, QVariant> valoriCopiati(platform::Database& db, const QList<RigaDaAggiornare>& righe,
                                       const RigaDaAggiornare& riga)
{
    QHash<QString, QVariant> copiati;
    if (!riga.copiaDi || riga.copiaDi->colonne.isEmpty())
        return copiati;
    const RigaDaAggiornare& origine = righe.at(riga.copiaDi->riga);
    QStringList nomi;
    for (const auto& [colonna, daColonna] : riga.copiaDi->colonne)
        nomi << daColonna;
    platform::Database::Query ora
        = platform::selectRow(db, db.objectName(origine.tabella), origine.chiavi, origine.valoriChiave, nomi);
    if (!ora->next())
        return copiati;
    for (qsizetype j = 0; j < riga.copiaDi->colonne.size(); ++j)
        copiati.insert(riga.copiaDi->colonne[j].first.toLower(), ora->value(static_cast<int>(j)));
    return copiati;
}

// A row inserted: every column of the table from the row as the window read it, with the
// window's values over it, and its key; a copy takes what its row holds (RigaDaAggiornare::copiaDi).
void inserisci(platform::Database& db, const QList<RigaDaAggiornare>& righe, const RigaDaAggiornare& riga)
{
    const QHash<QString, QVariant> copiati = valoriCopiati(db, righe, riga);
    QStringList colonne;
    QVariantList valori;
    for (const QString& colonna : db.describe(riga.tabella).columns) {
        const auto uguale = [&colonna](const QString& c) { return c.compare(colonna, Qt::CaseInsensitive) == 0; };
        const auto chiave = std::find_if(riga.chiavi.cbegin(), riga.chiavi.cend(), uguale);
        const auto valore = std::find_if(riga.colonne.cbegin(), riga.colonne.cend(),
                                         [&uguale](const ColumnEdit& c) { return uguale(c.column); });
        if (chiave != riga.chiavi.cend())
            valori << riga.valoriChiave.value(chiave - riga.chiavi.cbegin());
        else if (copiati.contains(colonna.toLower()))
            valori << copiati.value(colonna.toLower());
        else if (valore != riga.colonne.cend())
            valori << valore->value;
        else if (riga.letta.contains(colonna.toLower()))
            valori << riga.letta.value(colonna.toLower());
        else
            continue;   // the table's default
        colonne << colonna;
    }
    platform::insertRow(db, riga.tabella, colonne, valori);
}

// What one pass of the Salva met.
struct Passo {
    enum Tipo { Scritto, Conflitto, Rifiutato, Assente, DomandaCancellata, ProprietariaCancellata, GiaPresente };
    Tipo tipo = Scritto;
    qsizetype riga = -1;   // Assente: which row
    // Scritto: whether the pass put back a row deleted elsewhere (one that another workstation
    // put back meanwhile is stored over, not put back).
    bool reinserita = false;
    // Conflitto, once read again: what each row holds now in the columns the pass matches (ora[i]
    // for righe[i], by the place of the column; empty for a row inserted or left out).
    QList<QList<std::pair<qsizetype, QVariant>>> ora = {};
};

// The state of a Salva between its passes; the rows themselves (and their snapshot) are changed
// only by the question's yes.
struct Stato {
    QSet<qsizetype> reinserite;
    QSet<qsizetype> lasciate;
    std::optional<bool> reinserire;   // the answer to the question whether to put rows back
};

// What a row belongs to, when it is missing or to be inserted: the application, then the row it
// belongs to (appartieneA). Nothing when both are still stored. The application's own row,
// missing, is the application deleted.
std::optional<Passo> appartenenzaCancellata(platform::Database& db, qint32 numDoma, const RigaDaAggiornare& riga)
{
    if (riga.domanda || !DomandaPresente(db, numDoma))
        return Passo{Passo::DomandaCancellata};
    if (riga.appartieneA && !platform::rowExists(db, riga.appartieneA->tabella, riga.appartieneA->chiavi,
                                                  riga.appartieneA->valori))
        return Passo{Passo::ProprietariaCancellata};
    return std::nullopt;
}

// A row found missing: what it belongs to, then the row itself.
Passo assente(platform::Database& db, qint32 numDoma, const RigaDaAggiornare& riga, qsizetype i)
{
    return appartenenzaCancellata(db, numDoma, riga).value_or(Passo{Passo::Assente, i});
}

// One pass, inside the Salva's transaction: the printed check, then the rows in their order, up
// to the first that cannot be stored as it is (the caller then commits nothing).
Passo scriviRighe(platform::Database& db, const Salvataggio& salvataggio, const Stato& stato)
{
    VerificaDomandaNonStampata(db, salvataggio.numDoma);
    const QList<RigaDaAggiornare>& righe = salvataggio.righe;
    Passo scritto;
    for (qsizetype i = 0; i < righe.size(); ++i) {
        if (stato.lasciate.contains(i))
            continue;
        // A row numbered in the pass goes in under the key it takes now.
        std::optional<RigaDaAggiornare> numerata;
        if (righe[i].nuova && righe[i].chiaveNuova) {
            std::optional<QVariantList> chiave = righe[i].chiaveNuova(db);
            if (!chiave)
                return {Passo::GiaPresente};
            numerata = righe[i];
            numerata->valoriChiave = std::move(*chiave);
        }
        const RigaDaAggiornare& riga = numerata ? *numerata : righe[i];
        // A row put back elsewhere meanwhile is stored as any other, against the snapshot, and
        // read again as any other for the question (rileggiRighe).
        const bool inserita = (riga.nuova || stato.reinserite.contains(i))
                              && !platform::rowExists(db, riga.tabella, riga.chiavi, riga.valoriChiave);
        if (inserita || riga.nuova) {
            if (const std::optional<Passo> cancellata = appartenenzaCancellata(db, salvataggio.numDoma, riga))
                return *cancellata;
            if (!inserita)
                return {Passo::GiaPresente};
            inserisci(db, righe, riga);
            if (riga.completa)
                riga.completa(db);
            if (!riga.nuova)
                scritto.reinserita = true;
            continue;
        }
        const bool unione = riga.accetta && cambiataAltrove(db, riga);
        const UpdateOutcome esito = platform::updateRow(db, riga.tabella, riga.chiavi, riga.valoriChiave,
                                                        colonneDelPasso(db.describe(riga.tabella), riga));
        if (esito == UpdateOutcome::Missing)
            return assente(db, salvataggio.numDoma, riga, i);
        if (esito == UpdateOutcome::ChangedElsewhere)
            return {Passo::Conflitto};
        if (riga.completa)
            riga.completa(db);
        if (unione && esito == UpdateOutcome::Stored && !riga.accetta(db))
            return {Passo::Rifiutato};
    }
    return scritto;
}

// After a conflict, once the pass is rolled back: every row as stored now, in one read
// transaction, so that the question is about one state of them; a row found gone instead. A row
// the user chose to put back is read as any other where it is stored again (put back elsewhere
// meanwhile, it may be what the conflict is about); still gone, the next pass puts it back.
Passo rileggiRighe(platform::Database& db, const Salvataggio& salvataggio, const Stato& stato)
{
    platform::Database::ReadTransaction lettura(db);
    const QList<RigaDaAggiornare>& righe = salvataggio.righe;
    Passo conflitto{Passo::Conflitto};
    for (qsizetype i = 0; i < righe.size(); ++i) {
        if (stato.lasciate.contains(i) || righe[i].nuova) {
            conflitto.ora.append(QList<std::pair<qsizetype, QVariant>>());
            continue;
        }
        const auto ora = leggiOra(db, righe[i]);
        if (!ora && stato.reinserite.contains(i)) {
            conflitto.ora.append(QList<std::pair<qsizetype, QVariant>>());
            continue;
        }
        if (!ora)
            return assente(db, salvataggio.numDoma, righe[i], i);
        conflitto.ora.append(*ora);
    }
    return conflitto;
}

// A row deleted elsewhere, the application and what it belongs to still stored: its road. True
// when the Salva goes on with its next pass (the row put back, or left out).
bool siRiprende(const Salvataggio& salvataggio, qsizetype i, Stato& stato)
{
    const SeCancellata se = salvataggio.righe[i].seCancellata;
    if (se == SeCancellata::Fine)
        return false;
    if (se != SeCancellata::Lascia) {
        if (!stato.reinserire)
            stato.reinserire = ChiediReinserimento(salvataggio.nomi.reinserimento);
        if (*stato.reinserire) {
            stato.reinserite.insert(i);
            return true;
        }
        if (se == SeCancellata::Chiedi)
            return false;
    }
    stato.lasciate.insert(i);
    return true;
}

DopoSalvataggio dopoSalvataggio(EsitoAggiornamento esito, const Salvataggio& salvataggio)
{
    switch (esito) {
    case EsitoAggiornamento::Salvato:
        return DopoSalvataggio::Salvato;
    case EsitoAggiornamento::Stampata:
    case EsitoAggiornamento::DomandaCancellata:
        return DopoSalvataggio::Concluso;
    case EsitoAggiornamento::Annullato:
        return salvataggio.annullatoChiude ? DopoSalvataggio::Concluso : DopoSalvataggio::Resta;
    case EsitoAggiornamento::Cancellata:
        return DopoSalvataggio::Cancellata;
    case EsitoAggiornamento::Ricaricato:
    case EsitoAggiornamento::Rifiutato:
    case EsitoAggiornamento::ProprietariaCancellata:
    case EsitoAggiornamento::GiaPresente:
        break;
    }
    return DopoSalvataggio::Resta;
}

// How the question names the rows of the next pass: the window's own alone once every copy beside
// it is left out.
RigheSalvate nomiDelPasso(const Salvataggio& salvataggio, const Stato& stato)
{
    const qsizetype copie = salvataggio.righe.size() - 1;
    if (salvataggio.nomi.propria.isEmpty() || copie < 1 || stato.lasciate.contains(0) || stato.lasciate.size() < copie)
        return salvataggio.nomi;
    RigheSalvate nomi = salvataggio.nomi;
    nomi.tutte = nomi.propria;
    nomi.nessuna.clear();
    return nomi;
}

// The passes of a Salva, up to its outcome; the showing comes after them.
EsitoSalvataggio passi(platform::Database& db, Salvataggio& salvataggio)
{
    QList<RigaDaAggiornare>& righe = salvataggio.righe;
    const bool unione = std::any_of(righe.cbegin(), righe.cend(), [](const RigaDaAggiornare& r) {
        return static_cast<bool>(r.accetta);
    });
    Stato stato;
    bool stampata = false;
    const BoxErrore box = [&salvataggio, &stampata](const Errore& e) {
        if (e.numero() == ErroreDomandaStampata) {
            stampata = true;
            return false;
        }
        return salvataggio.errore(e);
    };
    for (;;) {
        Passo passo;
        const bool riuscito = ConRiprova(
            [&] {
                {
                    platform::Database::Transaction transazione(db);
                    passo = scriviRighe(db, salvataggio, stato);
                    // Anything but a whole pass ends the transaction without its commit: nothing
                    // of it stays.
                    if (passo.tipo == Passo::Scritto)
                        transazione.commit();
                }
                if (passo.tipo == Passo::Conflitto)
                    passo = rileggiRighe(db, salvataggio, stato);
            },
            box);
        const auto fine = [&stato, &salvataggio, &passo](EsitoAggiornamento e, qsizetype cancellata = -1) {
            const bool reinserita = e == EsitoAggiornamento::Salvato ? passo.reinserita : !stato.reinserite.isEmpty();
            EsitoSalvataggio esito{e, dopoSalvataggio(e, salvataggio), reinserita, stato.lasciate.values(), cancellata};
            std::sort(esito.lasciate.begin(), esito.lasciate.end());
            return esito;
        };
        if (!riuscito) {
            if (!stampata)
                return fine(EsitoAggiornamento::Annullato);
            AvvisaDomandaStampata();
            return fine(EsitoAggiornamento::Stampata);
        }
        switch (passo.tipo) {
        case Passo::Scritto:
            return fine(EsitoAggiornamento::Salvato);
        case Passo::Rifiutato:
            return fine(EsitoAggiornamento::Rifiutato);
        case Passo::GiaPresente:
            return fine(EsitoAggiornamento::GiaPresente);
        case Passo::ProprietariaCancellata:
            return fine(EsitoAggiornamento::ProprietariaCancellata);
        case Passo::DomandaCancellata:
            platform::Busy::clear();
            AvvisaDomandaCancellata();
            return fine(EsitoAggiornamento::DomandaCancellata);
        case Passo::Assente:
            platform::Busy::clear();
            if (!siRiprende(salvataggio, passo.riga, stato))
                return fine(EsitoAggiornamento::Cancellata, passo.riga);
            continue;
        case Passo::Conflitto:
            break;
        }
        if (!ChiediConflitto(nomiDelPasso(salvataggio, stato), unione))
            return fine(EsitoAggiornamento::Ricaricato);
        // Yes: every row's values read, at once, are what the user was asked about.
        for (qsizetype i = 0; i < righe.size(); ++i) {
            for (const auto& [colonna, valore] : passo.ora.value(i))
                righe[i].colonne[colonna].read = valore;
        }
    }
}

} // namespace

EsitoSalvataggio SalvaRighe(platform::Database& db, Salvataggio salvataggio, const MostraSalvato& mostra)
{
    const EsitoSalvataggio esito = passi(db, salvataggio);
    if (esito.esito == EsitoAggiornamento::Salvato || esito.esito == EsitoAggiornamento::Ricaricato) {
        // Whatever the showing meets, what was stored stays stored, and no pass runs again.
        try {
            if (mostra)
                mostra();
        } catch (const Errore& e) {
            AvvisaLetturaFallita(e, esito.esito == EsitoAggiornamento::Salvato);
        }
    }
    if (esito.esito == EsitoAggiornamento::Salvato && esito.reinserita && !salvataggio.nomi.reinserita.isEmpty())
        AvvisaReinserita(salvataggio.nomi.reinserita);
    if (esito.dopo == DopoSalvataggio::Concluso) {
        const AzioneFinestra& azione = esito.esito == EsitoAggiornamento::Stampata ? salvataggio.finestra.solaLettura
                                                                                    : salvataggio.finestra.chiudi;
        if (azione)
            azione(esito);
    }
    return esito;
}
