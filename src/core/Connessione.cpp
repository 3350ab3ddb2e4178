#include "core/Connessione.h"

#include "core/AttesaBaseDati.h"
#include "core/DataEnvironment.h"
#include "core/Globali.h"
#include "core/Impostazioni.h"
#include "core/Inizializza.h"
#include "platform/DatabaseFile.h"
#include "platform/EndProgram.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Recordset.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <optional>
#include <system_error>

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

// The window of a copy or restore of the database file takes no click from the user while the
// copy runs off the windows' thread and the connection is opened again (the event loop runs
// meanwhile): every command of its would meet the connection closed.
class FinestraFerma {
public:
    explicit FinestraFerma(QWidget* genitore) : m_finestra(genitore ? genitore->window() : nullptr)
    {
        if (m_finestra && m_finestra->isEnabled())
            m_finestra->setEnabled(false);
        else
            m_finestra = nullptr;
    }
    ~FinestraFerma()
    {
        if (m_finestra)
            m_finestra->setEnabled(true);
    }
    FinestraFerma(const FinestraFerma&) = delete;
    FinestraFerma& operator=(const FinestraFerma&) = delete;

private:
    QPointer<QWidget> m_finestra;
};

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

bool ApriDBEsclusivo(bool mostraMsg)
{
    try {
        DE().CorsiDB.close();
        ApriConnessione(platform::Database::Mode::Exclusive);
        return true;
    } catch (const Errore& e) {
        if (DE().CorsiDB.isOpen())
            DE().CorsiDB.close();
        if (mostraMsg) {
            platform::MsgBox(
                e.testoBox() + kCrLf + kCrLf
                    + QStringLiteral("Qualche client potrebbe ancora essere connesso alla base dati. ") + kCrLf + kCrLf
                    + QStringLiteral("Il programma uscira.") + kCrLf
                    + QStringLiteral("Chiudere tutti i client, riavviare l'applicativo SERVER e ritentare l'Operazione."),
                platform::Msg::Critical);
        }
        return false;
    }
}

void RiapriDB()
{
    ApriConnessione(ModoConfigurato());
}

bool Crea_DB_Backup(const QString& percorso, QWidget* genitore)
{
    const FinestraFerma ferma(genitore);
    std::optional<Aperta> chiusa;
    try {
        chiusa = chiudi();
        const QString db = assoluto(percorso);
        const QString bak = db + QStringLiteral("_BAK");
        if (!QFileInfo(db).isFile())
            throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + db);
        // A consistent copy: with the connection closed, another workstation may write meanwhile.
        // One that holds the file is waited for in words, and Annulla there leaves everything as
        // it was: an older copy too, which the new one replaces only once whole. The copy is open
        // to whoever may open the database: another workstation's user reads its version, and
        // puts it back.
        AttendiBaseDati(genitore, [&](const platform::ReportProgress&, platform::WaitWatch& attesa) {
            platform::DatabaseFile::snapshot(db, bak, {}, &attesa, platform::DatabaseFile::CopyAccess::AsSource);
        });
        Inizializza(genitore);
        return true;
    } catch (const Errore& e) {
        platform::MsgBox(testoErrore(QStringLiteral("Crea_DB_Backup - "), e), platform::Msg::Critical, kTitoloBackup);
        if (!DE().CorsiDB.isOpen())
            riapri(chiusa);
        return false;
    }
}

bool Ripristina_DB_Backup(const QString& percorso, QWidget* genitore)
{
    const FinestraFerma ferma(genitore);
    std::optional<Aperta> chiusa;
    try {
        chiusa = chiudi();
        const QString db = assoluto(percorso);
        const QString bak = db + QStringLiteral("_BAK");
        if (!QFileInfo(bak).isFile())
            throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + bak);
        // The copy takes the place of the database with its access: put back with another, it
        // would shut out the users who open the database (a copy made by an earlier version is
        // its owner's alone). Where it cannot be given, the database stays.
        if (const std::optional<platform::DatabaseAccess> accesso = platform::DatabaseAccess::of(db)) {
            const QString rifiuto = platform::giveAccess(bak, *accesso, db, bak);
            if (!rifiuto.isEmpty())
                throw Errore(Errore::PermessoNegato, rifiuto);
        }
        // rename() replaces the database in one step: at every moment either the old file or the
        // copy is in place, never neither.
        std::error_code ec;
        std::filesystem::rename(std::filesystem::path(bak.toStdString()),
                                std::filesystem::path(db.toStdString()), ec);
        if (ec)
            throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile sostituire ") + db + QStringLiteral(": ")
                                                     + QString::fromLocal8Bit(ec.message().c_str()));
        Inizializza(genitore);
        return true;
    } catch (const Errore& e) {
        platform::MsgBox(testoErrore(QStringLiteral("Ripristina_DB_Backup - "), e), platform::Msg::Critical, kTitoloBackup);
        if (!DE().CorsiDB.isOpen())
            riapri(chiusa);
        return false;
    }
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
