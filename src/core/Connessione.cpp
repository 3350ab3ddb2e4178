#include "core/Connessione.h"

#include "core/AttesaBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/EndProgram.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Recordset.h"
#include "platform/WaitAtMost.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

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

QString FileBaseDatiImpostata()
{
    const QString impostata = PercorsoBaseDatiImpostata();
    if (impostata.isEmpty())
        return {};
    try {
        return FileBaseDati(impostata);
    } catch (const Errore&) {
        return {};
    }
}

QString NomeBaseDati(const QString& percorso, const QString& file)
{
    const QString impostato = assoluto(percorso);
    return impostato == file ? file : QStringLiteral("%1 (che rimanda a %2)").arg(impostato, file);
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
