#pragma once

// The cost sheet of a course ("C.4 Preventivo di spesa del corso") worked out from its inputs, in
// whole cents: the total duration, the two rows of unit cost × hours × pupils, their totals, the
// course total and its split into the five items a) to e) by whole percentages with the rounding
// residue given to b). The inputs are read as the course card reads its boxes, so that the card
// (courses/Preventivo, which shows the figures), the store of a course (which writes the figures
// again from the inputs actually stored) and the completeness check (which compares a stored
// course's figures with those its stored inputs give) follow one rule.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

#include <array>
#include <functional>

class QSqlQuery;

namespace Preventivo {

inline constexpr int NumeroVoci = 5;   // a) Preparazione .. e) Indiretti
inline constexpr int VoceRealizzazione = 1;   // b), which takes the rounding residue
inline constexpr int VoceIndiretti = 4;       // e)

// The reading rule of the sheet: a text that its box takes (Numeri::LeggiCifra: an amount to the
// cent, a whole number with no fraction but zeros) counts as that figure, anything else as 0: the
// empty text, a text that is no number, and one the box refuses, which never counts as a rounded
// figure (1.000,505 is no 1.000,51, 12,5 pupils no 12). A whole number counts as 0 when it does
// not fit its type.
qint64 ImportoLetto(QStringView testo);
qint32 OreLette(QStringView testo);
qint16 AllieviLetti(QStringView testo);
// A percentage box: the whole number its leading digits form, 0 when it starts with none. The
// split, the test for 100 and the stored value all read a percentage this way, so they agree.
qint16 PercentualeLetta(QStringView testo);

// unit cost × hours × pupils, in cents (saturating; no real sheet comes near the limit).
qint64 TotaleRiga(qint64 costoOrario, qint64 ore, qint64 allievi);

struct Ripartizione {
    std::array<qint64, NumeroVoci> importi{};
    qint64 residuo = 0;   // added to b) (already included in importi[1])
};

// An item's share of the total by its percentage box alone (half up to the cent), before the
// split gives b) the residue: the figure the course check holds b) to, so that b) at 50 % passes
// whatever cents the rounding of the other items moves.
qint64 QuotaVoce(qint64 totale, QStringView percentuale);
// The split of the course total: each item's share of the total (QuotaVoce); when every
// percentage box holds a text and the percentages add up to exactly 100, the cents that the
// shares miss or exceed go to b), so that the items add up to the total.
Ripartizione Ripartisci(qint64 totale, const std::array<QString, NumeroVoci>& percentuali);

// The inputs of the sheet as the card's boxes hold them.
struct Ingressi {
    QString oreFF;               // txtOreFF: hours at the institution, also the training row's hours
    QString oreStage;            // txtOreStage
    QString oreFI;               // txtOreFI
    QString costoFormazione;     // txtA1
    QString allieviFormazione;   // TxtNumAllC
    QString costoTutoring;       // txtTA1
    QString oreTutoring;         // txtTOre
    QString allieviTutoring;     // TxtTC1
    QString progettazione;       // txtProgettazione
    std::array<QString, NumeroVoci> percentuali;   // txt70P .. txt74P

