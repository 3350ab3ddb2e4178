/*
 * Works out a course's estimate in cents from the text of its boxes, and carries texts and figures
 * to and from the columns of a stored row. Calcola prices the hours, adds up the course and splits
 * it over the items; ValoriDerivati turns that result into column values, and Discordanze holds
 * them against the stored ones. Inputs pass both ways through TabellaIngressi, so reading and
 * writing agree on column and kind. The calculation counts hours and students it cannot read as
 * zero, while ValoriIngressi throws on them. The only lasting state is the constant tables, built
 * on first use.
 */
#include "core/CalcoloPreventivo.h"

#include "core/Numeri.h"
#include "platform/Errore.h"
#include "platform/Recordset.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>
#include <optional>

namespace Preventivo {

qint64 ImportoLetto(QStringView testo)
{
    return Numeri::CentesimiOZero(testo);
}

// Text that gives no 32-bit number counts as zero hours, so the figures can be worked out while a
// box is still unfinished.
qint32 OreLette(QStringView testo)
{
    return Numeri::Intero32(testo).value_or(0);
}

qint16 AllieviLetti(QStringView testo)
{
    return Numeri::Intero16(testo).value_or(0);
}

qint16 PercentualeLetta(QStringView testo)
{
    const qint32 cifre = Numeri::CifreIniziali(testo);
    // The limit comes before the narrowing: 40000 gives 32767, where a bare cast would wrap it to
    // -25536.
    return cifre > std::numeric_limits<qint16>::max() ? std::numeric_limits<qint16>::max() : static_cast<qint16>(cifre);
}

qint64 TotaleRiga(qint64 costoOrario, qint64 ore, qint64 allievi)
{
    // Hours come in as 32-bit and students as 16-bit numbers, so the product with a 64-bit cost
    // fits in 128 bits and can be compared with the limits before it is narrowed. For example,
    // 2550 cents for 100 hours and 12 students give 3060000 cents.
    const __int128 prodotto = static_cast<__int128>(costoOrario) * ore * allievi;
    if (prodotto > std::numeric_limits<qint64>::max())
        return std::numeric_limits<qint64>::max();
    if (prodotto < std::numeric_limits<qint64>::min())
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(prodotto);
}

qint64 QuotaVoce(qint64 totale, QStringView percentuale)
{
    return Numeri::Quota(totale, PercentualeLetta(percentuale));
}

// Each share is worked out on its own, so together they may miss the total by some cents. With
// every box filled and the percentages at exactly 100, the difference goes to VoceRealizzazione:
// shares adding up to 1002 on a total of 1001 give a residuo of -1, and that item loses one cent.
Ripartizione Ripartisci(qint64 totale, const std::array<QString, NumeroVoci>& percentuali)
{
    Ripartizione r;
    qint64 somma = 0;
    int sommaPercentuali = 0;
    bool tuttePiene = true;
    for (int i = 0; i < NumeroVoci; ++i) {
        r.importi[static_cast<size_t>(i)] = QuotaVoce(totale, percentuali[static_cast<size_t>(i)]);
        somma += r.importi[static_cast<size_t>(i)];
        sommaPercentuali += PercentualeLetta(percentuali[static_cast<size_t>(i)]);
        tuttePiene = tuttePiene && !percentuali[static_cast<size_t>(i)].isEmpty();
    }
    // One empty box is enough to leave the shares as they are, even when the others reach 100; a
    // written 0 counts as filled. At any other sum the gap is a part not assigned, not a rounding
    // to make good.
    if (tuttePiene && sommaPercentuali == 100) {
        r.residuo = totale - somma;
        r.importi[VoceRealizzazione] += r.residuo;
    }
    return r;
}

Figure Calcola(const Ingressi& i)
{
    Figure f;
    // Widening the first term makes the whole sum 64-bit; three 32-bit hours could overflow
    // otherwise.
    f.totaleOre = qint64(OreLette(i.oreFF)) + OreLette(i.oreStage) + OreLette(i.oreFI);
    // Only these hours are priced as training; the stage and FI hours count in totaleOre alone.
    f.oreFormazione = i.oreFF;
    f.formazione = TotaleRiga(ImportoLetto(i.costoFormazione), OreLette(f.oreFormazione), AllieviLetti(i.allieviFormazione));
    f.tutoring = TotaleRiga(ImportoLetto(i.costoTutoring), OreLette(i.oreTutoring), AllieviLetti(i.allieviTutoring));
    f.corso = f.formazione + f.tutoring + ImportoLetto(i.progettazione);
    f.importi = Ripartisci(f.corso, i.percentuali).importi;
    // Added up after the correction, so ripartito equals corso whenever the residuo was assigned.
    for (qint64 importo : f.importi)
        f.ripartito += importo;
    return f;
}

namespace {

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
    // A value that yields no cents matches nothing: without the test on a, two empty optionals
    // would compare equal.
    return a && a == centesimi(atteso);
}

[[noreturn]] void nonConvertibile(const QString& colonna)
{
    throw Errore(Errore::TipoNonCorrispondente,
                 QStringLiteral("Tipo non corrispondente (") + colonna + QLatin1Char(')'));
}

// A Null that still carries the integer type; nullo recognises it as it does an invalid value.
QVariant nulloIntero()
{
    return QVariant(QMetaType(QMetaType::Int));
}

// A box's text as the column of that kind stores it.
QVariant valoreDaTesto(const QString& testo, Genere genere, const QString& colonna)
{
    switch (genere) {
    case Genere::Ore:
    case Genere::OreFacoltative:
    case Genere::Allievi: {
        // Empty hours are stored as 0, but empty optional hours and students as Null, so that a
        // box left blank stays distinct from a written zero.
        if (testo.isEmpty())
            return genere == Genere::Ore ? QVariant(0) : nulloIntero();
        // Students must fit 16 bits: 40000 is refused here, though it would pass as hours.
        const std::optional<qint32> numero = genere == Genere::Allievi ? std::optional<qint32>(Numeri::Intero16(testo))
                                                                       : Numeri::Intero32(testo);
        if (!numero)
            nonConvertibile(colonna);
        return QVariant(static_cast<int>(*numero));
    }
    case Genere::Importo: {
        if (testo.isEmpty())
            return QVariant(QMetaType(QMetaType::QString));
        const auto cent = Numeri::Centesimi(testo);
        if (!cent)
            nonConvertibile(colonna);
        return Numeri::TestoPerDatabase(*cent);
    }
    // Percentages never throw: what is stored is the number the calculation used, limit included.
    case Genere::Percentuale:
        return static_cast<int>(PercentualeLetta(testo));
    }
    return {};
}

// A stored value as the card's box of that kind shows it.
QString testoDaValore(const QVariant& valore, Genere genere)
{
    return genere == Genere::Importo ? TestoImporto(valore) : Numeri::TestoColonna(valore);
}

// The card shows these only with a value: its hours and percentage boxes are never empty once shown.
bool senzaNull(Genere genere)
{
    return genere == Genere::Ore || genere == Genere::Percentuale;
}

struct ColonnaDerivata {
    QString colonna;
    bool mostrata;   // the card shows the stored value when it opens the course (the others it works out)
};

// The order is relied upon: ValoriDerivati takes total hours at 0, training hours at 1 and item v
// at 2 + v, so a column put in between would receive another's figure.
const QList<ColonnaDerivata>& tabellaDerivate()
{
    static const QList<ColonnaDerivata> colonne = [] {
        QList<ColonnaDerivata> c{{QStringLiteral("TotOreIter"), true}, {QStringLiteral("ParamOre"), false}};
        for (int v = 0; v < NumeroVoci; ++v)
            c.append({QStringLiteral("Param7%1").arg(v), false});
        return c;
    }();
    return colonne;
}

} // namespace

