#include "maintenance/ArchivioBaseDati.h"

#include "core/Connessione.h"
#include "core/SchemaBaseDati.h"
#include "platform/Background.h"
#include "platform/Database.h"
#include "platform/DatabaseFile.h"
#include "platform/Errore.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"
#include "platform/StagingFolder.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

namespace {

// The copy is a small part of the work next to the compression.
constexpr double kQuotaCopia = 0.1;

// Set by a test; 0: the engine's own.
qint64 g_dimensioneMassima = 0;

// A size as the user reads it, rounded up to whole units: "640 KB", "512 MB", "64 TB".
QString dimensione(qint64 byte)
{
    static const char* const unita[] = {"KB", "MB", "GB", "TB"};
    qint64 misura = 1024;
    int u = 0;
    while (u + 1 < int(std::size(unita)) && byte >= 10 * 1024 * misura) {
        misura *= 1024;
        ++u;
    }
    return QString::number((byte + misura - 1) / misura) + QLatin1Char(' ') + QLatin1String(unita[u]);
}

// The work folder of a save, in the program folder: the copy of the database that it compresses,
// and the note (kNota) that names the archive it writes. The save holds it while it runs
// (StagingFolder): one that nobody holds is what a save killed half-way left.
const QString kLavoro = QStringLiteral(".salvataggio-");
const QString kNota = QStringLiteral("archivio");

// The partial archive of the save whose work folder is lavoro lies beside its archive, named after
// that folder: ".zip-" and the folder's six letters or digits, "-" and six more, and libzip's own
// file while it writes, the same with "." and six more.
QString prefissoParziale(const QString& lavoro)
{
    return QStringLiteral(".zip-") + QFileInfo(lavoro).fileName().mid(kLavoro.size()) + QLatin1Char('-');
}

// What an earlier version's killed save left beside its archive: ".zip-" and six letters or
// digits, and libzip's file beside it. Nothing holds it: it is taken only once nobody has written
// it for ten minutes, past any save at work (its libzip file is written all along).
TipoResto parzialeSenzaCartella()
{
    TipoResto t;
    t.prefisso = QStringLiteral(".zip-");
    t.conEstensione = true;
    t.cosa = QStringLiteral("un archivio scritto a metà da un salvataggio");
    return t;
}

// The work folder of a save that nothing holds: the partial archive beside the archive that its
// note names goes first, and with it the earlier version's partials there. Where one stays (told),
// the folder stays with its note alone, so that the next start looks there again.
PrimaDiEliminare pulisciLavoro(const QString& lavoro, PassaggioResti& passaggio)
{
    QFile nota(QDir(lavoro).filePath(kNota));
    // A save killed before its note wrote no archive yet.
    if (!nota.open(QIODevice::ReadOnly))
        return PrimaDiEliminare::Elimina;
    const QString archivio = QString::fromUtf8(nota.readAll());
    nota.close();
    if (!QDir::isAbsolutePath(archivio))
        return PrimaDiEliminare::Elimina;
    const QString cartella = QFileInfo(archivio).absolutePath();
    TipoResto parziale;
    parziale.prefisso = prefissoParziale(lavoro);
    parziale.conEstensione = true;
    parziale.abbandono = Abbandono::Subito;
    parziale.cosa = QStringLiteral("un archivio scritto a metà da un salvataggio");
    const bool tutti = passaggio.cerca(cartella, parziale);
    passaggio.cerca(cartella, parzialeSenzaCartella());
    if (tutti)
        return PrimaDiEliminare::Elimina;
    const QFileInfoList dentro = QDir(lavoro).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& f : dentro) {
        if (f.fileName() != kNota)
            QFile::remove(f.absoluteFilePath());
    }
    return PrimaDiEliminare::Resta;
}

// Where an earlier version's save kept its copy of the database: a folder of the system's
// temporary folder named after the application, "-" and six letters or digits, holding the copy
// under the database's own name and, while it was made, the copy's ".snapshot-" file. Nothing holds
// it: this user's goes once neither it nor anything in it has been written for ten minutes; one
// that holds anything else is none of this start's business.
PrimaDiEliminare copiaTemporaneaVecchia(const QString& cartella, PassaggioResti& passaggio)
{
    const QString nomeDatabase = QFileInfo(PercorsoBaseDatiImpostata()).fileName();
    static const QRegularExpression temporaneo(QStringLiteral("^\\.snapshot-[A-Za-z0-9]{6}$"));
    const QFileInfoList dentro =
        QDir(cartella).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    bool ferma = true;
    for (const QFileInfo& f : dentro) {
        const bool copia = !nomeDatabase.isEmpty()
                           && (f.fileName() == nomeDatabase || temporaneo.match(f.fileName()).hasMatch());
        if (!f.isFile() || f.isSymLink() || !copia)
            return PrimaDiEliminare::Estraneo;
        ferma = ferma && passaggio.ferma(f.absoluteFilePath());
    }
    return ferma ? PrimaDiEliminare::Elimina : PrimaDiEliminare::Resta;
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
    case Failure::WrongKind:
        return QStringLiteral("Il file contenuto nell'archivio non è una base dati.");
    case Failure::TooLarge:
        return QStringLiteral("Il file contenuto nell'archivio supera %1, la dimensione massima di una base dati: non è "
                              "una base dati del programma.")
            .arg(dimensione(DimensioneMassimaBaseDati()));
    case Failure::NoSpace:
        return QStringLiteral("Spazio libero insufficiente sul disco della base dati per estrarre l'archivio.");
    case Failure::Damaged:
        return QStringLiteral("L'archivio è danneggiato.");
    case Failure::WriteError:
        return QStringLiteral("Impossibile scrivere nella cartella della base dati: %1").arg(e.error);
    case Failure::Unavailable:
        return QStringLiteral("Impossibile leggere l'archivio: %1.").arg(e.error);
    }
    return e.error;
}

} // namespace

