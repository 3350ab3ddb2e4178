#include "platform/Database.h"

#include "platform/DatabaseError.h"
#include "platform/DatabaseLock.h"
#include "platform/DatabaseWait.h"
#include "platform/Statement.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

constexpr int BusyTimeoutMs = 5000;

QString newConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("platform-db-%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// SQLITE_ERROR (1) is what the engine returns for text it cannot compile (syntax, unknown table
// or column); every other code is a failure of a valid statement (constraint, busy, I/O...).
qint64 numberFor(const QSqlError& e, bool prepared)
{
    if (!prepared)
        return Errore::ErroreSql;
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    if (ok && (code & 0xFF) == 1)
        return Errore::ErroreSql;
    if (!ok && e.type() == QSqlError::StatementError)
        return Errore::ErroreSql;
    return Errore::Fallimento;
}

// The engine's failure in Italian, told by its result code; the driver's own failures (no code)
// are told as failures without a cause.
Errore engineFailure(qint64 number, const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return engineError(number, ok ? code : 0, e.databaseText());
}

} // namespace

struct Database::Impl {
    QString connectionName = newConnectionName();
    QSqlDatabase db;
    QString path;
    QString driver = QStringLiteral("QSQLITE");
    Mode mode = Mode::Shared;
    DatabaseLock lock;
    int depth = 0;   // transaction nesting: 1 is the outer BEGIN, more are savepoints
    // describe()'s answers while the schema stays as it was (the file's schema version counts
    // every change, made on any connection).
    QHash<QString, ObjectInfo> described;
    qint64 describedVersion = -1;
    // Within one transaction only this connection can change the schema, and it does so only
    // through run(): the version needs checking once per transaction and after such a statement.
    bool versionChecked = false;
    void* native = nullptr;
    DatabaseWait wait{BusyTimeoutMs};
    QList<Statement*> statements;
    std::unique_ptr<Statement> schemaVersion;   // describe() asks it before every answer

    // query()'s statements, prepared, by their text; one that a Query is reading is out of the
    // cache meanwhile. Dropped whole (the generation moves on) when the connection closes or
    // changes mode: a Query still out then takes its statement with it.
    struct Cached {
        std::unique_ptr<QSqlQuery> query;
        quint64 used = 0;
    };
    static constexpr size_t CacheSize = 64;
    std::unordered_map<QString, Cached> cache;
    quint64 generation = 0;
    quint64 uses = 0;

    void dropCache()
    {
        ++generation;
        cache.clear();
    }

    void releaseLock() { lock.release(); }

    void dropConnection()
    {
        // Before Qt's connection goes: a query left alive would keep it in use.
        dropCache();
        for (Statement* s : std::as_const(statements))
            s->release();
        native = nullptr;
        if (db.isValid()) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
        }
    }

    void takeLock(const QString& file, Mode m)
    {
        DatabaseLock taken(file, m == Mode::Exclusive ? DatabaseLock::Mode::Exclusive : DatabaseLock::Mode::Shared);
        if (!taken.held())
            throw Errore(Errore::Fallimento, taken.errorText());
        lock = std::move(taken);
    }

    // A statement that may change the schema: describe()'s answers are checked again.
    void noteSchemaChange(const QString& sql)
    {
        const QStringView start = QStringView(sql).trimmed().left(6);
        for (const char* ddl : {"CREATE", "DROP", "ALTER"}) {
            if (start.startsWith(QLatin1String(ddl), Qt::CaseInsensitive))
                versionChecked = false;
        }
    }

    // The prepared statement of that text out of the cache, or one prepared now. One whose values
    // differ in number from its last run's is prepared afresh: Qt would bind the values left from
    // that run in place of the missing ones.
    std::unique_ptr<QSqlQuery> takeCached(const QString& sql, qsizetype values)
    {
        const auto found = cache.find(sql);
        if (found != cache.end()) {
            std::unique_ptr<QSqlQuery> q = std::move(found->second.query);
            cache.erase(found);
            if (q->boundValues().size() == values)
                return q;
        }
        auto q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!q->prepare(sql))
            throw engineFailure(numberFor(q->lastError(), false), q->lastError());
        return q;
    }

    void giveBack(const QString& sql, std::unique_ptr<QSqlQuery> q, quint64 ofGeneration)
    {
        q->finish();
        if (ofGeneration != generation || cache.count(sql) > 0)
            return;
        if (cache.size() >= CacheSize) {
            auto oldest = cache.begin();
            for (auto i = cache.begin(); i != cache.end(); ++i) {
                if (i->second.used < oldest->second.used)
                    oldest = i;
            }
            cache.erase(oldest);
        }
        cache.emplace(sql, Cached{std::move(q), ++uses});
    }

    QSqlQuery run(const QString& sql, const QVariantList& values, bool forwardOnly)
    {
        if (!db.isValid() || !db.isOpen())
            throw closedConnection();
        noteSchemaChange(sql);
        // Compiling reads the schema, running takes the locks: either may have waited.
        const auto waited = qScopeGuard([this] { wait.end(); });
        QSqlQuery q(db);
        q.setForwardOnly(forwardOnly);
        if (!q.prepare(sql))
            throw engineFailure(numberFor(q.lastError(), false), q.lastError());
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            throw engineFailure(numberFor(q.lastError(), true), q.lastError());
        return q;
    }
};

