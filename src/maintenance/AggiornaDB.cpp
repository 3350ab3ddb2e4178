#include "maintenance/AggiornaDB.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/DataEnvironment.h"
#include "core/FileTesto.h"
#include "core/Globali.h"
#include "core/RigheCancelletti.h"
#include "core/SchemaBaseDati.h"
#include "maintenance/AggDomandeOper.h"
#include "maintenance/AggiornaSediInteressate.h"
#include "maintenance/CaricaAnagrafe.h"
#include "maintenance/CaricaTabelle.h"
#include "maintenance/Installazione.h"
#include "platform/Background.h"
#include "platform/Clock.h"
#include "platform/DatabaseError.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ReplacementFile.h"
#include "platform/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

using platform::MsgBox;
namespace Msg = platform::Msg;
using Verdict = platform::DatabaseFile::Verdict;

QString gFileLogAggiorna;

namespace {

const QString kTitolo = QStringLiteral("Aggiornamento Base Dati");
const QStringList kRegistro{QStringLiteral("oper"), QStringLiteral("compo"), QStringLiteral("sediocc"),
                            QStringLiteral("sediutil")};

QString fileProgramma(const QString& nome)
{
    return platform::ProgramFolder::file(nome);
}

bool presente(const QString& nome)
{
    return QFileInfo(fileProgramma(nome)).isFile();
}

void cancellaSePresente(const QString& percorso)
{
    if (QFileInfo::exists(percorso))
        QFile::remove(percorso);
}

// Every ".tx1" file of the program folder, in any letter case.
void cancellaFileTx1()
{
    QDir cartella(platform::ProgramFolder::path());
    const QStringList nomi = cartella.entryList(QDir::Files);
    for (const QString& nome : nomi) {
        if (nome.endsWith(QStringLiteral(".tx1"), Qt::CaseInsensitive))
            cartella.remove(nome);
    }
}

// The exclusive open failed: its box has told the user that the program will exit. The files of
// this download go (they are downloaded again once the other workstations are closed), and the
// program ends.
[[noreturn]] void esclusivaRifiutata()
{
    cancellaFileTx1();
    platform::endProgram();
}

// The database's update counter: the header's user version, raised by every update that lands, so
// that a start that finds the safety copy of an interrupted update can tell whether it had landed.
qint64 versioneUtente()
{
    return DE().CorsiDB.scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
}

// The same counter as a database file's header holds it, read as any user who may read the file
// reads it: a damaged database whose header is whole still tells it. Without a versione, guasto
// says why: Unreadable (this user may not read the file; motivo is the system's reason) or
// NotADatabase (no header, or one cut before the counter).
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

// The registry files of the program folder go to CAR after an update that was applied, to BAD
// otherwise, where nothing applies them. Those in tranne stay. The names of those moved, as the
// program folder spells them.
QStringList archiviaRegistro(bool riuscito, const QStringList& tranne = {})
{
    const QString cartella = riuscito ? QStringLiteral("CAR") : QStringLiteral("BAD");
    QStringList spostati;
    for (const QString& nome : kRegistro) {
        const QString file = nome + QStringLiteral(".tx1");
        if (!presente(file) || tranne.contains(file, Qt::CaseInsensitive))
            continue;
        const QString percorso = fileProgramma(file);
        SpostaFile(percorso,
                   platform::ProgramFolder::path() + QLatin1Char('/') + cartella + QLatin1Char('/') + nome +
                       QStringLiteral(".car"));
        spostati << QFileInfo(percorso).fileName();
    }
    return spostati;
}

// The reference files that a companies download brings for the reference-table job to load, and
// the one line of the flag file that asks that job for their load: a flag of that content that
// still stands once the download's update is over was never read by a load.
const QStringList kTabelleAziende{QStringLiteral("Operatori.txt"), QStringLiteral("Componenti.txt")};
const QByteArray kFlagAziende = "Aggiornamento Aziende\r\n";

QString flagAggiorna()
{
    return fileProgramma(QStringLiteral("aggiorna.tab"));
}

// The companies files of the program folder, but for those in tranne, go to BAD, where no load
// takes them. The names of those moved.
QStringList accantonaTabelleAziende(const QStringList& tranne = {})
{
    QStringList spostati;
    for (const QString& nome : kTabelleAziende) {
        const QString percorso = fileProgramma(nome);
        if (!QFileInfo(percorso).isFile() || tranne.contains(nome, Qt::CaseInsensitive))
            continue;
        const QString comeSiChiama = QFileInfo(percorso).fileName();
        SpostaFile(percorso, platform::ProgramFolder::path() + QStringLiteral("/BAD/") + comeSiChiama);
        spostati << comeSiChiama;
    }
    return spostati;
}

} // namespace

