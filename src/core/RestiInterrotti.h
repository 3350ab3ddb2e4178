#pragma once

// What runs killed half-way leave behind, found and cleaned by one pass at the start. Each part
// declares the kinds of leftover its runs make (TipoResto: where, named how, how one is known to be
// abandoned, what the user is told it is); the start gathers them into one table and runs the pass
// once (EliminaRestiInterrotti). The pass lists each folder once, judges an idle leftover on the
// file system's own clock (never the workstation's: a file server's may differ), removes what this
// user may and tells what stays in one box, naming each leftover, its owner, why it stays and who
// may remove it.

#include <QList>
#include <QString>

#include <functional>

class PassaggioResti;

// Where a kind of leftover lies.
enum class DoveResto {
    // Beside the database that [BaseDati] Database names (beside the file a symbolic link names).
    AccantoBaseDati,
    CartellaProgramma,
    // This user's own folder in the system's temporary folder (platform::PrivateTempFolder).
    CartellaLavoro,
    // Directly in the system's temporary folder, where an earlier version left its work folders:
    // looked for until a start of this user finds none of this user's own left there, then no more
    // (that folder may hold thousands of other entries).
    Temporanea,
};

// How one leftover is known to be abandoned.
enum class Abbandono {
    // A folder that its run holds (platform::StagingFolder) while it lives: once nothing holds it.
    Tenuta,
    // Written all along by its run: once nobody has written it for ten minutes.
    Ferma,
    // Known to be abandoned by what it belongs to (a hook found its run ended): at once.
    Subito,
};

// What the hook of a kind says of one leftover before it goes.
enum class PrimaDiEliminare {
    Elimina,
    // It stays for now, as the hook leaves it, for a later start (the hook had the pass tell what
    // keeps it, or waits for what is in it to stay unwritten long enough).
    Resta,
    // It is no leftover of this kind after all (it holds what no run of the kind leaves): never
    // touched nor told.
    Estraneo,
};

struct TipoResto {
    DoveResto dove = DoveResto::CartellaProgramma;
    // The name: prefisso and six letters or digits, and where conEstensione, optionally "." and
    // six more (libzip's own file beside a partial archive).
    QString prefisso;
    bool conEstensione = false;
    bool cartella = false;   // a folder, else a regular file; a symbolic link is never one
    Abbandono abbandono = Abbandono::Ferma;
    // Only while this pass holds the database alone (no workstation connected): a copy of the
    // database at work on another workstation writes beside it.
    bool conBaseDatiSola = false;
    // Only this user's own: another user's is left to that user's start, and not told.
    bool soloPropri = false;
    // What the box calls it ("il file temporaneo di una copia della base dati").
    QString cosa;
    // Called on an abandoned one before it goes, with its path, and says whether it goes.
    std::function<PrimaDiEliminare(const QString& percorso, PassaggioResti& passaggio)> prima;
};

// One pass over what killed runs left: what the hooks of the kinds may ask of it.
class PassaggioResti {
public:
    // Looks for the kind tipo in cartella too (a folder that a leftover names), as the pass does
    // in the folders of the table: listed at most once in the pass, whatever is looked for there.
    // True when nothing of that kind that the pass finds abandoned stays there.
    virtual bool cerca(const QString& cartella, const TipoResto& tipo) = 0;
    // Whether the file or folder at percorso has not been written for ten minutes, on the clock
    // of its own file system.
    virtual bool ferma(const QString& percorso) = 0;

protected:
    ~PassaggioResti() = default;
};

// The pass over the kinds of the table: each abandoned leftover goes, and what this user may not
// remove is told in one box (the exclamation icon), at every start while it stays.
void EliminaRestiInterrotti(const QList<TipoResto>& tabella);

// The temporary files that copies of the database killed half-way leave beside it (".snapshot-",
// ".ripristino-", ".unzip-", ".conserva-"; judged while this start holds the database alone), and
// in the program folder (".snapshot-", of a copy at exit).
QList<TipoResto> RestiDelleCopie();
