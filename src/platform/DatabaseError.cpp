/*
 * Turns SQLite result codes into the Italian sentences carried by Errore, and reads such an Errore
 * back into facts that callers can test. A code is looked up first among the extended codes, then
 * by its primary code, and last gets a general sentence with its number. The engine's message only
 * adds names to that sentence, or replaces it when a trigger refused the row. The code stays whole
 * in codiceNativo, and the functions that classify a failure work from it. Taking the names back
 * out also depends on the exact wording built here, so the sentences and their parentheses must
 * change together.
 */
#include "platform/DatabaseError.h"

#include "platform/OutsideText.h"
#include "platform/Recordset.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace platform {

namespace {

QString busyText()
{
    return QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche istante.");
}

QString internalText()
{
    return QStringLiteral("Errore interno nell'uso del database: l'operazione non è stata eseguita. "
                          "Se si ripete, contattare l'assistenza.");
}

// The extended codes that tell the user more than their primary code.
QString extendedText(int code)
{
    // An empty result is no failure: it sends engineErrorText on to the primary code. A code
    // belongs here only if its sentence says more than the one in primaryText.
    switch (code) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return QStringLiteral("Esiste già un dato con lo stesso codice: i dati non sono stati salvati.");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("Manca un dato obbligatorio: i dati non sono stati salvati.");
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return QStringLiteral("I dati fanno riferimento a un elemento che non esiste, oppure l'elemento è "
                              "ancora usato da altri dati: l'operazione non è stata eseguita.");
    case SQLITE_CONSTRAINT_CHECK:
    case SQLITE_CONSTRAINT_DATATYPE:
        return QStringLiteral("Un dato non è del tipo o nei limiti ammessi dal database: i dati non sono "
                              "stati salvati.");
    case SQLITE_READONLY_DBMOVED:
        return QStringLiteral("Il file del database è stato spostato o eliminato mentre era in uso: chiudere e "
                              "riaprire il programma.");
    case SQLITE_CANTOPEN_ISDIR:
        return QStringLiteral("Il percorso indicato per il database è una cartella, non un file.");
    default:
        return {};
    }
}

// Expects a code already cut to its low byte; an extended code passed whole would match no case.
// Empty for a code not listed, which engineErrorText then tells by number.
QString primaryText(int code)
{
    switch (code) {
    case SQLITE_ERROR:
        return QStringLiteral("Il database ha rifiutato il comando: una tabella o una colonna richiesta non esiste "
                              "o il comando non è valido. Il database potrebbe non corrispondere alla versione "
                              "del programma.");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Accesso al database negato: verificare i permessi sul file e sulla cartella del "
                              "database.");
    case SQLITE_ABORT:
    case SQLITE_INTERRUPT:
        return QStringLiteral("L'operazione sul database è stata interrotta: le modifiche non sono state salvate.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_PROTOCOL:
        return busyText();
    case SQLITE_NOMEM:
        return QStringLiteral("Memoria insufficiente per completare l'operazione sul database.");
    case SQLITE_READONLY:
        return QStringLiteral("Il database è di sola lettura: le modifiche non possono essere salvate. Verificare "
                              "i permessi sul file e sulla cartella del database.");
    case SQLITE_IOERR:
        return QStringLiteral("Errore di lettura o scrittura del file del database: verificare il disco o il "
                              "collegamento alla cartella di rete e riprovare.");
    case SQLITE_CORRUPT:
        return QStringLiteral("Il file del database è danneggiato: ripristinare una copia di salvataggio.");
    case SQLITE_NOTADB:
        return QStringLiteral("Il file non è un database del programma o è danneggiato: ripristinare una copia "
                              "di salvataggio.");
    case SQLITE_FULL:
        return QStringLiteral("Spazio esaurito sul disco del database: liberare spazio e riprovare.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Impossibile aprire il file del database: verificare che il file e la sua cartella "
                              "esistano e siano accessibili.");
    case SQLITE_SCHEMA:
        return QStringLiteral("La struttura del database è cambiata durante l'operazione: riprovare.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Un dato è troppo grande per essere salvato nel database.");
    // Reached by the constraint codes that extendedText leaves out, for example a trigger's
    // refusal with a blank message: 1811 & 0xFF is 19, SQLITE_CONSTRAINT.
    case SQLITE_CONSTRAINT:
        return QStringLiteral("I dati non rispettano le regole del database: non sono stati salvati.");
    case SQLITE_MISMATCH:
        return QStringLiteral("Un dato non è del tipo richiesto dal database: i dati non sono stati salvati.");
    case SQLITE_NOLFS:
        return QStringLiteral("Il file del database è troppo grande per il disco che lo contiene.");
    case SQLITE_INTERNAL:
    case SQLITE_NOTFOUND:
    case SQLITE_MISUSE:
    case SQLITE_FORMAT:
    case SQLITE_RANGE:
        return internalText();
    default:
        return {};
    }
}