    bool operator==(const Ingressi&) const = default;
};

// What follows from them; money in cents.
struct Figure {
    qint64 totaleOre = 0;       // txtTotIter: the three kinds of hours added
    QString oreFormazione;      // txtnOre: the hours at the institution, as typed
    qint64 formazione = 0;      // lbla11Tot
    qint64 tutoring = 0;        // lblTa11Tot
    qint64 corso = 0;           // lblTot: both rows and the design costs
    std::array<qint64, NumeroVoci> importi{};   // txt70 .. txt74
    qint64 ripartito = 0;       // lblTotAnno: the sum of the split
};
Figure Calcola(const Ingressi& ingressi);

// A stored course (its CorsiProp row), a column's value by its name.
using RigaMemorizzata = std::function<QVariant(const QString& colonna)>;
// The row on which a query stands, read by column name: a column the query did not select throws
// Errore (ElementoNonTrovato) instead of reading another one. The query must outlive the reader.
RigaMemorizzata RigaDi(const QSqlQuery& query);

// How a column of the sheet is kept: the value that the card's box text stores, and the text that
// a stored value shows in the box.
enum class Genere {
    Ore,           // whole hours (32 bits); an empty box stores 0; the card shows no Null
    Allievi,       // pupils (16 bits); an empty box stores Null
    OreFacoltative,   // whole hours (32 bits); an empty box stores Null
    Importo,       // cents as text with "." before the decimals, shown "#,##0.00"; empty stores Null
    Percentuale,   // a whole percentage as PercentualeLetta reads it (never Null); the card shows no Null
};

// A column of a course row that holds an input of the sheet, with the box that holds it on the card
// (its objectName) and the value of Ingressi that stands for that box (a member, or for a
// percentage its item a) .. e)).
struct ColonnaIngresso {
    QString colonna;
    QString casella;
    Genere genere;
    QString Ingressi::*campo = nullptr;
    int voce = -1;
};
// Every input of the sheet, in the order of the card's boxes: the one table from which the card
// reads and shows its boxes and tells a change, and from which the card's store, the reader of a
// stored course, the store's completion and the completeness check work.
const QList<ColonnaIngresso>& TabellaIngressi();
QString& Valore(Ingressi& ingressi, const ColonnaIngresso& colonna);
const QString& Valore(const Ingressi& ingressi, const ColonnaIngresso& colonna);

// The columns of a course row that hold the sheet's inputs, and those that hold what the card
// works out from them: TotOreIter, ParamOre and the split Param70 .. Param74. These are never the
// user's change (CopiaLetta.h): they move with the inputs, and the store works them out again
// from the inputs of the row it leaves.
const QStringList& ColonneIngressi();
const QStringList& ColonneDerivate();

// A column with the value a store writes into it.
struct ValoreColonna {
    QString nome;
    QVariant valore;   // a null QVariant stores Null
};
// The inputs as the card's store writes them, in the order of TabellaIngressi. Throws Errore 13
// naming the column for a box whose text does not convert (the course check refuses such a card
// before it is stored).
QList<ValoreColonna> ValoriIngressi(const Ingressi& ingressi);
// The derived columns as the store writes them, in the order of ColonneDerivate(): TotOreIter and
// ParamOre whole hours (an empty hours box counts 0, as OreFF stores it), each item of the split
// as an amount.
QList<ValoreColonna> ValoriDerivati(const Figure& figure);

// An amount column as the card shows it in its box: "#,##0.00"; "" for Null; a text that is no
// number as it is.
QString TestoImporto(const QVariant& valore);

// The inputs of a stored course as the card shows them when it opens the course: an amount as
// TestoImporto, a number in its plain form; a Null column as the empty box.
Ingressi IngressiMemorizzati(const RigaMemorizzata& riga);

// The columns of a course row that the card shows only with a value: the title and the expected
// pupils, the sheet's hours, percentages and total duration, the delegation's two texts. The card
// does not open a course that holds one of them as Null (it offers to delete it), and the
// completeness check refuses such a course with advice that says so; both read this one list.
const QStringList& ColonneSoloConValore();
// Those that the stored course holds as Null, in the order of ColonneSoloConValore().
QStringList ColonneSenzaValore(const RigaMemorizzata& riga);

// A derived column of a stored course that does not hold what its inputs give: what it holds and
// what it should hold, as the card's store writes it (ValoriDerivati). Hours compare as numbers,
// amounts to the cent, as they are printed and sent; a Null agrees only with a Null.
struct Discordanza {
    QString colonna;
    QVariant memorizzato;
    QVariant atteso;
};
// Those of the course, in the order of ColonneDerivate(); none for a course that is whole.
QList<Discordanza> Discordanze(const Figure& figure, const RigaMemorizzata& riga);

} // namespace Preventivo
