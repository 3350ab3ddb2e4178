#include "core/Connessione.h"

#include "core/AttesaBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/Inizializza.h"
#include "platform/Background.h"
#include "platform/Clock.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Recordset.h"
#include "platform/WaitAtMost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitoloBackup = QStringLiteral("Installazione/Aggiornamento Base Dati");

// The drivers the program can open its database file with.
bool driverNoto(const QString& provider)
{
    return provider.compare(QLatin1String("QSQLITE"), Qt::CaseInsensitive) == 0;
}

QString assoluto(const QString& percorso)
{
    if (QDir::isAbsolutePath(percorso))
        return percorso;
    return platform::ProgramFolder::file(percorso);
}

struct Aperta {
    QString path;
    platform::Database::Mode mode;
    QString driver;
};

// Closes CorsiDB and remembers how it was open, so that a failed backup step can reopen it.
std::optional<Aperta> chiudi()
{
    platform::Database& db = DE().CorsiDB;
    if (!db.isOpen())
        return std::nullopt;
    Aperta a{db.path(), db.mode(), db.driver()};
    db.close();
    return a;
}

void riapri(const std::optional<Aperta>& a)
{
    if (!a)
        return;
    try {
        DE().CorsiDB.open(a->path, a->mode, a->driver);
        ReimpostaConnessioneComandi();
    } catch (const Errore&) {
        // The box already shown tells the user that the operation failed; the next use of the
        // closed connection reports it again.
    }
}

QString testoErrore(const QString& prefisso, const Errore& e)
{
    return prefisso + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione();
}

} // namespace

void ReimpostaConnessioneComandi()
{
    DE().reimposta();
}

QString PercorsoDatabase()
{
    return gDatabase.isEmpty() ? gDatabase : assoluto(gDatabase);
}

platform::Database::Mode ModoConfigurato()
{
    return gTipoInstallazione == QLatin1String("StandAlone") ? platform::Database::Mode::Exclusive
                                                             : platform::Database::Mode::Shared;
}

void ApriConnessione(platform::Database::Mode modo)
{
    const QString provider = Impostazioni::PROVIDER.leggi();
    if (!driverNoto(provider))
        throw Errore(ProviderNonTrovato, QStringLiteral("Impossibile trovare il provider \"%1\". È possibile che non sia installato correttamente.")
                               .arg(provider));
    DE().CorsiDB.open(PercorsoDatabase(), modo, provider);
    ReimpostaConnessioneComandi();
}

QString PercorsoBaseDatiImpostata()
{
    const QString impostato = Impostazioni::Database.leggi();
    return impostato.trimmed().isEmpty() ? QString() : assoluto(impostato);
}

void ApriConnessioneInAttesa(platform::Database::Mode modo, QWidget* genitore)
{
    try {
        const platform::WaitAtMost subito(DE().CorsiDB, 0);
        ApriConnessione(modo);
        return;
    } catch (const Errore& e) {
        if (!platform::heldElsewhere(e))
            throw;
    }
    const QString file = PercorsoDatabase();
    AttendiBaseDati(genitore, [&file](const platform::ReportProgress&, platform::WaitWatch& attesa) {
        platform::Database::waitUntilReadable(file, platform::DatabaseFile::waitMs(), &attesa);
    });
    ApriConnessione(modo);
}

namespace {

// The exclusive open refused: the message tells the user that the program will exit.
void esclusivaRifiutata(const Errore& e)
{
    platform::MsgBox(e.testoBox() + kCrLf + kCrLf
                         + QStringLiteral("Qualche client potrebbe ancora essere connesso alla base dati. ") + kCrLf + kCrLf
                         + QStringLiteral("Il programma uscira.") + kCrLf
                         + QStringLiteral("Chiudere tutti i client, riavviare l'applicativo SERVER e ritentare l'Operazione."),
                     platform::Msg::Critical);
}

} // namespace

bool ApriDBEsclusivo(bool mostraMsg)
{
    try {
        DE().CorsiDB.close();
        ApriConnessione(platform::Database::Mode::Exclusive);
        return true;
    } catch (const Errore& e) {
        if (DE().CorsiDB.isOpen())
            DE().CorsiDB.close();
        if (mostraMsg)
            esclusivaRifiutata(e);
        return false;
    }
}

