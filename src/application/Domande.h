#pragma once

// The rows of an application in Domande and the rows of the other tables that belong to it.
//
// A new application is created in one transaction of CorsiDB that spans two windows: the
// new-number window stores the key part (InserisciChiaveDomanda begins the transaction), the
// chooser then copies the operator block and the sites into it and commits, or rolls everything
// back. Nothing of a failed creation stays in the database.
//
// Errors reach the caller as Errore; these routines show no boxes.

#include "platform/Filter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace platform {
class Database;
class Recordset;
}

// The sequence number Domanda of a new application of the operator in the province: 1 when it
// has none there, else the highest existing value plus 1.
qint16 ProssimoNumeroDomanda(const QString& grupOpe, qint32 operatore, const QString& prov);

// Begins a transaction of CorsiDB and adds the key part of a new application (NumDoma, GrupOpe,
// Operatore, PROV, the next Domanda, Mod1..Mod4 = 0, both flags false). On success the
// transaction stays open for the caller to complete and commit (or roll back); on an error it is
// rolled back and the error thrown (a number already present is Errore::Fallimento).
void InserisciChiaveDomanda(qint32 numDoma, const QString& grupOpe, qint32 operatore, const QString& prov);

// Copies the operator block of the operator's CorsiOper row into the application row on which
// domanda stands, by position: column i of CorsiOper into column i + 3 of Domande, for i from 2
// to the last. The row stays pending in domanda until its update(). Throws Errore
// NessunRecordCorrente when the operator is no longer in the registry.
void CopiaBloccoOperatore(platform::Recordset& domanda, const QString& grupOpe, qint32 operatore);

// The operator block by the same rule: each column of CorsiOper from its third on, paired with the
// column of Domande that receives it (CorsiOper's name first).
QList<std::pair<QString, QString>> ColonneBloccoOperatore(platform::Database& db);

// The tables besides Domande whose rows belong to one application by their NumDoma: its sites,
// ATS members, courses with their per-year rows, partners and expense sub-items, and the staging
// copies of the course duplication.
const QStringList& TabelleDellaDomanda();

// Deletes the application's Domande row and every row of TabelleDellaDomanda() with its number,
// in one transaction. False when the Domande row was already gone (deleted from another
// workstation); its leftover rows are deleted all the same.
bool EliminaDomanda(qint32 numDoma);

// Adds a member to the application's association (CorsiOperAtt) in one statement with the test
// that the application is still stored: false, and nothing stored, when another workstation
// deleted it.
bool InserisciMembroATS(qint32 numDoma, const QString& grupOpe, qint64 operatore, bool capofila, qint64 componente);