void ScriviFlagScaricoAziende()
{
    if (const platform::WriteResult scritto =
            platform::writeFileWhole(platform::ProgramFolder::path() + QStringLiteral("/Aggiorna.tab"), kFlagAziende);
        !scritto)
        throw Errore(Errore::AccessoPercorso, scritto.error);
}

QStringList AccantonaScaricoAziendeNonCaricato()
{
    QFile flag(flagAggiorna());
    if (!flag.open(QIODevice::ReadOnly) || flag.readAll() != kFlagAziende)
        return {};
    flag.close();
    if (!flag.remove())
        throw Errore(Errore::PermessoNegato, QStringLiteral("Impossibile eliminare ") + flag.fileName() + QStringLiteral(": ")
                                                 + platform::fileErrorText(flag));
    return accantonaTabelleAziende() + archiviaRegistro(false);
}

void AccantonaScarichiInterrotti()
{
    QStringList spostati;
    try {
        // Once the start has installed the registry (now or before), no registry file in the
        // program folder is one to install: a download whose update did not end left it.
        spostati = AccantonaScaricoAziendeNonCaricato() + archiviaRegistro(false);
    } catch (const Errore& e) {
        MsgBox(QStringLiteral("I file scaricati da un aggiornamento della base dati che non si è concluso sono rimasti "
                              "nella cartella del programma e non si possono spostare nella cartella BAD: ")
                   + e.descrizione()
                   + QStringLiteral("\r\n\r\nNon sono stati applicati alla base dati. Per non applicarli, eliminarli "
                                    "dalla cartella del programma."),
               Msg::Exclamation, kTitolo);
        return;
    }
    if (spostati.isEmpty())
        return;
    MsgBox(QStringLiteral("Uno scarico da Internet il cui aggiornamento della base dati non si è concluso (il programma è "
                          "stato interrotto, o l'aggiornamento non è stato eseguito) ha lasciato nella cartella del "
                          "programma i file scaricati %1.\r\n\r\nSono stati spostati nella cartella BAD del programma, "
                          "dove nulla li applica: per aggiornare la base dati con quei dati occorre scaricarli di "
                          "nuovo.")
               .arg(spostati.join(QStringLiteral(", "))),
           Msg::Exclamation, kTitolo);
}