namespace {

// Waits, off the windows' thread and told in words over genitore, until no other program holds
// the database file for what uso needs: reading it, or writing it. Annulla there, or the end of
// the wait, throws the Errore of a held file.
void attendiFileLibero(QWidget* genitore, UsoEsclusivo uso)
{
    const QString file = PercorsoDatabase();
    AttendiBaseDati(genitore, [&file, uso](const platform::ReportProgress&, platform::WaitWatch& attesa) {
        if (uso == UsoEsclusivo::Scrittura)
            platform::Database::waitUntilWritable(file, platform::DatabaseFile::waitMs(), &attesa);
        else
            platform::Database::waitUntilReadable(file, platform::DatabaseFile::waitMs(), &attesa);
    });
}

// Runs passo on the open connection: at once where no other program holds the file for what uso
// needs, else once the wait in words over genitore has seen it free (another program taking it
// again in that instant is waited for up to the connection's own time). Annulla there, or the end
// of the wait, throws the Errore of a held file, passo not run again.
void passoInAttesa(QWidget* genitore, UsoEsclusivo uso, const std::function<void()>& passo)
{
    try {
        const platform::WaitAtMost subito(DE().CorsiDB, 0);
        passo();
        return;
    } catch (const Errore& e) {
        if (!platform::heldElsewhere(e))
            throw;
    }
    attendiFileLibero(genitore, uso);
    passo();
}

// What uso needs of the file, taken on the open connection (passoInAttesa): with Scrittura the
// write transaction is begun; with Lettura nothing is kept.
void prendiFile(QWidget* genitore, UsoEsclusivo uso)
{
    platform::Database& db = DE().CorsiDB;
    passoInAttesa(genitore, uso, [&db, uso] {
        if (uso == UsoEsclusivo::Scrittura)
            db.begin();
        else
            db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    });
}

} // namespace

EsitoEsclusivo ApriDBEsclusivoInAttesa(QWidget* genitore, QString* motivo, UsoEsclusivo uso)
{
    platform::Database& db = DE().CorsiDB;
    // The connection is the program's only way to its data: while it changes hands, no command
    // of genitore's window may use it, the wait's first second included.
    const FinestraFerma ferma(genitore);
    const auto inUso = [motivo](const Errore& e) {
        if (motivo)
            *motivo = e.testoBox();
        return EsitoEsclusivo::InUso;
    };
    // An open connection takes the database alone in place, and goes back to its mode where the
    // command is given up: nothing is opened again, so nothing is waited for again.
    const bool aperta = db.isOpen();
    const platform::Database::Mode modoPrima = db.mode();
    try {
        if (aperta)
            db.setMode(platform::Database::Mode::Exclusive);
        else
            ApriConnessioneInAttesa(platform::Database::Mode::Exclusive, genitore);
    } catch (const Errore& e) {
        if (platform::heldElsewhere(e))
            return inUso(e);
        // Another workstation is connected: the program ends, as the box says.
        esclusivaRifiutata(e);
        return EsitoEsclusivo::Rifiutata;
    }
    try {
        // A closed connection has just been opened, which reads the file.
        if (aperta || uso == UsoEsclusivo::Scrittura)
            prendiFile(genitore, uso);
        return EsitoEsclusivo::Aperta;
    } catch (const Errore& e) {
        try {
            if (aperta)
                db.setMode(modoPrima);
            else
                db.close();
        } catch (const Errore&) {
            // The former lock was lost in the instant between (another workstation took the file
            // alone): the connection is closed, and its next use tells it.
        }
        if (!platform::heldElsewhere(e))
            throw;
        return inUso(e);
    }
}

bool PassoInAttesa(QWidget* genitore, UsoEsclusivo uso, const std::function<void()>& passo, QString* motivo)
{
    try {
        passoInAttesa(genitore, uso, passo);
        return true;
    } catch (const Errore& e) {
        if (!platform::heldElsewhere(e))
            throw;
        if (motivo)
            *motivo = e.testoBox();
        return false;
    }
}

void RiapriDB(QWidget* genitore)
{
    if (DE().CorsiDB.isOpen())
        DE().CorsiDB.setMode(ModoConfigurato());
    else
        ApriConnessioneInAttesa(ModoConfigurato(), genitore);
}

QString FileBaseDati(const QString& percorso)
{
    return platform::DatabaseFile::fileNamed(assoluto(percorso));
}

QString NomeBaseDati(const QString& percorso, const QString& file)
{
    const QString impostato = assoluto(percorso);
    return impostato == file ? file : QStringLiteral("%1 (che rimanda a %2)").arg(impostato, file);
}

QString NomeDB_Backup(const QString& percorso)
{
    return FileBaseDati(percorso) + QStringLiteral("_BAK");
}

bool Crea_DB_Backup(const QString& percorso, QWidget* genitore, QString* copia)
{
    platform::Database& connessione = DE().CorsiDB;
    try {
        const QString db = FileBaseDati(percorso);
        const QString bak = NomeDB_Backup(db);
        if (!QFileInfo(db).isFile())
            throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + db);
        // The connection stays open: the copy reads the file through one of its own, and another
        // workstation may write meanwhile. One that holds the file is waited for in words, and
        // Annulla there leaves everything as it was: the connection as it was, and an older copy
        // too, which the new one replaces only once whole. The copy is open to whoever may open the
        // database: another workstation's user reads its version, and puts it back.
        const bool suQuesta = connessione.isOpen() && platform::DatabaseFile::fileNamedOrAsIs(connessione.path()) == db;
        {
            // The copy is made under the workstations' lock, as the update around it holds the
            // database: no workstation takes the database alone meanwhile, as a start does to judge
            // or remove what a killed copy left beside it (EliminaCopieInterrotte). The connection
            // to this database holds it already.
            std::optional<platform::DatabaseLock> copiando;
            if (!suQuesta) {
                copiando.emplace(db, platform::DatabaseLock::Mode::Shared);
                if (!copiando->held())
                    throw Errore(Errore::Fallimento, copiando->errorText());
            }
            AttendiBaseDati(genitore, [&](const platform::ReportProgress&, platform::WaitWatch& attesa) {
                platform::DatabaseFile::snapshot(db, bak, {}, &attesa, platform::DatabaseFile::CopyAccess::AsSource);
            });
        }
        // Afterwards the connection is in the configured mode, whatever it was: the one to this
        // database changes its mode in place, with nothing to wait for again; another one is
        // opened again by the start's initialisation.
        if (suQuesta)
            connessione.setMode(ModoConfigurato());
        else
            Inizializza(genitore);
        if (copia)
            *copia = bak;
        return true;
    } catch (const Errore& e) {
        platform::MsgBox(testoErrore(QStringLiteral("Crea_DB_Backup - "), e), platform::Msg::Critical, kTitoloBackup);
        return false;
    }
}