namespace {

// The first column of every row, as text; the schema's look-ups ask the same few texts again and
// again.
QStringList names(const Database& db, const QString& sql, const QVariantList& values)
{
    Database::Query q = const_cast<Database&>(db).query(sql, values);
    QStringList out;
    while (q->next())
        out << q->value(0).toString();
    return out;
}

} // namespace

Database::Database() : d(std::make_unique<Impl>()) {}

Database::~Database()
{
    close();
    d->schemaVersion.reset();
}

void Database::open(const QString& path, Mode mode, const QString& driver)
{
    if (isOpen())
        close();
    // Only the SQLite driver speaks the statements this layer sends (pragmas, the schema tables).
    if (driver.compare(QStringLiteral("QSQLITE"), Qt::CaseInsensitive) != 0
        || !QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        throw Errore(Errore::Fallimento,
                     QStringLiteral("Il driver di database '%1' non è disponibile: il programma usa solo database SQLite.")
                         .arg(driver));
    }
    // SQLite would create a missing file; an empty new database in place of the user's data
    // must never happen silently.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        throw Errore(Errore::Fallimento, QStringLiteral("Impossibile trovare il file della base dati '%1'.").arg(path));
    }
    if (!info.isFile())
        throw Errore(Errore::Fallimento, QStringLiteral("'%1' non è un file di database.").arg(path));

    d->takeLock(path, mode);
    try {
        d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connectionName);
        d->db.setDatabaseName(path);
        if (!d->db.open())
            throw engineFailure(Errore::Fallimento, d->db.lastError());
        const QVariant native = d->db.driver()->handle();
        d->native = native.isValid() && qstrcmp(native.typeName(), "sqlite3*") == 0
            ? *static_cast<void* const*>(native.constData())
            : nullptr;
        if (d->native)
            d->wait.install(static_cast<sqlite3*>(d->native));
        // The first statements also prove that the file is a database at all.
        d->run(QStringLiteral("PRAGMA journal_mode=DELETE"), {}, true);
        d->run(QStringLiteral("PRAGMA foreign_keys=ON"), {}, true);
        d->run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, true);
    } catch (const Errore& e) {
        d->dropConnection();
        d->releaseLock();
        throw Errore(Errore::Fallimento, e.descrizione(), e.codiceNativo());
    }
    d->path = path;
    d->driver = QStringLiteral("QSQLITE");
    d->mode = mode;
    d->depth = 0;
}

