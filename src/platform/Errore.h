#pragma once

#include <QString>
#include <exception>

// The one error type of the program. Numbers follow the original platform's numbering, so that
// routines can test them and show "Errore " + number the way users know.
class Errore : public std::exception {
public:
    static constexpr qint64 ConnessioneChiusa = 3709;       // connection closed or not valid
    static constexpr qint64 NessunRecordCorrente = 3021;    // BOF or EOF, no current row
    static constexpr qint64 RecordModificato = 0x80040E38;  // row changed or deleted elsewhere
    static constexpr qint64 Fallimento = 0x80004005;        // generic failure (duplicate key, lock, ...)
    static constexpr qint64 ErroreSql = 0x80040E14;         // statement could not be parsed or run
    static constexpr qint64 FileNonTrovato = 53;            // file not found
    static constexpr qint64 PermessoNegato = 70;            // permission denied
    static constexpr qint64 FormatoNonValido = 321;         // a file that is not of the expected format
    static constexpr qint64 Overflow = 6;                   // a number too large for its type
    static constexpr qint64 TipoNonCorrispondente = 13;     // a value that is not of the type asked for
    static constexpr qint64 NomeFileNonValido = 52;         // a bad file name or number
    static constexpr qint64 ErroreIO = 57;                  // a device failed to read or write
    static constexpr qint64 AccessoPercorso = 75;           // a path or file that cannot be opened
    static constexpr qint64 UsoNonValidoNull = 94;          // a missing value used where one is needed

    // codiceNativo: the database engine's own code of the failure (SQLite's extended result code),
    // 0 when the error does not come from the engine.
    Errore(qint64 numero, QString descrizione, int codiceNativo = 0);

    qint64 numero() const { return m_numero; }
    const QString& descrizione() const { return m_descrizione; }
    int codiceNativo() const { return m_codiceNativo; }
    // The number as users see it in the boxes: negative HRESULT-style numbers are shown as the
    // original platform showed them (signed 32-bit).
    QString numeroTesto() const;
    // The error as the boxes show it: "Errore " and the number, the description on the next line.
    QString testoBox() const;
    // The original platform's own text for an error number, whatever description the error
    // carries (the database's, a routine's).
    static QString testoStandard(qint64 numero);
    const char* what() const noexcept override;

private:
    qint64 m_numero;
    QString m_descrizione;
    int m_codiceNativo = 0;
    QByteArray m_what;
};
