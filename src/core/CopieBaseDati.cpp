#include "core/CopieBaseDati.h"

#include "core/AttesaBaseDati.h"
#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/Impostazioni.h"
#include "core/Inizializza.h"
#include "core/SchemaBaseDati.h"
#include "platform/Clock.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseFileState.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

using platform::MsgBox;
namespace Msg = platform::Msg;
using Verdict = platform::DatabaseFile::Verdict;

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");
const QString kTitolo = QStringLiteral("Aggiornamento Base Dati");
const QString kTitoloBackup = QStringLiteral("Installazione/Aggiornamento Base Dati");

// What the copy windows say while a copy of seconds runs.
const QString kFacendoLaCopia = QStringLiteral("Copia di sicurezza della base dati in corso...");
const QString kRimettendoLaCopia =
    QStringLiteral("La copia di sicurezza viene rimessa al posto della base dati: attendere...");

QString testoErrore(const QString& prefisso, const Errore& e)
{
    return prefisso + e.numeroTesto() + QStringLiteral(" - ") + e.descrizione();
}

QString copiaPresente(const QString& copia)
{
    return QStringLiteral("È presente la copia di sicurezza ") + copia
        + QStringLiteral(" di un aggiornamento della base dati che non si è concluso. ");
}

const QString kRestano = QStringLiteral(" La base dati e la copia restano come sono: la copia sarà esaminata alla "
                                        "partenza di una postazione che può leggere e scrivere la base dati.");

// What stays true while a copy that may hold what the database lacks stays beside it: the update's
// own safety copy would take its place.
const QString kAggiornamentoFermo = QStringLiteral("\"Aggiorna base dati\" non viene eseguito: la copia di sicurezza "
                                                   "del nuovo aggiornamento prenderebbe il suo posto.");

// A put-back answered Sì that did not happen: why goes between the two.
const QString kNonRimessa = QStringLiteral("La copia di sicurezza non è stata rimessa al posto della base dati: ");
const QString kDomandaRipetuta = QStringLiteral(" Entrambi i file restano come sono, e la domanda sarà ripetuta al "
                                                "prossimo avvio del programma.");
const QString kCambiate = QStringLiteral("mentre la domanda era aperta, la base dati o la copia sono cambiate, e la "
                                         "risposta non vale per ciò che c'è ora.");
// Another program holds the file that the workstations' lock keeps no one else from (an engine's
// tool, an earlier version).
const QString kAltroProgramma = QStringLiteral("un altro programma sta usando la base dati.");

// Where a damaged database cannot be mended from the copy. The start offers the restore itself
// where it cannot open the database; one that opens reaches the backup window from the menu.
const QString kRecupero =
    QStringLiteral("Per recuperare la base dati occorre ripristinare un archivio di salvataggio: se il programma non "
                   "riesce ad aprire la base dati, propone subito di sceglierlo; altrimenti lo si sceglie nella "
                   "finestra \"Salvataggio/Recupero Dati\", scheda \"Recupero Dati\". In alternativa, rivolgersi "
                   "all'assistenza tecnica consegnando entrambi i file.");

// A reason that goes on after a colon, as part of the sentence.
QString dopoIDuePunti(QString motivo)
{
    if (!motivo.isEmpty())
        motivo.front() = motivo.front().toLower();
    return motivo;
}

// The database's update counter as a database file's header holds it, read as any user who may
// read the file reads it: a damaged database whose header is whole still tells it. Without a
// versione, guasto says why: Unreadable (this user may not read the file; motivo is the system's
// reason) or NotADatabase (no header, or one cut before the counter).
struct VersioneFile {
    std::optional<qint64> versione;
    Verdict::Fault guasto = Verdict::Fault::None;
    QString motivo;
};

VersioneFile versioneUtente(const QString& file)
{
    VersioneFile v;
    v.versione = platform::DatabaseFile::headerUserVersion(file, &v.motivo);
    if (!v.versione)
        v.guasto = v.motivo.isEmpty() ? Verdict::Fault::NotADatabase : Verdict::Fault::Unreadable;
    return v;
}

// When the copy was made, as the user reads it: its file's last write.
QString quando(const QString& copia)
{
    const QDateTime fatta = QFileInfo(copia).lastModified();
    return QStringLiteral("il %1 alle %2").arg(fatta.toString(QStringLiteral("dd/MM/yyyy")),
                                                fatta.toString(QStringLiteral("HH:mm")));
}

// Why this user could not remove the file, and who may (platform::removalOf: the folder's writers;
// in a folder with the sticky bit the file's owner, the folder's owner and the administrator).
// Empty when this user may remove it (it failed for another reason).
QString chiPuoEliminarla(const QString& file)
{
    const platform::FileRights rimozione = platform::removalOf(file);
    if (rimozione.allowed)
        return {};
    QString perche = rimozione.why;
    perche.front() = perche.front().toUpper();
    return QLatin1Char(' ') + perche + QStringLiteral("; può eliminarla ") + rimozione.who + QLatin1Char('.');
}

