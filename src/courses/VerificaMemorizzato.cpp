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
    c.limiti = [&db, &scheda] {
        return MassimaliAzione::Leggi(db, Codice(scheda.cmbAsse, Lettura::Token), Codice(scheda.cmbMisura, Lettura::Token),
                                      Codice(scheda.cmbAzione, Lettura::Token));
    };
    c.esistonoPartner = [&db, sede, corso] { return ArchivioCorsi::EsistonoPartner(db, sede, corso); };
    c.esistonoVociDelegate = [&db, sede, corso] { return ArchivioCorsi::EsistonoVociDelegate(db, sede, corso); };
    return c;
}

namespace {

QSqlQuery rigaCorso(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso)
{
    return platform::selectRow(db, QStringLiteral("CorsiProp"), ArchivioCorsi::ColonneChiave(),
                               ArchivioCorsi::ChiaveCorso(sede, corso));
}

SchedaCorso schedaDi(platform::Database& db, const ArchivioCorsi::Sede& sede, const QSqlQuery& riga, const Scheda& s)
{
    return RigaCorso::SchedaDaRiga(Preventivo::RigaDi(riga), s.sede, ListeCorso::VociScheda(db, sede, s.sigProv));
}

} // namespace

std::optional<SchedaCorso> SchedaMemorizzata(platform::Database& db, const ArchivioCorsi::Sede& sede,
                                             const QString& corso, const Scheda& s)
{
    QSqlQuery q = rigaCorso(db, sede, corso);
    if (!q.next())
        return std::nullopt;
    return schedaDi(db, sede, q, s);
}

std::optional<Rifiuto> Verifica(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                                const Scheda& s)
{
    QSqlQuery q = rigaCorso(db, sede, corso);
    if (!q.next())
        return std::nullopt;
    const SchedaCorso scheda = schedaDi(db, sede, q, s);
    const std::optional<VerificaCorso::Esito> esito
        = VerificaCorso::Verifica(scheda, Contesto(db, sede, corso, scheda, s.verificaCompleta));
    if (!esito)
        return std::nullopt;
    Rifiuto r{*esito, {}};
    const QSqlRecord campi = q.record();
    for (int i = 0; i < campi.count(); ++i)
        r.riga.insert(campi.fieldName(i).toLower(), q.value(i));
    return r;
}

} // namespace VerificaMemorizzato
