/*
 * Reads, prepares and deletes the partner rows of a course in CorsiPartner, each found by the
 * course's five key columns plus the fiscal code. Leggi reads a row, RigaDaSalvare and RigaNuova
 * only describe one, and the writing is left to the store that takes the RigaDaAggiornare. The two
 * deletions write at once, each in its own transaction and after VerificaDomandaNonStampata.
 */
#include "courses/ArchivioPartner.h"

#include <QSqlQuery>
#include <QVariant>

namespace ArchivioPartner {

namespace {

using ArchivioCorsi::ChiaveCorso;
using ArchivioCorsi::CondizioneCorso;

const QString kTabella = QStringLiteral("CorsiPartner");

QString condizionePartner()
{
    return CondizioneCorso() + QStringLiteral(" AND CodFiscale = ?");
}

const QStringList& colonneChiave()
{
    // The fiscal code comes last, as chiavePartner appends it: names and values are paired by
    // position.
    static const QStringList colonne = ArchivioCorsi::ColonneChiave() + QStringList{QStringLiteral("CodFiscale")};
    return colonne;
}

QVariantList chiavePartner(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale)
{
    return ChiaveCorso(sede, corso) << codFiscale;
}

} // namespace

CopiaLetta Leggi(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale)
{
    return LeggiCopia(db, kTabella, colonneChiave(), chiavePartner(sede, corso, codFiscale));
}

RigaDaAggiornare RigaDaSalvare(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale,
                               const CopiaLetta& letta, const ValoriMostrati& mostrati, const ValoriFinestra& valori)
{
    RigaDaAggiornare riga
        = RigaDallaCopia(kTabella, colonneChiave(), chiavePartner(sede, corso, codFiscale), letta, mostrati, valori);
    // No partner outlives a course deleted meanwhile.
    riga.appartieneA = ChiaveRiga{QStringLiteral("CorsiProp"), ArchivioCorsi::ColonneChiave(), ChiaveCorso(sede, corso)};
    riga.seCancellata = SeCancellata::Chiedi;
    return riga;
}

RigaDaAggiornare RigaNuova(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale,
                           const ValoriFinestra& valori)
{
    // Nothing was read and nothing was shown, so both copies are empty. The owning course is set
    // there too, so a new partner also needs its course stored.
    RigaDaAggiornare riga = RigaDaSalvare(sede, corso, codFiscale, {}, {}, valori);
    riga.nuova = true;
    return riga;
}

bool Elimina(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale)
{
    platform::Database::Transaction transazione(db);
    VerificaDomandaNonStampata(db, sede.numDoma);
    QSqlQuery q = db.exec(QStringLiteral("DELETE FROM CorsiPartner WHERE ") + condizionePartner(),
                          chiavePartner(sede, corso, codFiscale));
    // Taken from this statement's own result; the whole key is matched, so other partners of the
    // course are not counted.
    const bool eliminato = q.numRowsAffected() > 0;
    transazione.commit();
    return eliminato;
}

void EliminaTutti(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso)
{
    platform::Database::Transaction transazione(db);
    VerificaDomandaNonStampata(db, sede.numDoma);
    db.exec(QStringLiteral("DELETE FROM CorsiPartner WHERE ") + CondizioneCorso(), ChiaveCorso(sede, corso));
    transazione.commit();
}

} // namespace ArchivioPartner
