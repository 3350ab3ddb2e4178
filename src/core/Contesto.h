#pragma once

// The current-application context: choosing the current application at start-up, loading the
// context variables of Globali.h from its Domande row, and the small shared routines around it.

#include <QString>
#include <QVariant>

// Start-up: the application remembered in [BaseDati] NumDoma when it still exists, else the only
// application, else none; then its context, through SalvaVarINI. Nothing of the context changes
// when the choice or the load fails.
void CaricaDomandaCorrente();

// Makes numDoma the current application: loads the context variables, gNumDoma included, from its
// Domande row (the "none" values when there is no such row) and remembers the number in
// [BaseDati] NumDoma (LeggiContesto, then ImpostaContesto). Shows its own error box and returns;
// a row that cannot be read or converted, or a province name that cannot be read, leaves every
// variable, gNumDoma included, and the configuration file as they were. The start's load; the
// chooser reads and puts in force itself, with a box that offers to read again.
void SalvaVarINI(qint32 numDoma);

// An application's context as read, not yet in force: what the context variables take from its
// row, the province's name included.
struct ContestoDomanda {
    qint32 numDoma = 0;
    bool presente = false;   // its row is stored; otherwise the fields below are the "none" values
    QString grupOpe;
    qint32 operatore = 0;
    QString denominazioneOp;
    qint16 domanda = 0;
    QString prov;
    QString desProv;
    bool stampata = false;
};

// The context of application numDoma as its row stores it now, every value read and converted
// before anything is set, through recordsets of its own (a window's commands stay as they were);
// with numDoma 0 nothing is read. Errors reach the caller, and then nothing has changed: a window
// that makes an application current reads first and puts the context in force only once it is
// read whole, so that the number, the filter and the remembered number never describe two
// applications.
ContestoDomanda LeggiContesto(qint32 numDoma);

// Puts a context read whole in force: [BaseDati] NumDoma first, then every context variable,
// gNumDoma included. A write that the configuration file refuses is told in the file's own box,
// and the context goes in force all the same: only the next start misses the number.
void ImpostaContesto(const ContestoDomanda& contesto);

// How long the reads below that the user did not ask for wait for a file another workstation
// holds (a registry load, a database update): long enough for another workstation's ordinary
// store, short enough that a click never waits for a long write.
inline constexpr int AttesaLetturaBreveMs = 100;

// Loads the context variables again from the current application's row as it is stored now
// (another workstation, or a store of this one, may have changed it since it was loaded): the
// values SalvaVarINI takes, through the same read. When the row is no longer stored (another
// workstation deleted it), no application is current: gNumDoma 0 and the "none" values. The
// configuration file is never written: a remembered number no longer stored is passed over at the
// next start. With gNumDoma 0 there is nothing to read.
// Shows no box of its own and waits AttesaLetturaBreveMs at most: false when the row could not be
// read (the file held, the connection closed), and then the context is exactly as it was, for the
// caller to decide.
bool RileggiContesto();

// The operator's name as the current application's row stores it now (a registry update rewrites
// it), which becomes gDenominazioneOp; gDenominazioneOp as it was when the row is gone. Errors
// reach the caller: the read of a window's load, under the load's own trap.
QString LeggiDenominazioneOp();
// The same for a window that reads nothing else: no box, AttesaLetturaBreveMs at most, and
// gDenominazioneOp as it was when the row cannot be read.
QString RileggiDenominazioneOp();

// The province's abbreviation (SigProv) and name (DesProv) for a province code; empty when there
// is none. An error shows its box and gives the empty text: only for a caller with no trap of its
// own, whose work may go on without the province.
QString RecuperaSigProv(const QString& prov);
QString RecuperaDesProv(const QString& prov);
// The same lookups for a step with a trap of its own (its Retry box, its error box): errors reach
// the caller, so that one failure shows one box and nothing goes on as if the province were empty
// (a birthplace settled without its province, a file named without it).
QString LeggiSigProv(const QString& prov);
QString LeggiDesProv(const QString& prov);

// Null gives ""; a text gives itself; any other value its text form without surrounding blanks.
QString NonNull_Str(const QVariant& valore);
// Null gives 0; a number (or a text that reads as one) rounded half to even into 16 bits, an
// overflow throws Errore 6; any other value shows "ANOMALIA: parametro non numerico" and gives 0.
qint16 NonNull_Num(const QVariant& valore);
// The same into 32 bits, for long-integer columns (operator codes, activity codes).
qint32 NonNull_Lng(const QVariant& valore);

// The sites with courses (QrySediIntCorsi) and the courses (QryCorsi) of the current application.
// Their recordsets must be closed when called; errors reach the caller.
qint16 ContaSediIntCorsi();
qint16 ContaCorsi();
// The number of applications in the database, counted by the engine (no row is read).
qint32 ContaDomande();

// Param70 + Param71 + Param72 + Param73 + Param74 over every course of the current application
// (added in whole cents). A Null amount throws Errore.
double SommaParametri();
