#include "core/CalcoloPreventivo.h"

#include "core/Numeri.h"

#include <limits>
#include <optional>

namespace Preventivo {

qint64 ImportoLetto(QStringView testo)
{
    return Numeri::CentesimiOZero(testo);
}

qint32 OreLette(QStringView testo)
{
    const auto numero = Numeri::Leggi(testo);
    return numero ? Numeri::Intero32(*numero).value_or(0) : 0;
}

qint16 AllieviLetti(QStringView testo)
{
    const auto numero = Numeri::Leggi(testo);
    return numero ? Numeri::Intero16(*numero).value_or(0) : 0;
}

qint16 PercentualeLetta(QStringView testo)
{
    const qint32 cifre = Numeri::CifreIniziali(testo);
    return cifre > std::numeric_limits<qint16>::max() ? std::numeric_limits<qint16>::max() : static_cast<qint16>(cifre);
}

qint64 TotaleRiga(qint64 costoOrario, qint64 ore, qint64 allievi)
{
    const __int128 prodotto = static_cast<__int128>(costoOrario) * ore * allievi;
    if (prodotto > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (prodotto < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(prodotto);
}

Ripartizione Ripartisci(qint64 totale, const std::array<QString, NumeroVoci>& percentuali)
{
    Ripartizione r;
    qint64 somma = 0;
    int sommaPercentuali = 0;
    bool tuttePiene = true;
    for (int i = 0; i < NumeroVoci; ++i) {
        const qint16 p = PercentualeLetta(percentuali[static_cast<size_t>(i)]);
        r.importi[static_cast<size_t>(i)] = Numeri::Quota(totale, p);
        somma += r.importi[static_cast<size_t>(i)];
        sommaPercentuali += p;
        tuttePiene = tuttePiene && !percentuali[static_cast<size_t>(i)].isEmpty();
    }
    if (tuttePiene && sommaPercentuali == 100) {
        r.residuo = totale - somma;
        r.importi[VoceRealizzazione] += r.residuo;
    }
    return r;
}

qint64 Residuo(qint64 totale, const std::array<QString, NumeroVoci>& percentuali)
{
    return Ripartisci(totale, percentuali).residuo;
}

Figure Calcola(const Ingressi& i)
{
    Figure f;
    f.totaleOre = qint64(OreLette(i.oreFF)) + OreLette(i.oreStage) + OreLette(i.oreFI);
    f.oreFormazione = i.oreFF;
    f.formazione = TotaleRiga(ImportoLetto(i.costoFormazione), OreLette(f.oreFormazione), AllieviLetti(i.allieviFormazione));
    f.tutoring = TotaleRiga(ImportoLetto(i.costoTutoring), OreLette(i.oreTutoring), AllieviLetti(i.allieviTutoring));
    f.corso = f.formazione + f.tutoring + ImportoLetto(i.progettazione);
    f.importi = Ripartisci(f.corso, i.percentuali).importi;
    for (qint64 importo : f.importi)
        f.ripartito += importo;
    return f;
}

namespace {

const QString Percentuale = QStringLiteral("Param7%1P");
const QString Importo = QStringLiteral("Param7%1");

bool nullo(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

// The cents of a stored number, as the printouts and the file read an amount.
std::optional<qint64> centesimi(const QVariant& v)
{
    const std::optional<double> numero = Numeri::NumeroColonna(v);
    return numero ? Numeri::CentesimiDa(*numero) : std::nullopt;
}

// The same value once printed and sent: Null only as Null; numbers to the cent.
bool stessoValore(const QVariant& memorizzato, const QVariant& atteso)
{
    if (nullo(memorizzato) || nullo(atteso))
        return nullo(memorizzato) && nullo(atteso);
    const std::optional<qint64> a = centesimi(memorizzato);
    return a && a == centesimi(atteso);
}

} // namespace

const QStringList& ColonneIngressi()
{
    static const QStringList colonne = [] {
        QStringList c{QStringLiteral("OreFF"),    QStringLiteral("OreStage"),  QStringLiteral("OreFI"),
                      QStringLiteral("ParamA1"),  QStringLiteral("ParamC1"),   QStringLiteral("ParamTA1"),
                      QStringLiteral("ParamTOre"), QStringLiteral("ParamTC1"), QStringLiteral("ParamProgettazione")};
        for (int v = 0; v < NumeroVoci; ++v)
            c << Percentuale.arg(v);
        return c;
    }();
    return colonne;
}

const QStringList& ColonneDerivate()
{
    static const QStringList colonne = [] {
        QStringList c{QStringLiteral("TotOreIter"), QStringLiteral("ParamOre")};
        for (int v = 0; v < NumeroVoci; ++v)
            c << Importo.arg(v);
        return c;
    }();
    return colonne;
}

QString TestoImporto(const QVariant& valore)
{
    const std::optional<double> numero = Numeri::NumeroColonna(valore);
    if (numero)
        return Numeri::Formatta(*numero, Numeri::MascheraImporto);
    return nullo(valore) ? QString() : valore.toString();
}

Ingressi IngressiMemorizzati(const RigaMemorizzata& riga)
{
    const auto numero = [&riga](const char* colonna) { return Numeri::TestoColonna(riga(QLatin1String(colonna))); };
    const auto importo = [&riga](const char* colonna) { return TestoImporto(riga(QLatin1String(colonna))); };
    Ingressi i;
    i.oreFF = numero("OreFF");
    i.oreStage = numero("OreStage");
    i.oreFI = numero("OreFI");
    i.costoFormazione = importo("ParamA1");
    i.allieviFormazione = numero("ParamC1");
    i.costoTutoring = importo("ParamTA1");
    i.oreTutoring = numero("ParamTOre");
    i.allieviTutoring = numero("ParamTC1");
    i.progettazione = importo("ParamProgettazione");
    for (int v = 0; v < NumeroVoci; ++v)
        i.percentuali[static_cast<size_t>(v)] = Numeri::TestoColonna(riga(Percentuale.arg(v)));
    return i;
}

QList<Discordanza> Discordanze(const Figure& f, const RigaMemorizzata& riga)
{
    // As the card's store writes them: an empty hours box stores no training hours.
    QList<std::pair<QString, QVariant>> attesi{
        {QStringLiteral("TotOreIter"), f.totaleOre},
        {QStringLiteral("ParamOre"), f.oreFormazione.isEmpty() ? QVariant(QMetaType(QMetaType::Int))
                                                               : QVariant(OreLette(f.oreFormazione))}};
    for (int v = 0; v < NumeroVoci; ++v)
        attesi.append({Importo.arg(v), Numeri::TestoPerDatabase(f.importi[static_cast<size_t>(v)])});
    QList<Discordanza> discordanze;
    for (const auto& [colonna, atteso] : attesi) {
        const QVariant memorizzato = riga(colonna);
        if (!stessoValore(memorizzato, atteso))
            discordanze.append({colonna, memorizzato, atteso});
    }
    return discordanze;
}

} // namespace Preventivo
