#include "maintenance/ArchivioBaseDati.h"

#include "core/SchemaBaseDati.h"
#include "platform/Background.h"
#include "platform/DatabaseFile.h"
#include "platform/Errore.h"
#include "platform/Zip.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The copy is a small part of the work next to the compression.
constexpr double kQuotaCopia = 0.1;

QString megabyte(qint64 byte)
{
    return QString::number((byte + 1024 * 1024 - 1) / (1024 * 1024));
}

QString motivoEstrazione(const platform::Zip::Extraction& e)
{
    using Failure = platform::Zip::Extraction::Failure;
    switch (e.failure) {
    case Failure::None:
        return {};
    case Failure::Unreadable:
    case Failure::NotFound:
        return QStringLiteral("Il file scelto non è un archivio zip leggibile.");
    case Failure::TooLarge:
        return QStringLiteral("Il file contenuto nell'archivio supera %1 MB: non è una base dati del programma.")
            .arg(megabyte(kDimensioneMassimaBaseDati));
    case Failure::NoSpace:
        return QStringLiteral("Spazio libero insufficiente sul disco della base dati per estrarre l'archivio.");
    case Failure::Damaged:
        return QStringLiteral("L'archivio è danneggiato.");
    case Failure::WriteError:
        return QStringLiteral("Impossibile scrivere nella cartella della base dati: %1").arg(e.error);
    }
    return e.error;
}

} // namespace

void ScriviArchivioBaseDati(const QString& database, const QString& archivio, const platform::ReportProgress& avanza,
                            platform::WaitWatch* watch)
{
    // The copy goes to a folder of this user alone and leaves with it.
    QTemporaryDir cartella;
    if (!cartella.isValid())
        throw Errore(Errore::Fallimento,
                     QStringLiteral("Impossibile creare una cartella temporanea per la copia della base dati."));
    const QString copia = cartella.filePath(QFileInfo(database).fileName());
    platform::DatabaseFile::snapshot(
        database, copia, [&](double parte) { avanza(parte * kQuotaCopia); }, watch);
    QString errore;
    if (!platform::Zip::writeArchive(archivio, {{QFileInfo(database).fileName(), copia}}, &errore,
                                     [&](double parte) { avanza(kQuotaCopia + parte * (1.0 - kQuotaCopia)); }))
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile scrivere l'archivio %1: %2").arg(archivio, errore));
}

QString EstraiBaseDati(const QString& archivio, const QString& voce, const QString& destinazione)
{
    QString motivo;
    platform::runInBackground([&](const platform::ReportProgress&) {
        const platform::Zip::Extraction estratto =
            platform::Zip::extractEntry(archivio, voce, destinazione, kDimensioneMassimaBaseDati);
        motivo = motivoEstrazione(estratto);
        if (motivo.isEmpty())
            motivo = MotivoBaseDatiNonValida(destinazione, QStringLiteral("contenuto nell'archivio"));
    });
    return motivo;
}