// Removes the copy that is no longer needed. Empty once it is gone; otherwise what the user reads
// of it: that it stays, why, and who may remove it.
QString eliminaCopia(const QString& copia)
{
    QFile file(copia);
    if (file.remove())
        return {};
    return QStringLiteral("La copia di sicurezza ") + copia
        + QStringLiteral(" non serve più, ma questa postazione non può eliminarla (") + platform::fileErrorText(file)
        + QStringLiteral("): resta dov'è e sarà segnalata di nuovo a ogni avvio finché non sarà eliminata.")
        + chiPuoEliminarla(copia);
}

// What the safety copy beside a database that opens is to it. The update lands whole or not at
// all, so such a database needs nothing of a copy at or below its own counter, and the counters
// tell which it was. A copy above it was made from a database that has since been replaced by an
// older one (an archive restored): it holds updates that the database lacks. One whose counter
// cannot be read may too. Those stay, whichever road finds them: the start tells them at every
// start, and an update, whose own copy would take their place, does not run.
struct CopiaAccanto {
    bool tenuta = false;
    bool applicato = false;   // not kept: the update it was made for had landed
    QString testo;            // kept: what it holds and what to do, after copiaPresente
};

// integra: the start has proved the database whole, and says so.
CopiaAccanto giudicaCopiaAccanto(const QString& copia, std::optional<qint64> dellaBase, bool integra)
{
    const VersioneFile diCopia = versioneUtente(copia);
    const auto frase = [integra](const QString& testo) {
        return integra ? QStringLiteral("La base dati è integra, ma ") + dopoIDuePunti(testo) : testo;
    };
    if (!diCopia.versione) {
        const QString testo = diCopia.guasto == Verdict::Fault::Unreadable
            ? frase(QStringLiteral("Questa postazione non può leggere la copia (") + diCopia.motivo
                    + QStringLiteral("): non si sa se l'aggiornamento sia stato applicato. La copia resta dov'è e sarà "
                                     "esaminata alla partenza di una postazione che può leggerla."))
            : frase(QStringLiteral("La copia non è una base dati: non si sa se l'aggiornamento sia stato applicato. La "
                                   "copia resta dov'è. Contattare l'assistenza tecnica."));
        return {true, false, testo + QStringLiteral(" Finché la copia resta accanto alla base dati, ") + kAggiornamentoFermo};
    }
    if (dellaBase && *dellaBase < *diCopia.versione) {
        return {true, false,
                QStringLiteral("La copia è stata fatta %1, all'aggiornamento n. %2; la base dati%4 è all'aggiornamento "
                               "n. %3: è più vecchia della copia, quindi dopo la copia è stata sostituita, per esempio "
                               "ripristinando un archivio di salvataggio. La copia contiene gli aggiornamenti fino al "
                               "n. %2 e ciò che era registrato quando è stata fatta, ma non ciò che è stato registrato "
                               "nella base dati dopo la sostituzione: per questo non viene eliminata e resta dov'è.")
                        .arg(quando(copia), QString::number(*diCopia.versione), QString::number(*dellaBase),
                             integra ? QStringLiteral(", integra,") : QString())
                    + kCrLf2
                    + QStringLiteral("Se la base dati è stata sostituita di proposito, la copia non serve più e si può "
                                     "eliminare a mano; altrimenti, per non perderne il contenuto, rivolgersi "
                                     "all'assistenza tecnica consegnando entrambi i file. Finché resta accanto alla "
                                     "base dati, la copia sarà segnalata a ogni avvio e ")
                    + kAggiornamentoFermo};
    }
    return {false, dellaBase && *dellaBase > *diCopia.versione, {}};
}

// A whole database beside the copy: the copy goes under the hold in which it was judged, or stays
// where it holds what the database may lack; the box comes once the database is let go.
void copiaDiUnaBaseIntegra(const QString& base, const QString& copia, platform::DatabaseLock& solo)
{
    // The check has rolled back what a writer that died left: the header holds the last commit's
    // counter (the program keeps its database in rollback-journal mode).
    const CopiaAccanto accanto = giudicaCopiaAccanto(copia, versioneUtente(base).versione, true);
    if (accanto.tenuta) {
        solo.release();
        MsgBox(copiaPresente(copia) + accanto.testo, Msg::Exclamation, kTitolo);
        return;
    }
    const QString resta = eliminaCopia(copia);
    solo.release();
    MsgBox((accanto.applicato ? QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto dopo essere "
                                               "stato applicato per intero: la base dati è aggiornata.")
                              : QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto e non è stato "
                                               "applicato: la base dati è com'era prima dell'aggiornamento, che si può "
                                               "ripetere."))
               + kCrLf2
               + (resta.isEmpty() ? QStringLiteral("La copia di sicurezza ") + copia
                                        + QStringLiteral(" non serve più ed è stata eliminata.")
                                  : resta),
           resta.isEmpty() ? Msg::Information : Msg::Exclamation, kTitolo);
}

