/*
 * Turns an error number and its description into the texts that users and C++ handlers read. The
 * constructor stores both and prepares the bytes for what() at once, while numeroTesto and
 * testoBox build their strings on each call from the stored values. testoStandard stands apart
 * from the object: it maps a bare number to a fixed Italian text and ignores the description an
 * error carries.
 */
#include "platform/Errore.h"

// m_what is built from m_descrizione because the parameter has already been moved from. This
// relies on the header declaring m_descrizione before m_what, since members are initialised in
// declaration order.
Errore::Errore(qint64 numero, QString descrizione, int codiceNativo)
    : m_numero(numero), m_descrizione(std::move(descrizione)), m_codiceNativo(codiceNativo),
      m_what((QString::number(numero) + QStringLiteral(" - ") + m_descrizione).toUtf8())
{
}

QString Errore::numeroTesto() const
{
    // Only values that need the 32nd bit are reinterpreted as signed: 0x80004005 is 2147500037 and
    // comes out as -2147467259. Smaller, negative or wider numbers are printed unchanged.
    if (m_numero > 0x7FFFFFFF && m_numero <= 0xFFFFFFFF)
        return QString::number(static_cast<qint32>(static_cast<quint32>(m_numero)));
    return QString::number(m_numero);
}

QString Errore::testoStandard(qint64 numero)
{
    switch (numero) {
    case 5: return QStringLiteral("Chiamata di routine o argomento non validi");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Memoria esaurita");
    case 9: return QStringLiteral("Indice non incluso nell'intervallo");
    case 13: return QStringLiteral("Tipo non corrispondente");
    case 51: return QStringLiteral("Errore interno");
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
    // The Internet functions' numbers, which the requests report (Http), and the HTTP client
    // control's own run-time errors.
    case 12002: return QStringLiteral("Timeout dell'operazione");
    case 12007: return QStringLiteral("Impossibile risolvere il nome o l'indirizzo del server");
    case 12017: return QStringLiteral("L'operazione è stata annullata");
    case 12029: return QStringLiteral("Impossibile stabilire una connessione con il server");
    case 12030: return QStringLiteral("La connessione con il server è stata interrotta in modo anomalo");
    case 12037: return QStringLiteral("La data del certificato SSL ricevuto dal server non è valida. Il certificato è "
                                      "scaduto o non ancora valido");
    case 12038: return QStringLiteral("Il nome comune del certificato SSL (campo del nome host) non è corretto");
    case 12045: return QStringLiteral("L'Autorità di certificazione non è valida o non è corretta");
    case 12152: return QStringLiteral("Il server ha restituito una risposta non valida o non riconosciuta");
    case 12157: return QStringLiteral("Errore nel supporto del canale protetto");
    case 12170: return QStringLiteral("Il certificato SSL è stato revocato");
    case 35752: return QStringLiteral("URL non valido");
    case 35764: return QStringLiteral("Esecuzione dell'ultima richiesta ancora in corso");
    // These constants are positive 64-bit values, so the case matches 2147500037 and not the
    // signed form that numeroTesto shows; -2147467259 would get the default text.
    case Errore::Fallimento: return QStringLiteral("Errore non specificato");
    case Errore::ErroreSql: return QStringLiteral("Il comando contiene uno o più errori.");
    case Errore::RecordModificato:
        return QStringLiteral("Impossibile trovare la riga per l'aggiornamento. Alcuni valori potrebbero "
                              "essere stati modificati dall'ultima lettura.");
    // Any number without a case ends here, so the result is never empty.
    default: return QStringLiteral("Errore definito dall'applicazione o dall'oggetto");
    }
}

// Uses the error's own description, not testoStandard: number 53 with description "X" gives
// "Errore 53", a CR LF, then "X".
QString Errore::testoBox() const
{
    return QStringLiteral("Errore ") + numeroTesto() + QStringLiteral("\r\n") + m_descrizione;
}

const char* Errore::what() const noexcept
{
    // The pointer refers to the object's own UTF-8 bytes, so it must not be used after the error
    // is destroyed or assigned to. Having them ready avoids a conversion, which could throw,
    // inside this noexcept method.
    return m_what.constData();
}
