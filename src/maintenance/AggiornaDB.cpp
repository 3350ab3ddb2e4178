#include "maintenance/AggiornaDB.h"

#include "core/Connessione.h"
#include "core/Controlli.h"
#include "core/CopieBaseDati.h"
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
#include "platform/DatabaseError.h"
#include "platform/DatabaseLock.h"
#include "platform/EndProgram.h"
#include "platform/FilePermissions.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>


using platform::MsgBox;
namespace Msg = platform::Msg;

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

// The registry files of the program folder go to CAR after an update that was applied, to BAD
// otherwise, where nothing applies them. Those in tranne stay. True when one was moved.
bool archiviaRegistro(bool riuscito, const QStringList& tranne = {})
{
    const QString cartella = riuscito ? QStringLiteral("CAR") : QStringLiteral("BAD");
    bool spostati = false;
    for (const QString& nome : kRegistro) {
        const QString file = nome + QStringLiteral(".tx1");
        if (!presente(file) || tranne.contains(file, Qt::CaseInsensitive))
            continue;
        SpostaFile(fileProgramma(file),
                   platform::ProgramFolder::path() + QLatin1Char('/') + cartella + QLatin1Char('/') + nome +
                       QStringLiteral(".car"));
        spostati = true;
    }
    return spostati;
}

// Takes the database alone for the update, as uso needs it (ApriDBEsclusivoInAttesa). Where it is
// not taken the update does not start: its safety copy, when made, goes; a refusal (another
// workstation connected) ends the program, as its box says; a held file or an Annulla is told, the
// downloads set aside.
bool presaDaSola(QWidget* genitore, UsoEsclusivo uso, const QString& copia = {})
{
    QString motivo;
    const EsitoEsclusivo esito = ApriDBEsclusivoInAttesa(genitore, &motivo, uso);
    if (esito == EsitoEsclusivo::Aperta)
        return true;
    if (!copia.isEmpty())
        cancellaSePresente(copia);
    if (esito == EsitoEsclusivo::Rifiutata)
        esclusivaRifiutata();
    AvvisaAggiornamentoNonEseguito(motivo, archiviaRegistro(false));
    return false;
}

} // namespace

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
    // The database is held alone from before the safety copy to the update's end: a colleague who
    // connected between the copy and the writes would keep them out, and the update could only end
    // the program. AggiornaDB holds it already; a run on its own takes it here, as AggiornaDB does.
    if ((!DE().CorsiDB.isOpen() || DE().CorsiDB.mode() != platform::Database::Mode::Exclusive)
        && !presaDaSola(genitore, UsoEsclusivo::Lettura))
        return EsitoAggiornamento::NonIniziato;
    QString copia;
    if (!Crea_DB_Backup(gDatabase, genitore, &copia)) {
        MsgBox(QStringLiteral("Copia di sicurezza della base dati non riuscita. Impossibile continuare l'operazione di "
                              "aggiornamento."),
               Msg::Critical, kTitolo);
        return EsitoAggiornamento::NonIniziato;
    }
    // The copy left the database held alone; the registry is written in one write transaction that
    // no other program's write may come into, begun inside a wait in words whose Annulla (or whose
    // end) stops the update before it starts.
    if (!presaDaSola(genitore, UsoEsclusivo::Scrittura, copia))
        return EsitoAggiornamento::NonIniziato;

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
    if (!presaDaSola(genitore, UsoEsclusivo::Scrittura))
        return false;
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

// The owner of a file as the boxes name it.
QString proprietario(const QFileInfo& info)
{
    return info.owner().isEmpty() ? QStringLiteral("con numero %1").arg(info.ownerId()) : info.owner();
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

// The temporary files that a copy writes beside the database before it puts it in place: the
// safety copy of an update or a copy at exit (".snapshot-"), a database put back or restored
// (".ripristino-"), the database a restore extracts from its archive (".unzip-"), a database
// kept before (".conserva-"); six letters or digits follow.
const QRegularExpression kTemporaneoDiUnaCopia(QStringLiteral("^\\.(snapshot|ripristino|unzip|conserva)-[A-Za-z0-9]{6}$"));
// A copy at work writes its file all along, and waits for the database at most the copy's wait
// (30 s) before it writes: a file left as it is for longer is one a killed copy left.
constexpr qint64 kFermoSecondi = 10 * 60;

} // namespace