EsitoAggiornamento AggiornaBaseDati(QWidget* genitore)
{
    if (!presente(QStringLiteral("oper.tx1")) || !presente(QStringLiteral("compo.tx1"))) {
        MsgBox(QStringLiteral("ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."),
               Msg::Critical, kTitolo);
        return EsitoAggiornamento::NonApplicato;
    }
    if (presente(QStringLiteral("sediocc.tx1")) != presente(QStringLiteral("sediutil.tx1"))) {
        MsgBox(QStringLiteral("ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari."),
               Msg::Critical, QStringLiteral("Installazione Base Dati"));
        return EsitoAggiornamento::NonApplicato;
    }
    QString copia;
    if (!Crea_DB_Backup(gDatabase, genitore, &copia)) {
        MsgBox(QStringLiteral("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                              "aggiornamento."),
               Msg::Critical, kTitolo);
        return EsitoAggiornamento::NonIniziato;
    }
    // Making the copy left the connection in the configured mode: the registry is written while
    // no other workstation may use the database, as at the start of the run, and in one write
    // transaction that no other program's write may come into. Both are taken inside one wait in
    // words, whose Annulla (or whose end) stops the update before it starts.
    QString motivo;
    const EsitoEsclusivo esclusiva = ApriDBEsclusivoInAttesa(genitore, &motivo, UsoEsclusivo::Scrittura);
    if (esclusiva != EsitoEsclusivo::Aperta) {
        cancellaSePresente(copia);
        if (esclusiva == EsitoEsclusivo::Rifiutata)
            esclusivaRifiutata();
        AvvisaAggiornamentoNonEseguito(motivo, !archiviaRegistro(false).isEmpty());
        return EsitoAggiornamento::NonIniziato;
    }

    // Every step writes inside that transaction: the update lands whole or not at all, also when
    // the program is killed half-way (the engine's journal then rolls it back at the next open).
    // Should anything escape the steps' own traps, the database goes back as it was and the copy,
    // no longer needed, goes too.
    platform::Database& db = DE().CorsiDB;
    struct Annullamento {
        platform::Database& db;
        const QString& copia;
        bool attivo = true;
        ~Annullamento()
        {
            if (!attivo)
                return;
            try {
                db.rollback();
                QFile::remove(copia);
            } catch (const Errore&) {
                // The copy stays for the next start, which deals with it.
            }
        }
    } annullamento{db, copia};
    const QString oper = fileProgramma(QStringLiteral("oper.tx1"));
    const bool riuscito =
        AggCorsiOper(oper, QStringLiteral("CorsiOper"), gFileLogAggiorna) &&
        AggCorsiCompo(fileProgramma(QStringLiteral("compo.tx1")), QStringLiteral("CorsiCompo"), gFileLogAggiorna) &&
        AggCorsiOperCorrisp(oper, QStringLiteral("CorsiOper"), gFileLogAggiorna) &&
        AggCorsiSediOcc(fileProgramma(QStringLiteral("sediocc.tx1")), QStringLiteral("CorsiSediOcc"), gFileLogAggiorna) &&
        AggCorsiSediOccUtil(fileProgramma(QStringLiteral("sediutil.tx1")), QStringLiteral("CorsiSediOccUtil"),
                            gFileLogAggiorna) &&
        AggDomandeOper(gFileLogAggiorna) &&
        // The sites are refreshed inside the same transaction, so that their failure is undone
        // with the rest.
        AggiornaSediInteressate();

    if (!riuscito) {
        // Rolling back puts the database as it was before the loaders, including what another
        // workstation wrote before the exclusive open; the file copy is the way back only when the
        // engine cannot roll back.
        annullamento.attivo = false;
        bool ripristinata = true;
        QString conservata;
        try {
            db.rollback();
            QFile::remove(copia);
        } catch (const Errore&) {
            ripristinata = Ripristina_DB_Backup(gDatabase, genitore, &conservata);
        }
        if (ripristinata)
            MsgBox(QStringLiteral("Ripristino della base dati riuscito")
                       + (conservata.isEmpty() ? QString()
                                               : QStringLiteral("\r\n\r\nLa base dati sostituita è stata conservata nel "
                                                                "file:\r\n")
                                                     + conservata),
                   Msg::Information, kTitolo);
        else
            MsgBox(QStringLiteral("Ripristino della base dati non riuscito."), Msg::Critical, kTitolo);
        cancellaSePresente(gFileLogAggiorna);
        return EsitoAggiornamento::NonApplicato;
    }

    // The counter goes up in the same transaction: the safety copy keeps the old value.
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(versioneUtente() + 1));
    db.commit();
    annullamento.attivo = false;
    cancellaSePresente(copia);
    if (!QFileInfo::exists(gFileLogAggiorna))
        return EsitoAggiornamento::Applicato;
    if (!FileConRighe(gFileLogAggiorna)) {
        QFile::remove(gFileLogAggiorna);
        return EsitoAggiornamento::Applicato;
    }
    if (MsgBox(QStringLiteral("E' stato creato un file di log con nome: ") + gFileLogAggiorna +
                   QStringLiteral(", contenente alcune note all'aggiornamento. Rispondendo Sì il programma lo mostra "
                                  "in una propria finestra.\r\n\r\nVisualizzare subito il file di log?"),
               Msg::YesNo, kTitolo) == Msg::Yes)
        VisLog(gFileLogAggiorna);
    return EsitoAggiornamento::Applicato;
}

