#pragma once

// What the loaders of reference tables and registry files share: the error text they show, the
// cut-and-trim rule, numeric fields and the prepared statements they write through.

#include "platform/Errore.h"
#include "platform/Statement.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <optional>
#include <span>

// "Errore ", the number (one leading blank when it is not negative), " --> " and the standard text
// (for a database that another workstation held, the error's own words, which say so).
QString TestoErrore(const Errore& e);

// Blanks (spaces only) removed at both ends.
QString TogliSpazi(const QString& testo);
QStringView TogliSpazi(QStringView testo);
// The first n characters, then the blanks removed at both ends.
inline QString Taglia(const QString& testo, int n) { return TogliSpazi(testo.left(n)); }
inline QStringView Taglia(QStringView testo, int n) { return TogliSpazi(testo.left(n)); }
// A field read as a number: blanks ignored, ',' or '.' as the decimal separator (the files come
// from systems set up either way); a whole value comes back as a 64-bit integer, any other as a
// double. Empty, not a number, or with both separators: Errore 13.
QVariant Numero(const QString& campo);
// The same, as a value to bind.
platform::SqlValue NumeroSql(QStringView campo);
// A value read from the database as a value to bind; a text is kept in deposito, which must
// outlive the binding.
platform::SqlValue ValoreSql(const QVariant& valore, QString& deposito);
// Leading number as the platform's Val reads it ("12A" gives 12, "" gives 0), as a whole number
// when it has no fraction.
QVariant ValNumero(QStringView campo);

// One statement prepared once on CorsiDB and run many times with bound values. Errors come as
// Errore: 3709 when the connection is closed, Fallimento for a refused value or key. The
// statement follows the connection when it is opened again.
class ComandoSql {
public:
    explicit ComandoSql(const QString& sql);
    // Runs the statement with these values; for a query, next() then gives its rows.
    platform::Statement& esegui(const QVariantList& valori);
    platform::Statement& esegui(std::span<const platform::SqlValue> valori);
    platform::Statement& esegui(std::initializer_list<platform::SqlValue> valori)
    {
        return esegui(std::span<const platform::SqlValue>(valori.begin(), valori.size()));
    }

private:
    QString m_sql;
    std::optional<platform::Statement> m_statement;
};

// A name quoted as an SQL identifier. Names come from the database catalog only.
QString Identificatore(const QString& nome);