// The files in cartella that a killed copy may have left there (nomi: the kinds looked for).
QFileInfoList lasciatiIn(const QString& cartella, const QStringList& nomi)
{
    QFileInfoList lasciati;
    for (const QFileInfo& f : QDir(cartella).entryInfoList(nomi, QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!f.isSymLink() && kTemporaneoDiUnaCopia.match(f.fileName()).hasMatch())
            lasciati << f;
    }
    return lasciati;
}

// Removes each of lasciati left unwritten for kFermoSecondi; what this user may not remove is
// added to restano, as the box names it.
void eliminaFermi(const QFileInfoList& lasciati, QStringList& restano)
{
    const QDateTime adesso = QDateTime::currentDateTime();
    for (const QFileInfo& f : lasciati) {
        if (f.lastModified().secsTo(adesso) < kFermoSecondi)
            continue;
        QFile file(f.absoluteFilePath());
        if (file.remove())
            continue;
        restano << QStringLiteral("%1, dell'utente %2: questa postazione non può eliminarlo (%3).")
                       .arg(f.absoluteFilePath(), proprietario(f), platform::fileErrorText(file))
                + chiPuoEliminare(f, QStringLiteral("eliminarlo"));
    }
}

void EliminaCopieInterrotte()
{
    const QString impostata = PercorsoBaseDatiImpostata();
    const QString base = FileBaseDatiImpostata();
    if (base.isEmpty() || !QFileInfo(base).isFile())
        return;
    const QFileInfo database(base);
    QStringList restano;
    // The copy at exit (backup.00N) is written in the program folder, through a file of its own
    // there: only another copy of the program on that folder, ending, may be at work on one, and
    // it writes its file all along.
    const QString programma = platform::ProgramFolder::path();
    if (QFileInfo(programma).canonicalFilePath() != QFileInfo(database.absolutePath()).canonicalFilePath())
        eliminaFermi(lasciatiIn(programma, {QStringLiteral(".snapshot-*")}), restano);
    const qsizetype nellaCartellaDelProgramma = restano.size();
    const QFileInfoList lasciati = lasciatiIn(
        database.absolutePath(), {QStringLiteral(".snapshot-*"), QStringLiteral(".ripristino-*"), QStringLiteral(".unzip-*"),
                                 QStringLiteral(".conserva-*")});
    if (!lasciati.isEmpty()) {
        // A restore and a put-back hold the database alone for as long as their files lie there,
        // and an update the whole time but for its safety copy: held alone here, only a copy of
        // that kind, or one at exit, can be at work, and each writes its file all along.
        platform::DatabaseLock solo(base, platform::DatabaseLock::Mode::Exclusive);
        if (solo.held())
            eliminaFermi(lasciati, restano);
        // What stays is told with the database let go: the others start meanwhile.
    }
    if (restano.isEmpty())
        return;
    const bool uno = restano.size() == 1;
    const QString accanto = QStringLiteral("accanto alla base dati ") + NomeBaseDati(impostata, base);
    QString dove = QStringLiteral("Nella cartella del programma ");
    if (nellaCartellaDelProgramma == 0)
        dove = accanto.at(0).toUpper() + accanto.mid(1) + QLatin1Char(' ');
    else if (nellaCartellaDelProgramma < restano.size())
        dove += QStringLiteral("e ") + accanto + QLatin1Char(' ');
    MsgBox(dove
               + (uno ? QStringLiteral("è rimasto il file temporaneo di una copia della base dati che non si è conclusa "
                                       "(il programma che la faceva è stato interrotto):")
                      : QStringLiteral("sono rimasti i file temporanei di copie della base dati che non si sono "
                                       "concluse (il programma che le faceva è stato interrotto):"))
               + kCrLf2 + restano.join(kCrLf2) + kCrLf2
               + (uno ? QStringLiteral("Il file non contiene dati che la base dati non abbia già: si può eliminare senza "
                                       "perdere nulla. Sarà segnalato di nuovo a ogni avvio finché non sarà eliminato.")
                      : QStringLiteral("I file non contengono dati che la base dati non abbia già: si possono eliminare "
                                       "senza perdere nulla. Saranno segnalati di nuovo a ogni avvio finché non saranno "
                                       "eliminati.")),
           Msg::Exclamation);
}