// The reader keeps a reference to the query and a copy of its field names. The query must outlive
// it and stand on a row; each call reads the row current at that moment.
RigaMemorizzata RigaDi(const QSqlQuery& query)
{
    const QSqlRecord campi = query.record();
    return [&query, campi](const QString& colonna) {
        const int i = campi.indexOf(colonna);
        // Without this, a column left out of the SELECT would come back as an invalid value and
        // pass for Null.
        if (i < 0) {
            throw Errore(platform::Recordset::ElementoNonTrovato,
                         QStringLiteral("Elemento non trovato nell'insieme corrispondente al nome (") + colonna
                             + QLatin1Char(')'));
        }
        return query.value(i);
    };
}

const QList<ColonnaIngresso>& TabellaIngressi()
{
    static const QList<ColonnaIngresso> colonne = [] {
        QList<ColonnaIngresso> c{
            {QStringLiteral("OreFF"), QStringLiteral("txtOreFF"), Genere::Ore, &Ingressi::oreFF},
            {QStringLiteral("OreStage"), QStringLiteral("txtOreStage"), Genere::Ore, &Ingressi::oreStage},
            {QStringLiteral("OreFI"), QStringLiteral("txtOreFI"), Genere::Ore, &Ingressi::oreFI},
            {QStringLiteral("ParamA1"), QStringLiteral("txtA1"), Genere::Importo, &Ingressi::costoFormazione},
            {QStringLiteral("ParamC1"), QStringLiteral("TxtNumAllC"), Genere::Allievi, &Ingressi::allieviFormazione},
            {QStringLiteral("ParamTA1"), QStringLiteral("txtTA1"), Genere::Importo, &Ingressi::costoTutoring},
            {QStringLiteral("ParamTOre"), QStringLiteral("txtTOre"), Genere::OreFacoltative, &Ingressi::oreTutoring},
            {QStringLiteral("ParamTC1"), QStringLiteral("TxtTC1"), Genere::Allievi, &Ingressi::allieviTutoring},
            {QStringLiteral("ParamProgettazione"), QStringLiteral("txtProgettazione"), Genere::Importo,
             &Ingressi::progettazione},
        };
        // Percentage rows have no member pointer; their last field is the index into percentuali,
        // which Valore uses instead.
        for (int v = 0; v < NumeroVoci; ++v)
            c.append({QStringLiteral("Param7%1P").arg(v), QStringLiteral("txt7%1P").arg(v), Genere::Percentuale, nullptr, v});
        return c;
    }();
    return colonne;
}

