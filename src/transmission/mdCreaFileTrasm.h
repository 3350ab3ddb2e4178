#pragma once

// The transmission file of one application: the whole application as '#'-records, one per line,
// which the authority's server reads by position. Lines, in this order: Z (the opening line),
// A (the application), B (the legal seat), C (one per site with courses), E (one per course),
// G (one per delegating course), P (one per partner), Q (one per selected expense sub-item),
// T (one per ATS member), and "#Z#,#EOF#". Windows-1252, CR LF after every line, the last too.
// Name: "QUORVA_" + province abbreviation + "_" + application number + "." + group + operator code,
// in the program folder (gPercorsoApp); under the command line "DEBUG" the name starts with "DEBUG_"
// so that the server does not take it in.
//
// How a caller writes it (the final-steps and upload windows):
//
//     gEmailMittente = the sender's address;          // written into records Z and A
//     if (!CreaFile(gNumDoma)) {
//         MsgBox("Creazione file di trasmissione fallita.", Msg::Critical, "Crea File di Trasmissione");
//         return;
//     }
//     // the complete file is gPercorsoApp + gNomeFileTrasm
//
// The file is written under a temporary name beside it and renamed only once complete: after a
// failure nothing lies under the real name (an earlier file of that name is removed too, so that
// nothing stale can be taken for it), gNomeFileTrasm is empty and the reason has been shown in a
// box titled "Creazione file di trasmissione - " and the routine's name.
//
// A value that the file cannot carry as it stands (see core/TestoTrasmissibile: it would break its
// record, or a character without a Windows-1252 code would reach the file as '?') stops the
// writer with a box that names the window, the record and the field ("ANOMALIA: Nella Scheda Sede
// Interessata, per la sede A 57 - 2, il campo INDIRIZZO contiene ... Impossibile continuare"; the
// sender's address as "Il campo INDIRIZZO E-MAIL DEL MITTENTE contiene ..."), and nothing is
// written. The completeness check before any print asks VerificaContenutoFile, which refuses the
// same values.
//
// One exception: an application marked printed in final form (its stored mark, read with its
// rows) can no longer be corrected, and one printed by an earlier version may hold such a
// character ("Łódź Consulting"). Its data are written as they are, each such character as one
// '?' ("?ód? Consulting"), and once the file is whole one box informs which fields hold them
// (AvvisoCaratteriSostituiti). What breaks a record, the sender's address and the group that names
// the file stay refused.

#include "core/TestoTrasmissibile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlQuery;

// A value of the application that the transmission file cannot carry as it stands.
struct ValoreNonTrasmissibile {
    QString scheda;   // the window where it is corrected ("Scheda Operatore"); "" for the sender's address
    QString record;   // which site, course, partner or member ("per la sede A 57 - 2"); "" when the window holds one
    QString campo;    // "INDIRIZZO"
    DifettoTesto difetto;
    // Or, for a number that the file's form cannot take, what is wrong with it ("vale 40000, un
    // numero che il file di trasmissione non può contenere.").
    QString numero;
    // For a value of a printed application written with '?': its characters without a code
    // ("\"Ł\", \"ź\"").
    QString caratteri;
    // "Nella Scheda Sede Interessata, per la sede A 57 - 2, il campo INDIRIZZO contiene ...".
    QString descrizione() const;
    // Its first part: "Nella Scheda Sede Interessata, per la sede A 57 - 2, il campo INDIRIZZO".
    QString dove() const;
};

// The words of the box that tells, once a printed application's file is whole, the fields written
// with '?' in place of their characters without a code: the first few by name, the rest counted.
QString AvvisoCaratteriSostituiti(const QList<ValoreNonTrasmissibile>& valori);

// Every value that the file of application numDoma would carry, read as the writer reads it,
// against everything the file cannot carry, a number that the writer's conversions refuse (hours
// beyond 16 bits, an amount beyond 64-bit cents) included; the first that fails, or nullopt.
// Shows nothing and writes nothing; the sender's address, not known yet, is left out. A failure
// to read is thrown as Errore.
std::optional<ValoreNonTrasmissibile> VerificaContenutoFile(qint32 numDoma);

// How the messages name a course and a field of the data: "corso 0001 della sede A 57 - 1" from a
// row whose first three columns are the group, the operator and the site; "DURATA COMPLESSIVA ORE"
// for TotOreIter (a column without a name of its own in upper case).
QString NomeCorso(const QSqlQuery& riga, int colonnaCorso = 3);
QString EtichettaCampo(const QString& colonna);

// Writes the file of application numDoma; true when it is complete under its name. Sets
// gNomeFileTrasm to the name (without folder) on success and leaves it empty otherwise.
bool CreaFile(qint32 numDoma);

// Builds the name, writes every record and puts the file in place; the name, or "" after a
// failure (already reported).
QString Nomina_e_Crea(qint32 numDoma);

// The file name from the application's Domande row and the current province (gProv); "" when the
// row is missing or a part of the name taken from data could name a folder (reported). Keeps the
// row's group and operator code for record Z.
QString NomeFile(qint32 numDoma);

// The record writers, in the order Nomina_e_Crea calls them. Each appends its lines to the file
// being written and returns true, or reports why it cannot and returns false.
bool ScriviRec_Z(qint32 numDoma);
bool ScriviRec_A(qint32 numDoma);
bool ScriviRec_B(qint32 numDoma);
bool ScriviRec_C(qint32 numDoma);
bool ScriviRec_E(qint32 numDoma);
bool ScriviRec_G(qint32 numDoma);
bool ScriviRec_P(qint32 numDoma);
bool ScriviRec_Q(qint32 numDoma);
bool ScriviRec_T(qint32 numDoma);

// The text with its first "," (the last character aside) turned into ".".
QString PuntoDecimale(const QString& testo);
// "S" when flag is not 0, else "N".
QString BoolSN(qint16 flag);

// The value forms of the file.
//
// A column as stored: Null gives ""; a text is written exactly as it is; a whole number in decimal
// digits; a fractional number with up to 15 significant digits and "," as the decimal separator,
// whatever this machine's locale, as the authority's systems have always received it.
QString FormaComeMemorizzato(const QVariant& valore);
// An amount: at least one integer digit, exactly two decimals, "." as the separator, "-" when
// negative; rounded half away from zero on the value's decimal digits. Null gives "", as every
// other Null value of the file; a value that is no number throws Errore 13, one too large Errore 6.
QString FormaImporto(const QVariant& valore);
// The creation date: "yyyymmdd".
QString FormaData(const QDate& data);
