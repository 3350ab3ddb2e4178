#pragma once

// What the loaders of reference tables and registry files share: the error text they show, the
// reading of a '#'-line file, the cut-and-trim rule, numeric fields, the prepared statements they
// write through, and the progress labels of the start-up window.

#include "platform/Errore.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class Avvio;
class QLabel;

// Progress of the installation routines goes to the start-up window's labels (lblTitolo, Label4,
// lblFile, lblTabe, lblNRec), when that window exists.
using EtichettaAvvio = QLabel* Avvio::*;
// Shows the start-up window without waiting (the start-up is still running) and paints it.
void MostraAvanzamento();
// Sets one label of the start-up window, when it exists, and paints it at once.
void ScriviAvanzamento(EtichettaAvvio etichetta, const QString& testo);

// The wait pointer over the whole program; one setting, no stack.
void PuntatoreAttesa();
void PuntatoreNormale();

// The platform's standard text for an error number (not the description the database attached).
QString TestoErroreStandard(qint64 numero);
// "Errore ", the number (one leading blank when it is not negative), " --> " and the standard text.
QString TestoErrore(const Errore& e);

// The lines of a text file in Windows-1252; a line ends with CR LF, CR or LF. Throws Errore 53 when
// the file cannot be read.
QStringList LeggiRighe(const QString& percorso);

// Blanks (spaces only) removed at both ends.
QString TogliSpazi(const QString& testo);
// The first n characters, then the blanks removed at both ends.
inline QString Taglia(const QString& testo, int n) { return TogliSpazi(testo.left(n)); }
// A field read as a number: blanks ignored; a whole value comes back as a 64-bit integer, any
// other as a double. Empty or not a number: Errore 13.
QVariant Numero(const QString& campo);
// Leading number as the platform's Val reads it ("12A" gives 12, "" gives 0), as a whole number
// when it has no fraction.
QVariant ValNumero(const QString& campo);

// One statement prepared once on CorsiDB and run many times with bound values. Errors come as
// Errore: 3709 when the connection is closed, Fallimento for a refused value or key.
class ComandoSql {
public:
    explicit ComandoSql(const QString& sql);
    // Runs the statement with these values; the query is positioned before its first row.
    QSqlQuery& esegui(const QVariantList& valori);
private:
    QString m_sql;
    QSqlQuery m_query;
    bool m_pronto = false;
};

// A name quoted as an SQL identifier. Names come from the database catalog only.
QString Identificatore(const QString& nome);
