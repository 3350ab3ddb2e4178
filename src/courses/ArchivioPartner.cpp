#include "courses/ArchivioPartner.h"

#include <QSqlQuery>
#include <QVariant>

namespace ArchivioPartner {

namespace {

using ArchivioCorsi::ChiaveCorso;
using ArchivioCorsi::CondizioneCorso;

QString condizionePartner()
{
    return CondizioneCorso() + QStringLiteral(" AND CodFiscale = ?");
}

QVariantList chiavePartner(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale)
{
    return ChiaveCorso(sede, corso) << codFiscale;
}

} // namespace

std::optional<Partner> Leggi(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso,
                             const QString& codFiscale)
{
    QSqlQuery q = db.execForward(QStringLiteral("SELECT CodFiscale, Denominazione, AttivitaSvolta FROM CorsiPartner WHERE ")
                                     + condizionePartner(),
                                 chiavePartner(sede, corso, codFiscale));
    if (!q.next())
        return std::nullopt;
    return Partner{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

void Inserisci(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const Partner& partner)
{
    db.exec(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, CodFiscale, "
                           "Denominazione, AttivitaSvolta) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            chiavePartner(sede, corso, partner.codFiscale) << partner.denominazione << partner.attivitaSvolta);
}

bool Aggiorna(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const Partner& partner)
{
    QSqlQuery q = db.exec(QStringLiteral("UPDATE CorsiPartner SET Denominazione = ?, AttivitaSvolta = ? WHERE ")
                              + condizionePartner(),
                          QVariantList{partner.denominazione, partner.attivitaSvolta}
                              + chiavePartner(sede, corso, partner.codFiscale));
    return q.numRowsAffected() > 0;
}

bool Elimina(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale)
{
    QSqlQuery q = db.exec(QStringLiteral("DELETE FROM CorsiPartner WHERE ") + condizionePartner(),
                          chiavePartner(sede, corso, codFiscale));
    return q.numRowsAffected() > 0;
}

void EliminaTutti(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso)
{
    db.exec(QStringLiteral("DELETE FROM CorsiPartner WHERE ") + CondizioneCorso(), ChiaveCorso(sede, corso));
}

} // namespace ArchivioPartner
