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

bool Inserisci(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const Partner& partner)
{
    // In one statement with the test of the course, so that no partner outlives a course deleted
    // meanwhile.
    platform::Database::Transaction transazione(db);
    VerificaDomandaNonStampata(db, sede.numDoma);
    QSqlQuery q = db.exec(QStringLiteral("INSERT INTO CorsiPartner (NumDoma, GrupOpe, Operatore, SedeInteressata, Corso, "
                                         "CodFiscale, Denominazione, AttivitaSvolta) SELECT ?, ?, ?, ?, ?, ?, ?, ? "
                                         "WHERE EXISTS (SELECT 1 FROM CorsiProp WHERE ")
                              + CondizioneCorso() + QLatin1Char(')'),
                          chiavePartner(sede, corso, partner.codFiscale) << partner.denominazione << partner.attivitaSvolta
                                                                         << ChiaveCorso(sede, corso));
    const bool inserito = q.numRowsAffected() > 0;
    transazione.commit();
    return inserito;
}

QList<platform::ColumnEdit> Modifiche(const Partner& partner, const Partner& letto)
{
    return {{QStringLiteral("Denominazione"), letto.denominazione, partner.denominazione},
            {QStringLiteral("AttivitaSvolta"), letto.attivitaSvolta, partner.attivitaSvolta}};
}

RigaDaAggiornare RigaDaSalvare(const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale,
                               const QList<platform::ColumnEdit>& modifiche)
{
    return {QStringLiteral("CorsiPartner"),
            {QStringLiteral("NumDoma"), QStringLiteral("GrupOpe"), QStringLiteral("Operatore"), QStringLiteral("SedeInteressata"),
             QStringLiteral("Corso"), QStringLiteral("CodFiscale")},
            chiavePartner(sede, corso, codFiscale),
            modifiche};
}

bool Elimina(platform::Database& db, const ArchivioCorsi::Sede& sede, const QString& corso, const QString& codFiscale)
{
    platform::Database::Transaction transazione(db);
    VerificaDomandaNonStampata(db, sede.numDoma);
    QSqlQuery q = db.exec(QStringLiteral("DELETE FROM CorsiPartner WHERE ") + condizionePartner(),
                          chiavePartner(sede, corso, codFiscale));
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
