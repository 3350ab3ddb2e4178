#pragma once

// The registry loaders: the operators (oper.tx1), their components (compo.tx1), the legal seat as
// correspondence component, the occasional sites (sediocc.tx1) and their uses (sediutil.tx1).
//
// Installation mode (first run, two arguments, no result): rows are only added; the progress shows
// in the start-up window; any failure shows its message and ends the program, leaving the operators
// table empty so that the next start installs again. Called on their own, each runs in its own
// transaction; InstallaBaseDati runs all five in one.
//
// Update mode (database update, three arguments, True/False): each line adds or refreshes its row
// by key; a failure shows its message and gives False with the loader's rows rolled back.

#include <QString>

namespace platform {
class Progress;
}

void AggCorsiOper(const QString& percorso, const QString& tabella);
void AggCorsiCompo(const QString& percorso, const QString& tabella);
void AggCorsiOperCorrisp(const QString& modo);
void AggCorsiSediOcc(const QString& percorso, const QString& tabella);
void AggCorsiSediOccUtil(const QString& percorso, const QString& tabella);

bool AggCorsiOper(const QString& percorso, const QString& tabella, const QString& fileLog);
bool AggCorsiCompo(const QString& percorso, const QString& tabella, const QString& fileLog);
bool AggCorsiOperCorrisp(const QString& percorso, const QString& tabella, const QString& fileLog);
bool AggCorsiSediOcc(const QString& percorso, const QString& tabella, const QString& fileLog);
bool AggCorsiSediOccUtil(const QString& percorso, const QString& tabella, const QString& fileLog);

// The installation-mode loaders without their own ending, for a caller that runs several of them
// in one transaction: a failure is thrown as ArrestoInstallazione (the loader's message and what
// must follow it) or, from the legal-seat step, as Errore for the caller's own handling.
struct ArrestoInstallazione {
    QString testo;
    QString titolo;
    bool svuotaOper = false;      // "DELETE FROM CorsiOper" after the message
    bool svuotaSediOcc = false;   // then "DELETE FROM CorsiSediOcc"
    bool chiudiConnessione = false;
};

// The counter of each file goes to avanzamento when there is one. The occasional sites are checked
// against the uses file of cartellaFile.
namespace installazione {
void operatori(const QString& percorso, const QString& tabella, platform::Progress* avanzamento);
// sedeLegale: each operator takes its legal seat as its first "SL" component is read (the whole
// load checks afterwards with verificaSediLegali); otherwise corrispondenza sets it for every operator.
void componenti(const QString& percorso, const QString& tabella, platform::Progress* avanzamento, bool sedeLegale);
void corrispondenza();
// An operator left without a legal seat stops the installation.
void verificaSediLegali();
void sediOccasionali(const QString& percorso, const QString& tabella, const QString& cartellaFile,
                     platform::Progress* avanzamento);
void usiSediOccasionali(const QString& percorso, const QString& tabella, platform::Progress* avanzamento);
} // namespace installazione

// The five installation-mode loads of the registry files of a folder, in one transaction: they
// land together or not at all. A loader's failure shows its message and ends the program with the
// registry left empty; other errors (of the legal-seat step) are thrown for the caller's handling.
// The files are read one line at a time; the counter of each goes to avanzamento, if any.
void CaricaRegistroInstallazione(const QString& cartella, platform::Progress* avanzamento = nullptr);

// Shows the message of a stopped installation, runs what must follow it and ends the program.
[[noreturn]] void FermaInstallazione(const ArrestoInstallazione& arresto);