// The database beside the copy could not be judged here, or is no database of the program: the
// copy takes no place of it, and the user reads why. The copy stays for a start that can judge it.
// nome is the database as the boxes name it (NomeBaseDati).
void copiaResta(const QString& copia, const QString& nome, const Verdict& verdetto)
{
    using Fault = Verdict::Fault;
    QString testo = copiaPresente(copia);
    switch (verdetto.fault) {
    case Fault::NotWritable:
        testo += QStringLiteral("Questa postazione non può scrivere la base dati: ") + verdetto.detail
            + QLatin1Char('.') + kRestano;
        break;
    case Fault::Unreadable:
        testo += QStringLiteral("Questa postazione non può leggere la base dati ") + nome + QStringLiteral(" (")
            + verdetto.detail + QStringLiteral(").") + kRestano;
        break;
    case Fault::NotRolledBack:
        testo += MotivoBaseDatiNonValida(verdetto, nome) + kRestano;
        break;
    case Fault::MissingTables:
        testo += MotivoBaseDatiNonValida(verdetto, nome)
            + QStringLiteral(" La copia non prende il suo posto: entrambi i file restano dove sono.");
        break;
    default:
        testo += QStringLiteral("Altre postazioni stanno usando la base dati: la copia resta dov'è e sarà esaminata "
                                "alla prossima partenza con le altre postazioni chiuse.");
        break;
    }
    MsgBox(testo, Msg::Exclamation, kTitolo);
}

// How the boxes name the file that the copy would replace: a damaged database, or a file whose
// header is gone, which they do not call a database.
struct FileDaSostituire {
    QString accanto;         // beside it, as a sentence begins
    QString soggetto;        // as the subject inside a sentence
    QString nonLetto;        // that its counter cannot be read, and so what cannot be told
    QString nonEliminato;    // that the put-back keeps it
    QString alPosto;         // what the copy was put in the place of
    QString conservato;      // the line before the name that keeps it
};

FileDaSostituire fileDaSostituire(const Verdict& verdetto)
{
    if (verdetto.fault == Verdict::Fault::NotADatabase)
        return {QStringLiteral("Accanto ad esso"), QStringLiteral("il file"),
                QStringLiteral("il file non ha un numero di aggiornamento da confrontare, perché non è una base dati: "
                               "non si sa se la copia sia più vecchia della base dati che c'era al suo posto"),
                QStringLiteral("Il file non viene eliminato"), QStringLiteral("al posto del file che non era una base dati"),
                QStringLiteral("Quel file è stato conservato con il nome:")};
    return {QStringLiteral("Accanto ad essa"), QStringLiteral("la base dati danneggiata"),
            QStringLiteral("quello della base dati danneggiata non si può leggere: non si sa se la copia sia più "
                           "vecchia della base dati"),
            QStringLiteral("La base dati danneggiata non viene eliminata"),
            QStringLiteral("al posto della base dati danneggiata"),
            QStringLiteral("La base dati danneggiata è stata conservata nel file:")};
}

// What the start says of a damaged database (or a file that is no database) beside a whole copy:
// the question whether to put the copy back, or, where it may not, why not.
struct GiudizioDellaCopia {
    bool domanda = false;
    QString testo;
};