qint64 DimensioneMassimaBaseDati()
{
    return g_dimensioneMassima > 0 ? g_dimensioneMassima : platform::Database::largestFileSize();
}

void ImpostaDimensioneMassimaBaseDati(qint64 byte)
{
    g_dimensioneMassima = byte;
}

QString NomeInArchivio(const QString& database)
{
    return QFileInfo(FileBaseDati(database)).fileName();
}

bool VociDiUnaBaseDati(const QStringList& voci)
{
    return voci.size() == 1 && platform::ProgramFolder::isBareName(voci.first())
           && voci.first().endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive)
           && voci.first().size() > int(std::strlen(".mdb"));
}

void ScriviArchivioBaseDati(const QString& database, const QString& archivio, const platform::ReportProgress& avanza,
                            platform::WaitWatch* watch)
{
    // The copy goes to a work folder of the program folder, held while the save runs, with the
    // name of the archive being written: what a save killed half-way leaves, there and beside the
    // archive, is found by the next start (RestiDeiSalvataggi).
    platform::StagingFolder lavoro(platform::ProgramFolder::path(), kLavoro);
    if (!lavoro.isValid()) {
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile creare nella cartella del programma %1 la cartella di "
                                                        "lavoro per la copia della base dati: %2.")
                                             .arg(platform::ProgramFolder::path(), lavoro.errorString()));
    }
    // Another user's start may look into it (and so see it held, or tell whose it is); its files
    // stay this user's alone.
    ::chmod(QFile::encodeName(lavoro.path()).constData(), 0755);
    const platform::WriteResult nota =
        platform::writeFileWhole(lavoro.filePath(kNota), QFileInfo(archivio).absoluteFilePath().toUtf8(), false);
    if (!nota)
        throw Errore(Errore::Fallimento, nota.error);
    // A database named through a symbolic link is the file the link names: the archive holds it
    // under that file's name, whichever name this workstation's settings give it.
    const QString file = FileBaseDati(database);
    const QString nome = QFileInfo(file).fileName();
    const QString copia = lavoro.filePath(nome);
    platform::DatabaseFile::snapshot(
        file, copia, [&](double parte) { avanza(parte * kQuotaCopia); }, watch);
    // What the restore would refuse is never written as an archive of the database.
    const qint64 occupa = QFileInfo(copia).size();
    if (occupa > DimensioneMassimaBaseDati()) {
        throw Errore(Errore::Fallimento,
                     QStringLiteral("La base dati occupa %1, più di %2, la dimensione massima di una base dati che il "
                                    "recupero accetta: l'archivio non è stato scritto.")
                         .arg(dimensione(occupa), dimensione(DimensioneMassimaBaseDati())));
    }
    QString errore;
    if (!platform::Zip::writeArchive(archivio, {{nome, copia}}, &errore,
                                     [&](double parte) { avanza(kQuotaCopia + parte * (1.0 - kQuotaCopia)); },
                                     platform::Zip::DefaultLevel, prefissoParziale(lavoro.path())))
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile scrivere l'archivio %1: %2").arg(archivio, errore));
}

QList<TipoResto> RestiDeiSalvataggi()
{
    TipoResto lavoro;
    lavoro.prefisso = kLavoro;
    lavoro.cartella = true;
    lavoro.abbandono = Abbandono::Tenuta;
    lavoro.cosa = QStringLiteral("la cartella di lavoro di un salvataggio, con una copia della base dati");
    lavoro.prima = pulisciLavoro;
    TipoResto copiaVecchia;
    copiaVecchia.dove = DoveResto::Temporanea;
    copiaVecchia.prefisso = QCoreApplication::applicationName() + QLatin1Char('-');
    copiaVecchia.cartella = true;
    copiaVecchia.soloPropri = true;
    copiaVecchia.cosa = QStringLiteral("la cartella di un salvataggio, con una copia della base dati");
    copiaVecchia.prima = copiaTemporaneaVecchia;
    return {lavoro, parzialeSenzaCartella(), copiaVecchia};
}

QString EstraiBaseDati(const QString& archivio, const QString& voce, const QString& destinazione)
{
    QString motivo;
    platform::runInBackground([&](const platform::ReportProgress&) {
        const platform::Zip::Extraction estratto =
            platform::Zip::extractEntry(archivio, voce, destinazione, DimensioneMassimaBaseDati(),
                                        QByteArray("SQLite format 3\0", 16));
        motivo = motivoEstrazione(estratto);
        if (motivo.isEmpty())
            motivo = MotivoBaseDatiNonValida(destinazione, QStringLiteral("contenuto nell'archivio"));
    });
    return motivo;
}
