/*
 * Fills a course's own list of expense sub-items from the catalogue and prepares one row of it for
 * the store. Copia inserts at once in its own transaction; RigaDaSalvare writes nothing and only
 * describes the change of Selezionato, tied to the course's row in CorsiProp.
 */
#include "courses/ArchivioVociSpesa.h"

#include <QSqlQuery>
#include <QVariant>

namespace ArchivioVociSpesa {

using ArchivioCorsi::ChiaveCorso;
using ArchivioCorsi::CondizioneCorso;

int Copia(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso)
{
    const QVariantList chiave = ChiaveCorso(sede, corso);
    platform::Database::Transaction transazione(db);
    VerificaDomandaNonStampata(db, sede.numDoma);
    // The key is bound three times, in the order of the question marks: five values for the new
    // row, five for the sub-items already there, five for the course that must still exist. With
    // 10 catalogue sub-items and 4 already copied, 6 rows are added.
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                       "SottoVoceSpesa) SELECT ?, ?, ?, ?, ?, s.VoceSpesa, s.SottoVoceSpesa FROM SottoVociSpesa s "
                       "WHERE NOT EXISTS (SELECT 1 FROM CorsiSottoVociSpesa WHERE ")
            + CondizioneCorso()
            + QStringLiteral(" AND VoceSpesa = s.VoceSpesa AND SottoVoceSpesa = s.SottoVoceSpesa) "
                             "AND EXISTS (SELECT 1 FROM CorsiProp WHERE ")
            + CondizioneCorso() + QLatin1Char(')'),
        chiave + chiave + chiave);
    const int copiate = q.numRowsAffected();
    transazione.commit();
    return copiate;
}

RigaDaAggiornare RigaDaSalvare(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& voceSpesa,
                               const QString& sottoVoceSpesa, const QVariant& letto, bool selezionato)
{
    RigaDaAggiornare riga;
    riga.tabella = QStringLiteral("CorsiSottoVociSpesa");
    riga.chiavi = ArchivioCorsi::ColonneChiave() + QStringList{QStringLiteral("VoceSpesa"), QStringLiteral("SottoVoceSpesa")};
    riga.valoriChiave = ChiaveCorso(sede, corso) << voceSpesa << sottoVoceSpesa;
    riga.colonne = {{QStringLiteral("Selezionato"), letto, selezionato ? 1 : 0}};
    riga.appartieneA = ChiaveRiga{QStringLiteral("CorsiProp"), ArchivioCorsi::ColonneChiave(), ChiaveCorso(sede, corso)};
    riga.seCancellata = SeCancellata::Fine;
    return riga;
}

} // namespace ArchivioVociSpesa
