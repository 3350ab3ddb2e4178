/*
 * Tests whether text fits the transmission file and words the refusal. DifettoTrasmissione lets
 * ordinary values through in one scan, then looks for separators, for control characters and last
 * for characters without a code, and returns the first kind it finds; descrizione puts that into
 * words. The scans after the quick one that look at single characters go through perCarattere, so
 * a character stored as a surrogate pair is judged and shown once, not as two halves.
 */
#include "core/TestoTrasmissibile.h"

#include "platform/Cp1252.h"

#include <QList>
#include <QStringList>

#include <algorithm>

namespace {

constexpr qsizetype TestaVisibile = 40;

// Calls azione(carattere) for each code point, surrogate pairs joined; stops when it returns true.
template <typename Azione>
bool perCarattere(QStringView testo, Azione azione)
{
    for (qsizetype i = 0; i < testo.size(); ++i) {
        char32_t c = testo.at(i).unicode();
        // A surrogate without its partner is not joined: it reaches azione alone, as its own
        // value.
        if (QChar::isHighSurrogate(c) && i + 1 < testo.size() && testo.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(testo.at(i), testo.at(i + 1));
            ++i;
        }
        if (azione(c))
            return true;
    }
    return false;
}

QString carattereTra(char32_t c)
{
    return QLatin1Char('"') + QString::fromUcs4(&c, 1) + QLatin1Char('"');
}

} // namespace

bool CarattereDiControllo(char32_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

DifettoTesto DifettoTrasmissione(QStringView valore, bool aCapoAmmessi)
{
    // Nearly every value is printable Latin-1 without a '#': it passes in one look at each
    // character, which counts when a file of thousands of lines is written.
    const bool semplice = std::all_of(valore.begin(), valore.end(), [](QChar c) {
        const char16_t u = c.unicode();
        // Failing here does not mean a defect, only that the slower tests decide: "è" (0xE8)
        // passes at once, "€" (0x20AC) goes on to them. An empty value passes.
        return u >= 0x20 && u != u'#' && (u < 0x7F || (u >= 0xA0 && u <= 0xFF));
    });
    if (semplice)
        return {};

    DifettoTesto d;
    // A '#' or a comma alone is no defect: "A,B#1" matches none of the three tests.
    if (valore.contains(u"#,#"))
        d.tipo = DifettoTesto::Separatore;
    else if (valore.startsWith(u",#"))
        d.tipo = DifettoTesto::SeparatoreInizio;
    else if (valore.endsWith(u"#,"))
        d.tipo = DifettoTesto::SeparatoreFine;
    if (d)
        return d;

    // An allowed line break does not end the scan, so a tab further on is still found. Where
    // breaks are refused, whichever of the two comes first is reported.
    perCarattere(valore, [&](char32_t c) {
        if (c == u'\r' || c == u'\n') {
            if (aCapoAmmessi)
                return false;
            d.tipo = DifettoTesto::ACapo;
        } else if (CarattereDiControllo(c)) {
            d.tipo = DifettoTesto::Controllo;
        } else {
            return false;
        }
        d.carattere = c;
        return true;
    });
    if (d)
        return d;

    // Zero can safely mean "none" here, since a NUL in the value has already been returned as
    // Controllo.
    if (const char32_t c = PrimoSenzaCodice(valore)) {
        d.tipo = DifettoTesto::SenzaCodice;
        d.carattere = c;
    }
    return d;
}

char32_t PrimoSenzaCodice(QStringView testo)
{
    char32_t trovato = 0;
    perCarattere(testo, [&](char32_t c) {
        if (platform::Cp1252::encodable(c))
            return false;
        trovato = c;
        return true;
    });
    return trovato;
}

QString CaratteriSenzaCodice(QStringView testo)
{
    QList<char32_t> trovati;
    perCarattere(testo, [&](char32_t c) {
        if (!platform::Cp1252::encodable(c) && !trovati.contains(c))
            trovati.append(c);
        // Going on to the end collects them all, where PrimoSenzaCodice stops at the first.
        return false;
    });
    QStringList elenco;
    for (const char32_t c : std::as_const(trovati))
        elenco << carattereTra(c);
    return elenco.join(QStringLiteral(", "));
}

QString DifettoTesto::descrizione() const
{
    const QString confuso = QStringLiteral(", che nel file di trasmissione si confonderebbe con il separatore dei dati "
                                           "\"#,#\".");
    switch (tipo) {
    case Nessuno:
        break;
    case Separatore:
        return QStringLiteral("contiene la sequenza \"#,#\", che il file di trasmissione usa per separare i dati.");
    case SeparatoreInizio:
        return QStringLiteral("inizia con \",#\"") + confuso;
    case SeparatoreFine:
        return QStringLiteral("termina con \"#,\"") + confuso;
    case ACapo:
        return QStringLiteral("contiene un ritorno a capo, che nel file di trasmissione spezzerebbe la riga dei dati.");
    case Controllo:
        // The code is written in decimal: a tab gives 9.
        return QStringLiteral("contiene un carattere non stampabile (codice ") + QString::number(carattere)
               + QStringLiteral("), che il file di trasmissione non può contenere.");
    case SenzaCodice:
        return QStringLiteral("contiene il carattere ") + carattereTra(carattere)
               + QStringLiteral(", che il file di trasmissione non può contenere.");
    }
    return {};
}

QString TestoVisibile(QStringView valore)
{
    QString testo;
    testo.reserve(qMin(valore.size(), TestaVisibile + 3));
    qsizetype caratteri = 0;
    perCarattere(valore, [&](char32_t c) {
        // The dots replace the 41st character, so a value of exactly 40 is shown whole. Code
        // points are counted, so the cut never splits a surrogate pair.
        if (++caratteri > TestaVisibile) {
            testo += QStringLiteral("...");
            return true;
        }
        if (CarattereDiControllo(c))
            testo += QLatin1Char(' ');
        else
            testo += QString::fromUcs4(&c, 1);
        return false;
    });
    return testo;
}
