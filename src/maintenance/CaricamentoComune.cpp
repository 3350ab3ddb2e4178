/*
 * Turns text fields and database values into values ready to bind, and runs statements that are
 * created once and reused. The number readers come in a strict form, which throws on anything that
 * is not a number, and a lenient one, which takes the leading digits or 0. Text is passed as
 * views, so the caller must keep the underlying string alive until the statement has run.
 */
#include "maintenance/CaricamentoComune.h"

#include "core/DataEnvironment.h"
#include "platform/DatabaseError.h"
#include "platform/OutsideText.h"

#include <cmath>
#include <string>

// Number 13 gives "Errore  13 --> " with two blanks, while a negative number has its sign in place
// of the second.
QString TestoErrore(const Errore& e)
{
    const QString numero = e.numeroTesto();
    // A number's standard text would tell nothing of a database that another workstation held.
    return QStringLiteral("Errore ") + (numero.startsWith(QLatin1Char('-')) ? QString() : QStringLiteral(" "))
        + numero + QStringLiteral(" --> ")
        + (platform::heldElsewhere(e) ? e.descrizione() : Errore::testoStandard(e.numero()));
}

// Tabs and other white space stay. A text of blanks only gives an empty view, and the result
// points into the caller's text.
QStringView TogliSpazi(QStringView testo)
{
    qsizetype a = 0;
    qsizetype b = testo.size();
    while (a < b && testo.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && testo.at(b - 1) == QLatin1Char(' '))
        --b;
    return testo.sliced(a, b - a);
}

QString TogliSpazi(const QString& testo)
{
    const QStringView v = TogliSpazi(QStringView(testo));
    return v.size() == testo.size() ? testo : v.toString();
}

// Tries a whole number first, then a decimal: "12,50" gives 12.5 and "3,0" gives the integer 3.
// "1.234,5" has two separators, so no conversion is tried, ok stays false and the field is
// refused.
platform::SqlValue NumeroSql(QStringView campo)
{
    const QStringView t = campo.trimmed();
    bool ok = false;
    const qint64 intero = t.toLongLong(&ok);
    if (ok)
        return intero;
    // One separator at most, either of them, as the decimal point.
    const qsizetype virgole = t.count(QLatin1Char(','));
    const qsizetype punti = t.count(QLatin1Char('.'));
    double d = 0.0;
    if (virgole == 1 && punti == 0)
        d = t.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    else if (virgole + punti <= 1)
        d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        throw Errore(Errore::TipoNonCorrispondente,
                     QStringLiteral("\"%1\" non è un numero").arg(platform::outsideHead(campo.toString())));
    // The limit keeps the cast inside the 64-bit range, which ends near 9.22e18; a larger value
    // stays a double.
    if (std::abs(d) < 9.0e18 && d == static_cast<double>(static_cast<qint64>(d)))
        return static_cast<qint64>(d);
    return d;
}

QVariant Numero(const QString& campo)
{
    const platform::SqlValue v = NumeroSql(campo);
    return v.kind() == platform::SqlValue::Kind::Integer ? QVariant(v.integer()) : QVariant(v.real());
}

// deposito is written only for values that are neither null nor numeric, and a later call with the
// same deposito invalidates the earlier view.
platform::SqlValue ValoreSql(const QVariant& valore, QString& deposito)
{
    if (valore.isNull())
        return {};
    switch (valore.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return valore.toLongLong();
    case QMetaType::Double:
        return valore.toDouble();
    default:
        deposito = valore.toString();
        return QStringView(deposito);
    }
}

// Stops at the first character that does not fit: "1 2A" gives 12, "1.5.2" gives 1.5 and "1,5"
// gives 1, as a comma is no decimal point here. A lone sign gives 0.
QVariant ValNumero(QStringView campo)
{
    // The leading number with the blanks left out, read as the platform's Val reads it: ASCII
    // digits, one sign in front, one decimal point.
    std::string t;
    bool punto = false;
    for (const QChar c : campo) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t')
            continue;
        if (t.empty() && (u == u'+' || u == u'-'))
            t += static_cast<char>(u);
        else if (u >= u'0' && u <= u'9')
            t += static_cast<char>(u);
        else if (u == u'.' && !punto)
            punto = true, t += '.';
        else
            break;
    }
    bool ok = false;
    const double d = QByteArray::fromRawData(t.data(), qsizetype(t.size())).toDouble(&ok);
    if (!ok)
        return qint64(0);
    if (std::abs(d) < 9.0e18 && d == static_cast<double>(static_cast<qint64>(d)))
        return static_cast<qint64>(d);
    return d;
}

ComandoSql::ComandoSql(const QString& sql) : m_sql(sql)
{
}

platform::Statement& ComandoSql::esegui(const QVariantList& valori)
{
    // The statement is created at the first run, so a ComandoSql can be built without touching the
    // database.
    if (!m_statement)
        m_statement.emplace(DE().CorsiDB, m_sql);
    return m_statement->exec(valori);
}

platform::Statement& ComandoSql::esegui(std::span<const platform::SqlValue> valori)
{
    if (!m_statement)
        m_statement.emplace(DE().CorsiDB, m_sql);
    return m_statement->exec(valori);
}

// Quotes inside the name are doubled, so a"b becomes "a""b" and cannot end the identifier early.
QString Identificatore(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
