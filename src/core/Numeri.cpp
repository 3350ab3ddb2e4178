/*
 * Reads, rounds and writes numbers in the Italian style, with a comma before the decimals and
 * points between the thousands. Box texts and doubles first become a Decimale, arrotonda cuts or
 * pads its digits to the decimals wanted, and intero turns them into a bounded integer; formatta
 * lays them out by a mask instead. Figures typed in a box are refused when they carry too many
 * decimals, whereas doubles are rounded. Money is handled as whole cents in a qint64. Val,
 * CifreIniziali and NumeroColonna scan their text by rules of their own. The functions share no
 * state.
 */
#include "core/Numeri.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Numeri {

namespace {

// A decimal number held exactly: ± cifre × 10^esponente, cifre without leading zeros ("" is 0).
// Reading and rounding work on these digits, so that a value rounds as it is written and not as
// its binary double happens to fall.
struct Decimale {
    bool negativo = false;
    std::string cifre;
    // Negative for written decimals, but positive for large doubles: 1e20 is cifre "1" with
    // esponente 20.
    int esponente = 0;
};

// The modes differ only on an exact half: 2.5 becomes 3 with LontanoDaZero and 2 with Pari, while
// 3.5 becomes 4 with both.
enum class Modo { LontanoDaZero, Pari };

void togliZeriIniziali(std::string& cifre)
{
    // A string of zeros is erased completely, which gives the empty form that the other functions
    // test for as zero.
    const auto primo = cifre.find_first_not_of('0');
    cifre.erase(0, primo == std::string::npos ? cifre.size() : primo);
}

// Accepts ASCII digits alone. The callers narrow the character to a char afterwards, which would
// garble the digits of other scripts.
bool cifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool spazio(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool soloCifre(QStringView testo)
{
    // An empty text passes. leggiItaliano relies on this for "12," and parteIntera for ",5"; where
    // a digit is required, the caller tests for emptiness itself.
    for (const QChar c : testo) {
        if (!cifra(c))
            return false;
    }
    return true;
}

// The whole part of a number: plain digits (none at all before a decimal separator), or a first
// group of one to three digits, the first of them not a 0, followed by groups of three, each
// behind a ".". A grouped number never starts with a 0: "0.500" or "01.000" groups no thousands.
bool parteIntera(QStringView testo, std::string& cifre)
{
    if (!testo.contains(QLatin1Char('.'))) {
        if (!soloCifre(testo))
            return false;
        for (const QChar c : testo)
            cifre.push_back(char(c.unicode()));
        return true;
    }
    qsizetype inizio = 0;
    // "1.234.567" passes as the groups 1, 234 and 567; "1234.567" fails on its first group of four
    // digits. On failure cifre may already hold some digits, so the caller has to discard it.
    for (bool primo = true;; primo = false) {
        const qsizetype punto = testo.indexOf(QLatin1Char('.'), inizio);
        const QStringView gruppo = punto < 0 ? testo.mid(inizio) : testo.mid(inizio, punto - inizio);
        if (gruppo.isEmpty() || !soloCifre(gruppo))
            return false;
        if (primo ? gruppo.size() > 3 || gruppo[0] == QLatin1Char('0') : gruppo.size() != 3)
            return false;
        for (const QChar c : gruppo)
            cifre.push_back(char(c.unicode()));
        if (punto < 0)
            return true;
        inizio = punto + 1;
    }
}

// The exponent keeps the count of decimals as written: 12,50 is 1250 × 10^-2.
std::optional<Decimale> leggiItaliano(QStringView testo)
{
    // A figure of a box has no sign: a "-" or a "+" makes it no figure.
    const QStringView numero = testo.trimmed();
    Decimale d;
    QStringView intera = numero;
    QStringView decimali;
    // Once there is a comma, points can only group thousands. Everything after the first comma
    // counts as decimals, so a second comma, as in "1,2,3", fails the digit check below.
    if (const qsizetype virgola = numero.indexOf(QLatin1Char(',')); virgola >= 0) {
        intera = numero.left(virgola);
        decimali = numero.mid(virgola + 1);
    } else if (const qsizetype punto = numero.lastIndexOf(QLatin1Char('.')); punto >= 0) {
        // The keypad's "." before one or two final digits; before three it groups the thousands.
        const QStringView dopo = numero.mid(punto + 1);
        // Only the last point can be the decimal one: "1.234.56" splits into "1.234" and "56", and
        // is read as 1234,56. "1.234" has three final digits, stays whole and is read as 1234.
        if ((dopo.size() == 1 || dopo.size() == 2) && soloCifre(dopo)) {
            intera = numero.left(punto);
            decimali = dopo;
        }
    }
    // Refuses an empty text and a lone ",", but accepts a number with one side missing: ",5" is
    // 0,5 and "12," is 12.
    if ((intera.isEmpty() && decimali.isEmpty()) || !parteIntera(intera, d.cifre) || !soloCifre(decimali))
        return std::nullopt;
    for (const QChar c : decimali)
        d.cifre.push_back(char(c.unicode()));
    // Counted from the decimals as written, before the leading zeros go: 0,05 gives the digits
    // "005" and exponent -2, then "5" with the same exponent.
    d.esponente = -static_cast<int>(decimali.size());
    togliZeriIniziali(d.cifre);
    return d;
}

std::optional<Decimale> daDouble(double valore)
{
    if (!std::isfinite(valore))
        return std::nullopt;
    // The shortest digits that read back as the same double: 0.1 is "1e-01", not 0.1000000000000000055...
    char buf[64];
    // The result needs no error check: the shortest scientific form of a double takes at most 24
    // characters.
    const auto r = std::to_chars(buf, buf + sizeof buf, valore, std::chars_format::scientific);
    const std::string s(buf, r.ptr);
    Decimale d;
    std::size_t i = 0;
    if (s[i] == '-') {
        d.negativo = true;
        ++i;
    }
    int cifreMantissa = 0;
    for (; i < s.size() && s[i] != 'e'; ++i) {
        if (s[i] != '.') {
            d.cifre.push_back(s[i]);
            ++cifreMantissa;
        }
    }
    // The exponent as to_chars wrote it ("e-01", "e+20"): read back as it was written, whatever
    // the C library's locale (from_chars takes no '+').
    if (i + 1 < s.size() && s[i + 1] == '+')
        ++i;
    int esponente = 0;
    std::from_chars(s.data() + i + 1, s.data() + s.size(), esponente);
    // The point stood after the first digit, so each further digit lowers the exponent by one:
    // 12.5 is written "1.25e+01", which gives "125" with exponent 1 - 2 = -1.
    d.esponente = esponente - (cifreMantissa - 1);
    togliZeriIniziali(d.cifre);
    // Negative zero loses its sign here, so zero has a single form.
    if (d.cifre.empty())
        d.negativo = false;
    return d;
}

void incrementa(std::string& cifre)
{
    // Signed, because the loop ends at -1 when every digit was a 9. "999" becomes "000" and then
    // "1000"; an empty string becomes "1", which arrotonda needs to round 0.7 up to 1.
    int i = static_cast<int>(cifre.size()) - 1;
    for (; i >= 0; --i) {
        if (cifre[i] == '9') {
            cifre[i] = '0';
        } else {
            ++cifre[i];
            return;
        }
    }
    cifre.insert(cifre.begin(), '1');
}

// The digits of |value| × 10^decimali rounded to a whole number ("" for 0).
std::string arrotonda(const Decimale& d, int decimali, Modo modo)
{
    if (d.cifre.empty())
        return {};
    // The power of ten left once the value is scaled. From zero upwards there is nothing to cut,
    // and zeros are appended: 12,5 in cents is "125" with shift 1, hence "1250".
    const int spostamento = d.esponente + decimali;
    if (spostamento >= 0)
        return d.cifre + std::string(static_cast<std::size_t>(spostamento), '0');
    // How many leading digits survive. For 0,125 at two decimals the shift is -1 and two of the
    // three digits stay: "12" is kept and the "5" decides, giving 13 away from zero or 12 to even.
    const int tenute = static_cast<int>(d.cifre.size()) + spostamento;
    if (tenute < 0)   // below a tenth of the last unit kept: rounds to zero in either mode
        return {};
    std::string intere = d.cifre.substr(0, static_cast<std::size_t>(tenute));
    const char primo = d.cifre[static_cast<std::size_t>(tenute)];
    bool su = primo > '5';
    // With a 5, the digits after it decide first: 2.51 lies past the half and goes up in both
    // modes, while 2.500 is a true half. For a half under Pari, no kept digits count as an even 0,
    // so 0.5 becomes 0.
    if (primo == '5') {
        const bool oltreMeta = d.cifre.find_first_not_of('0', static_cast<std::size_t>(tenute) + 1) != std::string::npos;
        if (modo == Modo::LontanoDaZero || oltreMeta)
            su = true;
        else
            su = !intere.empty() && ((intere.back() - '0') % 2 == 1);
    }
    // Rounding works on the magnitude and the caller applies the sign later, so -2.5 away from
    // zero becomes -3.
    if (su)
        incrementa(intere);
    togliZeriIniziali(intere);
    return intere;
}

// Digits to a 64-bit value with its sign; no value when it does not fit.
std::optional<qint64> intero(const std::string& cifre, bool negativo, qint64 minimo, qint64 massimo)
{
    __int128 v = 0;
    for (char c : cifre) {
        v = v * 10 + (c - '0');
        // The limit is one above the maximum because the 64-bit minimum has that magnitude; the
        // bounds check below refuses it for a positive number. Testing at every digit also keeps a
        // long string from overflowing the 128-bit value.
        if (v > static_cast<__int128>(std::numeric_limits<qint64>::max()) + 1)
            return std::nullopt;
    }
    if (negativo)
        v = -v;
    if (v < minimo || v > massimo)
        return std::nullopt;
    return static_cast<qint64>(v);
}

// Whether the digits written beyond a box's decimals are zeros (12,0 for a whole number).
bool zeriOltre(const Decimale& d, int decimali)
{
    // Requires more written decimals than the box has, as LeggiCifra checks first; otherwise the
    // difference would wrap to a huge unsigned number. For "12,0" at 0 decimals, one digit of
    // "120" lies beyond, and it is a zero.
    const auto oltre = static_cast<std::size_t>(-d.esponente - decimali);
    const std::size_t inizio = d.cifre.size() > oltre ? d.cifre.size() - oltre : 0;
    return d.cifre.find_first_not_of('0', inizio) == std::string::npos;
}

// A figure in units of its box's last decimal, within the bounds given; no value for a text that
// LeggiCifra does not read.
std::optional<qint64> unitaLette(QStringView testo, int decimali, qint64 minimo, qint64 massimo)
{
    const Cifra c = LeggiCifra(testo, decimali);
    // Unreadable text, too many decimals and a figure out of bounds all end in the same missing
    // value; a caller that must tell them apart uses LeggiCifra.
    if (c.esito != Cifra::Esito::Letta || c.unita < minimo || c.unita > massimo)
        return std::nullopt;
    return c.unita;
}

template <typename T>
std::optional<T> interoPari(const std::optional<Decimale>& d)
{
    if (!d)
        return std::nullopt;
    // The bounds apply to the rounded number: 32767.5 goes to the even 32768 and so has no value
    // as a qint16.
    const auto v = intero(arrotonda(*d, 0, Modo::Pari), d->negativo, std::numeric_limits<T>::min(),
                          std::numeric_limits<T>::max());
    if (!v)
        return std::nullopt;
    return static_cast<T>(*v);
}

// Rounds the decimal digits rather than the binary value: 1.005 gives 101 cents, although the
// double itself lies slightly below 1.005.
std::optional<qint64> centesimiDi(const std::optional<Decimale>& d)
{
    if (!d)
        return std::nullopt;
    return intero(arrotonda(*d, 2, Modo::LontanoDaZero), d->negativo, std::numeric_limits<qint64>::min(),
                  std::numeric_limits<qint64>::max());
}

bool segnaposto(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// In the mask "," asks for thousands and "." starts the decimals, and the output swaps the two.
// With "#,##0.00" the value 1234.5 is rounded to the digits "123450", split into "1234" and "50",
// and written "1.234,50".
QString formatta(const Decimale& d, QStringView maschera)
{
    // Text before the first placeholder and after the last one is copied unchanged around the
    // number.
    qsizetype inizio = 0;
    while (inizio < maschera.size() && !segnaposto(maschera[inizio]))
        ++inizio;
    qsizetype fine = maschera.size();
    while (fine > inizio && !segnaposto(maschera[fine - 1]))
        --fine;
    const QStringView prima = maschera.left(inizio);
    const QStringView dopo = maschera.mid(fine);
    const QStringView nucleo = maschera.mid(inizio, fine - inizio);
    const qsizetype punto = nucleo.indexOf(QLatin1Char('.'));
    const QStringView parteIntera = punto < 0 ? nucleo : nucleo.left(punto);
    const QStringView parteDecimale = punto < 0 ? QStringView() : nucleo.mid(punto + 1);
    // A comma anywhere in the whole part switches grouping on; its position does not matter,
    // because groups are always of three.
    const bool gruppi = parteIntera.contains(QLatin1Char(','));
    // Each "0" forces a digit and "#" does not: zero is written "0" with the mask "0" and has no
    // digits with "#".
    const int cifreMinime = static_cast<int>(parteIntera.count(QLatin1Char('0')));
    const int decimaliFissi = static_cast<int>(parteDecimale.count(QLatin1Char('0')));
    const int decimali = decimaliFissi + static_cast<int>(parteDecimale.count(QLatin1Char('#')));

    std::string cifre = arrotonda(d, decimali, Modo::LontanoDaZero);
    // The sign is decided after rounding, so -0.004 at two decimals shows no minus.
    const bool negativo = d.negativo && !cifre.empty();
    // Gives the split below enough digits: 0.05 at two decimals arrives as "5", becomes "05", and
    // leaves an empty whole part and "05" as decimals.
    if (cifre.size() < static_cast<std::size_t>(decimali))
        cifre.insert(0, static_cast<std::size_t>(decimali) - cifre.size(), '0');
    std::string intere = cifre.substr(0, cifre.size() - static_cast<std::size_t>(decimali));
    std::string frazione = cifre.substr(cifre.size() - static_cast<std::size_t>(decimali));
    togliZeriIniziali(intere);
    if (intere.size() < static_cast<std::size_t>(cifreMinime))
        intere.insert(0, static_cast<std::size_t>(cifreMinime) - intere.size(), '0');
    // Drops zeros only from the places marked "#". With "0.0##", 1.5 has the decimals "500" and
    // keeps "5"; 2 keeps the one forced "0".
    while (frazione.size() > static_cast<std::size_t>(decimaliFissi) && frazione.back() == '0')
        frazione.pop_back();

    QString risultato;
    if (negativo)
        risultato += QLatin1Char('-');
    risultato += prima;
    for (std::size_t i = 0; i < intere.size(); ++i) {
        // The digits still to come decide: in "1234567" a point goes in before the 2, with six
        // left, and before the 5, with three left.
        if (gruppi && i > 0 && (intere.size() - i) % 3 == 0)
            risultato += QLatin1Char('.');
        risultato += QLatin1Char(intere[i]);
    }
    if (!frazione.empty()) {
        risultato += QLatin1Char(',');
        risultato += QString::fromLatin1(frazione.data(), static_cast<qsizetype>(frazione.size()));
    }
    risultato += dopo;
    return risultato;
}

Decimale daCentesimi(qint64 centesimi)
{
    Decimale d;
    d.negativo = centesimi < 0;
    // The magnitude of the 64-bit minimum does not fit a qint64: go through unsigned.
    const quint64 modulo = d.negativo ? quint64(0) - static_cast<quint64>(centesimi) : static_cast<quint64>(centesimi);
    d.cifre = std::to_string(modulo);
    togliZeriIniziali(d.cifre);
    d.esponente = -2;
    return d;
}

} // namespace

std::optional<double> Leggi(QStringView testo)
{
    const auto d = leggiItaliano(testo);
    if (!d)
        return std::nullopt;
    // Without digits the string built below would start with the "e" and could not be parsed.
    if (d->cifre.empty())
        return 0.0;
    // Parsing digits and exponent in one go gives the double nearest to the written number;
    // scaling by a power of ten could add a rounding error. from_chars also ignores the locale.
    const std::string s = d->cifre + 'e' + std::to_string(d->esponente);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc())
        return std::nullopt;
    return d->negativo ? -v : v;
}

double LeggiOZero(QStringView testo)
{
    return Leggi(testo).value_or(0.0);
}

Cifra LeggiCifra(QStringView testo, int decimali)
{
    Cifra c;
    const auto d = leggiItaliano(testo);
    if (!d)
        return c;
    const int scritti = -d->esponente;
    // Up to two surplus decimals pass if they are zeros; beyond two written decimals, even zeros
    // are refused. For a whole number "12,00" is read, while "12,5" and "12,000" are not.
    if (scritti > decimali && (scritti > 2 || !zeriOltre(*d, decimali))) {
        c.esito = Cifra::Esito::TroppiDecimali;
        return c;
    }
    // The rounding mode has no influence here, since surplus digits are known to be zeros. Shorter
    // figures are padded: "12,5" with two decimals gives 1250 units.
    const auto unita = intero(arrotonda(*d, decimali, Modo::Pari), d->negativo, std::numeric_limits<qint64>::min(),
                              std::numeric_limits<qint64>::max());
    if (!unita)
        return c;
    c.esito = Cifra::Esito::Letta;
    c.unita = *unita;
    return c;
}

// Reads as much of the start as forms a number and ignores the rest. Blanks are skipped even
// between digits, and the decimal mark is the point: "1 234 abc" is 1234, but "12,5" stops at the
// comma and is 12.
double Val(QStringView testo)
{
    std::string mantissa;
    bool negativo = false;
    bool cifre = false;
    bool punto = false;
    qsizetype i = 0;
    auto salta = [&] {
        while (i < testo.size() && spazio(testo[i]))
            ++i;
    };
    salta();
    if (i < testo.size() && (testo[i] == QLatin1Char('-') || testo[i] == QLatin1Char('+'))) {
        negativo = testo[i] == QLatin1Char('-');
        ++i;
    }
    for (;; ++i) {
        salta();
        if (i >= testo.size())
            break;
        const QChar c = testo[i];
        if (cifra(c)) {
            mantissa.push_back(char(c.unicode()));
            cifre = true;
        } else if (c == QLatin1Char('.') && !punto) {
            mantissa.push_back('.');
            punto = true;
        } else {
            break;
        }
    }
    // A sign or a point without a digit is no number and counts as 0.
    if (!cifre)
        return 0.0;
    std::string esponente;
    if (i < testo.size()) {
        const QChar e = testo[i].toUpper();
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            // A separate index, because the letter may not start an exponent after all: in "5
            // euro" the "e" is followed by no digit, so esponente stays empty and the result is 5.
            qsizetype j = i + 1;
            std::string parte;
            auto saltaJ = [&] {
                while (j < testo.size() && spazio(testo[j]))
                    ++j;
            };
            saltaJ();
            if (j < testo.size() && (testo[j] == QLatin1Char('-') || testo[j] == QLatin1Char('+'))) {
                if (testo[j] == QLatin1Char('-'))
                    parte.push_back('-');
                ++j;
            }
            bool cifreEsponente = false;
            for (;; ++j) {
                saltaJ();
                if (j >= testo.size() || !cifra(testo[j]))
                    break;
                parte.push_back(char(testo[j].unicode()));
                cifreEsponente = true;
            }
            if (cifreEsponente)
                esponente = parte;
        }
    }
    std::string s = mantissa;
    if (!esponente.empty())
        s += 'e' + esponente;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range)
        v = std::numeric_limits<double>::infinity();
    return negativo ? -v : v;
}