bool AggiornaDB(const QString& didascaliaMain, platform::Progress* avanzamento, QWidget* genitore)
{
    if (didascaliaMain.contains(QLatin1String("CLIENT"))) {
        MsgBox(QStringLiteral("La funzione di Aggiornamento Base Dati è disponibile solo dalle installazioni di tipo SERVER."),
               Msg::Critical, QStringLiteral("Funzione non disponibile"));
        return false;
    }
    if (!didascaliaMain.contains(QLatin1String("SERVER"))) {
        MsgBox(QStringLiteral("ATTENZIONE: impossibile rilevare tipo di installazione in uso (SERVER/CLIENT). \r\n\r\n"
                              "Contattare il servizio di assistenza Z.E.T. riportando questo messaggio."),
               Msg::Critical, QStringLiteral("Anomalia"));
        return false;
    }
    // The reference tables' job writes first: the database is taken alone with its write lock in
    // one wait in words, so that another program's write transaction is waited for there (and its
    // Annulla is an update that did not start), not met by the job's first table after the
    // connection's few seconds.
    QString motivo;
    switch (ApriDBEsclusivoInAttesa(genitore, &motivo, UsoEsclusivo::Scrittura)) {
    case EsitoEsclusivo::Aperta:
        break;
    case EsitoEsclusivo::Rifiutata:
        esclusivaRifiutata();
    case EsitoEsclusivo::InUso:
        AvvisaAggiornamentoNonEseguito(motivo, !archiviaRegistro(false).isEmpty());
        return false;
    }
    gFileLogAggiorna = fileProgramma(QStringLiteral("AggiornaDB.LOG"));
    cancellaSePresente(gFileLogAggiorna);

    {
        // Each table is a step of its own inside the write transaction taken above: one that fails
        // is rolled back alone, and the job's end commits the others.
        platform::Database& db = DE().CorsiDB;
        struct Scrittura {
            platform::Database& db;
            bool conclusa = false;
            ~Scrittura()
            {
                if (conclusa || !db.inTransaction())
                    return;
                try {
                    db.rollback();
                } catch (const Errore&) {
                    // The connection's end rolls it back.
                }
            }
        } scrittura{db};
        InstallaAggiornaTabelle(VarianteTabelle::Aggiornamento, avanzamento);
        db.commit();
        scrittura.conclusa = true;
    }

    if (!presente(QStringLiteral("oper.tx1")))
        return false;
    const EsitoAggiornamento esito = AggiornaBaseDati(genitore);
    // An update that did not start sets its files aside as one that failed: left in the program
    // folder, a later download (the companies' one) would apply them unasked.
    archiviaRegistro(esito == EsitoAggiornamento::Applicato);
    return esito == EsitoAggiornamento::Applicato;
}

void AccantonaRegistroNonScaricato(const QStringList& scaricati)
{
    archiviaRegistro(false, scaricati);
    accantonaTabelleAziende(scaricati);
}

void AvvisaAggiornamentoNonEseguito(const QString& motivo, bool scaricati)
{
    MsgBox(motivo + QStringLiteral("\r\n\r\nL'aggiornamento della base dati non è stato eseguito: la base dati non è "
                                   "stata modificata.")
               + (scaricati ? QStringLiteral(" I file scaricati sono stati spostati nella cartella BAD del programma: per "
                                             "aggiornare la base dati occorre scaricarli di nuovo.")
                            : QString()),
           Msg::Critical, kTitolo);
}

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

QString copiaPresente(const QString& copia)
{
    return QStringLiteral("È presente la copia di sicurezza ") + copia
        + QStringLiteral(" di un aggiornamento della base dati che non si è concluso. ");
}

const QString kRestano = QStringLiteral(" La base dati e la copia restano come sono: la copia sarà esaminata alla "
                                        "partenza di una postazione che può leggere e scrivere la base dati.");

// A put-back answered Sì that did not happen: why goes between the two.
const QString kNonRimessa = QStringLiteral("La copia di sicurezza non è stata rimessa al posto della base dati: ");
const QString kDomandaRipetuta = QStringLiteral(" Entrambi i file restano come sono, e la domanda sarà ripetuta al "
                                                "prossimo avvio del programma.");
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

// Why this user could not remove the file, and who may (platform::removalOf: the folder's writers;
// in a folder with the sticky bit the file's owner, the folder's owner and the administrator).
// eliminarlo is the verb with the file's pronoun ("eliminarla" for a copy). Empty when this user
// may remove it (it failed for another reason).
QString chiPuoEliminare(const QFileInfo& info, const QString& eliminarlo)
{
    const platform::FileRights rimozione = platform::removalOf(info.absoluteFilePath());
    if (rimozione.allowed)
        return {};
    QString perche = rimozione.why;
    perche.front() = perche.front().toUpper();
    return QLatin1Char(' ') + perche + QStringLiteral("; può %1 ").arg(eliminarlo) + rimozione.who + QLatin1Char('.');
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
        + chiPuoEliminare(QFileInfo(copia), QStringLiteral("eliminarla"));
}