// The copy holds the database as it was when the update began, nothing stored after: it never
// takes the database's place unasked, and never when its counter is below the database's (the
// update had landed, and more may have since). The user decides on a copy at the database's own
// counter, or one whose counter cannot be compared, knowing what it holds and from when.
GiudizioDellaCopia copiaDiUnaBaseDanneggiata(const QString& base, const QString& nomeBase, const QString& copia,
                                             const Verdict& verdetto)
{
    const FileDaSostituire nome = fileDaSostituire(verdetto);
    const std::optional<qint64> dellaCopia = versioneUtente(copia).versione;
    const std::optional<qint64> dellaBase = versioneUtente(base).versione;
    const QString fatta = quando(copia);
    const QString accanto = MotivoBaseDatiNonValida(verdetto, nomeBase) + kCrLf2 + nome.accanto
        + QStringLiteral(" c'è la copia di sicurezza %1, fatta %2 all'inizio di un aggiornamento della base dati che non "
                         "si è concluso: contiene la base dati com'era in quel momento, e non ciò che è stato registrato "
                         "dopo.")
              .arg(copia, fatta);
    const QString numeroCopia = dellaCopia ? QString::number(*dellaCopia) : QStringLiteral("?");
    if (dellaBase && dellaCopia && *dellaCopia < *dellaBase) {
        return {false,
                accanto + QLatin1Char(' ')
                    + QStringLiteral("La copia è più vecchia della base dati: è all'aggiornamento n. %1, la base dati "
                                     "all'aggiornamento n. %2. Rimetterla al posto della base dati farebbe perdere gli "
                                     "aggiornamenti successivi al n. %1 e tutto ciò che è stato registrato dopo %3: per "
                                     "questo la copia non viene rimessa al suo posto, ed entrambi i file restano dove "
                                     "sono.")
                          .arg(numeroCopia, QString::number(*dellaBase), fatta)
                    + kCrLf2 + kRecupero};
    }
    QString confronto;
    if (dellaBase && dellaCopia && *dellaCopia == *dellaBase) {
        confronto = QStringLiteral("La copia è allo stesso aggiornamento della base dati (n. %1).").arg(numeroCopia);
    } else if (dellaBase) {
        confronto = QStringLiteral("La copia è all'aggiornamento n. %1, mentre %3 dice di essere all'aggiornamento "
                                   "n. %2: non si sa quale delle due sia più recente.")
                        .arg(numeroCopia, QString::number(*dellaBase), nome.soggetto);
    } else {
        confronto = QStringLiteral("La copia è all'aggiornamento n. %1; %2.").arg(numeroCopia, nome.nonLetto);
    }
    return {true, accanto + QLatin1Char(' ') + confronto + kCrLf2
                      + QStringLiteral("Rimettere la copia al posto della base dati? ") + nome.nonEliminato
                      + QStringLiteral(": resta nella stessa cartella, in un file con la data e l'ora di oggi nel nome. "
                                       "Rispondendo No entrambi i file restano come sono.")};
}

// The database and the copy as a question judged them: an answer applies to them alone.
struct FileGiudicati {
    platform::DatabaseFileState base;
    platform::DatabaseFileState copia;
    bool operator==(const FileGiudicati&) const = default;
};

FileGiudicati comeSono(const QString& base, const QString& copia)
{
    return {platform::DatabaseFileState::of(base), platform::DatabaseFileState::of(copia)};
}

// How a put-back answered Sì ended.
enum class Rimessa { Fatta, NonFatta, Cambiate };

// The put-back the user answered Sì to, under the workstations' lock taken for it (solo): the
// engine's locks are taken on the database before anything else (DatabaseFile::replaceKeeping),
// and only there are the files compared with what the question judged, so that no write of any
// program comes between that comparison and the copy. The file the copy replaces is kept beside
// it first, with its journal. What became of it is told once the database is let go.
Rimessa rimettiCopia(const QString& base, const QString& copia, const Verdict& verdetto, const FileGiudicati& giudicati,
                     platform::DatabaseLock& solo)
{
    const FileDaSostituire nome = fileDaSostituire(verdetto);
    const QString fatta = quando(copia);
    const QString conservata = NomeBaseDatiConservata(base, platform::Clock::now());
    bool cambiate = false;
    try {
        CopiaBaseDatiInAttesa(nullptr, kRimettendoLaCopia,
                              [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                                  platform::DatabaseFile::replaceKeeping(base, copia, conservata, avanza, [&] {
                                      if (comeSono(base, copia) == giudicati)
                                          return;
                                      cambiate = true;
                                      throw Errore(Errore::Fallimento, kCambiate);
                                  });
                              });
    } catch (const Errore& e) {
        solo.release();
        if (cambiate) {
            MsgBox(kNonRimessa + kCambiate, Msg::Exclamation, kTitolo);
            return Rimessa::Cambiate;
        }
        MsgBox(kNonRimessa + (platform::heldElsewhere(e) ? kAltroProgramma : dopoIDuePunti(e.descrizione()))
                   + kDomandaRipetuta,
               Msg::Exclamation, kTitolo);
        return Rimessa::NonFatta;
    }
    const QString resta = eliminaCopia(copia);
    solo.release();
    MsgBox(QStringLiteral("La copia di sicurezza è stata rimessa %1: la base dati è com'era %2.").arg(nome.alPosto, fatta)
               + kCrLf2 + nome.conservato + QStringLiteral("\r\n") + conservata
               + (resta.isEmpty() ? QString() : kCrLf2 + resta),
           resta.isEmpty() ? Msg::Information : Msg::Exclamation, kTitolo);
    return Rimessa::Fatta;
}

