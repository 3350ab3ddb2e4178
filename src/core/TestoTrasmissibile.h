#pragma once

// What a value of the transmission file can carry. The file holds one record per line, each value
// between '#' and the values separated by ','; it is written in Windows-1252. So a value must not
// hold the separator "#,#" (nor begin with ",#" or end with "#,", which make one with the '#'
// around it), a line break (outside the long texts, whose line breaks the writer turns into
// blanks), nor any other control character; and a character without a Windows-1252 code reaches
// the file as '?'.
//
// The writer and the completeness check before any print refuse both, so that what is printed is
// what is sent; the data boxes refuse a control character and a character without a code where
// they are typed, and tell them where the program set them.

#include <QString>
#include <QStringView>

struct DifettoTesto {
    enum Tipo {
        Nessuno,
        Separatore,          // holds "#,#"
        SeparatoreInizio,    // begins with ",#"
        SeparatoreFine,      // ends with "#,"
        ACapo,               // a carriage return or a line feed
        Controllo,           // any other control character
        SenzaCodice,         // a character without a Windows-1252 code
    };
    Tipo tipo = Nessuno;
    char32_t carattere = 0;   // the offending character (ACapo, Controllo, SenzaCodice)

    explicit operator bool() const { return tipo != Nessuno; }
    // True when the value would add a value to its record or split the record's line.
    bool rompeRecord() const { return tipo != Nessuno && tipo != SenzaCodice; }
    // What the value holds, and why the file cannot: "contiene la sequenza "#,#", che ..." (a
    // sentence without its subject, ending with a full stop).
    QString descrizione() const;
};

// The first thing the value cannot carry; what breaks a record comes before a character without
// a code. aCapoAmmessi: a long text, whose line breaks the writer turns into blanks.
DifettoTesto DifettoTrasmissione(QStringView valore, bool aCapoAmmessi = false);

// A control character (C0, DEL, C1), line breaks included.
bool CarattereDiControllo(char32_t c);
// The first character of the text without a Windows-1252 code, or 0.
char32_t PrimoSenzaCodice(QStringView testo);
// Every character of the text without a Windows-1252 code, each once, in their order, quoted:
// "\"Ł\", \"ź\"" for "Łódź"; "" when there is none.
QString CaratteriSenzaCodice(QStringView testo);

// A value of the data fit to stand inside a message: control characters as blanks, cut to a
// readable head.
QString TestoVisibile(QStringView valore);