// When the copy was made, as the user reads it: its file's last write.
QString quando(const QString& copia)
{
    const QDateTime fatta = QFileInfo(copia).lastModified();
    return QStringLiteral("il %1 alle %2").arg(fatta.toString(QStringLiteral("dd/MM/yyyy")),
                                                fatta.toString(QStringLiteral("HH:mm")));
}

// A whole database beside the copy: the update lands whole or not at all, so the database needs
// nothing of a copy at or below its own counter, and the counters tell the user which it was. A
// copy above it was made from a database that has since been replaced by an older one (an archive
// restored): it holds updates that the database lacks, and stays. The copy goes under the hold in
// which it was judged; the box comes once the database is let go.
void copiaDiUnaBaseIntegra(const QString& base, const QString& copia, platform::DatabaseLock& solo)
{
    const VersioneFile diCopia = versioneUtente(copia);
    if (!diCopia.versione) {
        solo.release();
        MsgBox(copiaPresente(copia) + QStringLiteral("La base dati è integra, ma ")
                   + (diCopia.guasto == Verdict::Fault::Unreadable
                          ? QStringLiteral("questa postazione non può leggere la copia (") + diCopia.motivo
                                + QStringLiteral("): non si sa se l'aggiornamento sia stato applicato. La copia "
                                                 "resta dov'è e sarà esaminata alla partenza di una postazione "
                                                 "che può leggerla.")
                          : QStringLiteral("la copia non è una base dati: non si sa se l'aggiornamento sia stato "
                                           "applicato. La copia resta dov'è. Contattare l'assistenza tecnica.")),
               Msg::Exclamation, kTitolo);
        return;
    }
    // The check has rolled back what a writer that died left: the header holds the last commit's
    // counter (the program keeps its database in rollback-journal mode).
    const std::optional<qint64> dellaBase = versioneUtente(base).versione;
    if (dellaBase && *dellaBase < *diCopia.versione) {
        solo.release();
        MsgBox(copiaPresente(copia)
                   + QStringLiteral("La copia è stata fatta %1, all'aggiornamento n. %2; la base dati, integra, è "
                                    "all'aggiornamento n. %3: è più vecchia della copia, quindi dopo la copia è stata "
                                    "sostituita, per esempio ripristinando un archivio di salvataggio. La copia contiene "
                                    "gli aggiornamenti fino al n. %2 e ciò che era registrato quando è stata fatta, ma "
                                    "non ciò che è stato registrato nella base dati dopo la sostituzione: per questo "
                                    "non viene eliminata e resta dov'è.")
                         .arg(quando(copia), QString::number(*diCopia.versione), QString::number(*dellaBase))
                   + kCrLf2
                   + QStringLiteral("Se la base dati è stata sostituita di proposito, la copia non serve più e si può "
                                    "eliminare a mano; altrimenti, per non perderne il contenuto, rivolgersi "
                                    "all'assistenza tecnica consegnando entrambi i file. Finché resta accanto alla "
                                    "base dati, la copia sarà segnalata a ogni avvio."),
               Msg::Exclamation, kTitolo);
        return;
    }
    const bool applicato = dellaBase && *dellaBase > *diCopia.versione;
    const QString resta = eliminaCopia(copia);
    solo.release();
    MsgBox((applicato ? QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto dopo essere stato "
                                       "applicato per intero: la base dati è aggiornata.")
                      : QStringLiteral("L'ultimo aggiornamento della base dati è stato interrotto e non è stato "
                                       "applicato: la base dati è com'era prima dell'aggiornamento, che si può "
                                       "ripetere."))
               + kCrLf2
               + (resta.isEmpty() ? QStringLiteral("La copia di sicurezza ") + copia
                                        + QStringLiteral(" non serve più ed è stata eliminata.")
                                  : resta),
           resta.isEmpty() ? Msg::Information : Msg::Exclamation, kTitolo);
}

