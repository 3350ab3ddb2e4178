#pragma once

// Numbers and money the Italian way, whatever the system's locale: "," before the decimals, "."
// grouping the thousands (1.234,50). The course card, the prints and the transmission file share
// these routines, so that a value reads, rounds and shows the same everywhere.
//
// - Money is whole cents in 64 bits. An amount is read into cents once (Centesimi,
//   CentesimiDa) and every sum, product and comparison is done on cents, never on doubles.
// - Formatting with a mask (Formatta, FormattaCentesimi) rounds half away from zero, on the
//   decimal digits of the value (2,675 shows as 2,68 even though the double is 2.67499...).
// - Whole-number conversions of a number (Intero16, Intero32 of a double) round half to even, as
//   the original platform's CInt and CLng did (12,5 gives 12, 13,5 gives 14), and refuse a value
//   out of range.
// - A figure is read as the user types it (Leggi, LeggiCifra): "," before the decimals, "."
//   grouping the thousands, the keypad's "." before one or two final decimals. A text is read as
//   a whole number or as cents (Intero16, Intero32, Centesimi) only as its box would take it: never
//   rounded, never with a sign, so that a text the card refuses is no figure to the totals, the
//   check or the store.
// - Val reads the way the original's Val did: blanks ignored, "." as the decimal point, up to the
//   first character that does not fit, 0 when there is no number. It never fails.
// - The database takes an amount as plain text with "." as the decimal point (TestoPerDatabase).

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace Numeri {

// The masks of the program. A mask is digit placeholders with optional literal text around them:
// "0" a digit always written, "#" a digit written only when needed, "," (anywhere before the
// decimal point) groups the thousands, "." marks the decimals; the count of "0" and "#" after it
// is the number of decimals ("0" kept, "#" dropped when it would be a trailing zero).
inline const QString MascheraImporto = QStringLiteral("#,##0.00");       // an amount in a box: 1.234,50
inline const QString MascheraTotale = QStringLiteral("##,###,##0.00");   // a total: 1.234.567,89
inline const QString MascheraLimite = QStringLiteral("####0.00");        // a limit in a message: 1234,50
inline const QString MascheraModifica = QStringLiteral("###0.00");       // an amount box being edited

// A number written the Italian way, as a user types it into a figure's box: blanks around it
// ignored, no sign (every figure of a box is one of zero or more: "-5" and "+5" are none), then
// either
// - a whole part, "," and the decimals (1.000,75; 1000,75; ,5; 12,), or
// - with no ",", a whole part, the keypad's "." and one or two final decimals (1000.75; 2.5; .5),
//   or a whole part alone (2.500; 1.000.000);
// where a whole part is plain digits or is grouped by "." into threes after a first group of one
// to three digits that does not start with 0 (1.000.000, never 1.00.0 or 1000.000); at least one
// digit. No value for anything else (the empty text, ",", "12,3,4", "1.0000", "5.", "1 000",
// "12a"). A first group of zeros groups no thousands: "0.500", "00.500" and "01.000" are refused
// rather than read as 500 or 1000. The keypad's "." stands before one or two final digits only
// ("0.50" and "0.5" are 0,50); with three digits after it, "0.500" may mean 0,5 as well as 500,
// and the box asks for the figure again rather than guess. The computations of the card read its
// boxes by this rule, so that a figure counts while it is typed as it is stored.
std::optional<double> Leggi(QStringView testo);
// The reading rule of the computations: the number the text reads as, 0 when it is none.
double LeggiOZero(QStringView testo);

// A figure typed into a box that holds a given number of decimals (2 an amount, 0 a whole
// number), read by the rule of Leggi: its value in units of the last of those decimals (cents,
// or the whole number). Decimals written beyond what the box holds are refused rather than
// rounded (1.000,505 for an amount, 12,5 for a whole number), unless they are one or two zeros
// after a whole number ("12,0" and "15,00" are 12 and 15 in a whole-number box): a zero fraction
// rounds nothing away. Three decimals are refused even when they are zeros ("1,000", "15,000"):
// written so, a thousand is easily meant. A value that does not fit 64 bits is refused too.
struct Cifra {
    enum class Esito { Letta, NonLetta, TroppiDecimali };
    Esito esito = Esito::NonLetta;
    qint64 unita = 0;   // the value × 10^decimali, when read
};
Cifra LeggiCifra(QStringView testo, int decimali);

// The original's Val: blanks (space, tab, line breaks) skipped anywhere, an optional sign, digits,
// an optional "." and decimals, an optional exponent (E or D, sign, digits); stops at the first
// character that does not fit; 0 when no digit comes first.
double Val(QStringView testo);
// The whole number formed by the digits at the start of the text (leading blanks skipped), 0 when
// the text does not start with a digit; stops at the first other character. Saturates at the
// 32-bit maximum.
qint32 CifreIniziali(QStringView testo);

// A text read as a whole-number box takes it (LeggiCifra with no decimals): no value for a text
// that box refuses (12,5; 0.500) or whose value is outside the type's range (40000 for 16 bits).
std::optional<qint16> Intero16(QStringView testo);
std::optional<qint32> Intero32(QStringView testo);
// The same for a number (read from the database, or from Val).
std::optional<qint16> Intero16(double valore);
std::optional<qint32> Intero32(double valore);

// A text read as an amount box takes it (LeggiCifra with two decimals) to whole cents: no value
// for a text that box refuses (1.000,505; 0.500) or that does not fit 64 bits.
std::optional<qint64> Centesimi(QStringView testo);
// The reading rule for amounts: cents of the text, 0 when it reads as none (a refused text counts
// as nothing, never as a rounded figure).
qint64 CentesimiOZero(QStringView testo);
// A number (a column of the database) to whole cents, half away from zero on its decimal digits
// (12.345 gives 1235). Non-finite values and values beyond 64-bit cents give no value.
std::optional<qint64> CentesimiDa(double valore);

// The value written with the mask, rounded half away from zero to the mask's decimals; a value
// that rounds to zero has no minus sign. Non-finite values give the empty text.
QString Formatta(double valore, QStringView maschera);
QString FormattaCentesimi(qint64 centesimi, QStringView maschera);

// A number in the original's plain text form (its Str and CStr under Italian settings): up to 15
// significant digits, "," before the decimals, no grouping, no trailing zeros, E notation from
// 1E+15 up and below 0,0001 (1E+20, 1E-05). Non-finite values give the empty text.
QString TestoNumero(double valore);

// A column's value in its plain text form, as stored: Null gives ""; a text itself; a whole
// number its decimal digits; a fractional number TestoNumero's form ("," before the decimals).
QString TestoColonna(const QVariant& valore);

// A column's value as a number: a number as it is, a text as the database holds amounts ("."
// before the decimals, blanks around it); no value for Null and for anything else.
std::optional<double> NumeroColonna(const QVariant& valore);

// An amount as the database takes it: plain digits, "." before the decimals, no trailing zeros
// after it, no grouping (1234.5, 0, -0.01).
QString TestoPerDatabase(qint64 centesimi);

// The share of a total: totale × percentuale / 100, rounded half up to the cent (half away from
// zero for a negative total).
qint64 Quota(qint64 totale, qint64 percentuale);

} // namespace Numeri