namespace {

// Waits on a connection of its own until the engine gives it what begin asks for, hands the wait
// over, and lets the file go.
void waitUntilFree(const QString& path, int timeoutMs, WaitWatch* watch, bool write)
{
    // Made before the handle, so that it outlives it.
    DatabaseWait wait(timeoutMs);
    wait.setWatch(watch);
    sqlite3* h = nullptr;
    // Only reading, unless the write lock is asked for: a journal left by a writer that died is
    // the open's to roll back.
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &h,
                                       write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr);
    const auto close = qScopeGuard([h] { sqlite3_close_v2(h); });
    if (opened != SQLITE_OK)
        return;
    wait.install(h);
    // The read transaction's first read takes the lock that the open's statements need; an
    // immediate one takes the write lock besides, as the caller's own write will.
    const char* begin = write ? "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master"
                              : "BEGIN; SELECT count(*) FROM sqlite_master";
    if (sqlite3_exec(h, begin, nullptr, nullptr, nullptr) == SQLITE_OK) {
        const bool handedOver = !watch || watch->handOver();
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        if (!handedOver)
            throw engineError(Errore::Fallimento, SQLITE_BUSY, {});
        return;
    }
    const Errore failure = engineError(Errore::Fallimento, h);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (heldElsewhere(failure))
        throw failure;
}

} // namespace

void Database::waitUntilReadable(const QString& path, int timeoutMs, WaitWatch* watch)
{
    waitUntilFree(path, timeoutMs, watch, false);
}

void Database::waitUntilWritable(const QString& path, int timeoutMs, WaitWatch* watch)
{
    waitUntilFree(path, timeoutMs, watch, true);
}

qint64 Database::largestFileSize()
{
    // The page size goes up to 64 KiB in every build of the engine; the page count's ceiling is the
    // build's own, which a new connection reports.
    constexpr qint64 largestPage = 65536;
    static const qint64 largest = [] {
        qint64 pages = 0;
        sqlite3* h = nullptr;
        if (sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(h, "PRAGMA max_page_count", -1, &statement, nullptr) == SQLITE_OK
                && sqlite3_step(statement) == SQLITE_ROW)
                pages = sqlite3_column_int64(statement, 0);
            sqlite3_finalize(statement);
        }
        sqlite3_close_v2(h);
        // The documented ceiling of the oldest engines, should the question fail.
        return (pages > 0 ? pages : qint64(1073741823)) * largestPage;
    }();
    return largest;
}

void Database::close()
{
    // The lock handed back goes with the statement.
    closeKeepingLock();
}

DatabaseLock Database::closeKeepingLock()
{
    if (d->db.isValid() && d->db.isOpen() && d->depth > 0)
        d->db.rollback();
    d->depth = 0;
    d->described.clear();
    d->describedVersion = -1;
    d->dropConnection();
    return std::exchange(d->lock, DatabaseLock());
}

void Database::setMode(Mode mode)
{
    if (!isOpen())
        throw closedConnection();
    if (mode == d->mode)
        return;
    // A change of mode starts or ends a phase in which the file may be rebuilt or put back from a
    // copy: nothing prepared before it is carried across.
    d->dropCache();
    // One open file may hold the lock in one mode only: the other mode's lock is taken once this
    // one is let go.
    const Mode before = d->mode;
    d->releaseLock();
    try {
        d->takeLock(d->path, mode);
    } catch (const Errore&) {
        try {
            d->takeLock(d->path, before);
        } catch (const Errore&) {
            close();
        }
        throw;
    }
    d->mode = mode;
}

bool Database::isOpen() const
{
    return d->db.isValid() && d->db.isOpen();
}

Database::Mode Database::mode() const
{
    return d->mode;
}

QString Database::path() const
{
    return d->path;
}

QString Database::driver() const
{
    return d->driver;
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values)
{
    return d->run(sql, values, false);
}

QSqlQuery Database::execForward(const QString& sql, const QVariantList& values)
{
    return d->run(sql, values, true);
}

Database::Query::Query(Database& db, QString sql, std::unique_ptr<QSqlQuery> query)
    : m_db(&db), m_sql(std::move(sql)), m_query(std::move(query)), m_generation(db.d->generation)
{
}

Database::Query::Query(Query&& other) noexcept
    : m_db(other.m_db), m_sql(std::move(other.m_sql)), m_query(std::move(other.m_query)),
      m_generation(other.m_generation), m_failed(other.m_failed)
{
}