// How the boxes name the file that the copy would replace: a damaged database, or a file whose
// header is gone, which they do not call a database.
struct FileDaSostituire {
    QString accanto;         // beside it, as a sentence begins
    QString soggetto;        // as the subject inside a sentence
    QString di;              // after "quello"
    QString nonEliminato;    // that the put-back keeps it
    QString alPosto;         // what the copy was put in the place of
    QString conservato;      // the line before the name that keeps it
};

FileDaSostituire fileDaSostituire(const Verdict& verdetto)
{
    if (verdetto.fault == Verdict::Fault::NotADatabase)
        return {QStringLiteral("Accanto ad esso"), QStringLiteral("il file"), QStringLiteral("del file"),
                QStringLiteral("Il file non viene eliminato"), QStringLiteral("al posto del file che non era una base dati"),
                QStringLiteral("Quel file è stato conservato con il nome:")};
    return {QStringLiteral("Accanto ad essa"), QStringLiteral("la base dati danneggiata"),
            QStringLiteral("della base dati danneggiata"), QStringLiteral("La base dati danneggiata non viene eliminata"),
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
        confronto = QStringLiteral("La copia è all'aggiornamento n. %1; quello %2 non si può leggere: non si sa se la "
                                   "copia sia più vecchia della base dati.")
                        .arg(numeroCopia, nome.di);
    }
    return {true, accanto + QLatin1Char(' ') + confronto + kCrLf2
                      + QStringLiteral("Rimettere la copia al posto della base dati? ") + nome.nonEliminato
                      + QStringLiteral(": resta nella stessa cartella, in un file con la data e l'ora di oggi nel nome. "
                                       "Rispondendo No entrambi i file restano come sono.")};
}

