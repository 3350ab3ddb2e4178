#include "maintenance/CaricamentoComune.h"

#include "core/Avvio.h"
#include "core/DataEnvironment.h"
#include "platform/Cp1252.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSqlDriver>
#include <QSqlError>
#include <QWidget>

namespace {

bool g_attesa = false;

} // namespace

void MostraAvanzamento()
{
    Avvio& avvio = Avvio::istanza();
    avvio.show();
    avvio.repaint();
}

void ScriviAvanzamento(EtichettaAvvio etichetta, const QString& testo)
{
    if (Avvio* avvio = Avvio::esistente())
        Avvio::aggiornaEtichetta(avvio->*etichetta, testo);
}

void PuntatoreAttesa()
{
    if (g_attesa || !qApp)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_attesa = true;
}

void PuntatoreNormale()
{
    if (!g_attesa)
        return;
    QApplication::restoreOverrideCursor();
    g_attesa = false;
}

QString TestoErroreStandard(qint64 numero)
{
    switch (numero) {
    case 5: return QStringLiteral("Chiamata di routine o argomento non validi");
    case 6: return QStringLiteral("Overflow");
    case 9: return QStringLiteral("Indice non incluso nell'intervallo");
    case 13: return QStringLiteral("Tipo non corrispondente");
    case 53: return QStringLiteral("Impossibile trovare il file");
    case 55: return QStringLiteral("File già aperto");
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

QStringList LeggiRighe(const QString& percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        throw Errore(Errore::FileNonTrovato, QStringLiteral("Impossibile trovare il file %1").arg(percorso));
    const QString testo = platform::Cp1252::decode(f.readAll());
    QStringList righe;
    qsizetype inizio = 0;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            righe << testo.mid(inizio, i - inizio);
            if (c == QLatin1Char('\r') && i + 1 < n && testo.at(i + 1) == QLatin1Char('\n'))
                ++i;
            inizio = i + 1;
        }
    }
    if (inizio < n)
        righe << testo.mid(inizio);
    return righe;
}

QString TogliSpazi(const QString& testo)
{
    qsizetype a = 0;
    qsizetype b = testo.size();
    while (a < b && testo.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && testo.at(b - 1) == QLatin1Char(' '))
        --b;
    return (a == 0 && b == testo.size()) ? testo : testo.mid(a, b - a);
}

QVariant Numero(const QString& campo)
{
    const QString t = campo.trimmed();
    bool ok = false;
    const qint64 intero = t.toLongLong(&ok);
    if (ok)
        return intero;
    const double d = t.toDouble(&ok);
    if (!ok || t.isEmpty())
        throw Errore(13, QStringLiteral("Tipo non corrispondente: \"%1\"").arg(campo));
    if (d == static_cast<double>(static_cast<qint64>(d)))
        return static_cast<qint64>(d);
    return d;
}

QVariant ValNumero(const QString& campo)
{
    QString t;
    for (const QChar c : campo) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            t += c;
    }
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    bool punto = false;
    while (i < t.size() && (t.at(i).isDigit() || (!punto && t.at(i) == QLatin1Char('.')))) {
        if (t.at(i) == QLatin1Char('.'))
            punto = true;
        ++i;
    }
    bool ok = false;
    const double d = t.left(i).toDouble(&ok);
    if (!ok)
        return qint64(0);
    if (d == static_cast<double>(static_cast<qint64>(d)))
        return static_cast<qint64>(d);
    return d;
}

ComandoSql::ComandoSql(const QString& sql) : m_sql(sql)
{
}

QSqlQuery& ComandoSql::esegui(const QVariantList& valori)
{
    platform::Database& db = DE().CorsiDB;
    if (!db.isOpen()) {
        m_pronto = false;
        throw Errore(Errore::ConnessioneChiusa,
                     QStringLiteral("La connessione è chiusa o non è valida in questo contesto."));
    }
    // A connection opened again since the last run needs the statement prepared again.
    if (m_pronto && (!m_query.driver() || !m_query.driver()->isOpen()))
        m_pronto = false;
    if (!m_pronto) {
        m_query = QSqlQuery(db.handle());
        m_query.setForwardOnly(true);
        if (!m_query.prepare(m_sql))
            throw Errore(Errore::ErroreSql, m_query.lastError().text());
        m_pronto = true;
    }
    for (int i = 0; i < valori.size(); ++i) {
        const QVariant& v = valori.at(i);
        // An empty text is a value, not Null: a null QString would be bound as Null.
        if (v.metaType().id() == QMetaType::QString && v.toString().isNull())
            m_query.bindValue(i, QStringLiteral(""));
        else
            m_query.bindValue(i, v);
    }
    if (!m_query.exec())
        throw Errore(Errore::Fallimento, m_query.lastError().text());
    return m_query;
}

QString Identificatore(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}