QString& Valore(Ingressi& ingressi, const ColonnaIngresso& colonna)
{
    return colonna.campo ? ingressi.*colonna.campo : ingressi.percentuali[static_cast<size_t>(colonna.voce)];
}

const QString& Valore(const Ingressi& ingressi, const ColonnaIngresso& colonna)
{
    return colonna.campo ? ingressi.*colonna.campo : ingressi.percentuali[static_cast<size_t>(colonna.voce)];
}

const QStringList& ColonneIngressi()
{
    static const QStringList colonne = [] {
        QStringList c;
        for (const ColonnaIngresso& i : TabellaIngressi())
            c << i.colonna;
        return c;
    }();
    return colonne;
}

const QStringList& ColonneDerivate()
{
    static const QStringList colonne = [] {
        QStringList c;
        for (const ColonnaDerivata& d : tabellaDerivate())
            c << d.colonna;
        return c;
    }();
    return colonne;
}

// Throws at the first text its column cannot take, so the caller gets either the full list or
// none.
QList<ValoreColonna> ValoriIngressi(const Ingressi& ingressi)
{
    QList<ValoreColonna> valori;
    for (const ColonnaIngresso& c : TabellaIngressi())
        valori.append({c.colonna, valoreDaTesto(Valore(ingressi, c), c.genere, c.colonna)});
    return valori;
}

QList<ValoreColonna> ValoriDerivati(const Figure& f)
{
    const QList<ColonnaDerivata>& colonne = tabellaDerivate();
    // The total is 64-bit but its column takes 32: three entries of 2000000000 hours each are
    // readable, yet their sum of 6000000000 is not storable.
    const auto totaleOre = Numeri::Intero32(static_cast<double>(f.totaleOre));
    if (!totaleOre)
        nonConvertibile(colonne[0].colonna);
    QList<ValoreColonna> valori{{colonne[0].colonna, static_cast<int>(*totaleOre)},
                                {colonne[1].colonna, static_cast<int>(OreLette(f.oreFormazione))}};
    for (int v = 0; v < NumeroVoci; ++v)
        valori.append({colonne[2 + v].colonna, Numeri::TestoPerDatabase(f.importi[static_cast<size_t>(v)])});
    return valori;
}

QString TestoImporto(const QVariant& valore)
{
    const std::optional<double> numero = Numeri::NumeroColonna(valore);
    if (numero)
        return Numeri::Formatta(*numero, Numeri::MascheraImporto);
    // A value that is not a number is shown as it stands, and only Null gives an empty box.
    return nullo(valore) ? QString() : valore.toString();
}

Ingressi IngressiMemorizzati(const RigaMemorizzata& riga)
{
    Ingressi i;
    for (const ColonnaIngresso& c : TabellaIngressi())
        Valore(i, c) = testoDaValore(riga(c.colonna), c.genere);
    return i;
}

const QStringList& ColonneSoloConValore()
{
    static const QStringList colonne = [] {
        QStringList c{QStringLiteral("DesQualif"), QStringLiteral("NumAll")};
        for (const ColonnaIngresso& i : TabellaIngressi()) {
            // Optional tutoring hours, students and amounts stay out of the list, because an empty
            // box is a legitimate value for them.
            if (senzaNull(i.genere))
                c << i.colonna;
        }
        for (const ColonnaDerivata& d : tabellaDerivate()) {
            if (d.mostrata)
                c << d.colonna;
        }
        return c << QStringLiteral("DelegaDescrizione") << QStringLiteral("DelegaMotivazioni");
    }();
    return colonne;
}

QStringList ColonneSenzaValore(const RigaMemorizzata& riga)
{
    QStringList vuote;
    for (const QString& colonna : ColonneSoloConValore()) {
        if (nullo(riga(colonna)))
            vuote << colonna;
    }
    return vuote;
}

// Stored figures are compared to the cent with those just worked out, and the result keeps the
// order of tabellaDerivate. A stored Null against 0 hours counts as a difference. The row must
// have every derived column, and a total of hours too large to store throws before anything is
// compared.
QList<Discordanza> Discordanze(const Figure& f, const RigaMemorizzata& riga)
{
    QList<Discordanza> discordanze;
    for (const ValoreColonna& atteso : ValoriDerivati(f)) {
        const QVariant memorizzato = riga(atteso.nome);
        if (!stessoValore(memorizzato, atteso.valore))
            discordanze.append({atteso.nome, memorizzato, atteso.valore});
    }
    return discordanze;
}

} // namespace Preventivo