// A damaged database (or a file that is no database) beside a copy that cannot take its place.
// A copy that this workstation cannot read or write may be whole: it waits for one that can, and
// the program ends. One that is no whole database is told, and the start goes on to the database,
// which offers a backup archive where it cannot be opened.
void copiaInutilizzabile(const QString& nome, const QString& copia, const Verdict& verdetto, const Verdict& diCopia)
{
    const QString motivoCopia = dopoIDuePunti(MotivoBaseDatiNonValida(diCopia, copia));
    if (diCopia.unread() || diCopia.fault == Verdict::Fault::NotWritable) {
        MsgBox(MotivoBaseDatiNonValida(verdetto, nome) + QStringLiteral(" Questa postazione non può usare la copia di sicurezza ")
                   + copia + QStringLiteral(" di un aggiornamento interrotto: ") + motivoCopia
                   + QStringLiteral(" Entrambi i file restano dove sono: la copia sarà esaminata alla partenza di una "
                                    "postazione che può leggerla e scriverla.\r\n\r\nIl programma verrà terminato."),
               Msg::Critical, kTitolo);
        platform::endProgram();
    }
    MsgBox(MotivoBaseDatiNonValida(verdetto, nome) + kCrLf2 + fileDaSostituire(verdetto).accanto
               + QStringLiteral(" c'è la copia di sicurezza %1 di un aggiornamento interrotto, che non è utilizzabile: ")
                     .arg(copia)
               + motivoCopia + QStringLiteral(" Entrambi i file restano dove sono.") + kCrLf2 + kRecupero,
           Msg::Critical, kTitolo);
}

// No database where the configuration names it, and the copy of an interrupted update beside its
// name: the copy is all that is left of the database (a database removed by hand, or by an earlier
// version that deleted it before it renamed the copy). It is put in the database's place only
// after a question that says what it holds and from when, and only as the question found it: a
// copy changed or gone meanwhile, or a database that appeared, is told, and nothing is put in
// place. A copy that cannot be used stays, and the start then tells the missing database as it
// always has. True where the files changed after the question: the caller judges them again.
bool copiaDiUnaBaseMancante(const QString& base, const QString& nome, const QString& copia)
{
    const Verdict diCopia = VerificaBaseDatiInAttesa(nullptr, copia);
    const QString manca = QStringLiteral("Il file della base dati %1 non c'è.").arg(nome) + kCrLf2;
    if (!diCopia.ok()) {
        MsgBox(manca + QStringLiteral("Accanto al suo nome c'è la copia di sicurezza %1 di un aggiornamento interrotto, "
                                      "che questa postazione non può usare: ")
                           .arg(copia)
                   + dopoIDuePunti(MotivoBaseDatiNonValida(diCopia, copia)) + QStringLiteral(" La copia resta dov'è."),
               Msg::Exclamation, kTitolo);
        return false;
    }
    const std::optional<qint64> numero = versioneUtente(copia).versione;
    const QString fatta = quando(copia);
    const QString domanda = manca
        + QStringLiteral("Accanto al suo nome c'è la copia di sicurezza %1, fatta %2 all'inizio di un aggiornamento "
                         "della base dati che non si è concluso, all'aggiornamento n. %3: contiene la base dati "
                         "com'era in quel momento, e non ciò che è stato registrato dopo.")
              .arg(copia, fatta, numero ? QString::number(*numero) : QStringLiteral("?"))
        + kCrLf2
        + QStringLiteral("Rimettere la copia al posto della base dati? Rispondendo No la copia resta dov'è.");
    const platform::DatabaseFileState giudicata = platform::DatabaseFileState::of(copia);
    if (MsgBox(domanda, Msg::YesNo | Msg::Question | Msg::DefaultButton2, kTitolo) != Msg::Yes)
        return false;
    if (QFileInfo::exists(base) || platform::DatabaseFileState::of(copia) != giudicata) {
        MsgBox(kNonRimessa + kCambiate, Msg::Exclamation, kTitolo);
        return true;
    }
    try {
        // Put in place without replacing anything: a database that appears in the meantime stays.
        CopiaBaseDatiInAttesa(nullptr, kRimettendoLaCopia,
                              [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                                  platform::DatabaseFile::putInPlace(base, copia, avanza);
                              });
    } catch (const Errore& e) {
        MsgBox(kNonRimessa + e.descrizione() + QStringLiteral(" La copia resta dov'è."), Msg::Critical, kTitolo);
        return false;
    }
    const QString resta = eliminaCopia(copia);
    MsgBox(QStringLiteral("La copia di sicurezza è stata rimessa al posto della base dati: la base dati è com'era %1.")
                   .arg(fatta)
               + (resta.isEmpty() ? QString() : kCrLf2 + resta),
           resta.isEmpty() ? Msg::Information : Msg::Exclamation, kTitolo);
    return false;
}

// How many times the start judges again files that changed while it judged them, before it takes
// them for files that another program is at work on.
constexpr int kGiudizi = 3;

} // namespace

QString NomeDB_Backup(const QString& percorso)
{
    return FileBaseDati(percorso) + QStringLiteral("_BAK");
}

