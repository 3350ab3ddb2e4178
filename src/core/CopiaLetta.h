#pragma once

// A window's snapshot of the rows it shows, and what it counts as the user's change.
//
// A window reads a row (CopiaLetta) and shows it in its boxes; its store writes the boxes through
// one mapping, column by column (ValoriFinestra). What that mapping gives for the boxes just as
// they showed the row is what the window showed (ValoriMostrati). A column is the user's change
// when the mapping now gives another value than it showed: the window's Esci question and its
// store ask the same (FinestraModificata, ModificaUtente). A value that only shows the row's own
// (an unticked box for a Null, an empty item, a box the user cannot edit) is no change of the
// user's: the store writes it only where the row still holds what was read (ColumnEdit::edited).
// Nor is a column that the window works out itself from others (a course's split and hour
// totals): it moves with what the user typed, and the user's change is that input.

#include "platform/RowUpdate.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <utility>

namespace platform {
class Database;
}
struct RigaDaAggiornare;

// A row as a window read it (its snapshot, or a copy that a store writes beside its row: the
// operator's master row, the registry's row of a site): its columns by name, in lower case. Empty
// when there is no such row.
using CopiaLetta = QHash<QString, QVariant>;

// The values a window's store writes, column by column, from its boxes.
using ValoriFinestra = QList<std::pair<QString, QVariant>>;
// The values the same mapping gave for the boxes as they showed the row read: by column, in lower
// case. A column the window left out then (a list that could not show its stored value) is absent.
using ValoriMostrati = QHash<QString, QVariant>;
ValoriMostrati Mostrati(const ValoriFinestra& valori);

// Whether the value the window stores now for the column is the user's change: another value
// than it showed, or a column it did not store when it showed the row.
bool ModificaUtente(const ValoriMostrati& mostrati, const QString& colonna, const QVariant& valore);
// Whether any column of the window's store is the user's change, or one it stored when it showed
// the row is left out now. calcolate: the columns the window works out itself from the others,
// never the user's change (a change of what they follow is).
bool FinestraModificata(const ValoriMostrati& mostrati, const ValoriFinestra& valori, const QStringList& calcolate = {});

// Columns of a row that hold one datum between them (a birthplace and the province the window
// took with it), or that a rule of the window's check reads together (a date in three columns,
// data given all or none): when the user keeps the window's values over another workstation's
// change, all the columns of such a group that the window stores are kept as it holds them, so
// that the row never holds one of them beside the other workstation's other. A store also matches
// the group's unchanged columns on their values read, so that a change made elsewhere to one of
// them is put to the user even where the two stores share no column. A column belongs to one
// group at most: groups that a rule would join are one group.
using ColonneLegate = QList<QStringList>;
// Whether the column shares a group with one of the columns given.
bool LegataA(const ColonneLegate& legate, const QString& colonna, const QStringList& altre);

// A row of a Salva from the window's snapshot (the whole row as read: LeggiCopia), what the window
// showed of it and the values it stores now: each column with the value the snapshot holds for
// it, marked as the user's change or not (ModificaUtente). The snapshot also puts the row back
// whole (RigaDaAggiornare::letta). The columns the window works out itself (calcolate) are never
// the user's change: neither matched nor put to the user, they are written only where the row
// still holds what was read. The window works them out again in its completa, from the row as
// the pass leaves it, so that a row that keeps another workstation's change to what they follow
// agrees with itself.
RigaDaAggiornare RigaDallaCopia(const QString& tabella, const QStringList& chiavi, const QVariantList& valoriChiave,
                                const CopiaLetta& letta, const ValoriMostrati& mostrati, const ValoriFinestra& valori,
                                const ColonneLegate& legate = {}, const QStringList& calcolate = {});

// The row of the table whose key columns hold the key values, every column.
CopiaLetta LeggiCopia(platform::Database& db, const QString& tabella, const QStringList& chiavi,
                      const QVariantList& valoriChiave);

// The columns of a copy written beside a row (each under the copy's name): every column of the
// row that the copy takes, with the value the window read of the copy and the row's value, the
// user's change where it is one in the row. At one workstation the copy then holds what the row
// holds in them; where another workstation changed a column of the copy that the user did not
// change here, its value stays (ColumnEdit::edited).
QList<platform::ColumnEdit> ColonneCopia(const QList<platform::ColumnEdit>& colonne, const CopiaLetta& letta);
