#pragma once

#include "platform/Errore.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <initializer_list>
#include <span>
#include <vector>

struct sqlite3_stmt;

namespace platform {

class Database;

// A value to bind without a QVariant: Null, a whole number, a double, or a text that is viewed,
// not copied (it must stay alive until the statement has run).
class SqlValue {
public:
    enum class Kind { Null, Integer, Real, Text };
    SqlValue() = default;
    SqlValue(qint64 v) : m_kind(Kind::Integer), m_integer(v) {}
    SqlValue(int v) : m_kind(Kind::Integer), m_integer(v) {}
    SqlValue(double v) : m_kind(Kind::Real), m_real(v) {}
    SqlValue(QStringView v) : m_kind(Kind::Text), m_text(v) {}
    SqlValue(const QString& v) : m_kind(Kind::Text), m_text(v) {}
    Kind kind() const { return m_kind; }
    qint64 integer() const { return m_integer; }
    double real() const { return m_real; }
    QStringView text() const { return m_text; }

private:
    Kind m_kind = Kind::Null;
    qint64 m_integer = 0;
    double m_real = 0;
    QStringView m_text;
};

// One SQL statement prepared once on a Database and run many times through the engine's own
// interface: for loads of many rows, where Qt's SQL layer would cost as much again as the engine.
// Values are bound by position (from 0), never pasted into the text.
//
//     Statement insert(db, "INSERT INTO T (a, b) VALUES (?, ?)");
//     for (...) insert.exec({a, b});
//     Statement find(db, "SELECT x FROM T WHERE a = ?");
//     Statement& q = find.exec({a});
//     while (q.next()) use(q.value(0));
//     q.finish();
//
// Errors are thrown as Errore: ConnessioneChiusa while the connection is closed, ErroreSql when
// the text does not compile, Fallimento when the engine refuses a row (a key, a check, a lock).
// The connection finalizes its statements before it closes; a statement used after the
// connection was opened again prepares its text again.
class Statement {
public:
    Statement(Database& db, QString sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the values and runs the statement up to its first row (if any); the previous run is
    // finished first. Supported values: null, whole numbers, doubles, booleans and text (any
    // other type is bound as its text).
    Statement& exec(const QVariantList& values);
    // The same without QVariant, for loops over many rows: text goes to the engine as UTF-8 from
    // buffers the statement keeps from row to row.
    Statement& exec(std::span<const SqlValue> values);
    Statement& exec(std::initializer_list<SqlValue> values) { return exec(std::span<const SqlValue>(values.begin(), values.size())); }

    // For a query: the next row; false (and the statement finished) when there is none. The
    // first call after exec gives the first row.
    bool next();
    QVariant value(int column) const;
    int columnCount() const;
    // Ends the current run, so that the statement holds no read lock meanwhile.
    void finish();

    // Called by the connection as it closes.
    void release();

private:
    void prepare();
    void bind(int index, const QVariant& value);
    void bind(int index, const SqlValue& value);
    void start(qsizetype count);
    Statement& step();
    [[noreturn]] void fail(int rc);

    Database& m_db;
    QString m_sql;
    sqlite3_stmt* m_stmt = nullptr;
    void* m_native = nullptr;
    std::vector<QString> m_texts;   // bound text stays alive until the run is finished
    std::vector<QByteArray> m_utf8; // one buffer per parameter, reused from run to run
    int m_parameters = 0;
    bool m_row = false;             // the last step gave a row not yet handed out by next()
    bool m_done = true;
};

} // namespace platform