Database::Query::~Query()
{
    if (!m_query)
        return;
    // A statement whose run failed is not kept: the next run prepares it afresh.
    if (m_failed)
        m_query->finish();
    else
        m_db->d->giveBack(m_sql, std::move(m_query), m_generation);
}

Database::Query Database::query(const QString& sql, const QVariantList& values)
{
    if (!isOpen())
        throw closedConnection();
    d->noteSchemaChange(sql);
    // Compiling reads the schema, running takes the locks: either may have waited.
    const auto waited = qScopeGuard([this] { d->wait.end(); });
    Query q(*this, sql, d->takeCached(sql, values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        q->bindValue(static_cast<int>(i), values[i]);
    if (!q->exec()) {
        q.m_failed = true;
        const QSqlError e = q->lastError();
        throw engineFailure(numberFor(e, true), e);
    }
    return q;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    Query q = query(sql, values);
    if (!q->next())
        return {};
    const QVariant v = q->value(0);
    return v.isNull() ? QVariant() : v;
}

QStringList Database::tables() const
{
    return names(*this,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"),
                 {});
}

QStringList Database::views() const
{
    return names(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"), {});
}

QStringList Database::columns(const QString& tableOrView) const
{
    const QString name = objectName(tableOrView);
    if (name.isEmpty())
        return {};
    return names(*this, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {name});
}

QStringList Database::primaryKey(const QString& table) const
{
    const QString name = objectName(table);
    if (name.isEmpty())
        return {};
    return names(*this,
                 QStringLiteral("SELECT p.name FROM pragma_table_info(?) AS p "
                                "JOIN sqlite_master AS m ON m.name = ? AND m.type = 'table' "
                                "WHERE p.pk > 0 ORDER BY p.pk"),
                 {name, name});
}

QString Database::objectName(const QString& anyCase) const
{
    const QStringList found = names(*this,
                                    QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                                   "AND name = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                                    {anyCase});
    return found.isEmpty() ? QString() : found.first();
}

bool Database::isView(const QString& name) const
{
    return names(*this,
                 QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE"),
                 {name})
        .size() > 0;
}

Database::ObjectInfo Database::describe(const QString& anyCase) const
{
    if (!(d->depth > 0 && d->versionChecked)) {
        if (!d->schemaVersion)
            d->schemaVersion = std::make_unique<Statement>(const_cast<Database&>(*this), QStringLiteral("PRAGMA schema_version"));
        Statement& version = d->schemaVersion->exec({});
        const qint64 now = version.next() ? version.value(0).toLongLong() : -1;
        version.finish();
        if (now != d->describedVersion) {
            d->described.clear();
            d->describedVersion = now;
        }
        d->versionChecked = d->depth > 0;
    }
    const QString cacheKey = anyCase.toCaseFolded();
    const auto known = d->described.constFind(cacheKey);
    if (known != d->described.constEnd())
        return *known;
    ObjectInfo info;
    QSqlQuery q = d->run(QStringLiteral("SELECT name, type, sql FROM sqlite_master WHERE type IN ('table', 'view') "
                                        "AND name = ? COLLATE NOCASE ORDER BY rowid LIMIT 1"),
                         {anyCase}, true);
    if (!q.next())
        return info;
    info.name = q.value(0).toString();
    info.view = q.value(1).toString() == QLatin1String("view");
    static const QRegularExpression withoutRowid(QStringLiteral("\\)\\s*WITHOUT\\s+ROWID\\s*;?\\s*$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    info.rowid = !info.view && !withoutRowid.match(q.value(2).toString()).hasMatch();
    q = d->run(QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"), {info.name}, true);
    QList<std::pair<int, QString>> key;
    while (q.next()) {
        info.columns << q.value(0).toString();
        info.types << q.value(1).toString();
        const int pk = q.value(2).toInt();
        if (pk > 0 && !info.view)
            key.append({pk, q.value(0).toString()});
    }
    std::sort(key.begin(), key.end());
    for (const auto& k : key)
        info.primaryKey << k.second;
    if (!info.name.isEmpty())
        d->described.insert(cacheKey, info);
    return info;
}

int Database::busyTimeoutMs() const
{
    return d->wait.timeoutMs();
}

void Database::setBusyTimeoutMs(int milliseconds)
{
    d->wait.setTimeoutMs(milliseconds);
}

bool Database::quietWaits() const
{
    return d->wait.quiet();
}

void Database::setQuietWaits(bool quiet)
{
    d->wait.setQuiet(quiet);
}

QSqlDatabase Database::handle() const
{
    return d->db;
}

void* Database::nativeHandle() const
{
    return d->native;
}

void Database::waitEnded()
{
    d->wait.end();
}

void Database::attach(Statement* statement)
{
    d->statements.append(statement);
}

void Database::detach(Statement* statement)
{
    d->statements.removeOne(statement);
}

// Nested begins are counted: the outer one starts the transaction (taking the write lock at once,
// so that two workstations wait for each other instead of failing halfway), inner ones are
// savepoints, so that an inner rollback undoes only its own work, as the original engine's nested
// transactions did.
void Database::begin()
{
    if (d->depth == 0) {
        d->versionChecked = false;
        d->run(QStringLiteral("BEGIN IMMEDIATE"), {}, true);
    } else {
        d->run(QStringLiteral("SAVEPOINT tx%1").arg(d->depth + 1), {}, true);
    }
    ++d->depth;
}

void Database::beginRead()
{
    if (d->depth > 0) {
        begin();
        return;
    }
    d->versionChecked = false;
    d->run(QStringLiteral("BEGIN DEFERRED"), {}, true);
    ++d->depth;
    try {
        d->run(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, true);
    } catch (...) {
        try {
            rollback();
        } catch (const Errore&) {
            // The failure of the read is the one to report.
        }
        throw;
    }
}

void Database::commit()
{
    if (d->depth == 0)
        throw Errore(Errore::Fallimento, QStringLiteral("Nessuna transazione è attiva sul database."));
    if (d->depth == 1)
        d->run(QStringLiteral("COMMIT"), {}, true);
    else
        d->run(QStringLiteral("RELEASE SAVEPOINT tx%1").arg(d->depth), {}, true);
    --d->depth;
}

void Database::rollback()
{
    if (d->depth == 0)
        throw Errore(Errore::Fallimento, QStringLiteral("Nessuna transazione è attiva sul database."));
    if (d->depth == 1) {
        // Whatever happens, the transaction is over for this object: SQLite ends it on a failed
        // ROLLBACK too, or it had already ended it after an I/O error.
        d->depth = 0;
        d->versionChecked = false;
        if (!d->db.isValid() || !d->db.isOpen())
            throw closedConnection();
        QSqlQuery q(d->db);
        if (!q.exec(QStringLiteral("ROLLBACK")) && !q.lastError().databaseText().contains(QLatin1String("no transaction")))
            throw engineFailure(Errore::Fallimento, q.lastError());
        return;
    }
    const QString sp = QStringLiteral("tx%1").arg(d->depth);
    d->versionChecked = false;   // a change of the schema may have been undone
    d->run(QStringLiteral("ROLLBACK TO SAVEPOINT ") + sp, {}, true);
    d->run(QStringLiteral("RELEASE SAVEPOINT ") + sp, {}, true);
    --d->depth;
}

bool Database::inTransaction() const
{
    return d->depth > 0;
}

Database::Transaction::Transaction(Database& db) : m_db(db)
{
    m_db.begin();
}

Database::Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_db.rollback();
    } catch (...) {
        // Nothing more can be done from a destructor; the connection may already be closed,
        // which rolled the work back anyway.
    }
}

void Database::Transaction::commit()
{
    m_db.commit();
    m_done = true;
}

Database::ReadTransaction::ReadTransaction(Database& db) : m_db(db)
{
    m_db.beginRead();
}

Database::ReadTransaction::~ReadTransaction()
{
    try {
        end();
    } catch (...) {
        // As Transaction's destructor: a closed connection ended it already.
    }
}

// A commit: it ends the reads, and keeps whatever an inner transaction stored meanwhile.
void Database::ReadTransaction::end()
{
    if (m_done)
        return;
    m_done = true;
    if (m_db.inTransaction())
        m_db.commit();
}

} // namespace platform
