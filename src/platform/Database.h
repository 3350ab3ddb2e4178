#pragma once

#include "platform/DatabaseLock.h"
#include "platform/Errore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform {

class Statement;
class WaitWatch;

// One connection to the database file (SQLite through Qt SQL).
//
// Shared or exclusive open: every connection holds the file's DatabaseLock in its mode (taken
// without waiting); a refused lock is Errore Fallimento with a message that the file is in use.
//
// A statement that finds the file locked by another connection (another workstation's write)
// waits for it up to busyTimeoutMs() for each lock; on the windows' thread the busy pointer shows
// meanwhile (DatabaseWait).
//
// Every statement takes its values as bound parameters. Errors are thrown as Errore.
class Database {
public:
    enum class Mode { Shared, Exclusive };

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // driver is the Qt driver name from the configuration ("QSQLITE"); an unknown driver throws.
    void open(const QString& path, Mode mode, const QString& driver = QStringLiteral("QSQLITE"));
    // Waits until the file at path can be read, as an open's first statements wait for it, for up
    // to timeoutMs: for a caller that waits off the windows' thread (a connection belongs to the
    // thread that opened it, where no window can tell the wait) and opens once the file is free.
    // watch hears of the wait and is handed over once the file is held for reading (WaitWatch,
    // DatabaseWait.h). Nothing is written or kept: the file is let go before this returns. Throws
    // Errore only for a file held past the wait, or a wait given up before its hand-over
    // (heldElsewhere()); any other failure (a missing file, no database, a writer's journal to
    // roll back) is left to the open, which tells it.
    static void waitUntilReadable(const QString& path, int timeoutMs, WaitWatch* watch = nullptr);
    // The same for a caller that is to write: waits, as a write transaction's start waits, until no
    // other connection is in the middle of a write (holds the file's write lock). Nothing is written
    // or kept; a file this process may only read is left to the caller's write, which tells it.
    static void waitUntilWritable(const QString& path, int timeoutMs, WaitWatch* watch = nullptr);
    // The largest database file the engine can make: its greatest number of pages (the maximum
    // page count it is built with) of its largest page size, in bytes.
    static qint64 largestFileSize();
    void close();
    // Closes the connection as close() does, and hands its workstation lock to the caller instead of
    // letting it go: a caller that held the file alone goes on holding it, and no other workstation
    // opens it between the close and what the caller does with the file (puts a copy in its place).
    // An unheld lock for a connection that was not open.
    DatabaseLock closeKeepingLock();
    bool isOpen() const;
    Mode mode() const;
    // Takes the workstation lock of the open connection again in the given mode, without waiting,
    // and keeps the engine's connection as it is: no statement runs, so nothing waits for another
    // connection's write, and transactions and statements stay as they were. A refused lock throws
    // Errore as open() does, the connection left in its former mode; should that mode's lock be
    // lost meanwhile (another connection took the file alone in that instant), the connection is
    // closed too.
    void setMode(Mode mode);
    QString path() const;
    QString driver() const;

    // Runs one statement with bound values; the query is positioned before its first row. The
    // statement is prepared for this run alone: a statement run again and again goes through
    // query().
    QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // The same, forward-only: rows can be read once with next(), without being cached twice.
    QSqlQuery execForward(const QString& sql, const QVariantList& values = {});

    // One run of a statement that the connection keeps prepared, read forward-only as a QSqlQuery
    // through * and ->. When it goes, the run is finished, so that it holds no lock on the file
    // however few of its rows were read, and the statement goes back to the connection for the
    // next run of the same text. It must not outlive the connection.
    class Query {
    public:
        Query(Query&& other) noexcept;
        Query& operator=(Query&&) = delete;
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        ~Query();
        QSqlQuery& operator*() { return *m_query; }
        QSqlQuery* operator->() { return m_query.get(); }

    private:
        friend class Database;
        Query(Database& db, QString sql, std::unique_ptr<QSqlQuery> query);
        Database* m_db;
        QString m_sql;
        std::unique_ptr<QSqlQuery> m_query;
        quint64 m_generation;
        bool m_failed = false;
    };
    // Runs one statement with bound values, prepared once per connection: the connection keeps
    // the statements it ran lately, by their text, until it closes, opens again or changes mode.
    // The same text run while an earlier run of it is still being read gets a statement of its own.
    Query query(const QString& sql, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant when there is no row (through query()).
    QVariant scalar(const QString& sql, const QVariantList& values = {});

    // Names of the tables and views of the file, and the columns of one of them in their order.
    QStringList tables() const;
    QStringList views() const;
    QStringList columns(const QString& tableOrView) const;
    // Primary-key columns of a table (empty for a view).
    QStringList primaryKey(const QString& table) const;
    // The table's or view's name as stored, found without regard to case; empty when none.
    QString objectName(const QString& anyCase) const;
    // Whether the name (without regard to case) is a saved query rather than a table.
    bool isView(const QString& name) const;

    // What a recordset needs to know of a table or view, in two statements.
    struct ObjectInfo {
        QString name;             // as stored; empty when there is no such table or view
        bool view = false;
        bool rowid = false;       // a table whose rows have a rowid (every table but WITHOUT ROWID)
        QStringList columns;      // in their order
        QStringList types;        // declared types, parallel to columns ("" for an expression)
        QStringList primaryKey;   // of a table, in key order
    };
    // Found without regard to case.
    ObjectInfo describe(const QString& anyCase) const;

    // How long a statement waits for a lock that another connection holds: 5 s unless set; kept
    // across a reopen.
    int busyTimeoutMs() const;
    void setBusyTimeoutMs(int milliseconds);
    // Whether a statement's wait leaves the pointer as it is (DatabaseWait::setQuiet); kept across
    // a reopen.
    bool quietWaits() const;
    void setQuietWaits(bool quiet);

    QSqlDatabase handle() const;
    // The engine's own connection (sqlite3*), nullptr while closed; for platform::Statement and
    // DatabaseFile.
    void* nativeHandle() const;
    // What runs statements on nativeHandle() calls this after each call into the engine that may
    // have waited for the file: the busy pointer that the wait showed goes.
    void waitEnded();

    // Transactions nest: an inner begin is a savepoint, so an inner rollback undoes only the
    // inner work and the outer commit makes everything durable. commit() or rollback() without
    // a transaction throws Errore(Fallimento). close() rolls back whatever is open.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const;
    // A transaction that only reads: deferred, and its first read takes the engine's shared lock
    // at once, so that every statement until its commit sees one state of the file. Another
    // workstation's commit waits for it (up to the busy timeout), so it is held only while
    // reading. A write inside it fails at once when another workstation is writing (waiting
    // would deadlock). Inside an open transaction it is a savepoint, as begin() is.
    void beginRead();

    // Rolls back when it goes out of scope unless committed.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
    private:
        Database& m_db;
        bool m_done = false;
    };

    // beginRead() until it goes out of scope or end() is called, whichever comes first.
    class ReadTransaction {
    public:
        explicit ReadTransaction(Database& db);
        ~ReadTransaction();
        void end();
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;
    private:
        Database& m_db;
        bool m_done = false;
    };

private:
    // Statements made through the engine's own interface must be finalized before the
    // connection closes, or the engine refuses to close it.
    friend class Statement;
    void attach(Statement* statement);
    void detach(Statement* statement);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace platform