bool Ripristina_DB_Backup(const QString& percorso, QWidget* genitore, QString* conservata)
{
    const FinestraFerma ferma(genitore);
    std::optional<Aperta> chiusa;
    try {
        chiusa = chiudi();
        // A database named through a symbolic link is the file the link names, which the other
        // workstations open: that file is replaced and the link stays (a link to nothing is
        // refused in words). The copy lies beside it, where the update made it.
        const QString base = FileBaseDati(percorso);
        const QString bak = NomeDB_Backup(base);
        if (!QFileInfo(bak).isFile())
            throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + bak);
        // No other workstation opens the database while it is replaced: one that had it open would
        // go on writing into a file that is no longer the database.
        platform::DatabaseLock solo(base, platform::DatabaseLock::Mode::Exclusive);
        if (!solo.held())
            throw Errore(Errore::Fallimento, solo.errorText());
        // The database that the copy replaces is kept beside it first, with its access: damaged, it
        // still holds what a recovery can read, and everything stored after the copy was made.
        const QString conservato = NomeBaseDatiConservata(base, platform::Clock::now());
        platform::runInBackground([&](const platform::ReportProgress&) {
            platform::DatabaseFile::replaceKeeping(base, bak, conservato);
        });
        solo.release();
        // The copy stands in the database's place now. Where this user may not remove it (a folder
        // with the sticky bit, the copy another user's) it stays, and the next start tells it.
        QFile::remove(bak);
        if (conservata)
            *conservata = conservato;
        if (chiusa)
            Inizializza(genitore);
        return true;
    } catch (const Errore& e) {
        platform::MsgBox(testoErrore(QStringLiteral("Ripristina_DB_Backup - "), e), platform::Msg::Critical, kTitoloBackup);
        if (!DE().CorsiDB.isOpen())
            riapri(chiusa);
        return false;
    }
}

QString NomeBaseDatiConservata(const QString& database, const QDateTime& quando)
{
    const QFileInfo nome(database);
    const QString base = nome.completeBaseName() + QStringLiteral("_prima_del_ripristino_")
        + quando.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString estensione = nome.suffix().isEmpty() ? QString() : QLatin1Char('.') + nome.suffix();
    return platform::ProgramFolder::freeName(nome.absolutePath(), base, estensione);
}

qint32 ContaRecord(const QString& sql, const QVariantList& valori)
{
    try {
        platform::Recordset rs(&DE().CorsiDB);
        rs.openSql(sql, valori);
        const qint32 n = rs.recordCount();
        rs.close();
        return n;
    } catch (const Errore& e) {
        platform::MsgBox(testoErrore(QStringLiteral("Errore in General.ContaRecord - "), e), platform::Msg::Critical);
        return 0;
    }
}

bool EsistonoRecord(const QString& sorgente, const platform::Filter& filtro, const QVariantList& valori)
{
    try {
        platform::Database& db = DE().CorsiDB;
        platform::Recordset rs(&db);
        const QString oggetto = db.isOpen() ? db.objectName(sorgente) : QString();
        if (!oggetto.isEmpty()) {
            // A table or saved query: ask for one matching row instead of loading all of them.
            QVariantList valoriFiltro;
            QString sql = QStringLiteral("SELECT * FROM \"") + oggetto + QLatin1Char('"');
            const QString condizione = filtro.sql(valoriFiltro);
            if (!condizione.isEmpty())
                sql += QStringLiteral(" WHERE ") + condizione;
            rs.openSql(sql + QStringLiteral(" LIMIT 1"), valoriFiltro);
        } else {
            rs.openSql(sorgente, valori);
            if (!filtro.isEmpty())
                rs.setFilter(filtro);
        }
        const bool esistono = !rs.eof();
        rs.close();
        return esistono;
    } catch (const Errore& e) {
        platform::MsgBox(testoErrore(QStringLiteral("EsistonoRecord - "), e), platform::Msg::Critical,
                         QStringLiteral("Errore"));
        return false;
    }
}