bool Crea_DB_Backup(const QString& percorso, QWidget* genitore, QString* copia)
{
    platform::Database& connessione = DE().CorsiDB;
    try {
        const QString db = FileBaseDati(percorso);
        const QString bak = NomeDB_Backup(db);
        if (!QFileInfo(db).isFile())
            throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + db);
        // The connection stays open: the copy reads the file through one of its own, and another
        // workstation may write meanwhile. One that holds the file is waited for in words, and
        // Annulla there leaves everything as it was: the connection as it was, and an older copy
        // too, which the new one replaces only once whole. The copy is open to whoever may open the
        // database: another workstation's user reads its version, and puts it back.
        const bool suQuesta = connessione.isOpen() && platform::DatabaseFile::fileNamedOrAsIs(connessione.path()) == db;
        {
            // The copy is made under the workstations' lock, as the update around it holds the
            // database: no workstation takes the database alone meanwhile, as a start does to judge
            // or remove what a killed copy left beside it (EliminaRestiInterrotti). The connection
            // to this database holds it already.
            std::optional<platform::DatabaseLock> copiando;
            if (!suQuesta) {
                copiando.emplace(db, platform::DatabaseLock::Mode::Shared);
                if (!copiando->held())
                    throw Errore(Errore::Fallimento, copiando->errorText());
            }
            // A copy already there is one that a killed update left: it goes only where the start
            // would remove it (nothing in it that the database lacks), and stays, told in the
            // start's words, where the start keeps it. No update elsewhere is at work on it: that
            // would hold the database alone. The counter is read through the connection where it
            // is open (a descriptor of ours closed on the file would drop its locks).
            if (QFileInfo(bak).isFile()) {
                const std::optional<qint64> dellaBase =
                    suQuesta ? std::optional<qint64>(connessione.scalar(QStringLiteral("PRAGMA user_version")).toLongLong())
                             : versioneUtente(db).versione;
                const CopiaAccanto accanto = giudicaCopiaAccanto(bak, dellaBase, false);
                if (accanto.tenuta) {
                    copiando.reset();
                    MsgBox(copiaPresente(bak) + accanto.testo, Msg::Exclamation, kTitolo);
                    return false;
                }
            }
            CopiaBaseDatiInAttesa(genitore, kFacendoLaCopia,
                                  [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                                      platform::DatabaseFile::snapshot(db, bak, avanza, &attesa,
                                                                       platform::DatabaseFile::CopyAccess::AsSource);
                                  });
        }
        // The connection to this database stays as it is: an update holds it alone from before
        // its copy to its end. Another one is opened again by the start's initialisation.
        if (!suQuesta)
            Inizializza(genitore);
        if (copia)
            *copia = bak;
        return true;
    } catch (const Errore& e) {
        MsgBox(testoErrore(QStringLiteral("Crea_DB_Backup - "), e), Msg::Critical, kTitoloBackup);
        return false;
    }
}

namespace {

struct Aperta {
    QString path;
    platform::Database::Mode mode;
    QString driver;
};

// Closes CorsiDB and remembers how it was open, so that a failed put-back can reopen it. Where it
// held the database base alone (the update around the put-back), its lock passes to solo: no other
// workstation opens the database between the close and the put-back.
std::optional<Aperta> chiudi(const QString& base, platform::DatabaseLock& solo)
{
    platform::Database& db = DE().CorsiDB;
    if (!db.isOpen())
        return std::nullopt;
    Aperta a{db.path(), db.mode(), db.driver()};
    if (a.mode == platform::Database::Mode::Exclusive && platform::DatabaseFile::fileNamedOrAsIs(a.path) == base)
        solo = db.closeKeepingLock();
    else
        db.close();
    return a;
}

void riapri(const std::optional<Aperta>& a)
{
    if (!a)
        return;
    try {
        DE().CorsiDB.open(a->path, a->mode, a->driver);
        ReimpostaConnessioneComandi();
    } catch (const Errore&) {
        // The box already shown tells the user that the operation failed; the next use of the
        // closed connection reports it again.
    }
}

} // namespace

