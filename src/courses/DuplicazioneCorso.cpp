/*
 * Duplicates a course by adding the copying of its partner and sub-item rows to the row object of
 * a new course. RigaCopia runs no SQL of its own: its statements wait in the row's completion
 * step, which is given the database to work on. There the old rows under the new code go first,
 * then the source's rows are copied.
 */
#include "courses/DuplicazioneCorso.h"

#include "platform/Database.h"

#include <QVariant>

#include <utility>

namespace DuplicazioneCorso {

using ArchivioCorsi::ChiaveCorso;
using ArchivioCorsi::CondizioneCorso;

RigaDaAggiornare RigaCopia(const ArchivioCorsi::Sede& sede, const QString& origine, const QString& guid,
                           const ValoriFinestra& colonne, ArchivioCorsi::CorsoInserito& copia)
{
    RigaDaAggiornare riga = ArchivioCorsi::RigaNuova(sede, guid, colonne, copia);
    // The completion step that RigaNuova set is kept as anni and runs first. The site and source
    // code are captured by value because the step outlives this call, copia by reference because
    // its code is read only when the step runs.
    riga.completa = [anni = std::move(riga.completa), sede, origine, &copia](platform::Database& db) {
        anni(db);
        const QVariantList nuovo = ChiaveCorso(sede, copia.corso);
        const QVariantList sorgente = ChiaveCorso(sede, origine);
        // Rows that a course deleted long ago left under the new code must not end up beside the copy.
        for (const char* tabella : {"CorsiPartner", "CorsiSottoVociSpesa"})
            db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(tabella) + QStringLiteral(" WHERE ") + CondizioneCorso(),
                    nuovo);
        // The first placeholder stands in the select list, so the new code is bound before the
        // source's key: copying 0003 to 0012 binds 0012, then the key of 0003.
        db.exec(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, "
                               "Denominazione, AttivitaSvolta) SELECT NumDoma, GrupOpe, Operatore, SedeInteressata, ?, "
                               "CodFiscale, Denominazione, AttivitaSvolta FROM CorsiPartner WHERE ")
                    + CondizioneCorso(),
                QVariantList{copia.corso} + sorgente);
        db.exec(QStringLiteral("INSERT INTO CorsiSottoVociSpesa (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
                               "VoceSpesa, SottoVoceSpesa, Selezionato) SELECT NumDoma, GrupOpe, Operatore, "
                               "SedeInteressata, ?, VoceSpesa, SottoVoceSpesa, Selezionato FROM CorsiSottoVociSpesa WHERE ")
                    + CondizioneCorso(),
                QVariantList{copia.corso} + sorgente);
    };
    return riga;
}

} // namespace DuplicazioneCorso
