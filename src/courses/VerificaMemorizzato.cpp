#include "courses/VerificaMemorizzato.h"

#include "core/SedeOccasionale.h"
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

std::optional<Rifiuto> Verifica(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                                const Scheda& s)
{
    QSqlQuery q = platform::selectRow(db, QStringLiteral("CorsiProp"), ArchivioCorsi::ColonneChiave(),
                                      ArchivioCorsi::ChiaveCorso(sede, corso));
    if (!q.next())
        return std::nullopt;
    const RigaCorso::RigaMemorizzata riga = Preventivo::RigaDi(q);
    const auto voci = [&db, &sede, &s](const QString& lista, const SchedaCorso& finora) {
        if (lista != QLatin1String("cmbCompoResp"))
            return ListeCorso::Voci(db, lista, finora);
        // Only an occasional site has responsible components.
        if (!SedeOccasionale(sede.sedeInteressata))
            return QStringList();
        return ListeCorso::ComponentiResponsabili(db, sede.grupOpe, sede.operatore, sede.numDoma, s.sigProv,
                                                  sede.sedeInteressata)
            .voci;
    };
    const SchedaCorso scheda = RigaCorso::SchedaDaRiga(riga, s.sede, voci);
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