bool Ripristina_DB_Backup(const QString& percorso, QWidget* genitore, QString* conservata)
{
    const FinestraFerma ferma(genitore);
    std::optional<Aperta> chiusa;
    try {
        // A database named through a symbolic link is the file the link names, which the other
        // workstations open: that file is replaced and the link stays (a link to nothing is
        // refused in words). The copy lies beside it, where the update made it.
        const QString base = FileBaseDati(percorso);
        // No other workstation opens the database while it is replaced: one that had it open would
        // go on writing into a file that is no longer the database.
        platform::DatabaseLock solo;
        chiusa = chiudi(base, solo);
        if (!solo.held())
            solo = platform::DatabaseLock(base, platform::DatabaseLock::Mode::Exclusive);
        if (!solo.held())
            throw Errore(Errore::Fallimento, solo.errorText());
        const QString bak = NomeDB_Backup(base);
        if (!QFileInfo(bak).isFile())
            throw Errore(Errore::FileNonTrovato, QStringLiteral("File non trovato: ") + bak);
        // The database that the copy replaces is kept beside it first, with its access: damaged, it
        // still holds what a recovery can read, and everything stored after the copy was made.
        const QString conservato = NomeBaseDatiConservata(base, platform::Clock::now());
        CopiaBaseDatiInAttesa(genitore, kRimettendoLaCopia,
                              [&](const platform::ReportProgress& avanza, platform::WaitWatch& attesa) {
                                  platform::DatabaseFile::replaceKeeping(base, bak, conservato, avanza);
                              });
        solo.release();
        // The copy stands in the database's place now. Where this user may not remove it (a folder
        // with the sticky bit, the copy another user's) it stays, and the next start tells it.
        QFile::remove(bak);
        if (conservata)
            *conservata = conservato;
        if (chiusa)
            Inizializza(genitore);
        return true;
    } catch (const Errore& e) {
        MsgBox(testoErrore(QStringLiteral("Ripristina_DB_Backup - "), e), Msg::Critical, kTitoloBackup);
        if (!DE().CorsiDB.isOpen())
            riapri(chiusa);
        return false;
    }
}

QString NomeBaseDatiConservata(const QString& database, const QDateTime& quando)
{
    const QFileInfo nome(database);
    const QString base = nome.completeBaseName() + QStringLiteral("_prima_del_ripristino_")
        + quando.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString estensione = nome.suffix().isEmpty() ? QString() : QLatin1Char('.') + nome.suffix();
    return platform::ProgramFolder::freeName(nome.absolutePath(), base, estensione);
}

void ControllaAggiornamentoInterrotto()
{
    const QString impostata = PercorsoBaseDatiImpostata();
    const QString base = FileBaseDatiImpostata();
    if (base.isEmpty())
        return;
    const QString copia = NomeDB_Backup(base);
    // The boxes name the path set and, where it is a link, the file it leads to.
    const QString nome = NomeBaseDati(impostata, base);
    // The database is held alone while the start judges and acts, never while the user reads a box:
    // the other workstations start meanwhile. A put-back answered Sì applies to the files as the
    // question judged them (risposta), compared with them under the holds that put the copy back.
    struct Risposta {
        FileGiudicati file;
        Verdict verdetto;
    };
    std::optional<Risposta> risposta;
    const auto cambiate = [] { MsgBox(kNonRimessa + kCambiate, Msg::Exclamation, kTitolo); };
    for (int giudizio = 0;; ++giudizio) {
        if (!QFileInfo(copia).isFile() || !QFileInfo(base).isFile()) {
            if (risposta)
                cambiate();
            if (QFileInfo(copia).isFile() && !QFileInfo::exists(base) && copiaDiUnaBaseMancante(base, nome, copia))
                continue;
            return;
        }
        // Only with the database held alone can a copy be told from one that an update running on
        // another workstation is using right now.
        platform::DatabaseLock solo(base, platform::DatabaseLock::Mode::Exclusive);
        if (!solo.held()) {
            const bool inUso = solo.outcome() == platform::DatabaseLock::Outcome::InUse;
            if (risposta)
                MsgBox(kNonRimessa
                           + (inUso ? QStringLiteral("la base dati è in uso da un'altra postazione.")
                                    : dopoIDuePunti(solo.errorText()))
                           + kDomandaRipetuta,
                       Msg::Exclamation, kTitolo);
            else if (inUso)
                copiaResta(copia, nome, {Verdict::Fault::InUse, {}});
            else
                MsgBox(copiaPresente(copia) + solo.errorText() + kRestano, Msg::Exclamation, kTitolo);
            return;
        }
        if (risposta) {
            if (rimettiCopia(base, copia, risposta->verdetto, risposta->file, solo) != Rimessa::Cambiate)
                return;
            // What the files are now is judged as at any start.
            risposta.reset();
            giudizio = 0;
            continue;
        }
        const FileGiudicati prima = comeSono(base, copia);
        // No window of the program stands yet: a wait for another program that holds the file is
        // told in a window of its own.
        const Verdict verdetto = VerificaBaseDatiInAttesa(nullptr, base);
        // Only a damaged database, or a file that is no database at all, may take the copy: one that
        // cannot be read or written here, or is held by another program now, may well be whole,
        // with the update that landed and everything stored since.
        if (verdetto.fault != Verdict::Fault::Damaged && verdetto.fault != Verdict::Fault::NotADatabase) {
            if (verdetto.ok()) {
                copiaDiUnaBaseIntegra(base, copia, solo);
                return;
            }
            solo.release();
            copiaResta(copia, nome, verdetto);
            return;
        }
        const Verdict diCopia = VerificaBaseDatiInAttesa(nullptr, copia);
        if (!diCopia.ok()) {
            solo.release();
            copiaInutilizzabile(nome, copia, verdetto, diCopia);
            return;
        }
        const GiudizioDellaCopia giudizioDellaCopia = copiaDiUnaBaseDanneggiata(base, nome, copia, verdetto);
        const FileGiudicati giudicati = comeSono(base, copia);
        solo.release();
        // Another program wrote while the files were judged (the check itself rolls back what a
        // writer that died left): a question asks about one state of them, judged again.
        if (giudicati != prima) {
            if (giudizio + 1 < kGiudizi)
                continue;
            copiaResta(copia, nome, {Verdict::Fault::InUse, {}});
            return;
        }
        if (!giudizioDellaCopia.domanda) {
            MsgBox(giudizioDellaCopia.testo, Msg::Critical, kTitolo);
            return;
        }
        if (MsgBox(giudizioDellaCopia.testo, Msg::YesNo | Msg::Question | Msg::DefaultButton2, kTitolo) != Msg::Yes)
            return;
        risposta = Risposta{giudicati, verdetto};
    }
}

