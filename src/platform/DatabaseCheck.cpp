// The check of a database file: whether it is a whole database of the schema, and whether this
// user can write it where it lies.

#include "platform/DatabaseFile.h"
#include "platform/DatabaseFileImpl.h"

#include "platform/DatabaseError.h"
#include "platform/DatabaseLock.h"
#include "platform/DatabaseWait.h"
#include "platform/Errore.h"
#include "platform/FilePermissions.h"
#include "platform/SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

namespace platform::DatabaseFile {

using namespace detail;

namespace {

QStringList names(sqlite3* h, const char* sql, const QString& bound = QString())
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw engineError(Errore::Fallimento, h);
    const QByteArray value = bound.toUtf8();
    if (!bound.isNull())
        sqlite3_bind_text(stmt, 1, value.constData(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw engineError(Errore::Fallimento, h);
    return out;
}

bool containsName(const QStringList& list, const QString& name)
{
    return list.contains(name, Qt::CaseInsensitive);
}

// The number that a PRAGMA gives.
qint64 pragmaValue(sqlite3* h, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw engineError(Errore::Fallimento, h);
    const int rc = sqlite3_step(stmt);
    const qint64 value = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        throw engineError(Errore::Fallimento, h);
    return value;
}

// A file cut short, or longer than the database it holds, judged by the pages that the read
// transaction counts. With a rollback journal the file is the database while the transaction
// holds it, so its length must be those pages; its size is read through the connection's own
// file handle (a descriptor of ours would drop the connection's lock when closed). In write-ahead
// mode the file's length tells nothing: a checkpoint writes committed pages into it and truncates
// it at any moment, and the last commits may lie in the -wal alone. In both modes the engine
// itself refuses a database whose header counts more pages than it can read (the read
// transaction has failed before this), and the integrity check reads every page in use.
std::optional<Verdict> pagesFault(sqlite3* h)
{
    using Fault = Verdict::Fault;
    if (journalMode(h) == QLatin1String("wal"))
        return std::nullopt;
    const qint64 pageSize = pragmaValue(h, "PRAGMA page_size");
    const qint64 pages = pragmaValue(h, "PRAGMA page_count");
    sqlite3_file* file = nullptr;
    sqlite3_int64 size = 0;
    if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods
        || file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile leggere la dimensione del file del database."));
    if (size % pageSize != 0)
        return Verdict{Fault::Damaged, QStringLiteral("%1 byte non sono un numero intero di pagine da %2 byte").arg(size).arg(pageSize)};
    if (pages * pageSize != size) {
        return Verdict{Fault::Damaged, QStringLiteral("il database conta %1 pagine, il file ne contiene %2")
                                           .arg(pages).arg(size / pageSize)};
    }
    return std::nullopt;
}

// The file read as it lies, by a connection that takes no lock and opens no journal or -wal
// beside it: it writes and makes nothing. It reads the file alone, without what a -wal or a hot
// journal would change, and half of each state while another connection writes the file (a
// checkpoint, a rollback).
Handle openAsItLies(const QString& path)
{
    const QByteArray uri = "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath()).toPercentEncoding("/")
        + "?immutable=1";
    return openFile(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, uri);
}

// The tables (and their columns) of the schema, built in model, that the database open on h
// lacks: "Tabella" for a missing table, "Tabella.Colonna" for a column of a table it holds.
QStringList missingFromSchema(sqlite3* h, sqlite3* model)
{
    QStringList missing;
    const QStringList present = names(h, "SELECT name FROM sqlite_master WHERE type = 'table'");
    const char* tablesSql = "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid";
    const char* columnsSql = "SELECT name FROM pragma_table_info(?)";
    for (const QString& table : names(model, tablesSql)) {
        if (!containsName(present, table)) {
            missing << table;
            continue;
        }
        const QStringList columns = names(h, columnsSql, table);
        for (const QString& column : names(model, columnsSql, table))
            if (!containsName(columns, column))
                missing << table + QLatin1Char('.') + column;
    }
    return missing;
}

// The verdict on the database open on h, read in one read transaction: what is judged is the
// database as the last commit left it. The file may be a database other workstations are writing:
// a commit under way is waited for (wait), not taken for damage.
Verdict judge(sqlite3* h, sqlite3* model, DatabaseWait& wait)
{
    using Fault = Verdict::Fault;
    wait.install(h);
    // Everything below reads the database in one state, the last commit's as the read began: with
    // a rollback journal no writer can change the file while the read lasts (one that holds it now
    // is waited for, and told apart from damage); in write-ahead mode writers go on, and the engine
    // shows the read none of their later commits.
    ReadTransaction read(h);
    // The file is in hand: what follows reads, and waits for nobody.
    handOver(wait.watch());
    if (std::optional<Verdict> cut = pagesFault(h))
        return *cut;
    const QStringList findings = names(h, "PRAGMA integrity_check(10)");
    // The check's findings are the engine's English: they are not quoted.
    if (findings != QStringList{QStringLiteral("ok")})
        return {Fault::Damaged, QStringLiteral("il controllo di integrità del database ha trovato difetti")};
    const QStringList missing = missingFromSchema(h, model);
    if (!missing.isEmpty())
        return {Fault::MissingTables, missing.join(QStringLiteral(", "))};
    return {};
}

// Whether the file's header marks a database in write-ahead mode.
bool writeAheadMode(const QByteArray& header)
{
    return quint8(header[19]) == 2;
}

// The verdict on the file, read under the engine's locks by a connection that writes nothing into
// it. With a rollback journal that connection only reads. A database in write-ahead mode is read
// by a connection that may write it: every reader needs a -wal and a -shm beside the file, which
// the engine makes when they are missing and removes at the close of the last connection that may
// write the file; one that only reads would leave them there. (A file this user may not write is
// read by a connection that only reads all the same, which leaves them.) When the -wal holds
// commits as the connection closes (another connection's, or a writer's that died), the close
// leaves them there, the -shm with them, and folds none into the file.
Verdict judgeFile(const QString& file, const QByteArray& header, sqlite3* model, DatabaseWait& wait)
{
    if (!writeAheadMode(header)) {
        Handle h = openFile(file, SQLITE_OPEN_READONLY);
        return judge(h.get(), model, wait);
    }
    Handle h = openFile(file, SQLITE_OPEN_READWRITE);
    // Declared after h, so that it runs before the close that it rules.
    const auto keepCommits = qScopeGuard([&] {
        if (QFileInfo(file + QStringLiteral("-wal")).size() > 0)
            sqlite3_db_config(h.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    });
    return judge(h.get(), model, wait);
}

// Whether a connection that only reads met a hot journal: a writer died in the middle of an
// update, which only a connection that may write the file can roll back.
bool hotJournal(const Errore& e)
{
    return e.codiceNativo() == SQLITE_READONLY_ROLLBACK;
}

// Whether the failure e is a hot journal, left by a writer that died, that this connection could
// not roll back: the engine could only read the file (a read-only medium, a file this user may
// not write), could not open the journal to write it, or could not write the file or delete the
// journal (a folder this user may not write). Each leaves the journal beside the file.
bool journalNotRolledBack(const Errore& e, const QString& file)
{
    switch (e.codiceNativo() & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
        return QFileInfo(file + QStringLiteral("-journal")).size() > 0;
    default:
        return false;
    }
}

} // namespace

std::optional<qint64> headerUserVersion(const QString& file, QString* whyNot)
{
    if (whyNot)
        whyNot->clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (whyNot)
            *whyNot = fileErrorText(f);
        return std::nullopt;
    }
    // The counter is the 4 bytes from 60, big-endian, of the 100 of the header.
    const QByteArray header = f.read(64);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 64 || !header.startsWith(magic))
        return std::nullopt;
    quint32 value = 0;
    for (int i = 60; i < 64; ++i)
        value = (value << 8) | static_cast<quint8>(header.at(i));
    return static_cast<qint32>(value);
}

namespace {

// 0 when this user may access path as mode asks (access(2)'s R_OK, W_OK, X_OK), else the
// system's error number. The effective rights count, as for an open: the thread's own.
int accessError(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

// A file beside the database that another user's program left (its journal, its -wal or -shm) and
// that stands in this user's way: one this user may not open to write, or a journal that this user
// may not remove (every write ends by removing it: in a folder with the sticky bit only its owner,
// the folder's owner and the administrator may). The database is whole and nothing else is to be
// chosen for it: the file is Unreadable, in words that name the file, its owner, why this user may
// not and who may. None where the file is this user's own, is gone, or stands in nobody's way.
std::optional<Verdict> leftByAnotherUser(const QString& path, bool isJournal)
{
    struct stat beside {};
    if (::lstat(QFile::encodeName(path).constData(), &beside) != 0 || beside.st_uid == ::geteuid())
        return std::nullopt;
    const FileRights opening = openingOf(path, true);
    const FileRights removal = isJournal ? removalOf(path) : FileRights{};
    if (opening.allowed && removal.allowed)
        return std::nullopt;
    const QString what = isJournal ? QStringLiteral("il file '%1' di una scrittura interrotta, dell'utente %2,").arg(path, userName(beside.st_uid))
                                   : QStringLiteral("il file '%1', dell'utente %2,").arg(path, userName(beside.st_uid));
    QString detail = !opening.allowed
        ? QStringLiteral("accanto alla base dati c'è %1 che questa postazione non può aprire: %2. ").arg(what, opening.why)
        : QStringLiteral("accanto alla base dati c'è %1 che questa postazione non può eliminare: %2. ").arg(what, removal.why);
    if (!isJournal)
        return Verdict{Verdict::Fault::Unreadable, detail + QStringLiteral("Può aprirlo ") + opening.who, true};
    detail += QStringLiteral("Finché resta, nessuna scrittura nella base dati può concludersi. ");
    // An empty journal holds nothing to roll back: whoever may remove it may. One that holds the
    // pages of the interrupted write goes through the program, which rolls the write back first:
    // removed by hand it would leave the database half written.
    if (beside.st_size == 0)
        return Verdict{Verdict::Fault::Unreadable, detail + QStringLiteral("Il file è vuoto: può eliminarlo ") + removal.who, true};
    const QString who = !opening.allowed ? opening.who : removal.who;
    return Verdict{Verdict::Fault::Unreadable,
                   detail + QStringLiteral("Può eliminarlo, avviando il programma, ") + who
                       + QStringLiteral(": il programma riporta prima la base dati com'era prima della scrittura "
                                        "interrotta. Il file non va eliminato a mano"),
                   true};
}

// The file as the engine finds it through a handle of its own that takes no lock: the SQLite
// library keeps the descriptors of a file that the process's connections hold locks on, so that
// closing this handle drops none of them (a descriptor of ours would).
class EngineView {
public:
    explicit EngineView(const QString& path)
    {
        try {
            m_handle = openFile(path, SQLITE_OPEN_READONLY);
        } catch (const Errore&) {
            return;
        }
        if (sqlite3_file_control(m_handle.get(), "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK || !m_file
            || !m_file->pMethods)
            m_file = nullptr;
    }

    // The header's mode, read without a lock: write-ahead, rollback journal, or unknown (the file
    // could not be read).
    std::optional<bool> writeAhead() const
    {
        char header[100] = {};
        if (!m_file || m_file->pMethods->xRead(m_file, header, sizeof header, 0) != SQLITE_OK)
            return std::nullopt;
        return writeAheadMode(QByteArray(header, sizeof header));
    }

    // Whether a connection is in the middle of a write with a rollback journal: it holds the lock
    // that a writer takes before it makes its journal, and keeps until the journal is gone.
    bool writing() const
    {
        int reserved = 0;
        return m_file && m_file->pMethods->xCheckReservedLock(m_file, &reserved) == SQLITE_OK && reserved != 0;
    }

private:
    Handle m_handle;
    sqlite3_file* m_file = nullptr;
};

// The verdict on what the file holds, before the question whether it can be written here.
Verdict judgeContents(const QString& file, const QStringList& schemaStatements, WaitWatch* watch)
{
    using Fault = Verdict::Fault;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {Fault::Unreadable, fileErrorText(f)};
    const QByteArray header = f.read(100);
    f.close();
    static const QByteArray magic("SQLite format 3\0", 16);
    if (header.size() < 100 || !header.startsWith(magic))
        return {Fault::NotADatabase, QStringLiteral("il file non inizia con l'intestazione di un database SQLite")};

    // Made before the handles, so that it outlives them. On the windows' thread the check shows
    // the busy pointer from its first wait to the verdict.
    DatabaseWait wait(waitMs());
    wait.setWatch(watch);
    try {
        Handle model = openFile(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE);
        for (const QString& statement : schemaStatements)
            run(model.get(), statement.toUtf8().constData());
        // Nothing is written into the file (judgeFile): it may be another program's, which this one
        // has no business writing.
        try {
            return judgeFile(file, header, model.get(), wait);
        } catch (const Errore& e) {
            if (!hotJournal(e))
                throw;
        }
        // A writer died in the middle of an update. Whose file it is shows in the tables that the
        // file holds as it lies: an update leaves the tables it did not make as they were, and the
        // program's own updates make or drop no table of the schema. Another program's file is
        // left to that program's next open, journal and all.
        QStringList missing;
        try {
            Handle h = openAsItLies(file);
            missing = missingFromSchema(h.get(), model.get());
        } catch (const Errore&) {
            // The update left the schema itself half written (a table made): the file tells
            // nothing until it is rolled back.
        }
        if (!missing.isEmpty())
            return {Fault::MissingTables, missing.join(QStringLiteral(", "))};
        // The journal is rolled back as any open rolls it back, by a connection that may write
        // the file (SQLite falls back to reading only when the file is write-protected), and the
        // database judged as it then is.
        Handle h = openFile(file, SQLITE_OPEN_READWRITE);
        return judge(h.get(), model.get(), wait);
    } catch (const Errore& e) {
        if (heldElsewhere(e))
            return {Fault::InUse, e.descrizione()};
        if (journalNotRolledBack(e, file)) {
            // Another user's journal that this user may not open or remove is told as such: what
            // stands in the way is that file, not the database.
            if (std::optional<Verdict> left = leftByAnotherUser(file + QStringLiteral("-journal"), true))
                return *left;
            return {Fault::NotRolledBack, e.descrizione()};
        }
        // Every reader of a database in write-ahead mode needs a -wal and a -shm beside it. Where
        // they are missing and the folder may not be written, the engine cannot make them: it
        // says so for a folder this user may not write, and only that it cannot open them on a
        // read-only medium. Either tells nothing of the database.
        const int engineCode = e.codiceNativo();
        if (writeAheadMode(header)
            && (engineCode == SQLITE_READONLY_DIRECTORY || (engineCode & 0xff) == SQLITE_CANTOPEN)) {
            const Verdict where = checkWritable(file);
            if (!where.ok())
                return where;
            if (engineCode == SQLITE_READONLY_DIRECTORY) {
                return {Fault::Unreadable, QStringLiteral("nella sua cartella non si possono creare i file -wal e -shm, "
                                                          "senza i quali un database in modalità WAL non si legge")};
            }
        }
        return {Fault::Damaged, e.descrizione()};
    }
}

} // namespace

Verdict check(const QString& named, const QStringList& schemaStatements, WaitWatch* watch)
{
    // Judged where the engine opens it: the file a symbolic link names, whose folder the engine
    // writes and beside which its journal and log lie. A name that names none is judged as it is
    // (it cannot be read).
    const QString file = fileNamedOrAsIs(named);
    const Verdict contents = judgeContents(file, schemaStatements, watch);
    return contents.ok() ? checkWritable(file) : contents;
}

Verdict checkWritable(const QString& named)
{
    using Fault = Verdict::Fault;
    const QFileInfo info(fileNamedOrAsIs(named));
    const QString folder = info.absolutePath();
    if (const int error = accessError(folder, W_OK | X_OK)) {
        return {Fault::NotWritable,
                QStringLiteral("la cartella '%1' non si può scrivere (%2)").arg(folder, systemErrorText(error))};
    }
    const QString path = info.absoluteFilePath();
    const auto notWritable = [](const QString& written, int error) {
        return Verdict{Fault::NotWritable,
                       QStringLiteral("il file '%1' non si può scrivere (%2)").arg(written, systemErrorText(error))};
    };
    if (const int error = accessError(path, R_OK | W_OK))
        return notWritable(path, error);
    // The files beside it that a connection opens to write, as its journal mode asks: with a
    // rollback journal the journal (a -shm without a -wal is a leftover of another mode, which no
    // connection opens); in write-ahead mode the -wal and the -shm, and so where a -wal lies
    // beside a file in the other mode, which the engine then reads. A file whose header cannot be
    // read here needs all of them.
    const QString journal = path + QStringLiteral("-journal");
    const QString wal = path + QStringLiteral("-wal");
    const EngineView engine(path);
    const std::optional<bool> writeAhead = engine.writeAhead();
    QStringList beside;
    if (!writeAhead.value_or(false))
        beside << journal;
    if (writeAhead.value_or(true) || QFileInfo::exists(wal))
        beside << wal << path + QStringLiteral("-shm");
    for (const QString& written : std::as_const(beside)) {
        if (!QFileInfo::exists(written))
            continue;
        const int error = accessError(written, R_OK | W_OK);
        // The journal of a write under way is its writer's: made by another workstation's user,
        // this one may not write it, and it goes once that write ends.
        if (written == journal && engine.writing()) {
            if (!error)
                continue;
            return {Fault::InUse,
                    QStringLiteral("un'altra postazione sta scrivendo nel database (il file '%1' è suo)").arg(journal)};
        }
        // Left by another user's program, which died in the middle of a write: where this user may
        // not open it, or (a journal) remove it, nothing can be stored until its owner, or who may,
        // starts the program. Gone meanwhile with the write it belonged to, it is no matter.
        if (std::optional<Verdict> left = leftByAnotherUser(written, written == journal))
            return *left;
        if (!error || (written == journal && !QFileInfo::exists(journal)))
            continue;
        return notWritable(written, error);
    }
    // A lock file that is there is opened as it is (DatabaseLock), for reading at least; a missing
    // one is made in the folder, which may be written.
    const QString lock = DatabaseLock::lockFilePath(path);
    if (QFileInfo::exists(lock)) {
        if (const int error = accessError(lock, R_OK)) {
            const QString anotherUsers = DatabaseLock::closedByAnotherUser(lock);
            if (!anotherUsers.isEmpty())
                return {Fault::Unreadable, anotherUsers, true};
            // Given its access meanwhile: another user's start had just made it.
            if (const int still = accessError(lock, R_OK)) {
                return {Fault::NotWritable,
                        QStringLiteral("il file di blocco '%1' non si può aprire (%2)").arg(lock, systemErrorText(still))};
            }
        }
    }
    return {};
}

} // namespace platform::DatabaseFile
