/*
 * Reads a stored course back into the card's form and runs the card's own check on it. Verifica
 * calls LeggiCorso for the card values and the raw row, wraps the values with Contesto, and
 * returns a refusal that pairs the failed rule's outcome with that same row.
 */
#include "courses/VerificaMemorizzato.h"

#include "courses/ListeCorso.h"
#include "courses/MassimaliAzione.h"
#include "courses/Preventivo.h"
#include "courses/RigaCorso.h"
#include "platform/RowUpdate.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace VerificaMemorizzato {

using RigaCorso::Codice;
using RigaCorso::Lettura;

VerificaCorso::Contesto Contesto(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                                 const SchedaCorso& scheda, bool verificaCompleta)
{
    VerificaCorso::Contesto c;
    c.verificaCompleta = verificaCompleta;
    // The card is held by reference and its three codes are read only when the limits are asked
    // for, so the scheda must still exist then; sede and corso below are copied.
    c.limiti = [&db, &scheda] {
        return MassimaliAzione::Leggi(db, Codice(scheda.cmbAsse, Lettura::Token), Codice(scheda.cmbMisura, Lettura::Token),
                                      Codice(scheda.cmbAzione, Lettura::Token));
    };
    c.esistonoPartner = [&db, sede, corso] { return ArchivioCorsi::EsistonoPartner(db, sede, corso); };
    c.esistonoVociDelegate = [&db, sede, corso] { return ArchivioCorsi::EsistonoVociDelegate(db, sede, corso); };
    return c;
}

std::optional<CorsoMemorizzato> LeggiCorso(platform::Database& db, const ArchivioCorsi::Sede& sede,
                                           const QString& corso, const Scheda& s)
{
    platform::Database::Query q = platform::selectRow(db, QStringLiteral("CorsiProp"), ArchivioCorsi::ColonneChiave(),
                                      ArchivioCorsi::ChiaveCorso(sede, corso));
    if (!q->next())
        return std::nullopt;
    CorsoMemorizzato letto{
        RigaCorso::SchedaDaRiga(Preventivo::RigaDi(*q), s.sede, ListeCorso::VociScheda(db, sede, s.sigProv)), {}};
    const QSqlRecord campi = q->record();
    // Keys are lowered so that a lookup does not depend on the case the database reports; callers
    // must look up in lower case.
    for (int i = 0; i < campi.count(); ++i)
        letto.riga.insert(campi.fieldName(i).toLower(), q->value(i));
    return letto;
}

std::optional<Rifiuto> Verifica(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                                const Scheda& s)
{
    const std::optional<CorsoMemorizzato> letto = LeggiCorso(db, sede, corso, s);
    if (!letto)
        return std::nullopt;
    // The context refers to the scheda inside letto, which stays alive until the check has
    // returned.
    const std::optional<VerificaCorso::Esito> esito
        = VerificaCorso::Verifica(letto->scheda, Contesto(db, sede, corso, letto->scheda, s.verificaCompleta));
    if (!esito)
        return std::nullopt;
    return Rifiuto{*esito, letto->riga};
}

} // namespace VerificaMemorizzato
