#include "maintenance/CaricamentoComune.h"

#include "core/DataEnvironment.h"

#include <cmath>
#include <string>

QString TestoErroreStandard(qint64 numero)
{
    switch (numero) {
    case 5: return QStringLiteral("Chiamata di routine o argomento non validi");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Memoria esaurita");
    case 9: return QStringLiteral("Indice non incluso nell'intervallo");
    case 13: return QStringLiteral("Tipo non corrispondente");
    case 53: return QStringLiteral("Impossibile trovare il file");
    case 55: return QStringLiteral("File già aperto");
    case 57: return QStringLiteral("Errore di I/O sul dispositivo");
    case 62: return QStringLiteral("Input oltre la fine del file");
    case 70: return QStringLiteral("Autorizzazione negata");
    case 75: return QStringLiteral("Errore di accesso al percorso/file");
    case 76: return QStringLiteral("Impossibile trovare il percorso");
    case 94: return QStringLiteral("Utilizzo non valido di Null");
    case 3001: return QStringLiteral("Argomenti di tipo errato, fuori dell'intervallo consentito o in conflitto.");
    case 3021: return QStringLiteral("BOF o EOF è True oppure il record corrente è stato eliminato. "
                                     "L'operazione richiesta richiede un record corrente.");
    case 3265: return QStringLiteral("Impossibile trovare l'elemento nell'insieme corrispondente al nome o al numero richiesto.");
    case 3709: return QStringLiteral("Impossibile utilizzare la connessione per eseguire l'operazione. "
                                     "La connessione è chiusa o non è valida in questo contesto.");
    case Errore::Fallimento: return QStringLiteral("Errore non specificato");
    case Errore::ErroreSql: return QStringLiteral("Il comando contiene uno o più errori.");
    case Errore::RecordModificato:
        return QStringLiteral("Impossibile trovare la riga per l'aggiornamento. Alcuni valori potrebbero "
                              "essere stati modificati dall'ultima lettura.");
    default: return QStringLiteral("Errore definito dall'applicazione o dall'oggetto");
    }
}

QString TestoErrore(const Errore& e)
{
    const QString numero = e.numeroTesto();
    return QStringLiteral("Errore ") + (numero.startsWith(QLatin1Char('-')) ? QString() : QStringLiteral(" "))
        + numero + QStringLiteral(" --> ") + TestoErroreStandard(e.numero());
}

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
        throw Errore(Errore::TipoNonCorrispondente, QStringLiteral("\"%1\" non è un numero").arg(campo));
    if (std::abs(d) < 9.0e18 && d == static_cast<double>(static_cast<qint64>(d)))
        return static_cast<qint64>(d);
    return d;
}

QVariant Numero(const QString& campo)
{
    const platform::SqlValue v = NumeroSql(campo);
    return v.kind() == platform::SqlValue::Kind::Integer ? QVariant(v.integer()) : QVariant(v.real());
}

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

QString Identificatore(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