// The put-back the user answered Sì to, under the hold in which the judgement that asked it was
// made again: the file it replaces is kept beside it first, with its journal
// (DatabaseFile::replaceKeeping). What became of it is told once the database is let go.
void rimettiCopia(const QString& base, const QString& copia, const Verdict& verdetto, platform::DatabaseLock& solo)
{
    const FileDaSostituire nome = fileDaSostituire(verdetto);
    const QString fatta = quando(copia);
    const QString conservata = NomeBaseDatiConservata(base, platform::Clock::now());
    try {
        platform::runInBackground([&](const platform::ReportProgress&) {
            platform::DatabaseFile::replaceKeeping(base, copia, conservata);
        });
    } catch (const Errore& e) {
        solo.release();
        MsgBox(kNonRimessa + (platform::heldElsewhere(e) ? kAltroProgramma : dopoIDuePunti(e.descrizione()))
                   + kDomandaRipetuta,
               Msg::Exclamation, kTitolo);
        return;
    }
    const QString resta = eliminaCopia(copia);
    solo.release();
    MsgBox(QStringLiteral("La copia di sicurezza è stata rimessa %1: la base dati è com'era %2.").arg(nome.alPosto, fatta)
               + kCrLf2 + nome.conservato + QStringLiteral("\r\n") + conservata
               + (resta.isEmpty() ? QString() : kCrLf2 + resta),
           resta.isEmpty() ? Msg::Information : Msg::Exclamation, kTitolo);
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
// after a question that says what it holds and from when; a copy that cannot be used stays, and the
// start then tells the missing database as it always has.
void copiaDiUnaBaseMancante(const QString& base, const QString& nome, const QString& copia)
{
    const Verdict diCopia = VerificaBaseDatiInAttesa(nullptr, copia);
    const QString manca = QStringLiteral("Il file della base dati %1 non c'è.").arg(nome) + kCrLf2;
    if (!diCopia.ok()) {
        MsgBox(manca + QStringLiteral("Accanto al suo nome c'è la copia di sicurezza %1 di un aggiornamento interrotto, "
                                      "che questa postazione non può usare: ")
                           .arg(copia)
                   + dopoIDuePunti(MotivoBaseDatiNonValida(diCopia, copia)) + QStringLiteral(" La copia resta dov'è."),
               Msg::Exclamation, kTitolo);
        return;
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
    if (MsgBox(domanda, Msg::YesNo | Msg::Question | Msg::DefaultButton2, kTitolo) != Msg::Yes)
        return;
    try {
        platform::DatabaseFile::putInPlace(base, copia);
    } catch (const Errore& e) {
        MsgBox(QStringLiteral("La copia di sicurezza non è stata rimessa al posto della base dati: ") + e.descrizione()
                   + QStringLiteral(" La copia resta dov'è."),
               Msg::Critical, kTitolo);
        return;
    }
    const QString resta = eliminaCopia(copia);
    MsgBox(QStringLiteral("La copia di sicurezza è stata rimessa al posto della base dati: la base dati è com'era %1.")
                   .arg(fatta)
               + (resta.isEmpty() ? QString() : kCrLf2 + resta),
           resta.isEmpty() ? Msg::Information : Msg::Exclamation, kTitolo);
}

// The file that the database set in the configuration is, beside which every copy makes its files
// and the update its safety copy, whichever name (a symbolic link or the file it names) the
// copying workstation gave: "" where none is set, or where the name leads nowhere (a link to
// nothing, a loop), which the start's opening of the database tells.
QString fileImpostato(const QString& impostata)
{
    if (impostata.isEmpty())
        return {};
    try {
        return FileBaseDati(impostata);
    } catch (const Errore&) {
        return {};
    }
}

} // namespace

void ControllaAggiornamentoInterrotto()
{
    const QString impostata = PercorsoBaseDatiImpostata();
    const QString base = fileImpostato(impostata);
    if (base.isEmpty())
        return;
    const QString copia = NomeDB_Backup(base);
    // The boxes name the path set and, where it is a link, the file it leads to.
    const QString nome = NomeBaseDati(impostata, base);
    // The database is held alone while the start judges and acts, never while the user reads a box:
    // the other workstations start meanwhile. A put-back answered Sì is judged again under a fresh
    // hold, and made in that hold only where the judgement asks the very question answered.
    QString accettata;
    const auto cambiate = [&accettata] {
        MsgBox(kNonRimessa
                   + QStringLiteral("mentre la domanda era aperta, la base dati o la copia sono cambiate, e la risposta "
                                    "non vale per ciò che c'è ora."),
               Msg::Exclamation, kTitolo);
        accettata.clear();
    };
    for (;;) {
        if (!QFileInfo(copia).isFile() || !QFileInfo(base).isFile()) {
            if (!accettata.isEmpty())
                cambiate();
            if (QFileInfo(copia).isFile() && !QFileInfo::exists(base))
                copiaDiUnaBaseMancante(base, nome, copia);
            return;
        }
        // Only with the database held alone can a copy be told from one that an update running on
        // another workstation is using right now.
        platform::DatabaseLock solo(base, platform::DatabaseLock::Mode::Exclusive);
        if (!solo.held()) {
            const bool inUso = solo.outcome() == platform::DatabaseLock::Outcome::InUse;
            if (!accettata.isEmpty())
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
        // No window of the program stands yet: a wait for another program that holds the file is
        // told in a window of its own.
        const Verdict verdetto = VerificaBaseDatiInAttesa(nullptr, base);
        // Only a damaged database, or a file that is no database at all, may take the copy: one that
        // cannot be read or written here, or is held by another program now, may well be whole,
        // with the update that landed and everything stored since.
        if (verdetto.fault != Verdict::Fault::Damaged && verdetto.fault != Verdict::Fault::NotADatabase) {
            if (!accettata.isEmpty()) {
                solo.release();
                if (verdetto.fault == Verdict::Fault::InUse) {
                    MsgBox(kNonRimessa + kAltroProgramma + kDomandaRipetuta, Msg::Exclamation, kTitolo);
                    return;
                }
                cambiate();
                continue;
            }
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
            if (!accettata.isEmpty()) {
                cambiate();
                continue;
            }
            copiaInutilizzabile(nome, copia, verdetto, diCopia);
            return;
        }
        const GiudizioDellaCopia giudizio = copiaDiUnaBaseDanneggiata(base, nome, copia, verdetto);
        if (!accettata.isEmpty()) {
            if (giudizio.domanda && giudizio.testo == accettata) {
                rimettiCopia(base, copia, verdetto, solo);
                return;
            }
            solo.release();
            cambiate();
            continue;
        }
        solo.release();
        if (!giudizio.domanda) {
            MsgBox(giudizio.testo, Msg::Critical, kTitolo);
            return;
        }
        if (MsgBox(giudizio.testo, Msg::YesNo | Msg::Question | Msg::DefaultButton2, kTitolo) != Msg::Yes)
            return;
        accettata = giudizio.testo;
    }
}