// Skips leading spaces but no sign, so "12abc" gives 12 while "-5" and an empty text give 0. A
// larger number stops at 2147483647, tested digit by digit so that the 64-bit sum cannot overflow.
qint32 CifreIniziali(QStringView testo)
{
    qsizetype i = 0;
    while (i < testo.size() && testo[i] == QLatin1Char(' '))
        ++i;
    qint64 v = 0;
    for (; i < testo.size() && cifra(testo[i]); ++i) {
        v = v * 10 + (testo[i].unicode() - '0');
        if (v > std::numeric_limits<qint32>::max())
            return std::numeric_limits<qint32>::max();
    }
    return static_cast<qint32>(v);
}

std::optional<qint16> Intero16(QStringView testo)
{
    // Typed text is never rounded: "12,0" gives 12 and "12,5" no value, whereas the overload for a
    // double turns 12.5 into 12.
    const auto v = unitaLette(testo, 0, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    return v ? std::optional<qint16>(static_cast<qint16>(*v)) : std::nullopt;
}

std::optional<qint32> Intero32(QStringView testo)
{
    const auto v = unitaLette(testo, 0, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    return v ? std::optional<qint32>(static_cast<qint32>(*v)) : std::nullopt;
}

std::optional<qint16> Intero16(double valore)
{
    return interoPari<qint16>(daDouble(valore));
}

std::optional<qint32> Intero32(double valore)
{
    return interoPari<qint32>(daDouble(valore));
}

std::optional<qint64> Centesimi(QStringView testo)
{
    return unitaLette(testo, 2, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

// Unreadable text and a real zero look the same in the result; use Centesimi where the difference
// matters.
qint64 CentesimiOZero(QStringView testo)
{
    return Centesimi(testo).value_or(0);
}

std::optional<qint64> CentesimiDa(double valore)
{
    return centesimiDi(daDouble(valore));
}

QString Formatta(double valore, QStringView maschera)
{
    const auto d = daDouble(valore);
    return d ? formatta(*d, maschera) : QString();
}

QString FormattaCentesimi(qint64 centesimi, QStringView maschera)
{
    return formatta(daCentesimi(centesimi), maschera);
}

QString TestoNumero(double valore)
{
    if (!std::isfinite(valore))
        return {};
    if (valore == 0)
        return QStringLiteral("0");   // never "-0"
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as "0,3". Large values switch
    // to an exponent, such as "1E+20", and thousands are not grouped.
    QString testo = QString::number(valore, 'g', 15);
    testo.replace(QLatin1Char('.'), QLatin1Char(',')).replace(QLatin1Char('e'), QLatin1Char('E'));
    return testo;
}

std::optional<double> NumeroColonna(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull())
        return std::nullopt;
    switch (valore.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return valore.toDouble();
    default:
        break;
    }
    const QString testo = valore.toString().trimmed();
    double numero = 0;
    // Held in a variable because r.ptr points into its buffer and is compared with its end below.
    const QByteArray latino = testo.toLatin1();
    const auto r = std::from_chars(latino.constData(), latino.constData() + latino.size(), numero);
    // The whole text must be a number with a decimal point: "12.5" is read, while "12,5" stops at
    // the comma and gives no value.
    if (testo.isEmpty() || r.ec != std::errc() || r.ptr != latino.constData() + latino.size() || !std::isfinite(numero))
        return std::nullopt;
    return numero;
}

QString TestoPerDatabase(qint64 centesimi)
{
    const bool negativo = centesimi < 0;
    const quint64 modulo = negativo ? quint64(0) - static_cast<quint64>(centesimi) : static_cast<quint64>(centesimi);
    QString testo = QString::number(modulo / 100);
    const quint64 frazione = modulo % 100;
    if (frazione != 0) {
        // Padding to two digits keeps 1205 cents as "12.05". Since the fraction is not 0, at most
        // one zero can trail: 1250 gives "12.50" and then "12.5".
        testo += QLatin1Char('.') + QStringLiteral("%1").arg(frazione, 2, 10, QLatin1Char('0'));
        if (testo.endsWith(QLatin1Char('0')))
            testo.chop(1);
    }
    return negativo ? QLatin1Char('-') + testo : testo;
}

qint64 Quota(qint64 totale, qint64 percentuale)
{
    // The product of two 64-bit numbers can exceed 64 bits, so it is formed in 128.
    const __int128 prodotto = static_cast<__int128>(totale) * percentuale;
    // Integer division truncates towards zero, so the half is added to the magnitude and both
    // signs round away from zero: 5 per cent of 1250 is 6250, and (6250 + 50) / 100 gives 63;
    // -1250 gives -63.
    const __int128 quota = prodotto >= 0 ? (prodotto + 50) / 100 : -((-prodotto + 50) / 100);
    // A result outside the qint64 range is held at the nearest limit instead of wrapping.
    if (quota > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (quota < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(quota);
}

QString TestoColonna(const QVariant& valore)
{
    if (!valore.isValid() || valore.isNull())
        return {};
    switch (valore.typeId()) {
    // Stored text comes back exactly as it is, blanks included; only the types left to the default
    // branch are trimmed.
    case QMetaType::QString:
        return valore.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return TestoNumero(valore.toDouble());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return QString::number(valore.toLongLong());
    // Unsigned types take their own path because the upper half of the quint64 range does not fit
    // a signed qlonglong.
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        return QString::number(valore.toULongLong());
    default:
        return valore.toString().trimmed();
    }
}

} // namespace Numeri
