#pragma once

// The read-only grids of the lookups and lists: a grid shows the rows of a recordset and keeps its
// current row in step with the recordset's.

#include <QList>
#include <QString>
#include <QStringList>

class QTableView;
class QTableWidget;
class QVariant;
class QWidget;

namespace platform {
class Filter;
class Recordset;
}

// Widens the columns of a grid to their headings (drawn in bold for the current column) and to
// the texts of the rows in view, measured once per showing (when the grid comes on screen, or now
// when it is on screen); the last column takes the room left. The grid is kept at least as wide
// as all its headings, and where the texts of the rows would push a heading out of it the widest
// columns shorten their texts instead. Called after every fill.
void AdattaColonne(QTableView* griglia);
// A read-only grid with whole-row selection and the given headings, whose current row stays
// highlighted (platform::keepCurrentRowHighlighted).
QTableWidget* NuovaGriglia(QWidget* genitore, const QString& nome, const QStringList& intestazioni);
// How a grid shows the values of one of its columns.
using TestoCella = QString (*)(const QVariant& valore);
// A yes/no value as the grids show it: "Sì" for any value but 0, "No" for 0 or none.
QString TestoSiNo(const QVariant& valore);
// A code where 0 stands for none: empty for 0 or none, the code otherwise.
QString TestoCodice(const QVariant& valore);
// Fills a read-only grid with the given columns of every row of an open recordset, in the
// recordset's order, and makes the grid's current row the recordset's current row (the first when
// it has none). The recordset stays on the row it was on. A column whose entry in testi is given
// shows its values through it; the others show their own text.
void RiempiGriglia(QTableWidget* griglia, platform::Recordset& rs, const QStringList& colonne,
                   const QList<TestoCella>& testi = {});
// Makes the recordset's current row the grid's current row.
void AllineaGriglia(QTableWidget* griglia, platform::Recordset& rs);
// Moves the recordset to the grid's current row (1-based position; EOF when the grid has none).
void VaiARigaGriglia(QTableWidget* griglia, platform::Recordset& rs);
// The text the grid shows in column colonna of its current row; "" when it has no current row.
QString TestoColonna(const QTableWidget* griglia, int colonna);
// Puts the grid on the first row that passes the condition; when none does, leaves the grid on no
// row (RicercaVana), tells the user (exclamation box with the given text and title) and gives the
// search box the focus, its text selected, so that the next keys replace it.
void CercaNellaGriglia(QTableWidget* griglia, platform::Recordset& rs, const platform::Filter& criterio,
                       const QString& messaggio, const QString& titolo, QWidget* ricerca);
// After a search that found nothing: the grid highlights no row that the search did not find.
// It stays on the row it was on (rigaRicordata) only where that row passes the condition (a match
// found by the search before, as the next match is looked for after it); otherwise it is on no
// row, nothing highlighted, and the recordset is past its last row.
void RicercaVana(QTableWidget* griglia, platform::Recordset& rs, const platform::Filter& criterio, int rigaRicordata);
