#include "courses/ArchivioVociSpesa.h"

#include <QSqlQuery>
#include <QVariant>

namespace ArchivioVociSpesa {

using ArchivioCorsi::ChiaveCorso;
using ArchivioCorsi::CondizioneCorso;

int Copia(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso)
{
    const QVariantList chiave = ChiaveCorso(sede, corso);
    QSqlQuery q = db.exec(
        QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                       "SottoVoceSpesa) SELECT ?, ?, ?, ?, ?, s.VoceSpesa, s.SottoVoceSpesa FROM SottoVociSpesa s "
                       "WHERE NOT EXISTS (SELECT 1 FROM CorsiSottoVociSpesa WHERE ")
            + CondizioneCorso()
            + QStringLiteral(" AND VoceSpesa = s.VoceSpesa AND SottoVoceSpesa = s.SottoVoceSpesa)"),
        chiave + chiave);
    return q.numRowsAffected();
}

bool Seleziona(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& voceSpesa,
               const QString& sottoVoceSpesa, bool selezionato)
{
    QSqlQuery q = db.exec(QStringLiteral("UPDATE CorsiSottoVociSpesa SET Selezionato = ? WHERE ") + CondizioneCorso()
                              + QStringLiteral(" AND VoceSpesa = ? AND SottoVoceSpesa = ?"),
                          QVariantList{selezionato ? 1 : 0} + ChiaveCorso(sede, corso) << voceSpesa << sottoVoceSpesa);
    return q.numRowsAffected() > 0;
}

} // namespace ArchivioVociSpesa