QString CopiaDiSicurezza(const QString& nomeDatabase, const QDateTime& quando)
{
    const QFileInfo nome(nomeDatabase);
    const QString base = nome.completeBaseName() + QStringLiteral("_prima_del_recupero_")
                         + quando.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString estensione = nome.suffix().isEmpty() ? QString() : QLatin1Char('.') + nome.suffix();
    return platform::ProgramFolder::freeName(platform::ProgramFolder::path(), base, estensione);
}

void TieniUltimeCopie(const QString& nomeDatabase, const QString& appenaFatta, const QString& primaDellaSerie)
{
    const QFileInfo nome(nomeDatabase);
    const QString base = nome.completeBaseName() + QStringLiteral("_prima_del_recupero_");
    const QString estensione = nome.suffix().isEmpty() ? QString() : QLatin1Char('.') + nome.suffix();
    // The names that CopiaDiSicurezza gives, and none other: the user's own files stay.
    const QRegularExpression forma(QLatin1Char('^') + QRegularExpression::escape(base)
                                   + QStringLiteral("\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(?:_\\d+)?")
                                   + QRegularExpression::escape(estensione) + QLatin1Char('$'));
    const auto stessa = [](const QFileInfo& f, const QString& percorso) {
        return !percorso.isEmpty() && f.absoluteFilePath() == QFileInfo(percorso).absoluteFilePath();
    };
    // The order in which this user's restores made their copies, the copy just made last: neither
    // the names nor the files' times keep it, for both come from the clock, and a copy made while
    // it was ahead would stay newest for as long as it was ahead.
    QStringList fatte = Impostazioni::CopieRecupero.leggi().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString nuova = QFileInfo(appenaFatta).absoluteFilePath();
    fatte.removeAll(nuova);
    fatte.append(nuova);
    struct Copia {
        // When the copy was made: its place in that order (-1 for one that an earlier version
        // made, before every other), then the time its file was written.
        qsizetype posto;
        std::pair<qint64, qint64> scritta;   // seconds and nanoseconds
        QString file;
    };
    int tenute = 0;
    std::vector<Copia> altre;
    const QFileInfoList trovate = QDir(platform::ProgramFolder::path())
                                      .entryInfoList({base + QLatin1Char('*')}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& f : trovate) {
        if (!forma.match(f.fileName()).hasMatch() || f.ownerId() != ::geteuid())
            continue;
        struct stat dati {};
        if (::stat(QFile::encodeName(f.absoluteFilePath()).constData(), &dati) != 0)
            continue;
        if (stessa(f, appenaFatta) || stessa(f, primaDellaSerie))
            ++tenute;
        else
            altre.push_back({fatte.indexOf(f.absoluteFilePath()),
                             {qint64(dati.st_mtim.tv_sec), qint64(dati.st_mtim.tv_nsec)},
                             f.absoluteFilePath()});
    }
    std::sort(altre.begin(), altre.end(), [](const Copia& a, const Copia& b) {
        return std::tie(a.posto, a.scritta, a.file) > std::tie(b.posto, b.scritta, b.file);
    });
    for (const Copia& c : altre) {
        if (tenute < CopieConservate)
            ++tenute;
        else
            QFile::remove(c.file);
    }
    // The order keeps the copies that are still there, of this folder and of any other.
    QStringList restano;
    for (const QString& copia : std::as_const(fatte)) {
        if (QFileInfo(copia).isFile())
            restano << copia;
    }
    Impostazioni::CopieRecupero.scrivi(restano.join(QLatin1Char('\n')));
}
