#pragma once

// The copies of the database that the program makes beside it or keeps of it, made, judged, kept
// and removed here alone, whichever road meets them (the start, the database update, the restore
// of an archive, the put-back of a safety copy):
// - the update's safety copy, "_BAK" after the database's file (NomeDB_Backup): made before the
//   update writes (Crea_DB_Backup), gone at its end, put back only where the engine cannot roll
//   the update back (Ripristina_DB_Backup). One that a killed update left is judged at the next
//   start (ControllaAggiornamentoInterrotto), and by the next update before its own copy would take
//   its place: a copy that the start keeps (one that holds updates the database lacks, one it cannot
//   judge) the update keeps too, in the same words, and does not run while it stays;
// - the database that a put-back replaces, kept beside it under a dated name
//   (NomeBaseDatiConservata);
// - the database that a restore replaces, kept in the program folder (CopiaDiSicurezza), of which
//   this user's newest stay (TieniUltimeCopie).
// A copy that takes seconds shows its progress in a window of its own (CopiaBaseDatiInAttesa).

#include <QDateTime>
#include <QString>

class QWidget;

// The update's safety copy of the database named percorso: "_BAK" after the file it is
// (FileBaseDati, whose Errore it throws).
QString NomeDB_Backup(const QString& percorso);

// Copies the database file percorso to NomeDB_Backup(percorso) (an old copy is replaced once the
// new one is whole), with the database's permission bits and group (a user who cannot give it that
// group is refused, saying why, nothing copied), under the workstations' lock (the connection's
// own to that database, which stays open, or a shared one taken here: refused while another
// workstation holds the database alone). A copy that stands there already is judged first, as the
// start judges it with the database whole: one that holds nothing the database lacks (at or below
// its update counter) is replaced; one that the start keeps (above the database's counter, or one
// whose counter cannot be read) stays as it is, the box saying in the start's words what it holds
// and that no update runs while it stays, and nothing is copied. The connection to that database
// stays as it was (the update holds it alone from before its copy to its end, so that no colleague
// connects in between); another one is opened again by Inizializza. False after a shown error, the
// connection as it was. The copy runs off the windows' thread: a file that another workstation
// holds is waited for in words over genitore (AttendiBaseDati, whose window takes no input
// meanwhile), whose Annulla ends the copy as a wait that ran out, with nothing copied; a copy that
// takes seconds shows its progress. A link to nothing is refused in that box. copia, when given,
// receives the copy's name once it is made.
bool Crea_DB_Backup(const QString& percorso, QWidget* genitore = nullptr, QString* copia = nullptr);

// Puts NomeDB_Backup(percorso) in place of percorso while no other workstation has the database
// open (the workstations' lock held alone) and no other program holds it (the engine's locks, held
// from the copy to the rename), keeping the database it replaces first: its bytes as they lie (a
// damaged one keeps what a recovery can still read), with the journal that belongs to it, go beside
// it under a dated name, NomeBaseDatiConservata, returned in conservata. Both that file and the
// copy put in place take the database's permission bits and group, whatever the umask (where this
// user cannot give them, nothing is done and the box says why), and the copy takes the database's
// place in one rename, never deleting it first (DatabaseFile::replaceKeeping), its progress shown
// where it takes seconds. Where percorso is a symbolic link, the file it names is replaced and the
// kept file lies beside that file; the link stays. The safety copy then goes; where this user may
// not remove it, it stays beside the database. The connection, when this routine closed it, is
// opened again by Inizializza (its waits told over genitore, whose window takes no input
// meanwhile). False after a shown error; the database and the files beside it are as they were.
bool Ripristina_DB_Backup(const QString& percorso, QWidget* genitore = nullptr, QString* conservata = nullptr);

// The name under which the database file database is kept beside it before a copy takes its
// place at quando: "QUORVA_prima_del_ripristino_2024-05-31_17-05-09.mdb", in its folder, with
// "_2", "_3" ... where such a file stands already.
QString NomeBaseDatiConservata(const QString& database, const QDateTime& quando);

// The safety copy of a database update that did not end (the program was killed), beside the
// database that [BaseDati] Database names (NomeDB_Backup: beside the file a symbolic link names,
// which the boxes name after the path set), judged with the database held alone (the workstations'
// lock) before the connection is opened, whatever the database's state. The hold lasts while the
// start judges and acts, never while a box stands: the other workstations start meanwhile. The
// update lands whole or not at all, so a whole database needs nothing of the copy: the user is told
// whether the update had landed, as the copy's update counter against the database's tells at every
// workstation, and the copy goes (or stays, told with who may remove it, where this user may not).
// A copy above the database's counter was made from a database that an older one has replaced since
// (an archive restored): it holds updates the database lacks, and stays, the box saying what it
// holds, what to do, and that no update runs while it stays. A copy whose counter this user cannot
// read stays, told so. A damaged database, or a file that is no database, is never replaced
// unasked: beside a whole copy whose counter is below its own (read from its header) it stays, both
// files stay, and the box says what putting the copy back would lose and how a backup archive is
// restored; beside a copy at its own counter, or one whose counter cannot be compared, a question
// says what the copy holds and from when. Its Yes applies to the files as they were judged for the
// question, and to nothing else: the workstations' lock and then the engine's locks are taken
// before the files are compared with what they were (DatabaseFileState: a write of any program
// since, a colleague's too, changes them), and only where nothing changed is the copy put back, in
// that hold, the file it replaces kept beside it under a dated name (NomeBaseDatiConservata), which
// the box names; what changed meanwhile, or holds the file now, is told in this start's own words,
// nothing is replaced, and the files are judged again as they now are. A damaged copy is told, both
// files stay, and the start goes on (the database's own box offers the archive). One that this user
// may not read or write, one that is no database of the program and one that another workstation
// holds (connected to it, or another program in the middle of a write, past the check's wait or its
// Annulla) are never replaced: both files stay for a later start, and the box names why; a copy
// that this user cannot use beside a damaged database ends the program, for a workstation that can.
// The checks read the files off the windows' thread, a wait told in a window of its own
// (AttendiBaseDati).
void ControllaAggiornamentoInterrotto();

// Where a restore keeps the database it replaces: in the program folder, named after the database
// file with the date and time (and a number when that name is taken).
QString CopiaDiSicurezza(const QString& nomeDatabase, const QDateTime& quando);
// How many of those copies stay in the program folder, as the exit's backups.
inline constexpr int CopieConservate = 3;
// Removes the copies of the database nomeDatabase that earlier restores kept, beyond
// CopieConservate: appenaFatta (the copy the restore has just made) stays whatever its name says,
// and so does primaDellaSerie (the database as it was before the first restore of a series, when
// given); the others stay newest first by the order in which they were made, which the rotation
// records (Impostazioni::CopieRecupero, appenaFatta last): never by the date in their names or
// their files' times, which come from the clock, and a clock that was ahead or the hour that the
// end of summer time repeats puts out of order. Copies that an earlier version made, which the
// order does not hold, come before every other, by when their files were written. Only this
// user's own copies count: one of another user sharing the program folder is theirs to keep.
void TieniUltimeCopie(const QString& nomeDatabase, const QString& appenaFatta, const QString& primaDellaSerie = {});
