#include "courses/DuplicazioneCorso.h"

#include <QVariant>

namespace DuplicazioneCorso {

using ArchivioCorsi::ChiaveCorso;
using ArchivioCorsi::CondizioneCorso;

std::optional<ArchivioCorsi::CorsoInserito> Duplica(platform::Database& db, const ArchivioCorsi::Sede& sede,
                                                    const QString& origine, const QString& guid,
                                                    const ValoriFinestra& colonne)
{
    platform::Database::Transaction transazione(db);
    const auto inserito = ArchivioCorsi::Inserisci(db, sede, guid, colonne);
    if (!inserito)
        return std::nullopt;
    const QString& corso = inserito->corso;
    const QVariantList nuovo = ChiaveCorso(sede, corso);
    const QVariantList sorgente = ChiaveCorso(sede, origine);
    // Rows that a course deleted long ago left under the new code must not end up beside the copy.
    for (const char* tabella : {"CorsiPartner", "CorsiSottoVociSpesa"})
        db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabella) + QStringLiteral(" WHERE ") + CondizioneCorso(), nuovo);
    db.exec(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, "
                           "Denominazione, AttivitaSvolta) SELECT NumDoma, GrupOpe, Operatore, SedeInteressata, ?, "
                           "CodFiscale, Denominazione, AttivitaSvolta FROM CorsiPartner WHERE ")
                + CondizioneCorso(),
            QVariantList{corso} + sorgente);
    db.exec(QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, VoceSpesa, "
                           "SottoVoceSpesa, Selezionato) SELECT NumDoma, GrupOpe, Operatore, SedeInteressata, ?, VoceSpesa, "
                           "SottoVoceSpesa, Selezionato FROM CorsiSottoVociSpesa WHERE ")
                + CondizioneCorso(),
            QVariantList{corso} + sorgente);
    transazione.commit();
    return inserito;
}

} // namespace DuplicazioneCorso