// The names that messages of known form give after their fixed words; nothing else of a message
// is ever kept.
QString namesIn(QStringView message)
{
    // The dot lets table.column pass as one name. Spaces and quotes are not admitted, so a message
    // with free text where a name should stand matches no form and adds nothing.
    static const QString name = QStringLiteral("[\\w$.]+");
    // Each form is anchored at both ends and captures only names; the other groups do not capture,
    // because the code below counts captures. "UNIQUE constraint failed: soci.codice, soci.anno"
    // gives "soci.codice, soci.anno", while "FOREIGN KEY constraint failed", with no colon or
    // names, gives nothing.
    static const QRegularExpression forms[] = {
        QRegularExpression(QStringLiteral("^(?:UNIQUE|NOT NULL|CHECK|FOREIGN KEY|PRIMARY KEY) constraint failed: (")
                               + name + QStringLiteral("(?:, ") + name + QStringLiteral(")*)$"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(QStringLiteral("^no such (?:table|column|view|index): (") + name + QStringLiteral(")$"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(QStringLiteral("^table (") + name + QStringLiteral(") has no column named (") + name
                               + QStringLiteral(")$"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(QStringLiteral("^(?:table|index|view) (") + name + QStringLiteral(") already exists$"),
                           QRegularExpression::UseUnicodePropertiesOption),
    };
    // Names of this program's schema are short; anything longer is no name of it.
    constexpr qsizetype MaxNames = 200;
    const QString text = message.trimmed().toString();
    for (const QRegularExpression& form : forms) {
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch())
            continue;
        QString names = m.captured(1);
        // Only the form about a missing column has two captures: "table soci has no column named
        // eta" becomes "soci.eta", written like the names in a constraint message.
        if (m.lastCapturedIndex() == 2)
            names += QLatin1Char('.') + m.captured(2);
        // A list that is too long is dropped whole, since a cut could leave half a name that looks
        // like a real one.
        return names.size() <= MaxNames ? names : QString();
    }
    return {};
}

} // namespace

QString engineErrorText(int code)
{
    if (code == SQLITE_OK)
        return QStringLiteral("Il database ha segnalato un errore senza indicarne la causa.");
    QString text = extendedText(code);
    // SQLite keeps the primary code in the low eight bits of an extended one: SQLITE_IOERR_READ is
    // 266, and 266 & 0xFF is 10, SQLITE_IOERR.
    if (text.isEmpty())
        text = primaryText(code & 0xFF);
    // The number shown is the whole code, not the masked one, so that the extended part is not
    // lost to support.
    if (text.isEmpty())
        text = QStringLiteral("Il database ha segnalato un errore imprevisto (codice %1).").arg(code);
    return text;
}

QString engineErrorText(int code, QStringView engineMessage)
{
    // Needs the extended code: with a plain SQLITE_CONSTRAINT the trigger's words would not be
    // shown. A blank message falls through to the general sentence.
    if (code == SQLITE_CONSTRAINT_TRIGGER && !engineMessage.trimmed().isEmpty())
        return outsideHead(engineMessage.trimmed().toString());
    const QString names = namesIn(engineMessage);
    const QString text = engineErrorText(code);
    return names.isEmpty() ? text : text + QStringLiteral(" (") + names + QLatin1Char(')');
}

QString engineErrorNames(const Errore& e)
{
    // Rebuilds the sentence from the stored code and takes what follows it. With code 2067 and a
    // text ending in " (soci.codice)", the result is "soci.codice"; the final -1 drops the closing
    // parenthesis.
    const QString sentence = engineErrorText(e.codiceNativo()) + QStringLiteral(" (");
    const QString& text = e.descrizione();
    if (e.codiceNativo() == 0 || !text.startsWith(sentence) || !text.endsWith(QLatin1Char(')')))
        return {};
    return text.mid(sentence.size(), text.size() - sentence.size() - 1);
}

bool heldElsewhere(const Errore& e)
{
    // Masked so that the extended forms count too: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is
    // 5, SQLITE_BUSY.
    const int primary = e.codiceNativo() & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

RowRefusal rowRefusal(const Errore& e)
{
    // Compares the whole code, unlike heldElsewhere: a bare SQLITE_CONSTRAINT does not say which
    // rule was broken and gives None, as do foreign key and trigger refusals.
    switch (e.codiceNativo()) {
    case SQLITE_CONSTRAINT_PRIMARYKEY:
    case SQLITE_CONSTRAINT_UNIQUE:
        return RowRefusal::DuplicateKey;
    case SQLITE_CONSTRAINT_NOTNULL:
        return RowRefusal::MissingValue;
    case SQLITE_CONSTRAINT_CHECK:
    case SQLITE_CONSTRAINT_DATATYPE:
        return RowRefusal::WrongValue;
    default:
        return RowRefusal::None;
    }
}

Errore engineError(qint64 numero, int code, QStringView engineMessage)
{
    return Errore(numero, engineErrorText(code, engineMessage), code);
}

Errore engineError(qint64 numero, sqlite3* connection)
{
    // SQLite keeps only the state of the latest call, so this must run before the connection is
    // used again, even for a rollback. The temporary QString outlives the call that views it.
    return engineError(numero, sqlite3_extended_errcode(connection), QString::fromUtf8(sqlite3_errmsg(connection)));
}

Errore closedConnection()
{
    return Errore(Errore::ConnessioneChiusa, Errore::testoStandard(Errore::ConnessioneChiusa));
}

Errore missingKey()
{
    return Errore(Errore::Fallimento,
                  QStringLiteral("Informazioni sulla colonna chiave insufficienti per l'aggiornamento."));
}

Errore noSuchField(const QString& name)
{
    // The name is put into the suffix alone, before the two are joined, so a percent sign in the
    // standard text is never taken for a placeholder.
    return Errore(Recordset::ElementoNonTrovato,
                  Errore::testoStandard(Recordset::ElementoNonTrovato) + QStringLiteral(" (%1)").arg(name));
}

} // namespace platform
